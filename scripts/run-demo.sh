#!/usr/bin/env bash
# Installs what is missing, builds, and runs the softphone against a local
# demo provider: Kamailio on 127.0.0.1 at the build's ZOV_SIP_PORT (extensions
# 1001-1006) and two demo peers, 1002 and 1003, that answer every call with a
# recorded voice and call back a caller who hangs up before they answer
# (ringing 15 seconds: a missed call when nobody answers).
# Log in as 1001 and call 1002 or 1003.
#
# When the softphone exits, or on Ctrl-C, everything this script started is
# stopped, and the script exits with the softphone's exit code. Arguments are
# passed on to the softphone.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

say() { echo "run-demo: $*"; }
fail() {
    echo "run-demo: $*" >&2
    exit 1
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    fail "no display: run this in a desktop session, or under xvfb-run, or with" \
        "QT_QPA_PLATFORM=offscreen"
fi

bash scripts/install-deps.sh

# The same build folder and settings as the test command, so either command
# reuses what the other built.
source scripts/build-folder.sh
build_default
bin=$root/build/bin

provider_config=$root/tests/fixtures/kamailio/kamailio.cfg
# The port the softphone was built to register on.
provider_port=$(cache_entry build/CMakeCache.txt ZOV_SIP_PORT)
[ -n "$provider_port" ] || fail "build/CMakeCache.txt names no ZOV_SIP_PORT"
# The demo extensions and their passwords, as the provider config knows them.
declare -A peer_passwords=([1002]=senha1002 [1003]=senha1003)
start_deadline_tenths=150
stop_grace_tenths=100

run=$(mktemp -d "${TMPDIR:-/tmp}/zov-demo-run-XXXXXX")
kamailio_pid=
softphone_pid=
tail_pid=
peer_pids=()

# Waits for pid to exit within the grace period, then kills it (and, for
# Kamailio, the workers of its process group).
stop_process() {  # pid, signal target
    local pid=$1 target=${2:-$1} tenths=0
    [ -n "$pid" ] || return 0
    kill -TERM -- "$target" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt "$stop_grace_tenths" ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    kill -KILL -- "$target" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    set +e
    stop_process "$softphone_pid"
    if [ ${#peer_pids[@]} -gt 0 ] || [ -n "$kamailio_pid" ]; then
        say "stopping the demo peers and the provider"
    fi
    # The peers first, so that they unregister while the provider still runs.
    for pid in "${peer_pids[@]}"; do stop_process "$pid"; done
    stop_process "$tail_pid"
    [ -n "$kamailio_pid" ] && stop_process "$kamailio_pid" "-$kamailio_pid"
    rm -rf "$run"
}
on_signal() {  # exit code
    trap - INT TERM
    exit "$1"
}
trap cleanup EXIT
trap 'on_signal 130' INT
trap 'on_signal 143' TERM

# Whether a UDP socket holds the port on any address (IPv4 or IPv6).
udp_port_listed() {  # port
    local hex
    hex=$(printf ':%04X' "$1")
    awk -v port="$hex" 'FNR > 1 && substr($2, length($2) - 4) == port { found = 1 }
        END { exit !found }' /proc/net/udp /proc/net/udp6 2>/dev/null
}

# Polls a condition every tenth of a second until it holds or the deadline
# passes.
wait_until() {  # tenths, command...
    local tenths=$1 waited=0
    shift
    until "$@"; do
        [ $waited -lt "$tenths" ] || return 1
        sleep 0.1
        waited=$((waited + 1))
    done
}

# The softphone keeps its single-instance socket (and a sound client looks
# for its server) in XDG_RUNTIME_DIR, which is unset for root in CI.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$run/xdg
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

if udp_port_listed "$provider_port"; then
    fail "UDP port $provider_port is already in use (another SIP server, or a test run?);" \
        "stop it and run this command again"
fi
kamailio=/usr/sbin/kamailio
[ -x "$kamailio" ] || kamailio=$(command -v kamailio) ||
    fail "kamailio is not installed; run scripts/install-deps.sh"
mkdir "$run/kamailio"
# A session of its own: on shutdown Kamailio signals its whole process group,
# which must not include this script.
setsid "$kamailio" -f "$provider_config" -A "PROVIDER_PORT=$provider_port" -Y "$run/kamailio" \
    -DD -E >"$run/kamailio.log" 2>&1 </dev/null &
kamailio_pid=$!
provider_up() {
    kill -0 "$kamailio_pid" 2>/dev/null || return 0
    udp_port_listed "$provider_port"
}
if ! wait_until $start_deadline_tenths provider_up || ! kill -0 "$kamailio_pid" 2>/dev/null; then
    cat "$run/kamailio.log" >&2
    kamailio_pid=
    fail "the provider (Kamailio) did not start on 127.0.0.1:$provider_port"
fi
say "provider (Kamailio) listening on 127.0.0.1:$provider_port"

# A caller who gives up within the two-second ring is called back this long
# after, so that a missed call can be tried out.
call_back_seconds=5
for extension in "${!peer_passwords[@]}"; do
    # Created here: a background command opens its own files only later.
    : >"$run/peer-$extension.log"
    ZOV_DEMO_PASSWORD=${peer_passwords[$extension]} "$bin/zov_demo_peer" --extension "$extension" \
        --call-back-seconds "$call_back_seconds" \
        >>"$run/peer-$extension.log" 2>"$run/peer-$extension.err" </dev/null &
    peer_pids+=($!)
done
# The peers' call events, as they happen.
tail -q -n +1 -f --pid=$$ "$run"/peer-*.log &
tail_pid=$!

peers_registered() {
    local extension
    for extension in "${!peer_passwords[@]}"; do
        grep -q "registered on" "$run/peer-$extension.log" || return 1
    done
}
peers_alive() {
    local pid
    for pid in "${peer_pids[@]}"; do kill -0 "$pid" 2>/dev/null || return 1; done
}
registered_or_gone() { peers_registered || ! peers_alive; }
if ! wait_until $start_deadline_tenths registered_or_gone || ! peers_registered; then
    cat "$run"/peer-*.err >&2
    fail "the demo peers did not register on the provider"
fi

if [ -z "${PULSE_SERVER:-}" ] && [ ! -S "$XDG_RUNTIME_DIR/pulse/native" ]; then
    say "no PulseAudio server is running: the softphone starts without a microphone or" \
        "speaker; calls still connect, but nothing is heard"
fi
if [ ! -d "$bin/data/app" ]; then
    say "the softphone's UI module ($bin/data/app) is not built yet: the softphone will exit" \
        "with code 1"
fi
say "starting the softphone: log in as extension 1001 (password in README.md) and call" \
    "1002 or 1003"

# In the background with a wait, so that a signal to this script is handled
# at once instead of after the softphone exits.
"$bin/zov_softphone" "$@" </dev/null &
softphone_pid=$!
status=0
wait "$softphone_pid" || status=$?
softphone_pid=
say "the softphone exited with code $status"
exit "$status"
