# Shared by the playback benchmarks; sourced with $build set. A folder that is no build tree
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
