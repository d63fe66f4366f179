#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: packages already present are skipped, so a second run is quick.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config clang clang-format clang-tidy
  libclang-rt-14-dev
  # SIP engine
  liblinphone-dev libbctoolbox-dev liblinphone10 linphone-common libbelr-dev
  # tests: provider, exact-response peer, test framework, benchmarks
  kamailio sip-tester libgtest-dev libgmock-dev libbenchmark-dev
  # tests: a transferee of another SIP stack, which follows a REFER without
  # Replaces (the blind transfer)
  baresip
  # audio devices without a sound card
  pulseaudio pulseaudio-utils libpulse-dev
  # UI engine and host
  qt6-base-dev qt6-declarative-dev qt6-tools-dev qml6-module-qtquick
  qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qttest qml6-module-qtquick-dialogs qml6-module-qtcore
  # the QtQml module's types, which qmllint reads
  qml6-module-qtqml qml6-module-qtqml-models
  libsecret-1-dev gnome-keyring dbus dbus-x11 libgl-dev libxcb1-dev
  # headless display and tray
  xvfb xauth trayer x11-utils imagemagick
  fonts-dejavu-core fonts-roboto fonts-roboto-unhinted fonts-material-design-icons-iconfont
  # the program as a process: a window manager, input and window control
  openbox xdotool wmctrl libx11-dev
  # its controls found through the accessibility tree (AT-SPI), as a screen
  # reader finds them
  libatspi2.0-dev at-spi2-core
  # the Win32 host: cross compiler and resource compiler, GoogleTest's
  # sources to build with it, and Wine to run the result
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64
  # the desktop's URL opener, which the support chat test meets as a user has it
  xdg-utils
  # the installed program: its desktop entry and AppStream file checked, the
  # Debian package's dependencies computed (dpkg-shlibdeps)
  desktop-file-utils appstream dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
