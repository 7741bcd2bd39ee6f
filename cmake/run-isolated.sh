#!/usr/bin/env bash
# Runs one test program with a home, XDG folders and a session bus of its own,
# all gone afterwards, so tests that run at the same time never meet.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/vornik-test.XXXXXX") || exit 1
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/runtime"
chmod 0700 "$root/runtime"

# Programs the bus started for the test (a desktop's portals, say) outlive it
# and would keep its output open: whatever still runs with the test's runtime
# folder is ended, and a file system a portal mounted there is let go.
end_leftovers() {
    local pid
    for pid in $(grep -lsazxF "XDG_RUNTIME_DIR=$root/runtime" /proc/[0-9]*/environ |
                 cut -d/ -f3); do
        [ "$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')" = "$$" ] || kill "$pid" 2>/dev/null
    done
    umount -l "$root/runtime/doc" 2>/dev/null
    rm -rf "$root"
}
trap end_leftovers EXIT

export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_STATE_HOME="$root/state"
export XDG_RUNTIME_DIR="$root/runtime"
dbus-run-session -- "$@" 2> >(grep -v "Failed to set fd limit" >&2)
