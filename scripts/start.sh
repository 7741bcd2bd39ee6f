#!/usr/bin/env bash
# Builds the suite and starts it in the foreground. Stop it with Ctrl+C.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${VORNIK_PRESET:-dev}
bash "$top/scripts/setup.sh"
bin="$top/build/$preset/bin"

run() {
    echo "Starting the service vornikhid in the foreground; stop it with Ctrl+C."
    exec "$bin/vornikhid"
}

# Without a user session bus (a bare console or container) the suite gets a private one.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "/run/user/$(id -u)/bus" ]; then
    echo "No session bus found; starting a private one for this run."
    exec dbus-run-session -- "$0" "$@"
fi
run
