#!/usr/bin/env bash
# Measures the host program under Xvfb with the test UI module (or, with
# ZOV_MEASURE_MODULE=product, with the product's UI module, logged in by
# typing into its login screen as a user does):
#   - process start to the first frame on screen,
#   - resident memory after 30 s idle,
#   - CPU over 60 s idle while registered on the local provider, with the
#     20 ms event pump running and no call.
#
# Run by hand: scripts/measure-host.sh [build-dir]   (default: build)
# It builds zov_softphone and the test UI module in that folder, starts its
# own Xvfb, openbox and Kamailio (UDP 127.0.0.1:5060, which must be free) and
# stops them all when it ends. Takes about a minute and a half.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root" && mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
idle_rss_seconds=${ZOV_MEASURE_IDLE:-30}
cpu_seconds=${ZOV_MEASURE_CPU:-60}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
module=${ZOV_MEASURE_MODULE:-test}
cmake --build "$build" --target zov_softphone host_process_ui_module zov_app >/dev/null

work=$(mktemp -d /tmp/zov-measure-XXXXXX)
pids=()
cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Polls a condition (a shell command) every 20 ms until it holds; gives up
# after the given number of seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ((SECONDS >= deadline)); then return 1; fi
        sleep 0.02
    done
}

# The program folder as shipped, with the test UI module as data/app. The
# executable is copied: the host finds data/ next to its resolved path.
program=$work/program
mkdir -p "$program/data"
cp "$build/bin/zov_softphone" "$program/"
ln -s "$build/bin/share" "$program/share"
ln -s "$build/bin/lib" "$program/lib"
if [ "$module" = product ]; then
    ln -s "$build/bin/data/app" "$program/data/app"
else
    ln -s "$build/tests/host/process/ui_module/data/app" "$program/data/app"
fi

mkdir -m 700 "$work/runtime"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
export XDG_DATA_HOME=$work/home/.local/share QT_QPA_PLATFORM=xcb
# No session bus: X11 autolaunch would start one that outlives the script.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/runtime/no-bus
mkdir -p "$HOME"

# A display of its own; Xvfb writes its number to fd 3 once it accepts clients.
exec 3>"$work/display"
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
pids+=($!)
exec 3>&-
wait_for 10 grep -q . "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
setsid openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window' ||
    { echo "openbox did not start" >&2; exit 1; }

# The provider, started as the provider tests start it.
if grep -qi ':13C4 ' /proc/net/udp; then
    echo "UDP port 5060 is taken; stop whatever holds it (a provider test?) first" >&2
    exit 1
fi
mkdir "$work/kamailio"
setsid /usr/sbin/kamailio -f "$root/tests/fixtures/kamailio/kamailio.cfg" -Y "$work/kamailio" \
    -DD -E >"$work/kamailio.log" 2>&1 &
pids+=($!)
wait_for 10 grep -qi ':13C4 ' /proc/net/udp || { echo "Kamailio did not start" >&2; exit 1; }

log=$work/ui.log
export ZOV_TEST_UI_LOG=$log
export ZOV_TEST_UI_CALLS='initialize;register={"server":"127.0.0.1:5060","username":"1001","password":"senha1001","transport":"udp"}'
start_us=$(date +%s%6N)
setsid "$program/zov_softphone" >"$work/softphone.out" 2>&1 &
phone=$!
pids+=($phone)

if [ "$module" = product ]; then
    # The first frame is when the window is mapped: the host shows it from the
    # UI's first frame callback.
    shown() { xdotool search --onlyvisible --pid "$phone" --name '^ZOV Zivez$' >/dev/null 2>&1; }
    wait_for 30 shown || { echo "no window; the program said:" >&2; cat "$work/softphone.out" >&2; exit 1; }
    frame_us=$(date +%s%6N)
    module_us=$frame_us
    window=$(xdotool search --onlyvisible --pid "$phone" --name '^ZOV Zivez$' | head -n1)
    has_colour() {  # colour, crop geometry
        import -window "$window" png:- 2>/dev/null | convert - -depth 8 -crop "$2" txt:- | grep -i "$1" >/dev/null
    }
    # Keys typed before the click has moved the focus into the view are lost:
    # wait for the extension field's blue underline.
    xdotool windowactivate --sync "$window"
    for attempt in 1 2 3; do
        xdotool mousemove --window "$window" 170 215 click 1
        wait_for 2 has_colour '#0068B2' 255x40+45+205 && break
    done
    # (xdotool's type takes every argument after it as text to type.)
    xdotool type --delay 40 1001
    xdotool key Tab
    xdotool type --delay 40 senha1001
    xdotool key Return
    # The connection chip's green dot says the login went through.
    online() { has_colour '#2E7D32' 165x56+150+0; }
    wait_for 20 online || { echo "did not log in" >&2; exit 1; }
else
    wait_for 30 grep -qs ' frame$' "$log" || { echo "no first frame; the program said:" >&2; cat "$work/softphone.out" >&2; exit 1; }
    frame_us=$(awk '$2 == "frame" { print $1; exit }' "$log")
    module_us=$(awk '$2 == "started" { print $1; exit }' "$log")
    wait_for 10 grep -q 'event registration {"state":"online"}' "$log" ||
        { echo "did not register; the log says:" >&2; cat "$log" >&2; exit 1; }
fi

# Idle from the first frame on: nothing is clicked and no call is made.
sleep "$idle_rss_seconds"
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$phone/status")
hwm_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$phone/status")

ticks() { awk '{ print $14 + $15 }' "/proc/$phone/stat"; }
hz=$(getconf CLK_TCK)
ticks_before=$(ticks)
clock_before=$(date +%s%N)
sleep "$cpu_seconds"
ticks_after=$(ticks)
clock_after=$(date +%s%N)
if [ "$module" = product ]; then
    still_online=$(online && echo '"online" (green chip)' || echo 'not online')
else
    still_online=$(awk '$2 == "event" && $3 == "registration" { state = $4 } END { print state }' "$log")
fi

awk -v start="$start_us" -v module="$module_us" -v frame="$frame_us" -v rss="$rss_kb" -v hwm="$hwm_kb" \
    -v t0="$ticks_before" -v t1="$ticks_after" -v c0="$clock_before" -v c1="$clock_after" \
    -v hz="$hz" -v idle="$idle_rss_seconds" -v cpu="$cpu_seconds" -v state="$still_online" 'BEGIN {
    printf "start to first frame:            %.0f ms (UI module created at %.0f ms)\n",
        (frame - start) / 1000, (module - start) / 1000
    printf "RSS after %d s idle:             %.1f MiB (peak %.1f MiB)\n", idle, rss / 1024, hwm / 1024
    printf "CPU over %d s idle, registered:  %.2f %% of one core (last registration event: %s)\n",
        cpu, 100 * ((t1 - t0) / hz) / ((c1 - c0) / 1e9), state
}'
