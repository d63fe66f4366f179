#!/usr/bin/env bash
# Cross-builds the Win32 host for 64-bit Windows with MinGW-w64 (its view and
# SIP engine replaced by test doubles) and runs its tests under Wine, in a
# private Wine prefix and on a private Xvfb display (the tray icon needs one).
# Called by scripts/run-tests.sh; skip it there with ZOV_SKIP_WINDOWS=1.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=${ZOV_JOBS:-2}
build=${ZOV_WINDOWS_BUILD_DIR:-build-windows}

source scripts/build-folder.sh
forget_foreign_cache "$build"
cmake --preset windows-wine-tests -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"

prefix=$(mktemp -d /tmp/zov-wine-XXXXXX)
xvfb_pid=
wm_pid=
cleanup() {
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec {display_fd}< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r -u "$display_fd" line
xvfb_pid=${line#pid }
read -r -u "$display_fd" display
export DISPLAY=:$display
# A window manager answers Wine's map and unmap requests at once; without one
# Wine waits about a second for each before it gives up.
openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's background processes inherit the pipes of the first Wine program:
# start them first with their output elsewhere, or ctest waits for them.
wineserver -p 15 </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1

status=0
(cd "$build" && ctest --output-on-failure --timeout 300 "$@") || status=$?
exit $status
