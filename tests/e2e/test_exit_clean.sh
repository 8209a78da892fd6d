#!/usr/bin/env bash
# End-to-end test of leaving: both programs of the sanitizer build are started under their own
# Xvfb, asked to quit once their window shows (as a desktop session does when it ends), and must
# exit with status 0 and no leak report. Only the desktop bus library's own leak is passed over
# (tests/e2e/lsan.supp). Usage: test_exit_clean.sh BUILD_DIR [SANITIZER_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${2:-build-asan}
for program in kivdemo kivgallery; do
  if [ ! -x "$build/bin/$program" ]; then echo "test_exit_clean: $build/bin/$program is missing; build it first" >&2; exit 1; fi
done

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
  echo "test_exit_clean: FAILED: $*" >&2
  for log in "$work"/*.log; do [ -f "$log" ] && sed "s/^/$(basename "$log" .log): /" "$log" >&2; done
  exit 1
}

poll() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

display=$((100 + ($$ + 200) % 400))
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
poll 20 timeout 5 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/e2e/lsan.supp"
for program in kivdemo kivgallery; do
  "$build/bin/$program" >"$work/$program.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || fail "$program shows no window"
  kill -TERM "$pid"
  status=0
  timeout 30 tail --pid="$pid" -f /dev/null || fail "$program did not quit"
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "$program exited with status $status"
  if grep -q 'Sanitizer' "$work/$program.log"; then fail "$program: sanitizer report"; fi
done
echo "test_exit_clean: ok"
