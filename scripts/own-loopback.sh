# Sourced by the scripts run by hand that start their own Kamailio on
# 127.0.0.1 at the build's ZOV_SIP_PORT: run_on_own_loopback COMMAND... runs
# the command in a network namespace of its own (with its own loopback) when
# this user may create one, so the tests' provider on the shared loopback is
# left alone; else as is, and then the port must be free.
#
# A namespace has nothing but its loopback, and liblinphone takes a machine
# whose only address is 127.0.0.1 for one without a network: once a call
# ends it drops the registration. A default route over the loopback with
# another of its addresses as source gives it a network, and every packet
# still stays on 127.0.0.0/8.
run_on_own_loopback() {
    local flags
    for flags in -n -rn; do
        if unshare "$flags" true 2>/dev/null; then
            unshare "$flags" bash -c \
                'ip link set lo up && ip route add default dev lo src 127.0.0.2 && exec "$@"' \
                own-loopback "$@"
            return
        fi
    done
    "$@"
}
