#!/usr/bin/env bash
# End-to-end test of sizing: the demo and the gallery start at their stored sizes; the demo's
# window, made larger and smaller by the desktop (xdotool windowsize, as a window manager does),
# paints all of its new area in the form's colour; a size past the picture's bound (30000 x 30000)
# is brought back to the bound, and the sanitizer build survives it with no report.
# Usage: test_resize.sh BUILD_DIR [SANITIZER_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
name=test_resize
build=${1:-build}
asan=${2:-build-asan}
for program in kivdemo kivgallery; do
  if [ ! -x "$build/bin/$program" ]; then echo "test_resize: $build/bin/$program is missing; build it first" >&2; exit 1; fi
done

# shellcheck source=tests/e2e/screen.sh
. tests/e2e/screen.sh

start_xvfb 1280x1024x24

# Starts a program and sets `win`, `wx`, `wy`, `WIDTH`, `HEIGHT` for its window.
start() {
  "$1" >"$work/$2.log" 2>&1 &
  pids+=($!)
  win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$!" | head -n 1) || fail "$2 shows no window"
  geometry
}
geometry() {
  eval "$(timeout 10 xdotool getwindowgeometry --shell "$win")"
  wx=$X wy=$Y
}
size_is() { geometry; [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; }
# Every pixel of a window rectangle has the colour "R G B".
all_are() { [ "$(pixels $((wx + $1)) $((wy + $2)) "$3" "$4" | sort -u)" = "$5" ]; }
alive() { kill -0 "${pids[-1]}" 2>/dev/null; }

# 1. Both forms keep their stored sizes at start-up, sizeable or not.
start "$build/bin/kivgallery" gallery
size_is 1000 560 || fail "the gallery starts at ${WIDTH}x${HEIGHT}, not 1000x560"
kill "${pids[-1]}"
start "$build/bin/kivdemo" demo
size_is 688 453 || fail "the demo starts at ${WIDTH}x${HEIGHT}, not 688x453"
poll 10 all_are 4 40 8 8 "$(pixels $((wx + 4)) $((wy + 40)) 1 1)" || fail "no form colour"
face=$(pixels $((wx + 4)) $((wy + 40)) 1 1)

# 2. Larger: the new strips right of and below the value list (the control that reaches furthest,
# to 722, 525) are the form's colour, to the last pixel.
timeout 10 xdotool windowsize "$win" 900 640
poll 10 size_is 900 640 || fail "the window is ${WIDTH}x${HEIGHT} after sizing it to 900x640"
poll 10 all_are 722 0 178 640 "$face" || fail "the new area right of the controls is not all the form's colour"
poll 10 all_are 0 525 900 115 "$face" || fail "the new area below the controls is not all the form's colour"
import -window root "$build/test_resize.png" 2>/dev/null || true

# 3. Smaller, then larger again: the area shown again is painted afresh.
timeout 10 xdotool windowsize "$win" 300 200
poll 10 size_is 300 200 || fail "the window is ${WIDTH}x${HEIGHT} after sizing it to 300x200"
timeout 10 xdotool windowsize "$win" 720 480
poll 10 size_is 720 480 || fail "the window is ${WIDTH}x${HEIGHT} after sizing it to 720x480"
poll 10 all_are 0 360 290 120 "$face" || fail "the area shown again is not the form's colour"
alive || fail "the demo ended while being sized"

# 4. Past the bound, with the sanitizer build where there is one.
if [ -x "$asan/bin/kivdemo" ]; then
  export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  kill "${pids[-1]}"
  start "$asan/bin/kivdemo" demo-asan
fi
timeout 10 xdotool windowsize "$win" 30000 30000
poll 20 size_is 8192 8192 || fail "the window is ${WIDTH}x${HEIGHT} after sizing it to 30000x30000, not bounded to 8192"
timeout 10 xdotool windowsize "$win" 640 400
poll 20 size_is 640 400 || fail "the window is ${WIDTH}x${HEIGHT} after sizing it back to 640x400"
poll 10 all_are 0 360 290 40 "$face" || fail "the form is not painted after the huge size"
alive || fail "the demo ended after a huge size"
if grep -q 'Sanitizer\|runtime error' "$work"/demo*.log; then fail "sanitizer report"; fi
echo "test_resize: ok"
