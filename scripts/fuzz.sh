#!/usr/bin/env bash
# Runs every libFuzzer target of a build folder for the given seconds over its corpus in
# fuzz/corpus/<target>; new inputs go to a scratch folder, the committed corpus stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-asan}
seconds=${2:-60}
shopt -s nullglob
for target in "$dir"/fuzz/*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  scratch=$(mktemp -d)
  mkdir -p "fuzz/corpus/$name"
  echo "fuzzing $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$scratch" "fuzz/corpus/$name" > "$scratch.log" 2>&1 || {
      tail -n 60 "$scratch.log"; rm -rf "$scratch" "$scratch.log"; exit 1; }
  grep -E "^(stat::number_of_executed_units|stat::new_units_added|Done)" "$scratch.log" || tail -n 3 "$scratch.log"
  rm -rf "$scratch" "$scratch.log"
done
