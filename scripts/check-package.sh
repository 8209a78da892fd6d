#!/usr/bin/env bash
# Installs a build folder into a temporary prefix, builds the examples against the installed
# package as another project would, runs each headless and checks that its picture is not blank.
# Usage: check-package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
# Each example as a user's project that has platform/ and components/ folders of its own on its
# include path, ahead of the package: the package's headers must never take theirs for its own.
# Each runs headless and saves its picture, which must not be blank.
for example in hello designer; do
  cp -r "examples/$example" "$work/$example-src"
  for decoy in platform/base/Types.h platform/controls/Controls.h components/highlight/KivColor.h \
               components/designer/KivEditor.h; do
    mkdir -p "$work/$example-src/$(dirname "$decoy")"
    echo '#error "a header of the project using kiv was taken for one of kiv'\''s own"' >"$work/$example-src/$decoy"
  done
  cmake -S "$work/$example-src" -B "$work/$example" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DCMAKE_CXX_FLAGS="-I$work/$example-src" >/dev/null
  cmake --build "$work/$example"
  "$work/$example/$example" --headless --png "$work/$example.png"
  # The form's face, the controls' white and the text colours: a blank picture has one or two.
  colours=$(convert "$work/$example.png" -format '%k' info:)
  if [ "$colours" -lt 8 ]; then
    echo "check-package: the picture of examples/$example has only $colours colours" >&2
    exit 1
  fi
  echo "check-package: the installed package builds examples/$example; its picture has $colours colours"
done
