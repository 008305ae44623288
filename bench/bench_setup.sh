# Shared by the playback benchmarks; sourced with $build set. Leaves an Xvfb screen of 1920 x
# 1080 at 24 bits in $DISPLAY, the X server's pid in $xvfb. A folder that is no build tree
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

number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "$(basename "$0" .sh): Xvfb did not start" >&2; exit 1; }

# The probe: arguments mode, row y, first column and end column of the left picture's bar, the
# player's pid, the X server's pid. Prints one line of figures.
probe() { python3 bench/screen_probe.py "$@"; }
