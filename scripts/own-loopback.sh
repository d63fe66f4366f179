# Sourced by the scripts run by hand that start their own Kamailio on
# 127.0.0.1:5060: run_on_own_loopback COMMAND... runs the command in a network
# namespace of its own (with its own loopback) when this user may create one,
# so the tests' provider on the shared loopback is left alone; else as is,
# and then the port must be free.
run_on_own_loopback() {
    local flags
    for flags in -n -rn; do
        if unshare "$flags" true 2>/dev/null; then
            unshare "$flags" bash -c 'ip link set lo up && exec "$@"' own-loopback "$@"
            return
        fi
    done
    "$@"
}
