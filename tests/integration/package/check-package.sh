#!/usr/bin/env bash
# Builds the suite's Debian package from the build tree and checks it as
# Debian would: lintian without errors, every file the suite needs at its
# place, the desktop entry, metainfo and manual pages valid, the shell
# completions working, and library dependencies found by dpkg-shlibdeps.
set -euo pipefail
build=$1
fail() { echo "FAIL: $*"; exit 1; }

rm -f "$build"/package/*.deb
cpack --config "$build/CPackConfig.cmake" >/dev/null || fail "cpack could not build the package"
debs=("$build"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $deb"

# Errors fail; warnings are shown for whoever reads the log.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
expected=(
    /usr/bin/vornik /usr/bin/vornikhid /usr/bin/vornikctl /usr/bin/vornik-kbsim
    /usr/lib/vornik/bin/vornik /usr/lib/vornik/bin/vornikhid /usr/lib/vornik/bin/vornikctl
    /usr/lib/vornik/bin/vornik-kbsim /usr/lib/vornik/bin/glimmet /usr/lib/vornik/bin/OSD
    /usr/lib/vornik/bin/Strings.xml /usr/lib/vornik/bin/skins/Frame_Mask.bmp
    /usr/lib/vornik/libvornik_platform.so
    /usr/lib/vornik/devices/K110/Setting.so /usr/lib/vornik/devices/K110/Ulvane.so
    /usr/lib/vornik/devices/K110/Skins.xml /usr/lib/vornik/devices/K110/Buttons.xml
    /usr/lib/vornik/devices/K110/Strings.xml /usr/lib/vornik/devices/K110/Skins/Main_Mask.bmp
    /usr/share/vornik/registry.d/K110.reg
    /usr/lib/systemd/user/vornikhid.service
    /usr/share/dbus-1/services/org.vornik.Window.VORNIK_5fHid.service
    /usr/lib/udev/rules.d/60-vornik.rules
    /usr/share/applications/vornik.desktop
    /usr/share/icons/hicolor/16x16/apps/vornik.png /usr/share/icons/hicolor/32x32/apps/vornik.png
    /usr/share/icons/hicolor/48x48/apps/vornik.png /usr/share/icons/hicolor/256x256/apps/vornik.png
    /usr/share/metainfo/org.vornik.Vornik.metainfo.xml
    /usr/share/man/man1/vornik.1.gz /usr/share/man/man1/vornikhid.1.gz
    /usr/share/man/man1/vornikctl.1.gz /usr/share/man/man1/vornik-kbsim.1.gz
    /usr/share/bash-completion/completions/vornikctl
    /usr/share/bash-completion/completions/vornik-kbsim
    /usr/share/doc/vornik/copyright /usr/share/doc/vornik/changelog.gz
    /usr/share/vornik/kwin/foreground.js
    /usr/share/gnome-shell/extensions/foreground@vornik.org/extension.js
    /usr/share/gnome-shell/extensions/foreground@vornik.org/metadata.json
    /usr/share/gnome-shell/extensions/foreground-legacy@vornik.org/extension.js
    /usr/share/gnome-shell/extensions/foreground-legacy@vornik.org/metadata.json
)
for file in "${expected[@]}"; do
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done
# Everything below /usr: dpkg owns it, and removal takes it all away.
outside=$(grep -v -e '^/usr/' -e '^/$' <<<"$contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

control=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$control" && grep -q 'libhidapi-hidraw0' <<<"$control" \
    || fail "the dependencies do not come from the linked libraries: $control"
! grep -q vornik <<<"$control" || fail "the package depends on its own libraries: $control"
for script in postinst prerm postrm; do
    dpkg-deb -I "$deb" "$script" >/dev/null 2>&1 || fail "the package has no $script"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
# Installed files name installed paths, never the build tree or another prefix.
leaks=$(grep -rlI -e "$build" -e /usr/local "$root" || true)
[ -z "$leaks" ] || fail "files name the build tree or /usr/local: $leaks"
grep -qx '"Path"="/usr/lib/vornik/devices/K110"' "$root/usr/share/vornik/registry.d/K110.reg" \
    || fail "the registry drop-in does not name the installed device folder"
grep -qx 'ExecStart=/usr/bin/vornikhid' "$root/usr/lib/systemd/user/vornikhid.service" \
    || fail "the unit does not start the installed service"

desktop-file-validate "$root/usr/share/applications/vornik.desktop" \
    || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.vornik.Vornik.metainfo.xml" \
    || fail "the metainfo does not validate"

for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
    name=$(basename "$page" .1.gz)
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" \
        || fail "$name does not render"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^ *$name - " \
        || fail "$name's page names another program"
done

# The completions, loaded as bash-completion loads them, offer the verbs.
completions=$root/usr/share/bash-completion/completions
complete_words() { # FILE FUNCTION WORD...
    bash -c 'source "$1"; shift; function=$1; shift; COMP_WORDS=("$@")
             COMP_CWORD=$(($# - 1)); "$function"; echo "${COMPREPLY[*]}"' _ "$@"
}
[ "$(complete_words "$completions/vornikctl" _vornikctl vornikctl st)" = "status" ] \
    || fail "vornikctl's completion does not offer its verbs"
[ "$(complete_words "$completions/vornikctl" _vornikctl vornikctl switch 4)" = "4" ] \
    || fail "vornikctl's completion does not offer the slots"
[ "$(complete_words "$completions/vornik-kbsim" _vornik_kbsim vornik-kbsim ctl --socket s un)" \
    = "unplug" ] || fail "vornik-kbsim's completion does not offer the ctl verbs"
[ "$(complete_words "$completions/vornik-kbsim" _vornik_kbsim vornik-kbsim serve --un)" \
    = "--unplugged" ] || fail "vornik-kbsim's completion does not offer serve's options"
echo "package ok"
