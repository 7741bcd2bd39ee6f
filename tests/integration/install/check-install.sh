#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the files that start
# the real suite: the programs and their links in bin/, the systemd user unit, D-Bus activation by
# the service window's name, the udev rule, the skin, the device folder with
# its registry drop-in, and the configurator's desktop entry and icons.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*"; exit 1; }

# The programs live in the private program folder with the skin they read;
# bin/ links to those that users and the session start by name.
programs=$prefix/lib/vornik/bin
for program in vornik vornikhid vornikctl vornik-kbsim glimmet OSD; do
    [ -x "$programs/$program" ] || fail "lib/vornik/bin/$program is missing"
    # The suite's own libraries come from the private folder beside the
    # install, never from the build tree.
    libraries=$(env -u LD_LIBRARY_PATH ldd "$programs/$program")
    ! grep -q 'not found' <<<"$libraries" || fail "$program misses a library: $libraries"
    ! grep -q "$build" <<<"$libraries" || fail "$program loads from the build tree"
    grep -q "$programs/\.\./libvornik_platform.so" <<<"$libraries" \
        || [ "$program" = vornik-kbsim ] || fail "$program does not load the installed runtime"
done
for command in vornik vornikhid vornikctl vornik-kbsim; do
    [ "$(readlink -f "$prefix/bin/$command")" = "$(readlink -f "$programs/$command")" ] \
        || fail "bin/$command does not lead to the program folder"
done
"$prefix/bin/vornikctl" --help >/dev/null 2>&1 || [ $? -ne 127 ] || fail "vornikctl does not start"
unit="$prefix/lib/systemd/user/vornikhid.service"
[ -f "$unit" ] || fail "the systemd user unit is missing"
grep -qx 'BusName=org.vornik.Window.VORNIK_5fHid' "$unit" || fail "the unit names no bus name"
grep -q '^ExecStart=/.*/vornikhid$' "$unit" || fail "the unit starts no vornikhid"
# Tied to the graphical session, which names the display, not to the user's
# default target that may come first.
for line in PartOf=graphical-session.target After=graphical-session.target \
            WantedBy=graphical-session.target; do
    grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
! grep -q '^WantedBy=default.target' "$unit" || fail "the unit still starts with default.target"
# A restart in place gives the bus name up for a moment; systemd would stop a
# Type=dbus service for that.
! grep -qx 'Type=dbus' "$unit" || fail "the unit is Type=dbus"
activation="$prefix/share/dbus-1/services/org.vornik.Window.VORNIK_5fHid.service"
[ -f "$activation" ] || fail "the D-Bus activation file is missing"
grep -qx 'Name=org.vornik.Window.VORNIK_5fHid' "$activation" || fail "activation for the wrong name"
grep -qx 'SystemdService=vornikhid.service' "$activation" || fail "activation bypasses systemd"
rules="$prefix/lib/udev/rules.d/60-vornik.rules"
[ -f "$rules" ] || fail "the udev rule is missing"
grep -q 'ATTRS{idVendor}=="258a", ATTRS{idProduct}=="0090", TAG+="uaccess"' "$rules" \
    || fail "the udev rule does not give the keyboard to the user"
# The skin: what the programs read beside themselves and what the settings
# pages read in the keyboard's device folder.
for file in Strings.xml FrameSkins.xml FrameButtons.xml skins/Frame_Mask.bmp \
            skins/updatebar_Mask.bmp skins/updatebar_n.jpg FrameSkins/Warn/Warn0_Normal.png; do
    [ -f "$programs/$file" ] || fail "lib/vornik/bin/$file is missing"
done
device=$(echo "$prefix"/lib*/vornik/devices/*/)
for file in Skins.xml Strings.xml Buttons.xml KeyboardButtons.xml table.xml Skins/Main_Mask.bmp \
            Skins/EnterMask.bmp Skins/Warn/Warn2_Mask.bmp Skins/Languages/UK/KeyboardButtons.xml; do
    [ -f "$device/$file" ] || fail "the device folder lacks $file"
done
[ -f "$device/Setting.so" ] || fail "the device folder lacks its page library"
# The configurator finds the device through the machine registry drop-in.
dropins=("$prefix"/share/vornik/registry.d/*.reg)
[ -f "${dropins[0]}" ] || fail "no machine registry drop-in"
grep -qx "\"Path\"=\"${device%/}\"" "${dropins[0]}" || fail "the drop-in does not name the device folder"
grep -qx '"Dll"="Setting.so"' "${dropins[0]}" || fail "the drop-in names no page library"
desktop="$prefix/share/applications/vornik.desktop"
[ -f "$desktop" ] || fail "the configurator has no desktop entry"
grep -qx 'Exec=vornik' "$desktop" && grep -qx 'Icon=vornik' "$desktop" \
    || fail "the desktop entry does not start vornik with its icon"
for size in 16 32 48 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/vornik.png" ] \
        || fail "the ${size}px icon is missing"
done
echo "install layout ok"
