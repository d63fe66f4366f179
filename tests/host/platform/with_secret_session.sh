#!/bin/sh
# Runs a test program against a private Secret Service setting, with HOME and
# the XDG folders in a fresh temporary folder that is removed afterwards:
#
#   keyring  a new session bus with gnome-keyring, its login keyring unlocked
#   no-bus   no session bus reachable at all
#   stalled  a session bus that starts a Secret Service which never answers
#
# Usage: with_secret_session.sh MODE PROGRAM [ARGUMENTS...]
set -eu

mode=$1
shift

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zov-secret-XXXXXX")
stalled_pid_file=$scratch/stalled.pid
cleanup() {
    if [ -s "$stalled_pid_file" ]; then
        kill "$(cat "$stalled_pid_file")" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

export HOME="$scratch/home"
export XDG_DATA_HOME="$scratch/data"
export XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Without a display, D-Bus cannot fall back to autolaunching a bus over X11.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL

status=0
case $mode in
keyring)
    dbus-run-session -- sh -c \
        'eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"; exec "$@"' \
        sh "$@" || status=$?
    ;;
no-bus)
    DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" "$@" || status=$?
    ;;
stalled)
    mkdir -p "$scratch/services"
    cat >"$scratch/stalled-secret-service" <<SERVICE
#!/bin/sh
echo \$\$ >"$stalled_pid_file"
exec sleep 300
SERVICE
    chmod 755 "$scratch/stalled-secret-service"
    cat >"$scratch/services/org.freedesktop.secrets.service" <<SERVICE
[D-BUS Service]
Name=org.freedesktop.secrets
Exec=$scratch/stalled-secret-service
SERVICE
    cat >"$scratch/bus.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch</listen>
  <servicedir>$scratch/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
    dbus-run-session --config-file="$scratch/bus.conf" -- "$@" || status=$?
    # Without the stall, fast failures would pass for a bounded wait.
    if [ ! -s "$stalled_pid_file" ]; then
        echo "the stalled Secret Service was never started" >&2
        status=1
    fi
    ;;
*)
    echo "unknown mode: $mode" >&2
    status=2
    ;;
esac
exit $status
