#!/usr/bin/env bash
# Screenshots for people: starts a private X server with a small window
# manager, the keyboard simulator and the service, shows every window the
# suite has, and writes a PNG of each into OUTDIR (transparent outside a
# shaped window's outline).
#   scripts/screenshots.sh OUTDIR
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${VORNIK_PRESET:-dev}
if [ $# -ne 1 ]; then
    echo "usage: scripts/screenshots.sh OUTDIR" >&2
    exit 2
fi
out=$(realpath -m "$1")

# A session bus of its own, so nothing reaches the user's real session.
if [ -z "${VORNIK_SCREENSHOTS_BUS:-}" ]; then
    bash "$top/scripts/setup.sh"
    export VORNIK_SCREENSHOTS_BUS=1
    exec dbus-run-session -- "$0" "$@"
fi

build="$top/build/$preset"
bin="$build/bin"
device=$(echo "$build"/lib*/vornik/devices/*/)
xshot="$build/tools/xshot/vornik-xshot"
skinview="$build/tools/skinview/vornik-skinview"
gallery="$build/tools/gallery/vornik-gallery"
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Fresh user folders: the service creates its default files there.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

fail() {
    echo "screenshots: $*" >&2
    echo "--- what the programs said:" >&2
    cat "$work/log" >&2
    exit 1
}
shot() { # TITLE FILE [SECONDS]
    "$xshot" --wait "${3:-10}" "$1" "$out/$2" || fail "no picture of \"$1\""
    echo "  $2"
}

start() {
    "$@" >>"$work/log" 2>&1 &
    pids+=($!)
}

# Xvfb writes its display number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
    >>"$work/log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
# A window manager without menus, trays or start-up programs.
printf '<?xml version="1.0"?>\n<JWM></JWM>\n' >"$work/jwmrc"
start jwm -f "$work/jwmrc"
sleep 0.5

# The user wants to see profile changes on screen (config.ini is UTF-16).
mkdir -p "$XDG_CONFIG_HOME/VORNIK"
printf '\xff\xfe' >"$XDG_CONFIG_HOME/VORNIK/config.ini"
printf '[Setting]\r\nOSD_Profile=1\r\n' | iconv -f UTF-8 -t UTF-16LE >>"$XDG_CONFIG_HOME/VORNIK/config.ini"

socket="$XDG_RUNTIME_DIR/kbsim.sock"
start "$bin/vornik-kbsim" serve --socket "$socket" --relaxed-timing
simulator=$!
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
VORNIK_HID="sim:$socket" start "$bin/vornikhid"
for _ in $(seq 100); do "$bin/vornikctl" find VORNIK_Hid && break; sleep 0.1; done
"$bin/vornikctl" find VORNIK_Hid || fail "the service did not start"

echo "Skin windows:"
for scene in $("$skinview" --list); do
    "$skinview" "$bin" "$device" "$scene" >>"$work/log" 2>&1 &
    view=$!
    shot "VORNIK skin view" "skin-$scene.png"
    kill "$view" 2>/dev/null; wait "$view" 2>/dev/null || true
done

echo "Controls:"
while IFS=$'\t' read -r scene title; do
    [ "$scene" = page ] && continue # shot below, clicked through
    "$gallery" "$bin" "$device" "$scene" >>"$work/log" 2>&1 &
    view=$!
    shot "$title" "control-$scene.png"
    kill "$view" 2>/dev/null; wait "$view" 2>/dev/null || true
done < <("$gallery" --list)

echo "Page:"
# The centre of a control described in a description file: "name,x,y,w,h,...".
centre() { # FILE ELEMENT
    sed -n "s/.*<$2>[^,]*,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\),.*/\1 \2 \3 \4/p" "$1" |
        awk '{ print $1 + int($3 / 2), $2 + int($4 / 2) }'
}
click() { # FILE ELEMENT: a real click, as a user makes it
    local at
    at=$(centre "$1" "$2")
    [ -n "$at" ] || fail "no $2 in $1"
    # shellcheck disable=SC2086
    xdotool mousemove --window "$page" $at click 1
    sleep 0.4
}
"$gallery" "$bin" "$device" page >>"$work/log" 2>&1 &
view=$!
shot VORNIK page-profile-0.png
page=$(xdotool search --onlyvisible --name '^VORNIK$' | head -n1)
[ -n "$page" ] || fail "the page's window is not on screen"
click "$device/Buttons.xml" BUTTON_PROFILE_1
click "$device/KeyboardButtons.xml" BUTTON_21
shot VORNIK page-key-selected.png
# Key index 20 disabled, key index 35 shows the desktop: as the dialogs assign.
"$bin/vornikctl" post VORNIK/VORNIK 0x665 0x1D3 0
click "$device/KeyboardButtons.xml" BUTTON_36
"$bin/vornikctl" post VORNIK/VORNIK 0x665 0x1E1 0
sleep 0.4
shot VORNIK page-assigned-keys.png
# The editors of the selected key.
click "$device/Buttons.xml" BUTTON_KEYASSIGNMENT
xdotool key b # the hook reports it, the dialog shows it
sleep 0.4
shot VORNIK page-single-key-dialog.png
xdotool mousemove --window "$page" 896 683 click 1 # the dialog's Cancel
sleep 0.4
click "$device/Buttons.xml" BUTTON_MACRO
"$xshot" --wait 10 VORNIK_Macro_Dlg /dev/null 2>/dev/null || true
editor=$(xdotool search --onlyvisible --name '^VORNIK_Macro_Dlg$' | head -n1)
[ -n "$editor" ] || fail "the macro editor is not on screen"
# Record "abc" and a click through the input hook, stop, select two lines.
xdotool mousemove --window "$editor" 42 124 click 1
sleep 0.3
xdotool type --delay 120 abc
xdotool mousemove --window "$editor" 300 420 click 1
sleep 0.3
xdotool mousemove --window "$editor" 182 124 click 1
sleep 0.3
xdotool mousemove --window "$editor" 200 172 click 1
xdotool keydown shift mousemove --window "$editor" 200 187 click 1 keyup shift
sleep 0.3
shot VORNIK_Macro_Dlg macro-editor.png
xdotool mousemove --window "$editor" 1010 28 click 1 # its Exit
sleep 0.4
# Two programs linked in the linked programs dialog, typed into the file chooser.
click "$device/Buttons.xml" BUTTON_SYNC
for at in "608 527:/usr/bin/true" "608 557:/usr/bin/env"; do
    # shellcheck disable=SC2086
    xdotool mousemove --window "$page" ${at%%:*} click 1
    sleep 1
    xdotool type --delay 20 "${at#*:}"
    xdotool key Return
    sleep 0.5
done
shot VORNIK page-linked-programs.png
xdotool mousemove --window "$page" 681 684 click 1 # Pick window: the pointer becomes a cross
sleep 0.4
shot VORNIK page-pick-window.png
xdotool key Escape
sleep 0.3
xdotool mousemove --window "$page" 788 684 click 1 # the dialog's OK
sleep 0.4
# The lighting editor: per-key colours painted from the palette and typed in.
click "$device/Buttons.xml" BUTTON_BACKLIGHT
click "$device/Buttons.xml" BUTTON_MENU
xdotool mousemove --window "$page" 150 560 click --repeat 15 --delay 30 5 # to the menu's end
sleep 0.3
xdotool mousemove --window "$page" 150 703 click 1 # "Custom"
sleep 0.4
paint() { # X Y ...: clicks on keys of the keyboard picture
    while [ $# -ge 2 ]; do
        xdotool mousemove --window "$page" "$1" "$2" click 1
        shift 2
    done
}
xdotool mousemove --window "$page" 630 494 click 1 # red from the palette
paint 206 267 172 313 218 313 264 313              # W A S D
xdotool mousemove --window "$page" 790 494 click 1 # blue
paint 840 358 794 405 840 405 886 405              # the arrows
for box in "466 498:0" "466 526:200" "466 554:120"; do # a green typed in
    # shellcheck disable=SC2086
    xdotool mousemove --window "$page" ${box%%:*} click --repeat 3 1 type "${box#*:}"
done
xdotool key Return
sleep 0.3
paint 92 152 184 152 230 152 276 152 322 152 # Esc F1 F2 F3 F4
click "$device/Buttons.xml" BUTTON_MENU
shot VORNIK lighting-editor.png
xdotool mousemove --window "$page" 600 90 click 1  # closes the menu
xdotool mousemove --window "$page" 987 686 click 1 # Apply
sleep 0.4
# The keyboard takes its per-key colours one by one: the loading window shows meanwhile.
for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^ZIROPelmoraProgressbar$' >/dev/null || break
    sleep 0.1
done
# Every key in one colour, picked from the palette.
click "$device/Buttons.xml" BUTTON_CUS_ALLKEY
xdotool mousemove --window "$page" 690 494 click 1
sleep 0.3
shot VORNIK lighting-all-keys.png
xdotool mousemove --window "$page" 1100 686 click 1 # Cancel closes the editor
sleep 0.4
# Leaving the profile with those changes unsaved asks first.
click "$device/Buttons.xml" BUTTON_PROFILE_0
shot VORNIK page-warning-1.png
kill "$view" 2>/dev/null; wait "$view" 2>/dev/null || true

echo "Languages:"
# The page and the lighting editor in each language the suite ships.
for locale in de_DE fr_FR es_ES ru_RU ja_JP zh_CN; do
    LANG="$locale.UTF-8" LANGUAGE= LC_ALL= LC_MESSAGES= \
        "$gallery" "$bin" "$device" page >>"$work/log" 2>&1 &
    view=$!
    shot VORNIK "language-${locale%_*}-page.png"
    page=$(xdotool search --onlyvisible --name '^VORNIK$' | head -n1)
    [ -n "$page" ] || fail "the page's window is not on screen"
    click "$device/Buttons.xml" BUTTON_PROFILE_1
    click "$device/Buttons.xml" BUTTON_BACKLIGHT
    shot VORNIK "language-${locale%_*}-lighting.png"
    kill "$view" 2>/dev/null; wait "$view" 2>/dev/null || true
done

echo "Layouts:"
# The keyboard picture prints the X server's layout; it follows setxkbmap
# while the page stays open. The lighting editor's keys print it too.
"$gallery" "$bin" "$device" page >>"$work/log" 2>&1 &
view=$!
"$xshot" --wait 10 VORNIK /dev/null 2>/dev/null || true
page=$(xdotool search --onlyvisible --name '^VORNIK$' | head -n1)
[ -n "$page" ] || fail "the page's window is not on screen"
click "$device/Buttons.xml" BUTTON_PROFILE_1
click "$device/KeyboardButtons.xml" BUTTON_44
for layout in de fr ru us; do
    setxkbmap -layout "$layout"
    sleep 0.4
    shot VORNIK "layout-$layout-page.png"
done
setxkbmap -layout de
click "$device/Buttons.xml" BUTTON_BACKLIGHT
click "$device/Buttons.xml" BUTTON_MENU
xdotool mousemove --window "$page" 150 560 click --repeat 15 --delay 30 5
sleep 0.3
xdotool mousemove --window "$page" 150 703 click 1 # "Custom"
sleep 0.4
xdotool mousemove --window "$page" 630 494 click 1 # red from the palette
paint 206 267 172 313 218 313 264 313              # W A S D
shot VORNIK layout-de-lighting.png
setxkbmap -layout us
kill "$view" 2>/dev/null; wait "$view" 2>/dev/null || true

echo "Configurator:"
VORNIK_MACHINE_REGISTRY_DIR="$build/share/vornik/registry.d" "$bin/vornik" >>"$work/log" 2>&1 &
view=$!
shot VORNIK configurator-at-start.png
kill "$view" 2>/dev/null; wait "$view" 2>/dev/null || true

# Opened while the service sets a keyboard up that has just come: the
# keyboard is held still (its simulator stopped) until the picture is taken.
keyboard_is() { # TEXT: how the keyboard line of vornikctl status begins
    local status
    for _ in $(seq 100); do
        status=$("$bin/vornikctl" status 2>/dev/null || true)
        grep -q "^keyboard: $1" <<<"$status" && return 0
        sleep 0.1
    done
    fail "the keyboard did not become \"$1\""
}
"$bin/vornik-kbsim" ctl --socket "$socket" unplug >/dev/null
keyboard_is "not plugged in"
"$bin/vornik-kbsim" ctl --socket "$socket" plug >/dev/null
keyboard_is connecting
kill -STOP "$simulator"
VORNIK_MACHINE_REGISTRY_DIR="$build/share/vornik/registry.d" "$bin/vornik" >>"$work/log" 2>&1 &
view=$!
shot VORNIK configurator-connecting.png
kill -CONT "$simulator"
keyboard_is "plugged in"
kill "$view" 2>/dev/null; wait "$view" 2>/dev/null || true
# Answered once the service has run the plug procedures of every interface.
"$bin/vornikctl" send VORNIK_Hid 0x669 0 0 >/dev/null

echo "Service windows:"
# What a page does when the user applies: the loading window, then the upload.
"$bin/vornikctl" post VORNIK_Hid 0x670 0 0
shot ZIROPelmoraProgressbar loading-window.png
"$bin/vornikctl" post VORNIK_Hid 0x650 0 0
# A profile chosen on the keyboard: the on-screen display names it.
"$bin/vornik-kbsim" ctl --socket "$socket" fn-profile 3 >/dev/null
shot "On Screen Display" osd-profile.png 60
echo "Screenshots are in $out"
