#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (libFuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) in their own build folder and runs each one.
#
#   scripts/fuzz.sh [RUNS] [TARGET...]
#
# RUNS defaults to 10 million inputs per target. TARGETs default to all:
#   codec_fuzzer           the channel codec's decoders
#   history_fuzzer         a history file and a history line
#   contacts_fuzzer        a contact file
#   host_arguments_fuzzer  the host's argument checks behind each channel method
#   click_to_call_fuzzer   the telephone address of a click-to-call start
# Each corpus grows in <build>/corpus-<target>, seeded from the committed
# seeds; a crash leaves its input as <build>/crash-* for replay:
# <build>/bin/<target> FILE. Inputs that found a fault are committed to the
# target's seeds folder.
set -euo pipefail

runs=${1:-10000000}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(codec_fuzzer history_fuzzer contacts_fuzzer host_arguments_fuzzer click_to_call_fuzzer)
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOV_FUZZ_BUILD_DIR:-$root/build-fuzz}

seeds_of() {
  case $1 in
    codec_fuzzer | host_arguments_fuzzer) echo "$root/tests/uiengine/fuzz/seeds" ;;
    history_fuzzer) echo "$root/tests/app/core/fuzz/seeds-history" ;;
    contacts_fuzzer) echo "$root/tests/app/core/fuzz/seeds-contacts" ;;
    click_to_call_fuzzer) echo "$root/tests/host/fuzz/seeds-click-to-call" ;;
    *) echo "unknown fuzz target: $1" >&2; exit 2 ;;
  esac
}

# The fuzz preset (CMakePresets.json) builds with clang, here in $build.
source "$root/scripts/build-folder.sh"
forget_foreign_cache "$build"
cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "${ZOV_JOBS:-2}" --target "${targets[@]}"

cd "$build"
# Qt's and GLib's process-wide caches live until exit by design.
export LSAN_OPTIONS=suppressions=$root/tests/fixtures/lsan.supp:print_suppressions=0
for target in "${targets[@]}"; do
  seeds=$(seeds_of "$target")
  mkdir -p "corpus-$target"
  start=$(date +%s)
  ./bin/"$target" -runs="$runs" -max_len=4096 -print_final_stats=1 \
    "corpus-$target" "$seeds"
  echo "$target: $runs inputs in $(( $(date +%s) - start )) s, no crash"
done
