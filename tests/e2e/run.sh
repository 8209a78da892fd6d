#!/usr/bin/env bash
# Runs every end-to-end test (tests/e2e/test_*.sh) against the programs of a build folder, each
# under its own Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
shopt -s nullglob
failed=0
for t in tests/e2e/test_*.sh; do
  echo "-- $t"
  if ! timeout 300 bash "$t" "$build"; then
    echo "FAILED: $t"; failed=1
  fi
done
exit $failed
