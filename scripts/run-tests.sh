#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#
# The tests use real components: Kamailio on 127.0.0.1 at the build's
# ZOV_SIP_PORT (started by each test program), liblinphone peers, SIPp, and a
# PulseAudio server with null devices so liblinphone sees a microphone and a
# speaker without a sound card.
# A second build with AddressSanitizer and UndefinedBehaviorSanitizer runs the
# tests labelled "sanitizer" (the engine, host channel and UI behaviour tests)
# again (skip it with ZOV_SKIP_SANITIZERS=1), the Win32 host is cross-built
# and tested under Wine (scripts/test-windows.sh; skip it with
# ZOV_SKIP_WINDOWS=1), and every decoder of outside bytes gets a brief
# fuzzing run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

status=0

# One format for the whole tree: a file that drifts from .clang-format fails
# the run (clang-format -i on it mends it).
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror || status=1

jobs=${ZOV_JOBS:-2}
# The configure presets name the build folders (CMakePresets.json).
source scripts/build-folder.sh
build_default

# clang-tidy over the program's sources (.clang-tidy's checks): any finding
# fails the run.
bash scripts/tidy.sh build || status=1

# qmllint over the UI module's QML, against the module's types from the build.
if ! lint=$(cmake --build build --target zov_app_qmllint 2>&1); then
    echo "$lint" >&2
    echo "qmllint found problems in app/qml" >&2
    status=1
fi

# The sound server (and later the session bus) in a private runtime folder.
source scripts/test-sound-server.sh

(cd build && ctest --output-on-failure -j "$jobs" "$@") || status=$?

if [ "${ZOV_SKIP_SANITIZERS:-0}" != 1 ]; then
    # Only the programs of the tests labelled "sanitizer" (see
    # zov_sanitizer_tests in tests/CMakeLists.txt).
    forget_foreign_cache build-asan
    cmake --preset sanitizer >/dev/null
    cmake --build build-asan -j "$jobs" --target zov_sanitizer_tests
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export LSAN_OPTIONS=suppressions=$root/tests/fixtures/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    (cd build-asan && ctest --output-on-failure -j "$jobs" -L sanitizer) || status=$?
fi

# The Win32 host, cross-built with MinGW-w64 and tested under Wine (skip it
# with ZOV_SKIP_WINDOWS=1).
if [ "${ZOV_SKIP_WINDOWS:-0}" != 1 ]; then
    bash scripts/test-windows.sh || status=$?
fi

# A brief libFuzzer run of every decoder of outside bytes: the channel codec,
# the history and contact files, the host's argument checks (the long runs
# are by hand: scripts/fuzz.sh). Skip it with ZOV_SKIP_FUZZ=1.
if [ "${ZOV_SKIP_FUZZ:-0}" != 1 ]; then
    # Everything it prints goes to fuzz.log: a build error shows on standard
    # output, and it must show here when the step fails.
    bash scripts/fuzz.sh 100000 >fuzz.log 2>&1 || {
        tail -40 fuzz.log >&2
        status=1
    }
fi

exit $status
