#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Counts the frames a player shows, from the screen, and the processor time they cost.

    screen_probe.py idle|play ROW LEFT RIGHT PLAYER_PID SERVER_PID

Reads pixels LEFT..RIGHT-1 of row ROW of the root window of $DISPLAY every 2.5 ms: the row
crosses a progress bar that grows with every frame (bright where it has grown, dark beyond).
`play` waits for the bar, records each change of its length with its time, and stops when it
stands still for a second (the player stopped on the last frame) or goes away (the player
ended). Achieved rate = (changes - 1) / (time of the last change - time of the first); the
picture seen before the first change only sets where the bar starts. Processor time per frame =
utime + stime (/proc/PID/stat, all threads) used between the first and the last change, divided
by the frames shown in between, for the player and for the X server. `idle` measures what the
probe alone costs the X server, for two seconds. Prints one line of figures.
"""
import ctypes
import os
import sys
import time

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

# Several looks a frame; faster would load the X server being measured.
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
    start, server0, samples = time.monotonic(), cpu(server), 0
    while time.monotonic() - start < 2.0:
        bar()
        samples += 1
    seconds = time.monotonic() - start
    print(f"{(cpu(server) - server0) / seconds * 1000:.1f} ms/s {samples / seconds:.0f} samples/s")
    sys.exit(0)

deadline = time.monotonic() + 90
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
