#!/usr/bin/env bash
# tools/fuzz.sh BUILD_DIR SECONDS [TARGET] - runs every fuzz target (or
# one) for SECONDS each, starting from its seed corpus in tests/fuzz/corpus.
# SECONDS 0 runs nothing (libFuzzer would take 0 as "no time limit").
set -euo pipefail
dir=$1
seconds=$2
only=${3:-}
[ "$seconds" -gt 0 ] || exit 0
found=0
for exe in "$dir"/tests/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  found=1
  work=$(mktemp -d)
  seeds=tests/fuzz/corpus/$name
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  echo "fuzzing $name for ${seconds}s"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work" 2>&1 | tail -n 4
  rm -rf "$work"
done
[ "$found" = 1 ] || echo "no fuzz targets built"
