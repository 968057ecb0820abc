#!/usr/bin/env bash
# Runs every benchmark program and gathers their figure lines into BUILD/figures.txt.
set -euo pipefail
build=${1:-build}
out="$build/figures.txt"
: >"$out"
for prog in "$build"/bench/bench_*; do
  [ -x "$prog" ] || continue
  echo "== $(basename "$prog")" >&2
  # Colour codes are stripped so that every figure line starts its line.
  KRAVIX_DATA="$(pwd)/data" "$prog" --benchmark_min_time=0.2 --benchmark_color=false 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' | tee /dev/stderr | grep '^figure ' >>"$out" || true
done
echo "== figures" >&2
cat "$out"
