#!/usr/bin/env bash
# End-to-end test of the gallery: under its own Xvfb, a person looks at the two highlighters side
# by side, types a keyword into the highlighting memo, checks its colour on screen with none of
# the memo's own black text showing through, undoes it with Ctrl+Z and reads the text back through
# the X clipboard; then in the value list types a value, moves away and back and reads the stored
# value from the editor, picks from the choice list, folds and unfolds a group, follows the current
# row down a list longer than its view, scrolls it with the wheel and closes a choice list with Escape.
# Usage: test_gallery.sh BUILD_DIR
# shellcheck disable=SC2046  # $(cells ...) gives a rectangle's four numbers as four words
set -euo pipefail
cd "$(dirname "$0")/../.."
name=test_gallery
build=${1:-build}
gallery="$build/bin/kivgallery"
if [ ! -x "$gallery" ]; then echo "$name: $gallery is missing; build it first" >&2; exit 1; fi
# shellcheck source=tests/e2e/screen.sh
. tests/e2e/screen.sh

start_xvfb 1280x800x24
"$gallery" >"$work/program.log" 2>&1 &
pids+=($!)
window_named 'Kiv gallery'
if [ "$WIDTH" != 1000 ] || [ "$HEIGHT" != 560 ]; then fail "client area is ${WIDTH}x${HEIGHT}, not 1000x560"; fi

# Text cells of the memo ColorMemo1 (at 8, 290) and of the control KivColor1 (at 504, 290): a
# 2 pixel border, then lines 14 pixels high from 1 pixel down, cells 7 pixels wide from 1 pixel in.
# The rectangle of columns [from, to) of a text line, in screen coordinates.
memo_cells() { echo "$((wx + 8 + 3 + 7 * $1)) $((wy + 290 + 3 + 14 * $3)) $((7 * ($2 - $1))) 14"; }
kiv_cells() { echo "$((wx + 504 + 3 + 7 * $1)) $((wy + 290 + 3 + 14 * $3)) $((7 * ($2 - $1))) 14"; }

# 1. Both show the sample's first word, "program", as a keyword, and its comment in grey.
poll 10 has red $(memo_cells 0 7 0) || fail "the memo does not show 'program' in red"
hasnt dark $(memo_cells 0 7 0) || fail "black text shows through the memo's keyword"
has red $(kiv_cells 0 7 0) || fail "the control does not show 'program' in red"
has grey $(memo_cells 0 20 1) || fail "the memo's comment on line 2 is not grey"
has grey $(kiv_cells 0 20 1) || fail "the control's comment on line 2 is not grey"

# 2. The text as it stands, read through the clipboard.
click $((8 + 200)) $((290 + 3 + 14 * 5 + 7))
key ctrl+a ctrl+c
clipboard_filled() { [ -n "$(clipboard)" ]; }
poll 10 clipboard_filled || fail "Ctrl+C in the memo gave no text"
before=$(clipboard)
[ "$(printf '%s\n' "$before" | head -n 1 | tr -d '\r')" = "program Gallery;" ] || fail "the memo's text starts with '$(printf '%s\n' "$before" | head -n 1)'"
[ "$(printf '%s\n' "$before" | wc -l)" -ge 40 ] || fail "the sample has fewer than 40 lines"

# 3. A keyword typed at the start of the first line turns red, with no black showing through,
#    and the word it pushed along keeps its colour.
# (The caret goes to the end of the line first: its black bar is no text of the memo's.)
key ctrl+Home
type_text "while "
key End
poll 10 has red $(memo_cells 0 5 0) || fail "the typed keyword 'while' is not red"
hasnt dark $(memo_cells 0 5 0) || fail "black text shows through the typed keyword"
has red $(memo_cells 6 13 0) || fail "'program' is no longer red after the typed keyword"
hasnt dark $(memo_cells 6 13 0) || fail "black text shows through 'program' after typing"

# 4. Ctrl+Z takes the typing back: the text read through the clipboard is what it was.
key ctrl+z End
poll 10 hasnt red $(memo_cells 7 13 0) || fail "the screen still shows the typed keyword after Ctrl+Z"
has red $(memo_cells 0 7 0) || fail "'program' is not red at its place again after Ctrl+Z"
hasnt dark $(memo_cells 0 7 0) || fail "black text shows through 'program' after Ctrl+Z"
key ctrl+a ctrl+c
poll 10 clipboard_is "$before" || fail "after Ctrl+Z the text differs: '$(clipboard | head -n 2)'"

# 4a. A tab-indented line pasted into the memo: after End the caret stands just right of the last
#     character drawn, as the memo spaces tabs to its stops. The row's pixels, column by column:
#     the last one with the comment's grey, and the first dark one right of it (the caret's bar).
printf '\tbegin\tx := 1; // tab' >"$work/tabbed.txt"
timeout 60 xclip -quiet -selection clipboard -i "$work/tabbed.txt" >/dev/null 2>&1 &
pids+=($!)
tabbed_offered() { timeout 5 xclip -selection clipboard -o 2>/dev/null | cmp -s - "$work/tabbed.txt"; }
poll 10 tabbed_offered || fail "xclip does not serve the tab-indented line"
key ctrl+Home ctrl+v Return Up End
caret_gap() {
  # shellcheck disable=SC2046
  pixels $(memo_cells 0 60 0) | awk -v w=$((7 * 60)) '
    { x = (NR - 1) % w; r = $1; g = $2; b = $3 }
    (r - g) * (r - g) < 64 && (g - b) * (g - b) < 64 && r >= 100 && r <= 170 { grey = x > grey ? x : grey }
    r < 70 && g < 70 && b < 70 { dark[x] = 1 }
    END { for (x = grey + 1; x < w; x++) if (dark[x]) { print x - grey; exit } print "none" }'
}
caret_right_of_text() { gap=$(caret_gap); [ "$gap" != none ] && [ "$gap" -le 3 ]; }
poll 10 caret_right_of_text || fail "after End on the tab-indented line the caret stands $(caret_gap) pixels right of the drawn text"
has grey $(memo_cells 24 30 0) || fail "the pasted line's comment is not grey at the memo's tab stops"

# 5. The value list ValueList1 (at 600, 28, a 2 pixel bevel): rows 15 pixels high, the name
#    column 100 wide, the editor over the current row's value cell. Clicks at one spot are half a
#    second apart, or they pair into a double click.
vl_x() { echo $((600 + 2 + $1)); }
vl_row() { echo $((28 + 2 + 15 * $1 + 7)); }
vl_click_row() { sleep 0.6; click "$(vl_x 40)" "$(vl_row "$1")"; }
editor_text_is() { key End shift+Home ctrl+c; clipboard_is "$1"; }

vl_click_row 1
key End shift+Home
type_text "\$1F"
key Down
poll 10 editor_text_is "2.5" || fail "Down from Count did not show Ratio's value: '$(clipboard)'"
key Up
poll 10 editor_text_is "31" || fail "Count did not store \$1F as 31: the editor shows '$(clipboard)'"

# 6. "V" on Colour opens the choice list below the editor; a click on "blue" stores it. (The list
#    has more rows than it shows: its scroll bar takes 16 pixels, and the button ends before it.)
vl_button_x() { vl_x $((260 - 4 - 16 - 13 + 6)); }
vl_click_row 4
sleep 0.6
click "$(vl_button_x)" $((28 + 2 + 15 * 4 + 1 + 6))
# The list's white lies over the value column of the rows below.
list_x=$((wx + 600 + 2 + 102 + 2 - 1)) list_y=$((wy + 28 + 2 + 15 * 4 + 1 + 13 + 2))
poll 10 pixel_is $((list_x + 100)) $((list_y + 60)) "255 255 255" || fail "no choice list after clicking V"
timeout 10 xdotool mousemove --sync $((list_x + 20)) $((list_y + 1 + 13 * 2 + 6)) click 1
poll 10 editor_text_is "blue" || fail "the pick did not reach the editor: '$(clipboard)'"
pixel_is $((list_x + 100)) $((list_y + 60)) "255 255 255" && fail "the choice list stays open after the pick"
key Down Up
poll 10 editor_text_is "blue" || fail "Colour did not keep the picked value: '$(clipboard)'"

# 7. A double-click on the name of the group Position folds it: row 7 is then Fixed; another
#    double-click unfolds it and row 7 is X again.
sleep 0.6
timeout 10 xdotool mousemove --sync $((wx + $(vl_x 40))) $((wy + $(vl_row 6))) click --repeat 2 --delay 100 1
vl_click_row 7
poll 10 editor_text_is "read only" || fail "row 7 after folding shows '$(clipboard)', not Fixed's value"
sleep 0.6
timeout 10 xdotool mousemove --sync $((wx + $(vl_x 40))) $((wy + $(vl_row 6))) click --repeat 2 --delay 100 1
vl_click_row 7
poll 10 editor_text_is "10" || fail "row 7 after unfolding shows '$(clipboard)', not X's value"

# 8. The list shows rows 0 to 13 of its 20. Down from Both (row 10) to Style (row 15) scrolls the
#    view by the least amount, 30 pixels: Style's frame (its black top line) is then at 195, whole
#    on screen, and the editor over it shows Style's value. A wheel notch scrolls three rows (45
#    pixels) either way, the editor going along.
vl_frame_at() { pixel_is $((wx + $(vl_x 50))) $((wy + 28 + 2 + $1)) "0 0 0"; }
vl_no_frame_at() { ! vl_frame_at "$1"; }
vl_click_row 10
key Down Down Down Down Down
poll 10 editor_text_is "Solid" || fail "Down to Style shows '$(clipboard)', not Style's value"
poll 10 vl_frame_at 195 || fail "Style's row is not framed at 195 after Down: the view did not follow"
timeout 10 xdotool mousemove --sync $((wx + $(vl_x 50))) $((wy + $(vl_row 3))) click 5
poll 10 vl_frame_at 150 || fail "a wheel notch towards the user did not scroll three rows"
timeout 10 xdotool click 4 click 4
poll 10 vl_no_frame_at 150 || fail "two wheel notches away from the user did not scroll back"
editor_text_is "Solid" || fail "the wheel changed the editor's text: '$(clipboard)'"

# 9. Up to Enabled (row 14) scrolls it into view at 195; "V" opens its choice list, Down selects
#    "true", and Escape closes the list with nothing changed.
key Up
poll 10 editor_text_is "false" || fail "Up to Enabled shows '$(clipboard)'"
poll 10 vl_frame_at 195 || fail "Enabled's row is not framed at 195 after Up"
sleep 0.6
click "$(vl_button_x)" $((28 + 2 + 195 + 1 + 6))
list_y=$((wy + 28 + 2 + 195 + 1 + 13 + 2))
vl_choices_shown() { pixel_is $((list_x + 100)) $((list_y + 20)) "255 255 255"; }
vl_choices_gone() { ! vl_choices_shown; }
poll 10 vl_choices_shown || fail "no choice list on Enabled"
key Down Escape
poll 10 vl_choices_gone || fail "Escape did not close the choice list"
poll 10 editor_text_is "false" || fail "Escape changed the editor's text to '$(clipboard)'"
key Down Up
poll 10 editor_text_is "false" || fail "Enabled's value changed after Escape: '$(clipboard)'"

# 10. Down and Up left the view at 30: Enabled's row is at 180. With the window moved down so that
#     the row lies 100 pixels above the screen's bottom (800), the choice list has no room below
#     it: it opens above the row, within the screen.
home_x=$wx home_y=$wy
timeout 10 xdotool windowmove --sync "$win" "$wx" $((800 - 100 - 28 - 2 - 180)) || fail "cannot move the window"
eval "$(timeout 10 xdotool getwindowgeometry --shell "$win")"
wx=$X wy=$Y
sleep 0.6
click "$(vl_button_x)" $((28 + 2 + 180 + 1 + 6))
list_y=$((wy + 28 + 2 + 180 - 97))
poll 10 vl_choices_shown || fail "no choice list above Enabled's row at the screen's bottom"
key Escape
poll 10 vl_choices_gone || fail "Escape did not close the choice list above the row"
timeout 10 xdotool windowmove --sync "$win" "$home_x" "$home_y" || fail "cannot move the window back"
eval "$(timeout 10 xdotool getwindowgeometry --shell "$win")"
wx=$X wy=$Y

sleep 0.6
click $((8 + 200)) $((290 + 3 + 14 * 5 + 7))   # back into the memo, for the picture

# A picture for people to look at, with the selection gone.
key ctrl+Home
timeout 10 import -window "$win" "$build/$name.png" 2>/dev/null || true
echo "$name: ok"
