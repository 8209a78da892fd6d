#!/usr/bin/env bash
# End-to-end test of a start without a display: each program, with no DISPLAY or WAYLAND_DISPLAY
# and no video driver asked for, must say that no display could be opened and exit with status 1,
# not run on unseen in SDL's fallback driver. Usage: test_no_display.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
for program in kivdemo kivgallery kivworkbench; do
  if [ ! -x "$build/bin/$program" ]; then echo "test_no_display: $build/bin/$program is missing; build it first" >&2; exit 1; fi
  work=$(mktemp -d)
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 "$build/bin/$program" >"$work/out" 2>&1 </dev/null || status=$?
  if [ "$status" -ne 1 ]; then
    echo "test_no_display: $program exited with status $status (124: still running after 30 s)" >&2
    cat "$work/out" >&2; rm -rf "$work"; exit 1
  fi
  if ! grep -q "$program: no display could be opened" "$work/out"; then
    echo "test_no_display: $program did not say that no display could be opened:" >&2
    cat "$work/out" >&2; rm -rf "$work"; exit 1
  fi
  rm -rf "$work"
done
echo "test_no_display: ok"
