#!/usr/bin/env bash
# Runs every libFuzzer target of a build folder for the given seconds over its corpus in
# fuzz/corpus/<target>; new inputs go to a scratch folder, the committed corpus stays as it is.
# A target with a dictionary beside it (<target>.dict) gets it. A target listed in `long_inputs`
# spends half of its time on inputs of up to 64 KiB: deep nesting and long element lists lie
# beyond the default length of about 4 KB.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-asan}
seconds=${2:-60}
shopt -s nullglob
declare -A long_inputs=([fuzz_form_reader]=65536)

# run TARGET SECONDS [OPTIONS...]
run() {
  local target=$1 time=$2; shift 2
  local name scratch
  name=$(basename "$target")
  # The build writes a target's dictionary beside it (the form reader's comes from the class registry).
  if [ -f "$target.dict" ]; then set -- -dict="$target.dict" "$@"; fi
  scratch=$(mktemp -d)
  mkdir -p "fuzz/corpus/$name"
  echo "fuzzing $name for ${time}s $*"
  ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$@" "$scratch" "fuzz/corpus/$name" > "$scratch.log" 2>&1 || {
      tail -n 60 "$scratch.log"; rm -rf "$scratch" "$scratch.log"; exit 1; }
  grep -E "^(stat::number_of_executed_units|stat::new_units_added|Done)" "$scratch.log" || tail -n 3 "$scratch.log"
  rm -rf "$scratch" "$scratch.log"
}

for target in "$dir"/fuzz/*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  length=${long_inputs[$(basename "$target")]:-}
  if [ -n "$length" ]; then
    run "$target" $((seconds - seconds / 2))
    run "$target" $((seconds / 2)) -max_len="$length"
  else
    run "$target" "$seconds"
  fi
done
