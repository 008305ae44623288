# SPDX-License-Identifier: Apache-2.0
# Shared by the playback benchmarks; sourced with $build set. Leaves an Xvfb screen of 1920 x
# 1080 at 24 bits in $DISPLAY, the X server's pid in $xvfb (start_xvfb and stop_xvfb give
# another, pinned to chosen cores), and copy_floor. A folder that is no build tree
# (binaries kept aside from an earlier build) is used as it is.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" --target tovelix make_demo >/dev/null
fi
work=$(mktemp -d /tmp/tovelix-bench-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# start_xvfb [CORES]: a fresh X server, pinned to CORES (taskset -c) when given, on the first free
# display from $BENCH_FIRST_DISPLAY (90 unless set; never :99, which others use).
start_xvfb() {
  local number=${BENCH_FIRST_DISPLAY:-90}
  while [ "$number" -eq 99 ] || [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
  done
  export DISPLAY=":$number"
  local pin=()
  [ -n "${1:-}" ] && pin=(taskset -c "$1")
  "${pin[@]}" Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "$(basename "$0" .sh): Xvfb did not start" >&2; exit 1; }
}
stop_xvfb() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
start_xvfb

# The probe: arguments mode, row y, first column and end column of the left picture's bar, the
# player's pid, the X server's pid. Prints one line of figures.
probe() { python3 bench/screen_probe.py "$@"; }

# The floor: the best and the median of 200 plain copies of WIDTH x HEIGHT pixels of 4 bytes,
# each from a buffer to another that the copies before have not touched for a while, as a
# frame's picture is: copies between the same two buffers would run from the caches.
copy_floor() {
  python3 - "$@" <<'PYTHON'
import sys, time

size = int(sys.argv[1]) * int(sys.argv[2]) * 4
pairs = [(bytearray(b"\x5a" * size), bytearray(size)) for _ in range(24)]
times = []
for i in range(200):
    source, target = pairs[i % len(pairs)]
    start = time.perf_counter()
    memoryview(target)[:] = source
    times.append(time.perf_counter() - start)
times.sort()
print(f"{size / 1e6:.1f} MB, best {times[0] * 1000:.2f} ms, median {times[100] * 1000:.2f} ms")
PYTHON
}
