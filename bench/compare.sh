#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The headless comparison against ffmpeg, on a 200-frame 1080p 8-bit pair read from the page
# cache, with a plain read of both files as the floor.
#
#   bench/compare.sh [BUILD_DIR] [RUNS]     (default build/ and 5; builds tovelix there)
#
# In one run, each command RUNS times in turn, after two reads that bring the files into the
# page cache:
# - floor:          cat A B > /dev/null
# - tovelix psnr:   tovelix --compare --summary A B
# - ffmpeg psnr:    ffmpeg -f rawvideo ... -i A -f rawvideo ... -i B -lavfi psnr -f null -
# - tovelix ssim:   tovelix --compare --summary --ssim A B
# - ffmpeg ssim:    the same with -lavfi ssim
# Wall-clock times; the best of the runs is what is compared (the machine may be shared, and
# the best run is the one least disturbed), the median is shown beside it. Goals: tovelix psnr
# at least 3x faster than ffmpeg psnr and within 1.5x of the floor; tovelix ssim at least 2x
# faster than ffmpeg ssim.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}

cmake --build "$build" --target tovelix >/dev/null
tovelix="$build/tovelix"
work=$(mktemp -d /tmp/tovelix-compare-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

a="$work/original_1920x1080.yuv"
b="$work/coded_1920x1080.yuv"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 200 \
  -pix_fmt yuv420p -f rawvideo "$a"
ffmpeg -nostdin -loglevel error -f rawvideo -pix_fmt yuv420p -s 1920x1080 -i "$a" \
  -vf noise=alls=8:allf=t -pix_fmt yuv420p -f rawvideo "$b"
cat "$a" "$b" >/dev/null
cat "$a" "$b" >/dev/null

raw=(-f rawvideo -pix_fmt yuv420p -s 1920x1080)
floor() { cat "$a" "$b" >/dev/null; }
tovelix_psnr() { "$tovelix" --compare --summary "$a" "$b" >/dev/null || [ $? -eq 1 ]; }
ffmpeg_psnr() { ffmpeg -nostdin -loglevel error "${raw[@]}" -i "$a" "${raw[@]}" -i "$b" -lavfi psnr -f null -; }
tovelix_ssim() { "$tovelix" --compare --summary --ssim "$a" "$b" >/dev/null || [ $? -eq 1 ]; }
ffmpeg_ssim() { ffmpeg -nostdin -loglevel error "${raw[@]}" -i "$a" "${raw[@]}" -i "$b" -lavfi ssim -f null -; }
commands=(floor tovelix_psnr ffmpeg_psnr tovelix_ssim ffmpeg_ssim)

declare -A times
for _ in $(seq "$runs"); do
  for command in "${commands[@]}"; do
    start=$(date +%s.%N)
    "$command"
    end=$(date +%s.%N)
    times[$command]+="$(awk "BEGIN { print $end - $start }") "
  done
done

echo "200 frames of 1920x1080 yuv420p, two files of $(($(stat -c %s "$a") / 1000000)) MB, from the page cache"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors; $runs runs each"
declare -A best
for command in "${commands[@]}"; do
  read -r -a values <<<"${times[$command]}"
  sorted=$(printf '%s\n' "${values[@]}" | sort -n)
  best[$command]=$(head -1 <<<"$sorted")
  median=$(sed -n "$(((${#values[@]} + 1) / 2))p" <<<"$sorted")
  printf '%-14s best %6.3f s   median %6.3f s\n' "$command" "${best[$command]}" "$median"
done
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }
echo "tovelix psnr: $(ratio "${best[ffmpeg_psnr]}" "${best[tovelix_psnr]}")x faster than ffmpeg (goal 3x)," \
  "$(ratio "${best[tovelix_psnr]}" "${best[floor]}")x the plain read (goal at most 1.5x)"
echo "tovelix ssim: $(ratio "${best[ffmpeg_ssim]}" "${best[tovelix_ssim]}")x faster than ffmpeg (goal 2x)"
