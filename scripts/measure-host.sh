#!/usr/bin/env bash
# Measures the softphone's start and idle costs next to a bare Qt Quick
# Material window (tests/bench/bare_quick_window.cpp), both under the same
# Xvfb with openbox, one program at a time, in interleaved rounds; prints the
# median of each figure and its ratio or difference to the bare window's:
#   - first frame: process start to the window on screen,
#   - anonymous memory (smaps_rollup "Anonymous:") after a quiet period on the
#     first screen, and for the softphone also logged in and registered,
#   - idle CPU with the window on screen but another window active: the
#     bare window, the softphone's login screen, the softphone logged in with
#     the dial pad shown, and the softphone hidden in the tray.
#
# Run by hand: scripts/measure-host.sh [build-dir]   (default: build)
# Settings (environment): ZOV_MEASURE_ROUNDS (5), ZOV_MEASURE_QUIET seconds
# before memory is read (30), ZOV_MEASURE_CPU seconds of each CPU sample (60).
# It starts its own Xvfb, openbox, trayer and Kamailio (UDP 127.0.0.1 at the
# build's ZOV_SIP_PORT, on a loopback of its own where it may:
# scripts/own-loopback.sh) and stops them all when it ends. Run it on an
# otherwise idle machine: the figures are wall-clock and CPU times.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root" && mkdir -p "${1:-build}" && cd "${1:-build}" && pwd)
rounds=${ZOV_MEASURE_ROUNDS:-5}
quiet_seconds=${ZOV_MEASURE_QUIET:-30}
cpu_seconds=${ZOV_MEASURE_CPU:-60}
caret_blink_seconds=$(sed -n 's/.*caretBlinkSeconds: *\([0-9]*\).*/\1/p' "$root/app/qml/Theme.qml")

if [ -z "${ZOV_MEASURE_OWN_LOOPBACK:-}" ]; then
    source "$root/scripts/own-loopback.sh"
    export ZOV_MEASURE_OWN_LOOPBACK=1
    run_on_own_loopback bash "$root/scripts/measure-host.sh" "$build"
    exit
fi

source "$root/scripts/build-folder.sh"
forget_foreign_cache "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" --preset default -B "$build" >/dev/null
fi
cmake --build "$build" --target zov_softphone zov_app bare_quick_window >/dev/null
# The port the softphone was built to register on, as /proc/net/udp writes it.
provider_port=$(cache_entry "$build/CMakeCache.txt" ZOV_SIP_PORT)
[ -n "$provider_port" ] || { echo "$build/CMakeCache.txt names no ZOV_SIP_PORT" >&2; exit 1; }
provider_port_hex=$(printf ':%04X ' "$provider_port")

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

# Polls a condition (a shell command) every 10 ms until it holds; gives up
# after the given number of seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if ((SECONDS >= deadline)); then return 1; fi
        sleep 0.01
    done
}

export QT_QPA_PLATFORM=xcb
# No session bus: X11 autolaunch would start one that outlives the script.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus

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
setsid trayer --SetDockType true --widthtype request >/dev/null 2>&1 &
pids+=($!)
# The window that is active while the measured one idles.
setsid xmessage -geometry +500+500 "outra janela" >/dev/null 2>&1 &
pids+=($!)
wait_for 10 sh -c 'xdotool search --name "^xmessage$" >/dev/null 2>&1' ||
    { echo "xmessage did not start" >&2; exit 1; }
other=$(xdotool search --name '^xmessage$' | head -n1)

if grep -qi "$provider_port_hex" /proc/net/udp; then
    echo "UDP port $provider_port is taken; stop whatever holds it (a provider test?) first" >&2
    exit 1
fi
mkdir "$work/kamailio"
setsid /usr/sbin/kamailio -f "$root/tests/fixtures/kamailio/kamailio.cfg" \
    -A "PROVIDER_PORT=$provider_port" -Y "$work/kamailio" -DD -E >"$work/kamailio.log" 2>&1 &
pids+=($!)
wait_for 10 grep -qi "$provider_port_hex" /proc/net/udp ||
    { echo "Kamailio did not start" >&2; exit 1; }

# The softphone's folder as shipped; the executable is copied, since the host
# finds data/ next to its resolved path.
program=$work/program
mkdir -p "$program/data"
cp "$build/bin/zov_softphone" "$program/"
ln -s "$build/bin/share" "$program/share"
ln -s "$build/bin/lib" "$program/lib"
ln -s "$build/bin/data/app" "$program/data/app"

# A fresh home for each start, so no saved login or level carries over.
fresh_home() {
    rm -rf "$work/home" "$work/runtime"
    mkdir -p "$work/home" && mkdir -m 700 "$work/runtime"
    export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config
    export XDG_DATA_HOME=$work/home/.local/share
}

# CPU time of every thread of process $1 in nanoseconds. The scheduler's own
# count: utime and stime in /proc/PID/stat are sampled at the timer tick and
# miss a program that wakes briefly and often (a 20 ms timer reads as 0 there).
cpu_ns() {
    local total=0 run rest
    for stat in /proc/"$1"/task/*/schedstat; do
        read -r run rest <"$stat" 2>/dev/null && total=$((total + run))
    done
    echo "$total"
}
anonymous_kib() { awk '/^Anonymous:/ { print $2 }' "/proc/$1/smaps_rollup"; }
# Each thread of process $1: its id, its CPU time in nanoseconds, its name.
thread_times() {
    local task run rest name
    for task in /proc/"$1"/task/*; do
        read -r run rest <"$task/schedstat" 2>/dev/null || continue
        name=$(tr ' ' '_' <"$task/comm" 2>/dev/null) || continue
        echo "${task##*/} $run $name"
    done
}
# CPU of process $1 over cpu_seconds, in hundredths of a percent of one core;
# each thread's share (by thread name) goes to the threads file under the
# figure's name $2.
cpu_sample() {
    local t0 c0 t1 c1 before
    before=$(thread_times "$1")
    t0=$(cpu_ns "$1")
    c0=$(date +%s%N)
    sleep "$cpu_seconds"
    t1=$(cpu_ns "$1")
    c1=$(date +%s%N)
    thread_times "$1" | awk -v figure="$2" -v c="$((c1 - c0))" -v before="$before" '
        BEGIN { n = split(before, lines, "\n"); for (i = 1; i <= n; i++) { split(lines[i], f, " "); start[f[1]] = f[2] } }
        { used[$3] += $2 - ($1 in start ? start[$1] : 0) }
        END { for (name in used) printf "%s %s %d\n", figure, name, 10000 * used[name] / c }' \
        >>"$work/threads"
    awk -v t="$((t1 - t0))" -v c="$((c1 - c0))" 'BEGIN { printf "%d", 10000 * t / c }'
}
window_of() { xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n1; }
has_colour() {  # window, colour, crop geometry
    # grep -c reads to the end: grep -q would stop early and, under pipefail,
    # fail the pipeline through the writers' broken pipe.
    local found
    found=$(import -window "$1" png:- 2>/dev/null | convert - -depth 8 -crop "$3" txt:- | grep -ci "$2") || true
    [ "${found:-0}" -gt 0 ]
}
stop() {
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# One round of the bare window: first frame, memory, idle CPU.
measure_bare() {
    fresh_home
    local start pid
    start=$(date +%s%N)
    "$build/bin/bare_quick_window" >/dev/null 2>&1 &
    pid=$!
    wait_for 30 sh -c "xdotool search --onlyvisible --pid $pid --name '^Bare' >/dev/null 2>&1" ||
        { echo "the bare window did not show" >&2; exit 1; }
    echo "bare_frame $((($(date +%s%N) - start) / 1000000))" >>"$work/figures"
    xdotool windowactivate "$other" 2>/dev/null || true
    sleep "$quiet_seconds"
    echo "bare_anon $(anonymous_kib "$pid")" >>"$work/figures"
    echo "bare_cpu $(cpu_sample "$pid" bare_cpu)" >>"$work/figures"
    stop "$pid"

    # The same window waking every 20 ms, the pump's period: the floor of
    # the softphone's idle CPU while its engine runs.
    "$build/bin/bare_quick_window" --tick-ms 20 >/dev/null 2>&1 &
    pid=$!
    wait_for 30 sh -c "xdotool search --onlyvisible --pid $pid --name '^Bare' >/dev/null 2>&1" ||
        { echo "the bare window did not show" >&2; exit 1; }
    xdotool windowactivate "$other" 2>/dev/null || true
    sleep 2
    echo "ticking_cpu $(cpu_sample "$pid" ticking_cpu)" >>"$work/figures"
    stop "$pid"
}

# One round of the softphone: the login screen, then logged in, then the tray.
measure_softphone() {
    fresh_home
    local start pid window
    start=$(date +%s%N)
    "$program/zov_softphone" >"$work/softphone.out" 2>&1 &
    pid=$!
    wait_for 30 sh -c "xdotool search --onlyvisible --pid $pid --name '^ZOV Zivez\$' >/dev/null 2>&1" ||
        { echo "no window; the program said:" >&2; cat "$work/softphone.out" >&2; exit 1; }
    echo "login_frame $((($(date +%s%N) - start) / 1000000))" >>"$work/figures"
    window=$(window_of "$pid" '^ZOV Zivez$')
    xdotool windowactivate "$other" 2>/dev/null || true
    sleep "$quiet_seconds"
    echo "login_anon $(anonymous_kib "$pid")" >>"$work/figures"
    echo "login_cpu $(cpu_sample "$pid" login_cpu)" >>"$work/figures"
    # Idle means nobody types: the field's caret blinks for a while after the
    # window comes back, then rests.
    xdotool windowactivate --sync "$window" 2>/dev/null
    sleep $((caret_blink_seconds + 2))
    echo "login_active_cpu $(cpu_sample "$pid" login_active_cpu)" >>"$work/figures"

    # Logged in by typing, as a user does; the chip's green dot says online.
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool type --delay 40 1001
    xdotool key Tab
    xdotool type --delay 40 senha1001
    xdotool key Return
    wait_for 20 has_colour "$window" "#2E7D32" 165x56+148+0 || {
        import -window "$window" "${TMPDIR:-/tmp}/zov-measure-login.png" 2>/dev/null || true
        echo "did not log in (what it showed: ${TMPDIR:-/tmp}/zov-measure-login.png)" >&2
        exit 1
    }
    xdotool windowactivate "$other" 2>/dev/null || true
    sleep "$quiet_seconds"
    echo "online_anon $(anonymous_kib "$pid")" >>"$work/figures"
    echo "online_cpu $(cpu_sample "$pid" online_cpu)" >>"$work/figures"
    xdotool windowactivate --sync "$window" 2>/dev/null
    sleep $((caret_blink_seconds + 2))
    echo "online_active_cpu $(cpu_sample "$pid" online_active_cpu)" >>"$work/figures"

    xdotool windowminimize "$window"
    wait_for 10 sh -c "xwininfo -id $window | grep -q IsUnMapped" || {
        echo "did not go to the tray; the program said:" >&2
        cat "$work/softphone.out" >&2
        xprop -id "$window" WM_STATE _NET_WM_STATE >&2 || true
        exit 1
    }
    sleep 5
    echo "tray_cpu $(cpu_sample "$pid" tray_cpu)" >>"$work/figures"
    stop "$pid"
}

: >"$work/figures"
: >"$work/threads"
for ((round = 1; round <= rounds; round++)); do
    echo "round $round of $rounds" >&2
    measure_bare
    measure_softphone
done

median() {
    awk -v key="$1" '$1 == key { print $2 }' "$work/figures" | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bare_frame=$(median bare_frame)
bare_anon=$(median bare_anon)
awk -v bf="$bare_frame" -v lf="$(median login_frame)" -v ba="$bare_anon" \
    -v la="$(median login_anon)" -v oa="$(median online_anon)" -v bc="$(median bare_cpu)" \
    -v lc="$(median login_cpu)" -v oc="$(median online_cpu)" -v tc="$(median tray_cpu)" \
    -v kc="$(median ticking_cpu)" -v lac="$(median login_active_cpu)" \
    -v oac="$(median online_active_cpu)" \
    -v rounds="$rounds" -v quiet="$quiet_seconds" -v cpu="$cpu_seconds" 'BEGIN {
    printf "medians of %d rounds; memory after %d s, CPU over %d s, another window active\n", rounds, quiet, cpu
    printf "first frame      bare %6.0f ms   login screen %6.0f ms (%.2f x)\n", bf, lf, lf / bf
    printf "anonymous memory bare %6.1f MiB  login screen %6.1f MiB (+%.1f)  logged in %6.1f MiB (+%.1f)\n",
        ba / 1024, la / 1024, (la - ba) / 1024, oa / 1024, (oa - ba) / 1024
    printf "idle CPU         bare %6.2f %%    login screen %6.2f %%   logged in %6.2f %%   tray %6.2f %%\n",
        bc / 100, lc / 100, oc / 100, tc / 100
    printf "  window active                   login screen %6.2f %%   logged in %6.2f %%\n",
        lac / 100, oac / 100
    printf "                 bare with an empty 20 ms timer %.2f %%\n", kc / 100
}'
# Where the idle CPU goes: each thread's median share, largest first.
echo "idle CPU by thread (median over rounds, threads above 0.01 %):"
awk '{ key = $1 " " $2; n[key]++; v[key, n[key]] = $3 }
    END {
        for (key in n) {
            m = n[key]; for (i = 1; i <= m; i++) a[i] = v[key, i]
            for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            med = (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
            if (med >= 1) printf "  %-18s %-20s %6.2f %%\n", substr(key, 1, index(key, " ") - 1), substr(key, index(key, " ") + 1), med / 100
        }
    }' "$work/threads" | sort -k1,1 -k3,3nr
