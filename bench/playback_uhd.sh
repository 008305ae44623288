#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Playback of five cases on a 1920 x 1080 Xvfb screen, tovelix against mpv (two outputs) and
# ffplay, each player and the X server pinned to the same cores, on 6 cores and on 2.
#
#   bench/playback_uhd.sh [BUILD_DIR]    (default build/; builds tovelix and make_demo there)
#
#   ROUNDS=N           rounds (default 2): in each, every player plays the case once, on 6 cores
#                      and on 2, one after the other, so that a change of load hits all alike
#   WIDE_CORES=LIST    the 6 cores (default 9-14), NARROW_CORES=LIST the 2 (default 13-14)
#   UHD_FRAMES=N       frames of the 2160p cases (default 60; each 10-bit file of them holds
#                      N x 24.9 MB, all in the page cache at once with the peers' pair file)
#   BENCH_FIRST_DISPLAY=N   the first display number tried (default 181)
#   CASES="..."        the cases to run (default all five, named as below; uhd43 adds a
#                      4320p 10-bit single at 30, UHD43_FRAMES frames, default 30)
#
# The cases, every picture fitted to the screen, aspect kept:
#   cif1    one CIF at 100        (300 frames of make_demo)
#   cif2    two CIF at 100        (the pair side by side: 704 x 288)
#   hd2     a 1080p pair at 60    (300 frames; 3840 x 1080 side by side)
#   uhd10x2 a 2160p 10-bit pair at 60 (7680 x 2160 side by side)
#   uhd8    a 2160p 8-bit single at 60
# The players: tovelix (F5 fits, Up raises the rate from 10, Space plays from frame 1 to its stop
# on the last); mpv --vo=x11 and mpv --vo=gpu --gpu-sw (software OpenGL), --fs; ffplay in a
# borderless window of the screen's size (without a window manager -fs keeps the picture's
# size). The peers play the pairs put side by side into one raw file beforehand (ffmpeg hstack).
#
# Each line: case, cores, player, then bench/screen_probe.py's figures: frames seen on the
# screen (through the demo's progress bar), the achieved rate, player and X server processor
# ms a frame; then the frames dropped (the file's frames less those seen; mpv's own count
# beside it). After each case, the copy floor: a plain copy of the fitted picture's bytes.
# The load average at the start and the end of the run is printed: the machine may be shared.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${ROUNDS:-2}
wide=${WIDE_CORES:-9-14}
narrow=${NARROW_CORES:-13-14}
uhd_frames=${UHD_FRAMES:-60}
export BENCH_FIRST_DISPLAY=${BENCH_FIRST_DISPLAY:-181}

. bench/bench_setup.sh
stop_xvfb

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"

# side_by_side OUT WIDTHxHEIGHT FMT A B: the pair as one raw file, for the peers.
side_by_side() {
  ffmpeg -loglevel error -f rawvideo -pixel_format "$3" -video_size "$2" -i "$4" \
    -f rawvideo -pixel_format "$3" -video_size "$2" -i "$5" \
    -filter_complex hstack -f rawvideo -pix_fmt "$3" "$1"
}

# play PLAYER CORES: one playback of the current case ($files, $raw, $raw_size, $pix_fmt,
# $mpv_fmt, $rate, $frames, $row, $left, $right).
play() {
  local who=$1 cores=$2 pin=(taskset -c "$2") line peer dropped_by_mpv=""
  case $who in
    tovelix)
      XDG_CONFIG_HOME="$work" "${pin[@]}" "$build/tovelix" --pix-fmt "$pix_fmt" "${files[@]}" \
        >"$work/player.log" 2>&1 &
      peer=$!
      pids+=("$peer")
      sleep 3
      xdotool mousemove 960 540 key F5
      xdotool key --delay 5 --repeat $((rate - 10)) Up
      sleep 1
      (sleep 0.5; xdotool key space) &
      ;;
    mpv-x11 | mpv-gpu)
      local vo=(--vo=x11)
      [ "$who" = mpv-gpu ] && vo=(--vo=gpu --gpu-sw)
      "${pin[@]}" mpv --no-config --really-quiet "${vo[@]}" --fs --no-audio \
        --script=bench/mpv_drops.lua --demuxer=rawvideo --demuxer-rawvideo-w="${raw_size%x*}" \
        --demuxer-rawvideo-h="${raw_size#*x}" --demuxer-rawvideo-fps="$rate" \
        --demuxer-rawvideo-mp-format="$mpv_fmt" "$raw" >"$work/player.log" 2>&1 &
      peer=$!
      pids+=("$peer")
      ;;
    ffplay)
      "${pin[@]}" ffplay -loglevel error -autoexit -x 1920 -y 1080 -left 0 -top 0 -noborder \
        -f rawvideo -pixel_format "$pix_fmt" -video_size "$raw_size" -framerate "$rate" "$raw" \
        >"$work/player.log" 2>&1 &
      peer=$!
      pids+=("$peer")
      ;;
  esac
  local at=("$row" "$left" "$right")
  [ "$who" = tovelix ] && at=("${viewer_row:-$row}" "${viewer_left:-$left}" "${viewer_right:-$right}")
  line=$(probe play "${at[@]}" "$peer" "$xvfb" || true)
  [ "$who" = tovelix ] && xdotool key Escape
  wait "$peer" 2>/dev/null || true
  case $who in mpv-*) dropped_by_mpv=" ($(grep -ho 'dropped [0-9]* frames' "$work/player.log" || echo 'no count'))" ;; esac
  local seen=${line%% frames seen*}
  [[ "$seen" =~ ^[0-9]+$ ]] || seen=0
  printf '%-8s %-6s %-8s %s, dropped %d%s\n' "$case_name" "$cores" "$who" "$line" \
    $((frames - seen > 0 ? frames - seen : 0)) "$dropped_by_mpv"
}

run_case() {
  for round in $(seq "$rounds"); do
    for cores in "$wide" "$narrow"; do
      start_xvfb "$cores"
      for who in tovelix mpv-x11 mpv-gpu ffplay; do
        play "$who" "$cores"
      done
      stop_xvfb
    done
  done
  echo "$case_name copy floor: $(copy_floor "$1" "$2")"
}

# Where the bar is: the demo draws it along the bottom of the left sequence, 12 of 288 rows at
# CIF, 45 of 1080 at 1080p, 90 of 2160 at 2160p; fitted, the pictures lie at the same place for
# every player but one: one CIF 1320 x 1080 from column 300; a CIF pair 1920 x 785 from row
# 147 (tovelix: below); the 32:9 pairs 1920 x 540 from row 270; the 2160p single the whole
# screen.
want() { [[ " ${CASES:-cif1 cif2 hd2 uhd10x2 uhd8} " == *" $1 "* ]]; }

if want cif1 || want cif2; then
  "$build/make_demo" "$work" 300 >/dev/null
  pix_fmt=yuv420p mpv_fmt=yuv420p rate=100 frames=300
  if want cif1; then
    case_name=cif1 files=("$work/original.cif") raw=$work/original.cif raw_size=352x288
    row=1070 left=300 right=1618
    run_case 1320 1080
  fi
  if want cif2; then
    case_name=cif2 files=("$work/original.cif" "$work/decoded.cif") raw=$work/pair.yuv
    raw_size=704x288 row=920 left=0 right=960
    # tovelix shows CIF in its 800 x 600 mode, which fills the screen's height (1440 x 1080
    # from column 240): the pair covers the mode's rows 136..462, screen rows 245..833.
    viewer_row=825 viewer_left=240 viewer_right=960
    side_by_side "$raw" 352x288 yuv420p "${files[@]}"
    run_case 1920 785
    unset viewer_row viewer_left viewer_right
  fi
  rm -f "$work"/*.cif "$work/pair.yuv"
fi

if want hd2; then
  "$build/make_demo" --size 1920x1080 --frames 300 "$work" >/dev/null
  case_name=hd2 files=("$work/original_1920x1080.yuv" "$work/decoded_1920x1080.yuv")
  raw=$work/pair.yuv raw_size=3840x1080 pix_fmt=yuv420p mpv_fmt=yuv420p rate=60 frames=300
  row=800 left=0 right=960
  side_by_side "$raw" 1920x1080 yuv420p "${files[@]}"
  run_case 1920 540
  rm -f "${files[@]}" "$raw"
fi

if want uhd10x2; then
  "$build/make_demo" --size 3840x2160 --pix-fmt yuv420p10le --frames "$uhd_frames" "$work" >/dev/null
  case_name=uhd10x2 files=("$work/original_3840x2160_yuv420p10le.yuv" "$work/decoded_3840x2160_yuv420p10le.yuv")
  raw=$work/pair.yuv raw_size=7680x2160 pix_fmt=yuv420p10le mpv_fmt=yuv420p10 rate=60
  frames=$uhd_frames row=800 left=0 right=960
  side_by_side "$raw" 3840x2160 yuv420p10le "${files[@]}"
  run_case 1920 540
  rm -f "${files[@]}" "$raw"
fi

if want uhd8; then
  "$build/make_demo" --size 3840x2160 --frames "$uhd_frames" "$work" >/dev/null
  rm -f "$work/decoded_3840x2160.yuv"
  case_name=uhd8 files=("$work/original_3840x2160.yuv") raw=$work/original_3840x2160.yuv
  raw_size=3840x2160 pix_fmt=yuv420p mpv_fmt=yuv420p rate=60 frames=$uhd_frames
  row=1060 left=0 right=1920
  run_case 1920 1080
  rm -f "${files[@]}"
fi

# Not among the five unless asked for (CASES=uhd43): a 4320p 10-bit single at 30, to see how
# the 2-core case scales.
if [[ " ${CASES:-} " == *" uhd43 "* ]]; then
  frames=${UHD43_FRAMES:-30}
  "$build/make_demo" --size 7680x4320 --pix-fmt yuv420p10le --frames "$frames" "$work" >/dev/null
  rm -f "$work/decoded_7680x4320_yuv420p10le.yuv"
  case_name=uhd43 files=("$work/original_7680x4320_yuv420p10le.yuv") raw=${files[0]}
  raw_size=7680x4320 pix_fmt=yuv420p10le mpv_fmt=yuv420p10 rate=30 row=1060 left=0 right=1920
  run_case 1920 1080
  rm -f "${files[@]}"
fi

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
