#!/usr/bin/env bash
# Installs a build folder into a temporary prefix, builds examples/hello against the installed
# package as another project would, runs it headless and checks that its picture is not blank.
# Usage: check-package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S examples/hello -B "$work/hello" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/hello"
"$work/hello/hello" --headless --png "$work/hello.png"
# The form's face, the control's white and the highlighting colours: a blank picture has one or two.
colours=$(convert "$work/hello.png" -format '%k' info:)
if [ "$colours" -lt 8 ]; then
  echo "check-package: the example's picture has only $colours colours" >&2
  exit 1
fi
echo "check-package: the installed package builds examples/hello; its picture has $colours colours"
