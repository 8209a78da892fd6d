#!/usr/bin/env bash
# End-to-end test of pastes from a misbehaving clipboard owner: under its own Xvfb, a person
# selects all of the gallery's highlighting control and presses Ctrl+V while tests/e2e's
# clipboard_owner holds the clipboard and never answers, stalls in an incremental transfer, sends
# chunks for ever, announces 300 MiB, or answers with an image. Each paste must end within a few
# seconds with memory bounded, say why on stderr, leave the text as it was and the window alive
# and painted. Then a slow owner's paste runs while a window covers the control and goes: the
# control must be painted again during the paste, and Escape must cancel it.
# Usage: test_clipboard_hostile.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
name=test_clipboard_hostile
build=${1:-build}
gallery="$build/bin/kivgallery"
owner="$build/tests/clipboard_owner"
for f in "$gallery" "$owner"; do
  if [ ! -x "$f" ]; then echo "$name: $f is missing; build it first" >&2; exit 1; fi
done
# shellcheck source=tests/e2e/screen.sh
. tests/e2e/screen.sh

start_xvfb 1280x800x24
"$gallery" >"$work/program.log" 2>&1 &
gallery_pid=$!
pids+=("$gallery_pid")
window_named 'Kiv gallery'

# KivColor1 sits at 504, 290 (480 x 260); its sample's lines leave the right part white.
click $((504 + 200)) $((290 + 100))
blank_x=$((wx + 504 + 400)) blank_y=$((wy + 290 + 150))
key ctrl+Home ctrl+shift+End ctrl+c
copied_as() { timeout 5 xclip -selection clipboard -o >"$work/now.txt" 2>/dev/null && cmp -s "$work/now.txt" "$1"; }
got_text() { timeout 5 xclip -selection clipboard -o >"$work/before.txt" 2>/dev/null && [ -s "$work/before.txt" ]; }
poll 10 got_text || fail "Ctrl+C in the control gave no text"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
high_water_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$gallery_pid/status"; }
owning() { grep -qs owning "$work/owner.out"; }

# hostile MODE SECONDS MESSAGE: the owner in MODE holds the clipboard; the person selects all,
# pastes and copies. The owner leaves when the gallery takes the clipboard with that copy, which
# waits behind the paste: the paste must end within SECONDS, say MESSAGE, and change nothing.
hostile() {
  local mode=$1 seconds=$2 message=$3
  "$owner" "$mode" >"$work/owner.out" 2>&1 &
  local owner_pid=$!
  pids+=("$owner_pid")
  poll 10 owning || fail "$mode: the owner did not take the clipboard"
  local start logged
  logged=$(wc -l <"$work/program.log")
  start=$(now_ms)
  key ctrl+Home ctrl+shift+End ctrl+v ctrl+c
  local end=$((SECONDS + 60))
  while kill -0 "$owner_pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.02; done
  local took=$(($(now_ms) - start))
  kill -0 "$gallery_pid" 2>/dev/null || fail "$mode: the gallery ended"
  kill -0 "$owner_pid" 2>/dev/null && fail "$mode: the paste still runs after 60 s"
  [ "$took" -le $((seconds * 1000)) ] || fail "$mode: the paste took $took ms, more than $seconds s"
  poll 10 copied_as "$work/before.txt" || fail "$mode: the text changed ($(stat -c %s "$work/now.txt") bytes, not $(stat -c %s "$work/before.txt"))"
  tail -n +$((logged + 1)) "$work/program.log" | grep -qF "$message" || fail "$mode: no '$message' on stderr"
  # Alive and painted: the window answers, and shows the control's white background.
  poll 5 pixel_is "$blank_x" "$blank_y" "255 255 255" || fail "$mode: the control is not painted after the paste"
  convert "xwd:$work/Xvfb_screen0" "$build/${name}_$mode.png" 2>/dev/null || true
  echo "$name: $mode: $took ms, high water $(high_water_kib) KiB"
}

hostile silent 5 "did not answer within 2 seconds"
hostile stalled 5 "stopped sending the text"
hostile huge 5 "larger than 256 MiB"
hostile wrongtype 5 "holds no text (its owner answered with image/png)"
hostile endless 30 "larger than 256 MiB"
# The endless owner's 256 MiB are read and let go: nothing near the gigabytes it would send.
[ "$(high_water_kib)" -lt $((1024 * 1024)) ] || fail "endless: the gallery's memory rose to $(high_water_kib) KiB"

# A slow owner: one small chunk a second for 20 seconds. A window covers the control for a moment
# during the paste; once it is gone the control shows its white background again, within the
# paste. Escape then cancels the paste, and the text stays as it was.
"$owner" slow 20 >"$work/owner.out" 2>&1 &
owner_pid=$!
pids+=("$owner_pid")
poll 10 owning || fail "slow: the owner did not take the clipboard"
key ctrl+Home ctrl+shift+End ctrl+v
sleep 1
timeout 10 "$owner" cover $((wx + 500)) $((wy + 280)) 500 300 300 || fail "cannot cover the control"
pixel_is "$blank_x" "$blank_y" "255 255 255" ||
  poll 3 pixel_is "$blank_x" "$blank_y" "255 255 255" || fail "slow: the control is not painted again during the paste"
kill -0 "$owner_pid" 2>/dev/null || fail "slow: the paste ended before the control was covered and uncovered"
convert "xwd:$work/Xvfb_screen0" "$build/${name}_slow.png" 2>/dev/null || true
start=$(now_ms)
key Escape
poll 5 grep -qF "The paste was cancelled" "$work/program.log" || fail "slow: Escape did not cancel the paste"
echo "$name: slow: Escape ended the paste in $(($(now_ms) - start)) ms"
key ctrl+Home ctrl+shift+End ctrl+c
poll 10 copied_as "$work/before.txt" || fail "slow: the text changed"
echo "$name: ok"
