#!/usr/bin/env bash
# Long use, run by hand: hundreds of calls in a row, first through the SIP
# engine alone against the demo peer, then through the whole program with its
# UI under Xvfb, dialled from the dial pad and hung up with "Encerrar".
# Prints the resident memory and open file descriptors of the process after
# call 50 and after the last call (and every 50 calls in between). The
# engine's calls talk 3 s each (see tests/bench/long_use_bench.cpp for why),
# so its 500 take about half an hour.
#
#   scripts/long-use.sh [ENGINE_CALLS] [PROGRAM_CALLS]   (500 and 200)
#
# Needs the build's ZOV_SIP_PORT free on UDP 127.0.0.1: each part starts its
# own Kamailio.
set -euo pipefail

engine_calls=${1:-500}
program_calls=${2:-200}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
source scripts/build-folder.sh
build_default long_use_bench app_end_to_end_test zov_softphone zov_app zov_demo_peer

source scripts/test-sound-server.sh

cd build/bin
echo "== $engine_calls calls through the engine"
./long_use_bench "$engine_calls"
echo "== $program_calls calls through the program"
log=$(mktemp /tmp/zov-long-use-XXXXXX.log)
if ZOV_LONG_USE_CALLS=$program_calls sh "$root/tests/host/platform/with_secret_session.sh" \
    keyring ./app_end_to_end_test --gtest_also_run_disabled_tests \
    --gtest_filter='SoftphoneEndToEndTest.DISABLED_LongUse' >"$log" 2>&1; then
    grep -E '^(after call|[0-9]+ calls)' "$log"
    rm -f "$log"
else
    tail -40 "$log" >&2
    echo "the program's calls did not all go through; whole output in $log" >&2
    exit 1
fi
