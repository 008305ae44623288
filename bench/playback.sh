#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Playback at 100 frames a second on a 1920 x 1080 screen: the viewer against mpv and ffplay,
# for one CIF sequence and for a CIF pair, each player covering the whole screen.
#
#   bench/playback.sh [BUILD_DIR]        (default build/; builds tovelix and make_demo there)
#   PROFILE=DIR bench/playback.sh ...     also records where tovelix and the X server spend
#                                         their time while tovelix plays (perf, into DIR) and
#                                         prints the top of both profiles; the figures of such
#                                         a run include perf's own cost
#
# What is compared, in one run, on one Xvfb screen of 1920 x 1080 at 24 bits:
# - tovelix on the 300-frame CIF sequence of make_demo, then on the pair (original and decoded
#   side by side, 704 x 288), fit to the screen (F5), rate raised from 10 to 100 (Up x 90),
#   played with Space from frame 1 to its stop on the last frame;
# - mpv (`--vo=x11 --fs`, the X11 output without OpenGL) on the same pictures as raw video at
#   100 frames a second; the frames it dropped are counted by a script of its own;
# - ffplay on the same pictures. Without a window manager `-fs` leaves a window of the
#   picture's size, so it gets a borderless window of the screen's size at 0, 0 instead
#   (`-x 1920 -y 1080 -left 0 -top 0 -noborder`), in which it fits the picture, aspect kept.
# The pair is put side by side into one 704 x 288 raw file for the peers beforehand (ffmpeg
# hstack).
# Frames are counted on the screen: a probe reads one row of the root window through the
# demo's progress bar (the bright bar along the bottom of the left sequence grows with every
# frame) every 2.5 ms, and records each change of the bar's length with its time. Achieved rate
# = (changes - 1) / (time of the last change - time of the first); the picture seen before the
# first change only sets where the bar starts. Processor time per frame = utime + stime (from
# /proc/PID/stat, all threads) used between the first and the last change, divided by the
# frames shown in between (changes - 1), for the player and for the X server. The probe's own
# cost to the X server is measured alone beforehand and reported; it is inside the X figures.
# The floor: a plain copy of the bytes of the fitted picture on the screen (1320 x 1080 or
# 1920 x 785 pixels of 4 bytes), from one buffer to another, in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

# The build, a work folder, the X screen, the probe, and the processes the run starts, all
# ended on exit.
. bench/bench_setup.sh

"$build/make_demo" "$work" 300 >/dev/null
ffmpeg -loglevel error -f rawvideo -pixel_format yuv420p -video_size 352x288 -i "$work/original.cif" \
  -f rawvideo -pixel_format yuv420p -video_size 352x288 -i "$work/decoded.cif" \
  -filter_complex hstack -f rawvideo -pix_fmt yuv420p "$work/pair.yuv"

echo "probe alone (X server): $(probe idle 825 240 960 "$xvfb" "$xvfb")"

# Arguments: label, picture width, the probe's row and first column of the bar in tovelix,
# the same in the peers, the bar's end column, then the sequence files. Where the pictures lie:
# tovelix's 800 x 600 mode fills the screen's height (1440 x 1080 from column 240); one CIF
# covers the mode's columns 33..765, so screen columns 299..1618, the pair the mode's rows
# 136..462, so screen rows 245..833. The peers fit the picture to the screen: one CIF 1320 x 1080
# from column 300, the pair 1920 x 785 from row 147. The bar is the last 12 of 288 rows.
compare() {
  local label=$1 width=$2 row=$3 left=$4 peer_row=$5 peer_left=$6 right=$7
  shift 7
  echo "== $label"
  XDG_CONFIG_HOME="$work" "$build/tovelix" "$@" >"$work/tovelix.log" 2>&1 &
  local viewer=$!
  pids+=("$viewer")
  sleep 2
  xdotool mousemove 960 540 key F5
  xdotool key --delay 5 --repeat 90 Up
  sleep 1
  local profilers=()
  if [ -n "${PROFILE:-}" ]; then
    mkdir -p "$PROFILE"
    local name=${label//[^a-zA-Z0-9]/-}
    perf record -q -g -p "$viewer" -o "$PROFILE/tovelix-$name.data" >/dev/null 2>&1 &
    profilers+=($!)
    perf record -q -g -p "$xvfb" -o "$PROFILE/xserver-$name.data" >/dev/null 2>&1 &
    profilers+=($!)
  fi
  (sleep 0.5; xdotool key space) &
  echo "tovelix: $(probe play "$row" "$left" "$right" "$viewer" "$xvfb")"
  if [ ${#profilers[@]} -gt 0 ]; then
    kill -INT "${profilers[@]}"
    wait "${profilers[@]}" 2>/dev/null || true
    for who in tovelix xserver; do
      echo "-- $who, where the time goes (self, perf)"
      perf report -q -i "$PROFILE/$who-$name.data" --no-children --sort dso,symbol \
        --percent-limit 2 --stdio 2>/dev/null | grep -E '^ +[0-9.]+%' | sed -E 's/ +- +- *$//' |
        cut -c1-110 | head -15
    done
  fi
  xdotool key Escape
  wait "$viewer" || true

  local raw=$work/pair.yuv
  [ "$width" -eq 352 ] && raw=$work/original.cif
  local format=(--demuxer=rawvideo --demuxer-rawvideo-w="$width" --demuxer-rawvideo-h=288
    --demuxer-rawvideo-fps=100 --demuxer-rawvideo-mp-format=yuv420p)
  mpv --no-config --really-quiet --vo=x11 --fs --no-audio --script=bench/mpv_drops.lua \
    "${format[@]}" "$raw" >"$work/mpv.log" 2>&1 &
  local peer=$!
  pids+=("$peer")
  echo "mpv:     $(probe play "$peer_row" "$peer_left" "$right" "$peer" "$xvfb")"
  wait "$peer" || true
  grep -h "dropped" "$work/mpv.log" || echo "mpv: no count of dropped frames"

  ffplay -loglevel error -autoexit -x 1920 -y 1080 -left 0 -top 0 -noborder -f rawvideo \
    -pixel_format yuv420p -video_size "${width}x288" -framerate 100 "$raw" >"$work/ffplay.log" 2>&1 &
  peer=$!
  pids+=("$peer")
  echo "ffplay:  $(probe play "$peer_row" "$peer_left" "$right" "$peer" "$xvfb")"
  wait "$peer" || true
}

compare "one CIF, fit" 352 1070 300 1070 300 1618 "$work/original.cif"
echo "copy floor: $(copy_floor 1320 1080)"
compare "two CIF, fit" 704 825 240 920 0 960 "$work/original.cif" "$work/decoded.cif"
echo "copy floor: $(copy_floor 1920 785)"
