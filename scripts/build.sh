#!/usr/bin/env bash
# Configures (once) and builds one build type: `normal` (gcc, build/), `asan` (clang with
# AddressSanitizer, UndefinedBehaviorSanitizer and the libFuzzer targets, build-asan/) or
# `release` (gcc at CMake's Release optimisation, shared libraries, no tests: the package as users
# install it, build-release/).
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-normal}
case "$kind" in
  normal) dir=build; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc) ;;
  asan)   dir=build-asan; args=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
                                -DKIV_SANITIZE=ON -DKIV_FUZZ=ON -DKIV_BENCH=OFF) ;;
  release) dir=build-release; args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
                                   -DBUILD_SHARED_LIBS=ON -DBUILD_TESTING=OFF) ;;
  *) echo "usage: $0 [normal|asan|release]" >&2; exit 2 ;;
esac

# Configured again when the folder was configured with other options than these.
options="-DKIV_WERROR=ON ${args[*]}"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.kiv-options" 2>/dev/null)" != "$options" ]; then
  cmake -S . -B "$dir" -G Ninja -DKIV_WERROR=ON "${args[@]}"
  echo "$options" >"$dir/.kiv-options"
fi
# KIV_JOBS bounds the parallel jobs where several builds share one machine.
cmake --build "$dir" --parallel "${KIV_JOBS:-$(nproc)}"
