#!/usr/bin/env bash
# End-to-end test of the X clipboard both ways with the gallery's two highlighters, the memo and
# the control, under its own Xvfb: 20 MiB that xclip offers are pasted over everything, selected
# and copied out again (past one X request, so sent incrementally both ways), and xclip must read
# back every byte, also while one requestor has walked away from an incremental transfer (an X
# error for the program) and another has stopped in the middle of one. Then a text with NUL
# bytes, characters Windows-1252 lacks and a broken UTF-8 byte comes back with the NULs dropped
# and a '?' for each of the others, also when asked for in several forms at once (MULTIPLE), and
# a clipboard manager keeps it once the gallery has ended.
# Usage: test_clipboard.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
name=test_clipboard
build=${1:-build}
gallery="$build/bin/kivgallery"
peer="$build/tests/clipboard_owner"
for f in "$gallery" "$peer"; do
  if [ ! -x "$f" ]; then echo "$name: $f is missing; build it first" >&2; exit 1; fi
done
# shellcheck source=tests/e2e/screen.sh
. tests/e2e/screen.sh

start_xvfb 1280x800x24

# 20 MiB and a little of Pascal-like lines ended by CR LF, with Latin-1 letters that take two
# bytes in UTF-8; no line end after the last line, so the text comes back byte for byte.
awk 'BEGIN { ORS = ""; for (i = 0; i < 345000; i++) {
  if (i) print "\r\n"; printf "  s%06d := '\''%s caf\303\251 na\303\257ve'\'' + %d; { line %d }", i, "value", i * 7, i } }' >"$work/big.txt"
size=$(stat -c %s "$work/big.txt")
[ "$size" -ge $((20 << 20)) ] || fail "the test text has only $size bytes"
# NUL bytes, an arrow and an emoji (not in the code page), a broken byte, a euro sign (in it).
printf 'a\000b \342\206\222 \303\274\360\237\230\200\r\nend\377 \342\202\254\000' >"$work/odd.txt"
printf 'ab ? \303\274?\r\nend? \342\202\254' >"$work/odd.expected"

"$gallery" >"$work/program.log" 2>&1 &
gallery_pid=$!
pids+=("$gallery_pid")
window_named 'Kiv gallery'

# round_trip WHAT FILE EXPECTED: xclip offers FILE; the person selects all of WHAT ("memo" or
# "control"), pastes over it, selects all again and copies; xclip must read back EXPECTED.
round_trip() {
  local what=$1 file=$2 expected=$3 select
  case $what in
    memo) click $((8 + 200)) $((290 + 100)); select="ctrl+a" ;;
    control) click $((504 + 200)) $((290 + 100)); select="ctrl+Home ctrl+shift+End" ;;
  esac
  timeout 120 xclip -quiet -selection clipboard -i "$file" >/dev/null 2>&1 &
  local xclip_pid=$!
  pids+=("$xclip_pid")
  offered() { timeout 20 xclip -selection clipboard -o 2>/dev/null | cmp -s - "$file"; }
  poll 30 offered || fail "xclip does not serve $(basename "$file")"
  # shellcheck disable=SC2086  # the selecting keys are several words
  key $select ctrl+v
  # shellcheck disable=SC2086
  key $select ctrl+c
  # xclip leaves when the gallery's copy takes the clipboard from it.
  xclip_left() { ! kill -0 "$xclip_pid" 2>/dev/null || ! kill -0 "$gallery_pid" 2>/dev/null; }
  poll 60 xclip_left || fail "$what, $(basename "$file"): the copy did not take the clipboard"
  kill -0 "$gallery_pid" 2>/dev/null || fail "$what: the gallery ended"
  copied() {
    timeout 60 xclip -selection clipboard -o >"$work/out.txt" 2>/dev/null && cmp -s "$work/out.txt" "$expected"
  }
  poll 60 copied || fail "$what, $(basename "$file"): copied $(stat -c %s "$work/out.txt" 2>/dev/null || echo 0) bytes back of $(stat -c %s "$expected")"
}

round_trip control "$work/big.txt" "$work/big.txt"
# The control owns 20 MiB now. One requestor takes the INCR answer and destroys its window as
# the first chunk is due; another takes it and never asks for a chunk. Neither ends the program
# or keeps a third from reading every byte.
[ "$(timeout 20 "$peer" vanish)" = incremental ] || fail "the vanishing requestor got no incremental answer"
timeout 60 "$peer" stall 30 >"$work/stall.out" 2>&1 &
pids+=($!)
poll 20 grep -qs incremental "$work/stall.out" || fail "the stalling requestor got no incremental answer"
timeout 60 xclip -selection clipboard -o >"$work/out.txt" 2>/dev/null || fail "xclip could not read beside the stalled requestor"
cmp -s "$work/out.txt" "$work/big.txt" || fail "beside the stalled requestor, xclip read $(stat -c %s "$work/out.txt") bytes"
kill -0 "$gallery_pid" 2>/dev/null || fail "the gallery ended after the vanished requestor"
round_trip memo "$work/big.txt" "$work/big.txt"
round_trip control "$work/odd.txt" "$work/odd.expected"
# Three targets asked for at once: the text in UTF-8 (18 bytes) and in Latin-1 (15: the euro
# sign becomes '?'), and no picture.
multiple=$(timeout 20 "$peer" multiple | tr '\n' ' ')
[ "$multiple" = "UTF8_STRING 18 image/png refused STRING 15 " ] || fail "MULTIPLE gave '$multiple'"
round_trip memo "$work/odd.txt" "$work/odd.expected"
if grep -q "X error" "$work/program.log"; then fail "X errors: $(grep "X error" "$work/program.log" | head -n 3)"; fi
convert "xwd:$work/Xvfb_screen0" "$build/${name}.png" 2>/dev/null || true

# With a clipboard manager running, the copied text outlives the program: as the gallery ends it
# hands its text over, and xclip reads it from the manager.
timeout 120 "$peer" manager >"$work/manager.out" 2>&1 &
pids+=($!)
poll 10 grep -qs managing "$work/manager.out" || fail "the clipboard manager did not start"
kill -TERM "$gallery_pid"
gone() { ! kill -0 "$gallery_pid" 2>/dev/null; }
poll 10 gone || fail "the gallery did not end on SIGTERM"
grep -qs "kept 18 bytes" "$work/manager.out" || fail "the gallery handed no text to the manager: $(cat "$work/manager.out")"
timeout 5 xclip -selection clipboard -o >"$work/out.txt" 2>/dev/null && cmp -s "$work/out.txt" "$work/odd.expected" ||
  fail "after the gallery ended, xclip read $(stat -c %s "$work/out.txt") bytes from the manager"
echo "$name: ok ($size bytes out of the control and the memo; NULs dropped, '?' for what the code page lacks)"
