#!/usr/bin/env bash
# End-to-end test of large clipboard texts: under its own Xvfb, a person creates a highlighting
# control in the demo, pastes 10 MB that xclip offers (sent incrementally, as X clients send
# anything from 1 MiB up), selects all of it and copies it out again; xclip must read back every
# byte. Usage: test_big_paste.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
demo="$build/bin/kivdemo"
if [ ! -x "$demo" ]; then echo "test_big_paste: $demo is missing; build it first" >&2; exit 1; fi

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "test_big_paste: FAILED: $*" >&2
  [ -f "$work/demo.log" ] && sed 's/^/kivdemo: /' "$work/demo.log" >&2
  exit 1
}

poll() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

display=$((100 + ($$ + 100) % 400))
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
poll 20 timeout 5 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
timeout 10 setxkbmap -layout us -variant altgr-intl || fail "setxkbmap"

# 10 MB of Pascal-like lines ended by CR LF, with a few Latin-1 letters that cross the code page
# edge in UTF-8; no line end after the last line, so the text comes back byte for byte.
awk 'BEGIN { ORS = ""; for (i = 0; i < 170000; i++) {
  if (i) print "\r\n"; printf "  s%06d := '\''%s caf\303\251 na\303\257ve'\'' + %d; { line %d }", i, "value", i * 7, i } }' >"$work/big.txt"
size=$(stat -c %s "$work/big.txt")
[ "$size" -ge 10000000 ] || fail "the test text has only $size bytes"

"$demo" >"$work/demo.log" 2>&1 &
pids+=($!)
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || fail "no window named Form1"
timeout 10 xdotool windowfocus --sync "$win" || fail "cannot focus the window"
eval "$(timeout 10 xdotool getwindowgeometry --shell "$win")"
wx=$X wy=$Y
click() { timeout 10 xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1; }
key() { timeout 10 xdotool key --delay 40 "$@"; }

# Button1oooo makes a highlighting control at the top left; click into it.
click $((297 + 37)) $((315 + 12))
sleep 0.5
click 150 150

timeout 120 xclip -quiet -selection clipboard -i "$work/big.txt" >/dev/null 2>&1 &
pids+=($!)
offered() { timeout 20 xclip -selection clipboard -o 2>/dev/null | cmp -s - "$work/big.txt"; }
poll 30 offered || fail "xclip does not serve the text"
# xclip serves until the demo takes the selection with its copy below, however long the paste takes.
key ctrl+v

# Copy everything out again and compare; the demo serves the selection while it runs.
key ctrl+Home ctrl+shift+End ctrl+c
copied() {
  timeout 60 xclip -selection clipboard -o >"$work/out.txt" 2>/dev/null && cmp -s "$work/out.txt" "$work/big.txt"
}
poll 60 copied || fail "copied $(stat -c %s "$work/out.txt" 2>/dev/null || echo 0) bytes back of $size"
echo "test_big_paste: ok ($size bytes in and out)"
