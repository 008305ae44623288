#!/usr/bin/env bash
# Playback at 100 frames a second on a 1920 x 1080 screen: the viewer against ffplay.
#
#   bench/playback.sh [BUILD_DIR]        (default build/; builds tovelix and make_demo there)
#
# What is compared, in one run, on one Xvfb screen of 1920 x 1080 at 24 bits:
# - tovelix on the 300-frame CIF pair of make_demo (original and decoded side by side,
#   704 x 288), fit to the screen (F5), rate raised from 10 to 100 (Up x 90), played with Space
#   from frame 1 to its stop on the last frame;
# - ffplay on the same pair put side by side into one 704 x 288 raw file beforehand (ffmpeg
#   hstack), `-f rawvideo -pixel_format yuv420p -video_size 704x288 -framerate 100 -fs -x 1920
#   -y 1080` (without a window manager -fs alone leaves the picture at 704 x 288; with the size
#   given it is fitted to 1920 x 784, aspect kept), played from start to end.
# Frames are counted on the screen: a probe reads one row of the root window through the
# demo's progress bar (the bright bar along the bottom of the left sequence grows with every
# frame) every 2.5 ms, and records each change of the bar's length with its time. Achieved rate
# = (changes - 1) / (time of the last change - time of the first); the picture seen before the
# first change only sets where the bar starts. Processor time per frame = utime + stime (from
# /proc/PID/stat) used between the first and the last change, divided by the frames shown in
# between (changes - 1), for the player and for the X server. The probe's own cost to the X
# server is measured alone beforehand and reported.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake --build "$build" --target tovelix make_demo >/dev/null
work=$(mktemp -d /tmp/tovelix-bench-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/make_demo" "$work" 300 >/dev/null
ffmpeg -loglevel error -f rawvideo -pixel_format yuv420p -video_size 352x288 -i "$work/original.cif" \
  -f rawvideo -pixel_format yuv420p -video_size 352x288 -i "$work/decoded.cif" \
  -filter_complex hstack -f rawvideo -pix_fmt yuv420p "$work/pair.yuv"

number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "playback: Xvfb did not start" >&2; exit 1; }

# The probe: arguments mode, row y, first column and end column of the left picture's bar, the
# player's pid, the X server's pid. Prints one line of figures.
probe() {
  python3 - "$@" <<'PYTHON'
import ctypes, os, sys, time

mode, row, left, right, player, server = sys.argv[1], *map(int, sys.argv[2:])
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetSubImage.restype = ctypes.c_void_p
x11.XGetSubImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                             ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                             ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
display = x11.XOpenDisplay(os.environ["DISPLAY"].encode())
root = x11.XDefaultRootWindow(display)
width = right - left
ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF
image = x11.XGetImage(display, root, left, row, width, 1, ALL_PLANES, ZPIXMAP)
# XImage: four ints, then the data pointer.
data = ctypes.cast(image + 16, ctypes.POINTER(ctypes.c_void_p))[0]
bright = bytes(1 if value > 128 else 0 for value in range(256))

# Four looks a frame at 100 frames a second; faster would load the X server it measures.
interval = 0.0025

def bar():
    time.sleep(interval)
    x11.XGetSubImage(display, root, left, row, width, 1, ALL_PLANES, ZPIXMAP, image, 0, 0)
    green = ctypes.string_at(data, 4 * width)[1::4].translate(bright)
    end = green.find(b"\0")
    return width if end < 0 else end

def cpu(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

if mode == "idle":
    # The probe alone, on a still picture: its cost to the X server per second.
    start, server0, samples = time.monotonic(), cpu(server), 0
    while time.monotonic() - start < 2.0:
        bar()
        samples += 1
    seconds = time.monotonic() - start
    print(f"{(cpu(server) - server0) / seconds * 1000:.1f} ms/s {samples / seconds:.0f} samples/s")
    sys.exit(0)

# Waits for the picture, then records every change of the bar until it stands still for a second
# (the player stopped on the last frame) or the picture goes away (ffplay ended). The picture
# first seen only sets where the bar starts: it may have stood there for any time.
deadline = time.monotonic() + 60
last, changes, first_cpu, last_cpu = None, [], None, None
while time.monotonic() < deadline:
    length = bar()
    now = time.monotonic()
    if length == 0:
        if changes:
            break
        continue
    if last is None:
        last = length
    elif length != last:
        last = length
        figures = (cpu(player), cpu(server))
        changes.append(now)
        if first_cpu is None:
            first_cpu = figures
        last_cpu = figures
    elif changes and now - changes[-1] > 1.0:
        break
if len(changes) < 2:
    print("no playback seen")
    sys.exit(1)
frames = len(changes) - 1
seconds = changes[-1] - changes[0]
player_ms = (last_cpu[0] - first_cpu[0]) * 1000 / frames
server_ms = (last_cpu[1] - first_cpu[1]) * 1000 / frames
print(f"{len(changes) + 1} frames seen, {frames / seconds:.1f} frames/s, "
      f"player {player_ms:.2f} ms/frame, X server {server_ms:.2f} ms/frame, "
      f"together {player_ms + server_ms:.2f} ms/frame")
PYTHON
}

# tovelix: the 800 x 600 display mode fills the screen's height, 240 pixels in from the left
# (1440 x 1080); the fitted pair covers the mode's rows 136..462, its bar the last 12 of 288.
XDG_CONFIG_HOME="$work" "$build/tovelix" "$work/original.cif" "$work/decoded.cif" \
  >"$work/tovelix.log" 2>&1 &
viewer=$!
pids+=("$viewer")
sleep 2
xdotool mousemove 960 540 key F5
xdotool key --delay 5 --repeat 90 Up
sleep 1
echo "probe alone (X server): $(probe idle 825 240 960 "$viewer" "$xvfb")"
(sleep 0.5; xdotool key space) &
echo "tovelix: $(probe play 825 240 960 "$viewer" "$xvfb")"
xdotool key Escape
wait "$viewer" || true

# ffplay: 704 x 288 fitted to 1920 x 1080 is 1920 x 784 from row 148; its bar rows 899..931.
ffplay -loglevel error -autoexit -fs -x 1920 -y 1080 -f rawvideo -pixel_format yuv420p -video_size 704x288 \
  -framerate 100 "$work/pair.yuv" >"$work/ffplay.log" 2>&1 &
ffplay=$!
pids+=("$ffplay")
echo "ffplay:  $(probe play 920 0 960 "$ffplay" "$xvfb")"
wait "$ffplay" || true
