#!/usr/bin/env bash
# The codec's fuzzer alone: scripts/fuzz-codec.sh [RUNS]. See scripts/fuzz.sh.
set -euo pipefail
exec bash "$(dirname "$0")/fuzz.sh" "${1:-10000000}" codec_fuzzer
