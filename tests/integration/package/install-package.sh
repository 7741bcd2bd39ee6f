#!/usr/bin/env bash
# Installs the package built by check-package.sh on this machine (as CI runs
# it: as root on a scratch machine), uses the suite from the installed paths
# (the command line, the simulator, the service and its tray program, the
# configurator with the installed device folder) and removes it again,
# checking that the machine is as it was. Refuses to touch a machine where
# the package is already installed.
set -euo pipefail
build=$1
fail() { echo "FAIL: $*"; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: installing a package needs root (CI runs this test as root)"
    exit 77
fi
status=$(dpkg-query -W -f='${db:Status-Status}' vornik 2>/dev/null || true)
if [ -n "$status" ] && [ "$status" != not-installed ]; then
    fail "the package vornik is already on this machine ($status); remove it first," \
         "this test installs and removes it"
fi
debs=("$build"/package/*.deb)
[ -f "${debs[0]}" ] || fail "no package in $build/package (check-package.sh builds it)"

# The machine before: every path below /etc and /usr. Caches that the
# desktop's dpkg triggers rebuild for every package are not the package's.
snapshot() {
    find /etc /usr -xdev 2>/dev/null | grep -v -e '/mimeinfo\.cache$' -e '/icon-theme\.cache$' \
        -e '^/usr/share/info/dir' | sort
}
work=$(mktemp -d)
before=$work/before
snapshot >"$before"
processes=()
owner=
cleanup() {
    for pid in "${processes[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ "$(dpkg-query -W -f='${db:Status-Status}' vornik 2>/dev/null || true)" != not-installed ]
    then
        dpkg --purge vornik >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

dpkg -i "${debs[0]}" >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
installed=$(dpkg -L vornik)

# Every user's graphical session starts the service.
[ -L /etc/systemd/user/graphical-session.target.wants/vornikhid.service ] \
    || fail "the service is not enabled for the users' graphical sessions"

help=$(/usr/bin/vornikctl --help) || fail "vornikctl --help fails"
grep -q '^usage: vornikctl VERB' <<<"$help" || fail "vornikctl --help prints no usage"

# The program that owns a window's bus name, which is then stopped with the rest.
owner_program() { # WINDOW-NAME
    local pid
    pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
          --method org.freedesktop.DBus.GetConnectionUnixProcessID "org.vornik.Window.$1" |
          sed -n 's/^(uint32 \([0-9]*\),)$/\1/p' || true)
    [ -n "$pid" ] || return 0
    processes+=("$pid")
    owner=$(readlink "/proc/$pid/exe")
}
wait_for() { # SECONDS COMMAND...
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

socket=$XDG_RUNTIME_DIR/kbsim.sock
/usr/bin/vornik-kbsim serve --socket "$socket" >"$work/kbsim.log" 2>&1 &
processes+=($!)
wait_for 10 test -S "$socket" || fail "vornik-kbsim serve did not start: $(cat "$work/kbsim.log")"

# The service is started as the bus would start it, without a display.
VORNIK_HID=sim:$socket /usr/bin/vornikhid >"$work/service.log" 2>&1 &
processes+=($!)
wait_for 30 /usr/bin/vornikctl find VORNIK_Hid \
    || fail "the installed service did not appear: $(cat "$work/service.log")"
owner_program VORNIK_5fHid
[ "$owner" = /usr/lib/vornik/bin/vornikhid ] || fail "VORNIK_Hid is $owner, not the installed service"
plugged() { /usr/bin/vornikctl status | grep -qx 'keyboard: plugged in'; }
wait_for 60 plugged || fail "the service does not see the simulated keyboard:
$(/usr/bin/vornikctl status 2>&1) $(cat "$work/service.log")"
# The simulator's firmware 1.5, kept as the keyboard reports it.
/usr/bin/vornikctl status | grep -qx 'firmware: 15' || fail "the service read no firmware version"
# The tray program starts with the service, from beside it.
wait_for 20 /usr/bin/vornikctl find VORNIK_Glimmet || fail "the service did not start the tray"
owner_program VORNIK_5fGlimmet
[ "$owner" = /usr/lib/vornik/bin/glimmet ] || fail "the tray program is $owner, not the installed one"
# Read whole before it is searched: grep -q stops reading at the first match,
# and the writer's broken pipe would fail the pipeline.
log=$(/usr/bin/vornik-kbsim ctl --socket "$socket" log)
grep -q '"violation": *null' <<<"$log" || fail "the simulator saw no report"
violations=$(grep '"violation": *"' <<<"$log" || true)
[ -z "$violations" ] || fail "the service broke the keyboard's protocol: $violations"

# The configurator finds the keyboard through the installed registry drop-in,
# opens its page from the installed device folder and writes the autostart
# entry that UI_Autorun asks for (the service's new config.ini has it off).
config=$XDG_CONFIG_HOME/VORNIK/config.ini
{
    printf '\xff\xfe'
    iconv -f UTF-16 -t UTF-8 "$config" | sed 's/^UI_Autorun=0/UI_Autorun=1/' | iconv -t UTF-16LE
} >"$work/config.ini"
mv "$work/config.ini" "$config"
QT_QPA_PLATFORM=offscreen /usr/bin/vornik >"$work/frame.log" 2>&1 &
processes+=($!)
wait_for 30 /usr/bin/vornikctl find VORNIK/VORNIK \
    || fail "the configurator did not open the installed page: $(cat "$work/frame.log")"
grep -qx 'Exec=/usr/lib/vornik/bin/vornik' "$XDG_CONFIG_HOME/autostart/vornik.desktop" \
    || fail "the configurator wrote no autostart entry"
desktop-file-validate "$XDG_CONFIG_HOME/autostart/vornik.desktop" \
    || fail "the autostart entry does not validate"
for pid in "${processes[@]}"; do kill "$pid" 2>/dev/null || true; done
processes=()

dpkg -r vornik >"$work/dpkg.log" 2>&1 || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
dpkg --purge vornik >/dev/null 2>&1
left=$(while read -r path; do
    [ -d "$path" ] || [ ! -e "$path" ] || echo "$path"
done <<<"$installed")
[ -z "$left" ] || fail "removal left files behind: $left"
diff "$before" <(snapshot) >"$work/diff" || fail "the machine changed: $(cat "$work/diff")"
# The user's own files stay.
[ -f "$XDG_CONFIG_HOME/VORNIK/config.ini" ] || fail "removal took the user's settings"
echo "install, use and removal ok"
