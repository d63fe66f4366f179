#!/usr/bin/env bash
# Hours of call audio, run by hand: CALLS calls of MINUTES each through the
# engine against the demo peer, with the tests' PulseAudio as the sound
# server, under gdb so that an abort leaves its backtrace. While each call
# streams, mute, gains and devices keep changing (tests/bench/audio_soak_bench.cpp).
#
#   scripts/soak-audio.sh [CALLS] [MINUTES]   (4 and 45: three hours)
#
# Its Kamailio gets a loopback of its own where it may (scripts/own-loopback.sh).
set -euo pipefail

calls=${1:-4}
minutes=${2:-45}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
source scripts/build-folder.sh
build_default audio_soak_bench zov_demo_peer

source scripts/test-sound-server.sh
source scripts/own-loopback.sh
cd build/bin
run_on_own_loopback gdb -q -batch -ex run -ex "thread apply all bt 20" \
    --args ./audio_soak_bench "$calls" "$minutes"
