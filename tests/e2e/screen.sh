# Shared pieces of the end-to-end tests, sourced by them: an Xvfb of the test's own, polling,
# reading the screen, and xdotool gestures. The sourcing test sets `name` and `build` first; this
# file gives it `work` (a temporary folder removed at exit), `pids` (killed at exit) and `DISPLAY`.
# shellcheck shell=bash
# shellcheck disable=SC2154  # name, build, wx and wy are the sourcing test's

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Reports a failure with the screen as it was and the programs' logs ($work/NAME.log, each line
# prefixed with NAME), and stops.
fail() {
  echo "$name: FAILED: $*" >&2
  if [ -f "$work/Xvfb_screen0" ]; then
    convert "xwd:$work/Xvfb_screen0" "$build/${name}_failure.png" 2>/dev/null &&
      echo "$name: screen saved as $build/${name}_failure.png" >&2
  fi
  local log
  for log in "$work"/*.log; do
    [ -f "$log" ] && [ "$log" != "$work/xvfb.log" ] && sed "s/^/$(basename "$log" .log): /" "$log" >&2
  done
  exit 1
}

# Repeats a command until it succeeds or the given number of seconds has passed.
poll() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

# Starts Xvfb on a display number of our own (derived from the process id) with the given screen
# size, and the US keyboard layout that types Latin-1 reliably.
start_xvfb() {
  local display=$((100 + $$ % 400))
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 "$1" -nolisten tcp -noreset -fbdir "$work" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=":$display"
  poll 20 timeout 5 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
  timeout 10 setxkbmap -layout us -variant altgr-intl || fail "setxkbmap"
}

# Waits for the shown window titled exactly TITLE and focuses it: `win` is its id, `wx` and `wy`
# the screen position of its client area, WIDTH and HEIGHT its client size.
window_named() {
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || fail "no window named '$1'"
  timeout 10 xdotool windowfocus --sync "$win" || fail "cannot focus the window"
  eval "$(timeout 10 xdotool getwindowgeometry --shell "$win")"
  wx=$X wy=$Y
}

# Pixels of a screen rectangle as "R G B" lines (0..255), read from Xvfb's frame buffer file.
pixels() { timeout 10 convert "xwd:$work/Xvfb_screen0" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- |
  awk 'NR > 1 { s = $2; gsub(/[()]/, "", s); split(s, c, ","); print c[1] + 0, c[2] + 0, c[3] + 0 }'; }
# Counts the pixels of a rectangle by colour family: red, blue, grey (mid grey), dark (near black).
census() { pixels "$@" | awk '
  { r = $1; g = $2; b = $3 }
  r > 200 && g < 140 && b < 140 { red++ }
  b > 200 && r < 140 && g < 140 { blue++ }
  (r - g) * (r - g) < 64 && (g - b) * (g - b) < 64 && r >= 100 && r <= 170 { grey++ }
  r < 70 && g < 70 && b < 70 { dark++ }
  END { printf "red=%d blue=%d grey=%d dark=%d\n", red, blue, grey, dark }'; }
count() { census "$2" "$3" "$4" "$5" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
has() { [ "$(count "$@")" -gt 0 ]; }
hasnt() { [ "$(count "$@")" -eq 0 ]; }
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
pixel_is() { [ "$(pixels "$1" "$2" 1 1)" = "$3" ]; }

# Gestures at window coordinates ($wx, $wy: the window's top-left on the screen).
click() { timeout 10 xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1; }
key() { timeout 10 xdotool key --delay 40 "$@"; }
type_text() { timeout 60 xdotool type --delay 40 "$1"; }
