#!/usr/bin/env bash
# Checks the users' pages under docs/: every example a page shows is its file under examples/
# word for word, and every page a page links to exists; builds the API reference from the public
# headers with doxygen, warnings as errors. Given a folder of built examples (check-package.sh
# passes its own), makes the pages' pictures by running each example headless, and with --update
# writes them to docs/images/. --pages-only checks the pages and stops (the unit tests run that).
# Usage: docs.sh [--pages-only] [--examples BUILD_DIR] [--update] [--out DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
examples="" update=0 out="" pages_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --examples) examples=$2; shift 2 ;;
    --update) update=1; shift ;;
    --out) out=$2; shift 2 ;;
    --pages-only) pages_only=1; shift ;;
    *) echo "usage: $0 [--pages-only] [--examples BUILD_DIR] [--update] [--out DIR]" >&2; exit 2 ;;
  esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "docs: $*" >&2; exit 1; }

# A page shows a file as `<!-- example: PATH -->` followed by a fenced block holding it.
shown=0
for page in docs/*.md README.md; do
  while read -r path; do
    awk -v want="$path" '
      index($0, "<!-- example: " want " -->") == 1 { armed = 1; next }
      armed && /^```/ && !inside { inside = 1; next }
      inside && /^```$/ { exit }
      inside { print }' "$page" >"$work/block"
    [ -f "$path" ] || fail "$page shows $path, which does not exist"
    diff -u "$path" "$work/block" >"$work/diff" || { cat "$work/diff" >&2; fail "$page shows $path, but not as it is"; }
    shown=$((shown + 1))
  done < <(sed -n 's/^<!-- example: \(.*\) -->$/\1/p' "$page")
  # Links to other pages and pictures: relative ones must exist.
  while read -r link; do
    target=${link%%#*}
    [ -z "$target" ] && continue
    [ -e "$(dirname "$page")/$target" ] || fail "$page links to $target, which does not exist"
  done < <(grep -o '\]([A-Za-z0-9_./#-]*)' "$page" | sed 's/^](\(.*\))$/\1/' || true)
done
echo "docs: $shown examples on the pages are their files as they are; every link leads somewhere"
[ "$pages_only" = 1 ] && exit 0

# The API reference.
reference=${out:-$work/api}
mkdir -p "$reference"
KIV_DOXYGEN_OUT=$reference doxygen docs/Doxyfile
echo "docs: the API reference built without a warning ($reference/html/index.html)"

# The pictures: each example's own, as it draws itself headless.
if [ -n "$examples" ]; then
  stale=()
  for png in docs/images/*.png; do
    name=$(basename "$png" .png)
    program=$examples/$name/$name
    [ -x "$program" ] || fail "docs/images/$name.png has no example $name to make it"
    case "$name" in
      render) "$program" "$work/$name.png" ;;
      *) "$program" --headless --png "$work/$name.png" >/dev/null ;;
    esac
    if ! cmp -s "$work/$name.png" "$png"; then
      stale+=("$name")
      [ "$update" = 1 ] && cp "$work/$name.png" "$png"
    fi
  done
  if [ ${#stale[@]} -gt 0 ] && [ "$update" = 0 ]; then
    echo "docs: the pictures of ${stale[*]} differ from what the examples draw now: scripts/docs.sh --examples DIR --update" >&2
  fi
  echo "docs: the examples drew the pages' pictures"
fi
