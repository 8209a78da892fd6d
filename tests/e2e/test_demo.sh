#!/usr/bin/env bash
# End-to-end test of the demo: under its own Xvfb, a person clicks Button1oooo, types Pascal into
# the new highlighting control, pastes from and copies to the X clipboard, and adds a keyword in
# the keyword memo; the screen is checked for each font's colour. Usage: test_demo.sh BUILD_DIR
# shellcheck disable=SC2046  # $(cells ...) gives a rectangle's four numbers as four words
set -euo pipefail
cd "$(dirname "$0")/../.."
name=test_demo
build=${1:-build}
demo="$build/bin/kivdemo"
if [ ! -x "$demo" ]; then echo "test_demo: $demo is missing; build it first" >&2; exit 1; fi

# shellcheck source=tests/e2e/screen.sh
. tests/e2e/screen.sh

start_xvfb 1024x768x24
"$demo" >"$work/program.log" 2>&1 &
pids+=($!)
win=$(timeout 20 xdotool search --sync --name '^Form1$' | head -n 1) || fail "no window named Form1"
timeout 10 xdotool windowfocus --sync "$win" || fail "cannot focus the window"
eval "$(timeout 10 xdotool getwindowgeometry --shell "$win")"
wx=$X wy=$Y
if [ "$WIDTH" != 688 ] || [ "$HEIGHT" != 453 ]; then fail "client area is ${WIDTH}x${HEIGHT}, not 688x453"; fi
# Without a window manager the window stands where the form says.
if [ "$wx" != 192 ] || [ "$wy" != 107 ]; then fail "window at $wx,$wy, not 192,107"; fi

# Geometry of the highlighting control (at 0, 0 on the form): a 2 pixel bevel, then text lines
# 14 pixels high starting 1 pixel down, in cells 7 pixels wide starting 1 pixel in.
cell_x() { echo $((2 + 1 + 7 * $1)); }
line_y() { echo $((2 + 1 + 14 * $1)); }
# The rectangle of columns [from, to) of a text line, in window coordinates.
cells() { echo "$((wx + $(cell_x "$1"))) $((wy + $(line_y "$3"))) $((7 * ($2 - $1))) 14"; }

# 1. Button1oooo creates a highlighting control at 0, 0 on a window-coloured background.
click $((297 + 37)) $((315 + 12))
poll 10 pixel_is $((wx + 150)) $((wy + 150)) "255 255 255" || fail "no highlighting control after clicking Button1oooo"

# 2. Click into it and type a line of Pascal: keyword, string, number and comment in their colours.
click 150 150
line="alpha := 'beta' + 42; // note"
type_text "$line"
poll 10 has grey $(cells 22 29 0) || fail "the comment is not grey"
has red $(cells 0 5 0) || fail "the keyword alpha is not red"
has dark $(cells 10 14 0) || fail "the string word beta is not black"
hasnt red $(cells 10 14 0) || fail "the string word beta is drawn as a keyword"
has blue $(cells 18 20 0) || fail "the number 42 is not blue"
hasnt dark $(cells 22 29 0) || fail "the comment has black pixels"

# 3. Paste a text from the X clipboard on a new line with Ctrl+V.
printf 'pasted words' >"$work/clip.txt"
timeout 60 xclip -quiet -selection clipboard -i "$work/clip.txt" >/dev/null 2>&1 &
clip_pid=$!
pids+=("$clip_pid")
poll 10 clipboard_is "pasted words" || fail "xclip does not serve the clipboard"
key Return ctrl+v
poll 10 has dark $(cells 0 6 1) || fail "nothing was pasted on the second line"
kill "$clip_pid" 2>/dev/null || true

# 4. Copy selections with Ctrl+C and read them back from the X clipboard.
key ctrl+Home shift+End ctrl+c
poll 10 clipboard_is "$line" || fail "Ctrl+C of the first line gave '$(timeout 5 xclip -selection clipboard -o 2>&1)'"
key ctrl+End shift+Home ctrl+c
poll 10 clipboard_is "pasted words" || fail "Ctrl+C of the pasted line gave '$(timeout 5 xclip -selection clipboard -o 2>&1)'"
key End

# 5. A new keyword typed into Memo2 shows at the control's next repaint, not before.
hasnt red $(cells 0 6 1) || fail "the pasted word is red before it is a keyword"
click $((376 + 90)) $((22 + 200))
key ctrl+End Return
type_text "PASTED"
# Memo2 shows the new line in its own red font (on its 4th or 5th row: after "gamma" the memo
# may hold an empty last line).
poll 10 has red $((wx + 376 + 2)) $((wy + 22 + 2 + 3 * 13)) 80 $((3 * 13)) || fail "Memo2 does not show the new keyword line"
hasnt red $(cells 0 6 1) || fail "the control repainted when the keywords changed"
click 200 $(( $(line_y 1) + 7 ))
poll 10 has red $(cells 0 6 1) || fail "the new keyword is not red after the next repaint"
hasnt red $(cells 7 12 1) || fail "the word after the new keyword turned red"

timeout 10 import -window root "$build/test_demo.png" 2>/dev/null || true
echo "test_demo: ok"
