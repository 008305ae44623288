#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A 1080p pair played at 60 frames a second, fitted on a 1920 x 1080 screen: the viewer against
# mpv and ffplay on the same pair, in one run.
#
#   bench/playback_hd.sh [BUILD_DIR]     (default build/; builds tovelix and make_demo there)
#
# What is compared, on one Xvfb screen of 1920 x 1080 at 24 bits:
# - tovelix on the 300-frame 1080p pair of make_demo (original and decoded side by side,
#   3840 x 1080): its display mode is the screen's size, and the pair fits it at 1920 x 540 from
#   row 270 (F5); rate raised from 10 to 60 (Up x 50), played with Space from frame 1 to its
#   stop on the last frame;
# - mpv (`--vo=x11 --fs`, the X11 output without OpenGL) and ffplay (a borderless window of the
#   screen's size at 0, 0: without a window manager `-fs` leaves a window of the picture's size)
#   on the same pair put side by side into one 3840 x 1080 raw file beforehand (ffmpeg hstack),
#   as raw video at 60 frames a second; both fit it at 1920 x 540 from row 270 too.
# Frames are counted on the screen by bench/screen_probe.py through the demo's progress bar
# (the bright bar along the bottom of the left sequence, 45 rows high at 1080p, grows with every
# frame), on screen row 800, columns 0..959. Its own cost to the X server is measured alone
# beforehand and is inside the X server figures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

# The build, a work folder, the X screen, the probe, and the processes the run starts, all
# ended on exit.
. bench/bench_setup.sh

"$build/make_demo" --size 1920x1080 --frames 300 "$work" >/dev/null
original=$work/original_1920x1080.yuv
decoded=$work/decoded_1920x1080.yuv
ffmpeg -loglevel error -f rawvideo -pixel_format yuv420p -video_size 1920x1080 -i "$original" \
  -f rawvideo -pixel_format yuv420p -video_size 1920x1080 -i "$decoded" \
  -filter_complex hstack -f rawvideo -pix_fmt yuv420p "$work/pair.yuv"

row=800 left=0 right=960

echo "probe alone (X server): $(probe idle $row $left $right "$xvfb" "$xvfb")"

XDG_CONFIG_HOME="$work" "$build/tovelix" "$original" "$decoded" >"$work/tovelix.log" 2>&1 &
viewer=$!
pids+=("$viewer")
sleep 3
xdotool mousemove 960 540 key F5
xdotool key --delay 5 --repeat 50 Up
sleep 1
(sleep 0.5; xdotool key space) &
echo "tovelix: $(probe play $row $left $right "$viewer" "$xvfb")"
xdotool key Escape
wait "$viewer" || true

mpv --no-config --really-quiet --vo=x11 --fs --no-audio --script=bench/mpv_drops.lua \
  --demuxer=rawvideo --demuxer-rawvideo-w=3840 --demuxer-rawvideo-h=1080 \
  --demuxer-rawvideo-fps=60 --demuxer-rawvideo-mp-format=yuv420p \
  "$work/pair.yuv" >"$work/mpv.log" 2>&1 &
peer=$!
pids+=("$peer")
echo "mpv:     $(probe play $row $left $right "$peer" "$xvfb")"
wait "$peer" || true
grep -h "dropped" "$work/mpv.log" || echo "mpv: no count of dropped frames"

ffplay -loglevel error -autoexit -x 1920 -y 1080 -left 0 -top 0 -noborder -f rawvideo \
  -pixel_format yuv420p -video_size 3840x1080 -framerate 60 "$work/pair.yuv" \
  >"$work/ffplay.log" 2>&1 &
peer=$!
pids+=("$peer")
echo "ffplay:  $(probe play $row $left $right "$peer" "$xvfb")"
wait "$peer" || true
