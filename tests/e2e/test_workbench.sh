#!/usr/bin/env bash
# End-to-end test of the workbench: under its own Xvfb, a person opens a form description holding
# one TKivEdit at 20, 24 (114 x 31), selects it, drags it on the grid, types a text into the
# property list, adds a button from the palette, undoes that, saves with Ctrl+S and reads the
# saved file back with kivform print; then tries the form in test mode.
# Usage: test_workbench.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
name=test_workbench
build=${1:-build}
workbench="$build/bin/kivworkbench"
kivform="$build/bin/kivform"
for program in "$workbench" "$kivform"; do
  if [ ! -x "$program" ]; then echo "$name: $program is missing; build it first" >&2; exit 1; fi
done
# shellcheck source=tests/e2e/screen.sh
. tests/e2e/screen.sh

# The element block of one enabled, empty TKivEdit at 20, 24, 114 x 31: the count, the class
# name slot, the bounds, the enabled byte and the empty text slot.
zeros() { printf '%0*d' $((2 * $1)) 0; }
block="01000000""08544B6976456469740$(zeros 192 | cut -c2-)""140000001800000072000000""1F00000001""$(zeros 201)"
file="$work/form.kfm"
{
  printf 'object Form1: TForm\n  ClientWidth = 560\n  ClientHeight = 584\n'
  printf '  object KivEditor1: TKivEditor\n    Width = 560\n    Height = 584\n    Controls.UnterKomponenten = {'
  printf '%s' "$block" | fold -w 64 | sed 's/^/\n      /' | tr -d '\n' | sed 's/\\n/\n/g'
  printf '}\n  end\nend\n'
} >"$file"
"$kivform" check "$file" >"$work/check.log" 2>&1 || fail "the test's own file does not check: $(cat "$work/check.log")"

start_xvfb 1280x800x24
"$workbench" "$file" >"$work/program.log" 2>&1 &
pids+=($!)
window_named 'Kiv workbench'
if [ "$WIDTH" != 1000 ] || [ "$HEIGHT" != 600 ]; then fail "client area is ${WIDTH}x${HEIGHT}, not 1000x600"; fi

# The canvas lies at 120, 8: canvas points in window coordinates, and a pixel there.
cx() { echo $((120 + $1)); }
cy() { echo $((8 + $1)); }
canvas_pixel_is() { pixel_is $((wx + $(cx "$1"))) $((wy + $(cy "$2"))) "$3"; }
black="0 0 0" white="255 255 255"

# 1. The edit shows white inside; a click selects it and its top-left handle shows in black.
poll 10 canvas_pixel_is 60 40 "$white" || fail "the TKivEdit at 20, 24 is not on the canvas"
canvas_pixel_is 20 24 "$black" && canvas_pixel_is 18 22 "$black" && fail "handles show before any selection"
click "$(cx 60)" "$(cy 40)"
poll 10 canvas_pixel_is 18 22 "$black" || fail "no handle at the selected edit's top-left corner"

# 2. A drag by 40, 32 moves it to 60, 56, which the grid turns into 64, 56.
sleep 0.6
# (The pointer is already there: a --sync move would wait for a motion that never comes.)
timeout 10 xdotool mousemove $((wx + $(cx 60))) $((wy + $(cy 40))) mousedown 1
for step in 1 2 3 4; do
  timeout 10 xdotool mousemove --sync $((wx + $(cx $((60 + 10 * step))))) $((wy + $(cy $((40 + 8 * step)))))
done
timeout 10 xdotool mouseup 1
poll 10 canvas_pixel_is 62 54 "$black" || fail "the dragged edit's handle is not at 64, 56"
canvas_pixel_is 30 40 "$white" && fail "the edit is still at its old place"

# 3. The property list at 690, 8 (a 2 pixel bevel, rows 15 high): row 6 is "Text:". Typing there
#    and Return apply the text to the edit.
sleep 0.6
click $((690 + 2 + 150)) $((8 + 2 + 15 * 6 + 7))
key End shift+Home
type_text "Hello"
key Return

# 4. The palette's TKivButton adds a button at the first free spot (8, 8) and selects it;
#    Ctrl+Z takes it back.
sleep 0.6
click $((8 + 50)) $((8 + 12))
poll 10 canvas_pixel_is 6 6 "$black" || fail "no selected button at 8, 8 after the palette click"
key ctrl+z
poll 10 canvas_pixel_is 40 20 "212 208 200" || fail "Ctrl+Z left the button on the canvas"

# 5. Ctrl+S, then the file read back as kivform understands it: one TKivEdit at 64, 56,
#    114 x 31, enabled, with the text "Hello".
before=$(cksum <"$file")
key ctrl+s
changed() { [ "$(cksum <"$file")" != "$before" ]; }
poll 10 changed || fail "Ctrl+S did not write the file"
"$kivform" print "$file" >"$work/print.txt" 2>"$work/print.log" || fail "kivform print: $(cat "$work/print.log")"
hex=$(tr -d ' \r\n' <"$work/print.txt" | sed -n 's/.*Controls.UnterKomponenten={\([0-9A-F]*\)}.*/\1/p')
[ "${hex:0:8}" = "01000000" ] || fail "the saved block does not hold one element: ${hex:0:8}"
[ "${hex:8:18}" = "08544B697645646974" ] || fail "the saved element is no TKivEdit"
[ "${hex:410:34}" = "4000000038000000720000001F00000001" ] || fail "the saved edit's bounds are ${hex:410:34}"
[ "${hex:444:12}" = "0548656C6C6F" ] || fail "the saved edit's text is not 'Hello': ${hex:444:12}"
[ "${#hex}" = 846 ] || fail "the saved block is ${#hex} hex digits long, not 846"

# 6. Test mode: the copy takes typing in its first element; back in design mode the design is
#    what was saved.
click $((8 + 50)) $((200 + 12))
sleep 0.5
type_text "!"
sleep 0.3
timeout 10 import -window "$win" "$build/${name}_testmode.png" 2>/dev/null || true
sleep 0.6
click $((8 + 60)) $((200 + 12))
sleep 0.3
key ctrl+s
sleep 0.5
"$kivform" print "$file" >"$work/print2.txt" 2>&1 || fail "kivform print after test mode failed"
cmp -s "$work/print.txt" "$work/print2.txt" || fail "test mode changed the design"

# A picture for people to look at: a few more elements, the last one selected.
for i in 1 2 4; do
  sleep 0.6
  click $((8 + 50)) $((8 + 30 * i + 12))
done
sleep 0.5
timeout 10 import -window "$win" "$build/$name.png" 2>/dev/null || true
echo "$name: ok"
