#!/usr/bin/env bash
# End-to-end test of the font engine's files in the user's cache folder: copies of the demo at two
# paths keep files of their own and leave each other's alone at every start; when a new copy
# writes its files, those of a copy whose path is gone, and those named as before files were named
# by path, are removed. Usage: test_cache_files.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
name=test_cache_files
build=${1:-build}
if [ ! -x "$build/bin/kivdemo" ]; then echo "test_cache_files: $build/bin/kivdemo is missing; build it first" >&2; exit 1; fi

# shellcheck source=tests/e2e/screen.sh
. tests/e2e/screen.sh

start_xvfb 1280x800x24
unset KIV_FONT_CACHE
export XDG_CACHE_HOME="$work/cache"
cache="$XDG_CACHE_HOME/kiv"

# Starts a copy, waits for its window, asks it to quit and waits for it to end.
run_copy() {
  "$1" >"$work/$(basename "$(dirname "$1")").log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null || fail "$1 shows no window"
  kill -TERM "$pid"
  timeout 30 tail --pid="$pid" -f /dev/null || fail "$1 did not quit"
}
files() { (cd "$cache" && ls -1 2>/dev/null | grep -v '\.tmp' | sort) || true; }
# The cache files that record this copy's path (the font answers) and the glyphs with their name.
files_of() { grep -lF "$1" "$cache"/faces-* 2>/dev/null | sed 's|.*/faces-||'; }

for copy in a b c; do
  mkdir -p "$work/$copy"
  cp "$build/bin/kivdemo" "$work/$copy/kivdemo"
done

run_copy "$work/a/kivdemo"
run_copy "$work/b/kivdemo"
[ "$(files | grep -c '^faces-kivdemo-[0-9a-f]\{16\}$')" -eq 2 ] || fail "two copies, not two answer files: $(files)"
[ "$(files | grep -c '^glyphs-kivdemo-[0-9a-f]\{16\}$')" -eq 2 ] || fail "two copies, not two glyph files: $(files)"
a=$(files_of "$work/a/kivdemo")
b=$(files_of "$work/b/kivdemo")
[ -n "$a" ] && [ -n "$b" ] && [ "$a" != "$b" ] || fail "the copies' files do not name their own paths"
[ -f "$cache/glyphs-$a" ] && [ -f "$cache/glyphs-$b" ] || fail "a copy's glyph file is not beside its answers"

# Starting either copy again rewrites nothing.
before=$(cd "$cache" && sha1sum -- * | sort)
run_copy "$work/a/kivdemo"
run_copy "$work/b/kivdemo"
run_copy "$work/a/kivdemo"
[ "$(cd "$cache" && sha1sum -- * | sort)" = "$before" ] || fail "a start rewrote the files of a copy"

# b goes away; files of the former names lie beside. A new copy's first start removes both and
# leaves a's alone.
printf 'kiv-faces 1\nend\n' >"$cache/faces-kivdemo"
printf 'old glyphs' >"$cache/glyphs-kivdemo"
printf 'another program' >"$cache/faces-kivgallery"
rm -r "$work/b"
run_copy "$work/c/kivdemo"
c=$(files_of "$work/c/kivdemo")
expected=$(printf '%s\n' "faces-$a" "faces-$c" "faces-kivgallery" "glyphs-$a" "glyphs-$c" | sort)
[ "$(files)" = "$expected" ] || fail "after a new copy's start: $(files | tr '\n' ' '), expected $(echo $expected)"
[ "$(cd "$cache" && sha1sum -- "faces-$a" "glyphs-$a" | sort)" = "$(echo "$before" | grep -e " faces-$a\$" -e " glyphs-$a\$")" ] ||
  fail "the files of the copy that is still there changed"
echo "test_cache_files: ok"
