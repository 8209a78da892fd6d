#!/usr/bin/env bash
# Installs what is missing, builds both build types and runs every test: unit and headless tests
# in both builds, the fuzz targets for a while, the end-to-end tests on the real demo under Xvfb;
# then builds the shared Release package as users install it and plays the new user against it
# (headers, examples, docs and API reference, kiv as a subproject: scripts/check-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=${KIV_JOBS:-$(nproc)}
echo "== normal build"
scripts/build.sh normal
ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 300

echo "== sanitizer build"
scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 600

echo "== fuzzing"
scripts/fuzz.sh build-asan "${KIV_FUZZ_SECONDS:-60}"

echo "== end to end"
tests/e2e/run.sh build
echo "== release build and the installed package"
scripts/build.sh release
scripts/check-package.sh build-release
echo "all tests passed"
