#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 60) on its corpus.
set -euo pipefail
build=build-fuzz
seconds=${FUZZ_SECONDS:-60}
if [ ! -f "$build/build.ninja" ]; then
  # Every library is instrumented, so the fuzzers see coverage inside the code they test.
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKRAVIX_FUZZ=ON -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build"
status=0
for prog in "$build"/fuzz/fuzz_*; do
  [ -x "$prog" ] || continue
  name=$(basename "$prog")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$name"
  echo "== $name for ${seconds}s" >&2
  "$prog" -max_total_time="$seconds" -print_final_stats=1 "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) || status=1
done
exit $status
