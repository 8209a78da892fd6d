#!/usr/bin/env bash
# End-to-end test of leaving: both programs of the sanitizer build are started under their own
# Xvfb, asked to quit once their window shows (as a desktop session does when it ends), and must
# exit with status 0 and no leak report. Only the desktop bus library's own leak is passed over
# (tests/e2e/lsan.supp). Usage: test_exit_clean.sh BUILD_DIR [SANITIZER_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
name=test_exit_clean
build=${2:-build-asan}
for program in kivdemo kivgallery; do
  if [ ! -x "$build/bin/$program" ]; then echo "test_exit_clean: $build/bin/$program is missing; build it first" >&2; exit 1; fi
done

# shellcheck source=tests/e2e/screen.sh
. tests/e2e/screen.sh

start_xvfb 1280x800x24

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
