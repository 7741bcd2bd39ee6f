#!/usr/bin/env bash
# Runs one test program with a home, XDG folders and a session bus of its own,
# all gone afterwards, so tests that run at the same time never meet.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/vornik-test.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/runtime"
chmod 0700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_STATE_HOME="$root/state"
export XDG_RUNTIME_DIR="$root/runtime"
dbus-run-session -- "$@" 2> >(grep -v "Failed to set fd limit" >&2)
