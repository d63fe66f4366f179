#!/bin/sh
# The Debian package as a user gets it: built with CPack from the build
# folder, its dependencies read, unpacked into a scratch root, its desktop
# entry and AppStream file validated, and the installed program started.
#
#   package_test.sh <build folder> <installed_program_test>
set -eu

build=$1
program_test=$2
scratch=$(mktemp -d /tmp/zov-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "package_test: $*" >&2
    exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
set -- "$scratch"/package/*.deb
[ -f "$1" ] || fail "no package was built"
deb=$1

# Dependencies come from the binaries (dpkg-shlibdeps), not only from the
# list typed in the build.
depends=$(dpkg-deb -f "$deb" Depends)
for library in liblinphone10 libqt6quick6 libsecret-1-0; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

root=$scratch/root
dpkg -x "$deb" "$root"
usr=$root/usr
id=$(basename "$usr"/share/applications/*.desktop .desktop)

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop entry invalid"
grep -qx 'Exec=zov_softphone %u' "$usr/share/applications/$id.desktop" || fail "Exec line"
grep -qx 'MimeType=x-scheme-handler/tel;x-scheme-handler/sip;x-scheme-handler/callto;' \
    "$usr/share/applications/$id.desktop" || fail "URL schemes"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "metainfo invalid"
for size in 16 22 24 32 48 64 128 256; do
    icon=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x$size" ] || fail "icon $icon"
done
[ -x "$usr/bin/zov_softphone" ] || fail "no bin/zov_softphone"
# The program loads its SIP engine only at the first login, which the start
# below does not reach: check that the module is there and links.
engine=$usr/lib/zov-softphone/lib/zov_sip_engine.so
[ -f "$engine" ] || fail "no SIP engine module"
if ldd "$engine" | grep -q "not found"; then fail "the SIP engine module does not link: $(ldd "$engine")"; fi

# The desktop finds the handler of the three URL schemes, as dpkg's trigger
# leaves it after an install.
update-desktop-database "$usr/share/applications"
for scheme in tel sip callto; do
    handler=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$scratch" \
        XDG_CONFIG_HOME="$scratch/none" XDG_DATA_HOME="$scratch/none" XDG_DATA_DIRS="$usr/share" \
        xdg-mime query default "x-scheme-handler/$scheme")
    [ "$handler" = "$id.desktop" ] || fail "x-scheme-handler/$scheme goes to '$handler'"
done

# Started as the menu would, with a home and runtime folder of its own, and
# the scratch root's programs and desktop entries first.
mkdir -m 700 "$scratch/home" "$scratch/runtime"
env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
    HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_DATA_HOME="$scratch/home/.local/share" XDG_DATA_DIRS="$usr/share:/usr/local/share:/usr/share" \
    PATH="$usr/bin:$PATH" \
    ZOV_INSTALLED_PROGRAM="$usr/bin/zov_softphone" ZOV_INSTALL_SCRATCH="$scratch" \
    "$program_test"
