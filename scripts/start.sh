#!/usr/bin/env bash
# Builds the suite and starts it in the foreground. Stop it with Ctrl+C.
# Without the keyboard plugged in, the keyboard simulator stands in for it.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${VORNIK_PRESET:-dev}

# Without a user session bus (a bare console or container) the suite gets a private one.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "/run/user/$(id -u)/bus" ]; then
    bash "$top/scripts/setup.sh"
    echo "No session bus found; starting a private one for this run."
    exec dbus-run-session -- "$0" "$@"
fi
bash "$top/scripts/setup.sh"
bin="$top/build/$preset/bin"

keyboard_present() {
    grep -qis 'HID_ID=0003:0000258A:00000090' /sys/class/hidraw/*/device/uevent
}

if [ -z "${VORNIK_HID:-}" ] && ! keyboard_present; then
    runtime=${XDG_RUNTIME_DIR:-/tmp}
    socket="$runtime/vornik-kbsim-$(id -u).sock"
    echo "No keyboard found: starting the keyboard simulator at $socket."
    echo "Drive it from another terminal with: $bin/vornik-kbsim ctl --socket $socket --help"
    "$bin/vornik-kbsim" serve --socket "$socket" &
    simulator=$!
    trap 'kill "$simulator" 2>/dev/null; wait "$simulator" 2>/dev/null' EXIT
    export VORNIK_HID="sim:$socket"
fi

echo "Starting the service vornikhid; stop it with Ctrl+C."
"$bin/vornikhid"
