#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The headless comparison against ffmpeg on one core and on six: 200 frames of a 1080p 8-bit
# pair and 60 frames of a 2160p 10-bit pair (make_demo's), read from the page cache, with a
# plain read of both files at once as the floor.
#
#   bench/compare_cores.sh [BUILD_DIR] [RUNS]    (default build/ and 3; builds there)
#
#   ONE_CORE=LIST    the one core (default 3), SIX_CORES=LIST the six (default 3-8)
#
# Each command runs pinned with taskset: tovelix with --threads 1 or 6, ffmpeg with -threads and
# -filter_threads alike; the floor is two dd of 4 MB blocks, one a file, on the same cores.
# Wall-clock seconds, the best of RUNS (the machine may be shared; the best run is the least
# disturbed). Goals: tovelix psnr at least 5x faster than ffmpeg psnr, tovelix ssim at least 2x
# faster than ffmpeg ssim, on one core and on six.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
one=${ONE_CORE:-3}
six=${SIX_CORES:-3-8}

cmake --build "$build" --target tovelix make_demo >/dev/null
tovelix="$build/tovelix"
work=$(mktemp -d /tmp/tovelix-compare-cores-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build/make_demo" --size 1920x1080 --frames 200 "$work/hd" >/dev/null
"$build/make_demo" --size 3840x2160 --pix-fmt yuv420p10le --frames 60 "$work/uhd" >/dev/null

# best COMMAND...: the shortest wall time of $runs runs, in seconds.
best() {
  local shortest="" start end took
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || [ $? -eq 1 ]
    end=$(date +%s.%N)
    took=$(awk "BEGIN { print $end - $start }")
    if [ -z "$shortest" ] || awk "BEGIN { exit !($took < $shortest) }"; then
      shortest=$took
    fi
  done
  echo "$shortest"
}
floor() { dd if="$1" of=/dev/null bs=4M 2>/dev/null & dd if="$2" of=/dev/null bs=4M 2>/dev/null; wait; }

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors; best of $runs"
for case in hd uhd; do
  if [ "$case" = hd ]; then
    a="$work/hd/original_1920x1080.yuv" b="$work/hd/decoded_1920x1080.yuv"
    layout=(--pix-fmt yuv420p) raw=(-f rawvideo -pix_fmt yuv420p -s 1920x1080)
    name="1080p 8-bit, 200 frames"
  else
    a="$work/uhd/original_3840x2160_yuv420p10le.yuv"
    b="$work/uhd/decoded_3840x2160_yuv420p10le.yuv"
    layout=(--pix-fmt yuv420p10le) raw=(-f rawvideo -pix_fmt yuv420p10le -s 3840x2160)
    name="2160p 10-bit, 60 frames"
  fi
  cat "$a" "$b" >/dev/null
  for threads in 1 6; do
    cores=$one
    [ "$threads" = 6 ] && cores=$six
    pin=(taskset -c "$cores")
    ff=(ffmpeg -nostdin -loglevel error -threads "$threads" -filter_threads "$threads")
    base=$(best "${pin[@]}" bash -c "$(declare -f floor); floor '$a' '$b'")
    psnr=$(best "${pin[@]}" "$tovelix" --compare --summary --threads "$threads" "${layout[@]}" "$a" "$b")
    ffpsnr=$(best "${pin[@]}" "${ff[@]}" "${raw[@]}" -i "$a" "${raw[@]}" -i "$b" -lavfi psnr -f null -)
    ssim=$(best "${pin[@]}" "$tovelix" --compare --summary --ssim --threads "$threads" "${layout[@]}" "$a" "$b")
    ffssim=$(best "${pin[@]}" "${ff[@]}" "${raw[@]}" -i "$a" "${raw[@]}" -i "$b" -lavfi ssim -f null -)
    awk -v n="$name" -v t="$threads" -v fl="$base" -v p="$psnr" -v fp="$ffpsnr" -v s="$ssim" \
      -v fs="$ffssim" 'BEGIN {
        printf "%s, %d thread(s): floor %.3f s | psnr %.3f s, ffmpeg %.3f s: %.1fx (goal 5x), %.2fx the floor | ssim %.3f s, ffmpeg %.3f s: %.1fx (goal 2x)\n",
          n, t, fl, p, fp, fp / p, p / fl, s, fs, fs / s }'
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
