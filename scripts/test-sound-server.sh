# Sourced by the scripts that run the program against test peers: a private
# runtime folder and a PulseAudio server in it with two null speakers and two
# null microphones, so liblinphone has devices to open and a device choice has
# somewhere to go, without a sound card. Both go away when the sourcing
# script exits.
runtime=$(mktemp -d /tmp/zov-test-runtime-XXXXXX)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
stop_test_sound_server() {
    pulseaudio --kill >/dev/null 2>&1 || true
    rm -rf "$runtime"
}
trap stop_test_sound_server EXIT

if pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit \
    --load="module-null-sink sink_name=zov_null" \
    --load="module-null-sink sink_name=zov_headset sink_properties=device.description=Headset" \
    --load="module-null-source source_name=zov_mic" \
    --load="module-null-source source_name=zov_headset_mic description='Microfone do headset'" \
    --load="module-native-protocol-unix" >/dev/null 2>&1; then
    export ZOV_TEST_SOUND_SERVER=1
else
    echo "warning: no PulseAudio server; audio device names will be empty" >&2
fi
