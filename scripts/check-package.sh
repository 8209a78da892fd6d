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
# The example as a user's project that has platform/ and components/ folders of its own on its
# include path, ahead of the package: the package's headers must never take theirs for its own.
cp -r examples/hello "$work/hello-src"
for decoy in platform/base/Types.h platform/controls/Controls.h components/highlight/KivColor.h; do
  mkdir -p "$work/hello-src/$(dirname "$decoy")"
  echo '#error "a header of the project using kiv was taken for one of kiv'\''s own"' >"$work/hello-src/$decoy"
done
cmake -S "$work/hello-src" -B "$work/hello" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="-I$work/hello-src" >/dev/null
cmake --build "$work/hello"
"$work/hello/hello" --headless --png "$work/hello.png"
# The form's face, the control's white and the highlighting colours: a blank picture has one or two.
colours=$(convert "$work/hello.png" -format '%k' info:)
if [ "$colours" -lt 8 ]; then
  echo "check-package: the example's picture has only $colours colours" >&2
  exit 1
fi
echo "check-package: the installed package builds examples/hello; its picture has $colours colours"
