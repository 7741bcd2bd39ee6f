#!/usr/bin/env bash
# Builds the suite and starts it from the build tree: the service in the
# foreground (stop it with Ctrl+C) and, when there is a display, the
# configurator. Without the keyboard plugged in, the keyboard simulator
# stands in for it.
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
    export VORNIK_HID="sim:$socket"
fi

# The configurator finds the keyboard's page library through the build
# tree's registry drop-in.
export VORNIK_MACHINE_REGISTRY_DIR=${VORNIK_MACHINE_REGISTRY_DIR:-$top/build/$preset/share/vornik/registry.d}

echo "Starting the service vornikhid; stop it with Ctrl+C."
"$bin/vornikhid" &
service=$!
trap 'kill "$service" ${simulator:-} 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 100); do "$bin/vornikctl" find VORNIK_Hid && break; sleep 0.1; done

# The service sets the keyboard up interface by interface, seconds each; the
# configurator opened before that is done would find no keyboard yet.
keyboard_line() {
    local status
    status=$("$bin/vornikctl" status 2>/dev/null || true)
    grep '^keyboard:' <<<"$status" || echo "no answer from the service"
}
wait_for_keyboard() {
    local limit=30 started=$SECONDS line
    printf 'Waiting for the keyboard…'
    until line=$(keyboard_line); [ "$line" = 'keyboard: plugged in' ]; do
        if [ $((SECONDS - started)) -ge "$limit" ]; then
            echo
            echo "The keyboard was not ready after $limit s ($line); opening the configurator anyway."
            return
        fi
        printf '.'
        sleep 1
    done
    echo " ready after $((SECONDS - started)) s."
}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    wait_for_keyboard
    echo "Opening the configurator vornik."
    "$bin/vornik" &
else
    echo "No display: the configurator cannot open; the service keeps running."
fi
wait "$service"
