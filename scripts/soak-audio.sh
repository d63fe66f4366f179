#!/usr/bin/env bash
# Hours of call audio, run by hand: CALLS calls of MINUTES each through the
# engine against the demo peer, with the tests' PulseAudio as the sound
# server, under gdb so that an abort leaves its backtrace. While each call
# streams, mute, gains and devices keep changing (tests/bench/audio_soak_bench.cpp).
#
#   scripts/soak-audio.sh [CALLS] [MINUTES]   (4 and 45: three hours)
#
# The run gets a network namespace of its own when it may create one, so its
# Kamailio on 127.0.0.1:5060 leaves the shared loopback to the tests; else it
# needs that port free.
set -euo pipefail

calls=${1:-4}
minutes=${2:-45}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
source scripts/build-folder.sh
forget_foreign_cache build
cmake --preset default >/dev/null
cmake --build build -j "${ZOV_JOBS:-2}" --target audio_soak_bench zov_demo_peer

source scripts/test-sound-server.sh
cd build/bin
run=(gdb -q -batch -ex run -ex "thread apply all bt 20" --args ./audio_soak_bench "$calls" "$minutes")
if unshare -n true 2>/dev/null; then
    unshare -n bash -c 'ip link set lo up && exec "$@"' soak "${run[@]}"
elif unshare -rn true 2>/dev/null; then
    unshare -rn bash -c 'ip link set lo up && exec "$@"' soak "${run[@]}"
else
    "${run[@]}"
fi
