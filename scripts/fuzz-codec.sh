#!/usr/bin/env bash
# Builds the codec fuzzer with clang (libFuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) in its own build folder and runs it.
#
#   scripts/fuzz-codec.sh [RUNS] [extra libFuzzer options...]
#
# RUNS defaults to 10 million inputs. The corpus grows in
# <build>/fuzz-corpus, seeded from tests/uiengine/fuzz/seeds; a crash leaves
# its input as <build>/crash-* for replay: <build>/bin/codec_fuzzer FILE.
set -euo pipefail

runs=${1:-10000000}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOV_FUZZ_BUILD_DIR:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DZOV_FUZZ=ON -DZOV_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target codec_fuzzer

mkdir -p "$build/fuzz-corpus"
cd "$build"
start=$(date +%s)
./bin/codec_fuzzer -runs="$runs" -max_len=4096 -print_final_stats=1 "$@" \
  fuzz-corpus "$root/tests/uiengine/fuzz/seeds"
echo "codec fuzzer: $runs inputs in $(( $(date +%s) - start )) s, no crash"
