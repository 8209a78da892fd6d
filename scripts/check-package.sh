#!/usr/bin/env bash
# Plays the new user: installs a build folder into a prefix; compiles every public header after
# the X11 and SDL headers; builds every example against the installed package with strict warnings
# (CMake and pkg-config) and runs each headless; checks the pages under docs/ and builds the API
# reference (scripts/docs.sh); then builds kiv's source as a subproject without
# SDL (SDL2 and X11 out of reach), installs that SDL-less kiv and builds the headless example
# against it. Usage: check-package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=${1:-build-release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=${KIV_JOBS:-$(nproc)}
strict="-Wall -Wextra -Wpedantic -Werror"
# ccache where there is one: the subproject build compiles kiv once more.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
fail() { echo "check-package: $*" >&2; exit 1; }

# Runs an example headless and checks that its picture is not blank: the form's face, white and
# the highlighting colours give far more than a handful of colours.
picture() {
  local png=$1
  local colours
  colours=$(convert "$png" -format '%k' info:)
  [ "$colours" -ge 8 ] || fail "$png has only $colours colours"
}

echo "== the installed package"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
[ -x "$prefix/bin/kivform" ] || fail "kivform is not installed"
for f in LICENSE CHANGELOG.md; do
  [ -f "$prefix/share/doc/kiv/$f" ] || fail "$f is not installed"
done

echo "== every public header after <X11/Xlib.h> and <SDL.h>"
sdl_cflags=$(pkg-config --cflags sdl2)
mkdir -p "$work/headers"
(cd "$prefix/include" && find kiv -name '*.h' | sort) >"$work/headers.txt"
while read -r header; do
  case "$header" in kiv/platform/base/Api.h|kiv/Version.h) ;; *)
    grep -q KIV_API_BEGIN "$prefix/include/$header" && grep -q KIV_API_END "$prefix/include/$header" ||
      fail "$header lacks KIV_API_BEGIN / KIV_API_END: a shared library would hide what it declares" ;;
  esac
  tu=$work/headers/$(echo "$header" | tr / _).cpp
  printf '#include <X11/Xlib.h>\n#include <X11/Xutil.h>\n#include <X11/Xatom.h>\n#include <X11/keysym.h>\n#include <SDL.h>\n#include <SDL_syswm.h>\n#include <%s>\n' "$header" >"$tu"
done <"$work/headers.txt"
# -I, not -isystem: warnings in the headers count too.
ls "$work"/headers/*.cpp | xargs -P "$jobs" -n 1 \
  g++ -std=c++20 -fsyntax-only $strict -I"$prefix/include" $sdl_cflags ||
  fail "a public header does not compile after the system headers"
echo "check-package: $(wc -l <"$work/headers.txt") headers compile after <X11/Xlib.h> and <SDL.h>"

echo "== the examples against the installed package"
# As a user's project that has platform/ and components/ folders of its own on its include path,
# ahead of the package: the package's headers must never take theirs for its own.
decoys=$work/decoys
for decoy in platform/base/Types.h platform/controls/Controls.h components/highlight/KivColor.h \
             components/designer/KivEditor.h; do
  mkdir -p "$decoys/$(dirname "$decoy")"
  echo '#error "a header of the project using kiv was taken for one of kiv'\''s own"' >"$decoys/$decoy"
done
# Shared libraries link their own dependencies: the programs need none of their CMake packages.
private_deps=()
if grep -q '^BUILD_SHARED_LIBS:BOOL=ON' "$build/CMakeCache.txt"; then
  for package in SDL2 X11 Freetype Fontconfig PNG; do private_deps+=("-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON"); done
fi
cmake -S examples -B "$work/examples" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
  "${private_deps[@]}" -DCMAKE_CXX_FLAGS="$strict -I$decoys" >/dev/null
cmake --build "$work/examples" --parallel "$jobs"
ex=$work/examples
for example in hello memo; do
  "$ex/$example/$example" --headless --png "$work/$example.png"
  picture "$work/$example.png"
done
"$ex/valuelist/valuelist" --headless --png "$work/valuelist.png" >"$work/valuelist.out"
grep -q 'refused' "$work/valuelist.out" || fail "the value list's veto did not run"
picture "$work/valuelist.png"
"$ex/render/render" "$work/render.png"
picture "$work/render.png"
if [ -d examples/designer ]; then
  "$ex/designer/designer" --headless --png "$work/designer.png"
  picture "$work/designer.png"
fi

# pkg-config: the umbrella file brings the SDL backend and everything under it.
PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH
[ "$(pkg-config --modversion kiv)" = "$(pkg-config --modversion kiv-headless)" ] || fail "kiv.pc and kiv-headless.pc differ in version"
g++ -std=c++20 $strict examples/hello/main.cpp -o "$work/hello-pc" $(pkg-config --cflags --libs kiv)
LD_LIBRARY_PATH=$prefix/lib "$work/hello-pc" --headless --png "$work/hello-pc.png"
picture "$work/hello-pc.png"
unset PKG_CONFIG_PATH
echo "check-package: every example builds against the installed package and draws its picture"

echo "== the documentation"
scripts/docs.sh --examples "$ex"

echo "== the oldest CMake stated"
# Only CMake 3.25 is at hand: configure the library with the policies of the oldest version it
# states (the range's upper end dropped), developer warnings as errors.
minimum=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9.]*\)\.\.\..*/\1/p' CMakeLists.txt)
[ -n "$minimum" ] || fail "the top-level CMakeLists.txt states no minimum version range"
mkdir -p "$work/oldest"
cp -r cmake platform components LICENSE CHANGELOG.md "$work/oldest/"
sed "s/^cmake_minimum_required(VERSION .*)/cmake_minimum_required(VERSION $minimum)/" CMakeLists.txt >"$work/oldest/CMakeLists.txt"
cmake -S "$work/oldest" -B "$work/oldest/build" -G Ninja -Werror=dev -Werror=deprecated -DBUILD_TESTING=OFF \
  -DKIV_PROGRAMS=OFF >"$work/oldest.out" 2>&1 || { cat "$work/oldest.out" >&2; fail "kiv does not configure with the policies of CMake $minimum"; }
echo "check-package: kiv configures with the policies of CMake $minimum, its stated minimum"

echo "== kiv as a subproject, without SDL"
# SDL2 and X11 out of reach: the build must neither look for them nor include their headers.
no_sdl=(-DKIV_SDL=OFF -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON)
cmake -S examples -B "$work/subproject" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_SOURCE_DIR="$source" \
  -DKIV_EXAMPLES_HEADLESS=ON -DKIV_INSTALL=ON "${no_sdl[@]}" "${launcher[@]}" -DCMAKE_CXX_FLAGS="$strict" >/dev/null
cmake --build "$work/subproject" --parallel "$jobs"
"$work/subproject/render/render" "$work/render-subproject.png"
picture "$work/render-subproject.png"

echo "== the SDL-less install"
headless=$work/headless
cmake --install "$work/subproject/_deps/kiv-build" --prefix "$headless" >/dev/null
if find "$headless" -path '*sdl*' | grep -q .; then
  fail "an install without the SDL backend has SDL files: $(find "$headless" -path '*sdl*' | head -3)"
fi
cmake -S examples/render -B "$work/render" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$headless" \
  "${no_sdl[@]:1}" -DCMAKE_CXX_FLAGS="$strict" >/dev/null
cmake --build "$work/render"
"$work/render/render" "$work/render-headless.png"
picture "$work/render-headless.png"
PKG_CONFIG_PATH=$headless/lib/pkgconfig g++ -std=c++20 $strict examples/render/main.cpp -o "$work/render-pc" \
  $(PKG_CONFIG_PATH=$headless/lib/pkgconfig pkg-config --cflags --libs kiv-headless)
"$work/render-pc" "$work/render-pc.png"
picture "$work/render-pc.png"
# Asking that package for the SDL backend is a clear error, not a missing target later.
mkdir -p "$work/wants-sdl"
printf 'cmake_minimum_required(VERSION 3.16)\nproject(wants_sdl CXX)\nfind_package(kiv REQUIRED COMPONENTS sdl)\n' \
  >"$work/wants-sdl/CMakeLists.txt"
if cmake -S "$work/wants-sdl" -B "$work/wants-sdl/build" -DCMAKE_PREFIX_PATH="$headless" >"$work/wants-sdl.out" 2>&1; then
  fail "find_package(kiv COMPONENTS sdl) succeeded against an install without the SDL backend"
fi
grep -q 'without its SDL backend' "$work/wants-sdl.out" || fail "no clear message for a missing sdl component"
echo "check-package: kiv builds as a subproject without SDL2 or X11; its install has no SDL file and serves the headless example"
