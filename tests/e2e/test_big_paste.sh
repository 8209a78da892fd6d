#!/usr/bin/env bash
# End-to-end test of large clipboard texts: under its own Xvfb, a person creates a highlighting
# control in the demo, pastes 10 MB that xclip offers (sent incrementally, as X clients send
# anything from 1 MiB up), selects all of it and copies it out again; xclip must read back every
# byte. Then the same with 2 MB that xclip offers only as Latin-1 (STRING), pasted over it all.
# Usage: test_big_paste.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
name=test_big_paste
build=${1:-build}
demo="$build/bin/kivdemo"
if [ ! -x "$demo" ]; then echo "test_big_paste: $demo is missing; build it first" >&2; exit 1; fi

# shellcheck source=tests/e2e/screen.sh
. tests/e2e/screen.sh

start_xvfb 1024x768x24

# 10 MB of Pascal-like lines ended by CR LF, with a few Latin-1 letters that cross the code page
# edge in UTF-8; no line end after the last line, so the text comes back byte for byte.
awk 'BEGIN { ORS = ""; for (i = 0; i < 170000; i++) {
  if (i) print "\r\n"; printf "  s%06d := '\''%s caf\303\251 na\303\257ve'\'' + %d; { line %d }", i, "value", i * 7, i } }' >"$work/big.txt"
size=$(stat -c %s "$work/big.txt")
[ "$size" -ge 10000000 ] || fail "the test text has only $size bytes"
# Its first 2 MB in Latin-1, and what that is in UTF-8.
head -c 2200000 "$work/big.txt" | iconv -f utf-8 -t latin1 -c >"$work/latin1.txt"
iconv -f latin1 -t utf-8 "$work/latin1.txt" >"$work/latin1.utf8"

"$demo" >"$work/program.log" 2>&1 &
pids+=($!)
window_named 'Form1'

# Button1oooo makes a highlighting control at the top left; click into it.
click $((297 + 37)) $((315 + 12))
poll 10 pixel_is $((wx + 150)) $((wy + 150)) "255 255 255" || fail "no highlighting control after clicking Button1oooo"
click 150 150

# paste FILE EXPECTED [XCLIP OPTIONS]: xclip offers FILE, the person selects everything there is,
# pastes over it, selects everything again and copies it; xclip must read back EXPECTED.
paste() {
  local file=$1 expected=$2; shift 2
  timeout 120 xclip -quiet -selection clipboard "$@" -i "$file" >/dev/null 2>&1 &
  pids+=($!)
  offered() { timeout 20 xclip -selection clipboard "$@" -o 2>/dev/null | cmp -s - "$file"; }
  poll 30 offered "$@" || fail "xclip does not serve $(basename "$file")"
  # xclip serves until the demo takes the selection with its copy, however long the paste takes.
  key ctrl+Home ctrl+shift+End ctrl+v
  key ctrl+Home ctrl+shift+End ctrl+c
  copied() {
    timeout 60 xclip -selection clipboard -o >"$work/out.txt" 2>/dev/null && cmp -s "$work/out.txt" "$expected"
  }
  poll 60 copied || fail "$(basename "$file"): copied $(stat -c %s "$work/out.txt" 2>/dev/null || echo 0) bytes back of $(stat -c %s "$expected")"
}

paste "$work/big.txt" "$work/big.txt"
paste "$work/latin1.txt" "$work/latin1.utf8" -t STRING
echo "test_big_paste: ok ($size bytes in UTF-8 and $(stat -c %s "$work/latin1.txt") in Latin-1, in and out)"
