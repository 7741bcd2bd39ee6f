#!/usr/bin/env bash
# The package always installs below /usr: a tree configured without a prefix
# builds for /usr, and cpack refuses a tree built for any other prefix (its
# programs look for their files there) with a message that says so, instead
# of packing files below it.
set -euo pipefail
source=$1
fail() { echo "FAIL: $*"; exit 1; }

trees=$(mktemp -d)
trap 'rm -rf "$trees"' EXIT
configure() { # TREE [ARGUMENT...]
    local tree=$trees/$1
    shift
    cmake -S "$source" -B "$tree" -G Ninja -DVORNIK_BUILD_TESTS=OFF -DVORNIK_BUILD_BENCH=OFF \
        "$@" >"$tree.log" 2>&1 || { cat "$tree.log"; fail "cmake could not configure $tree"; }
}

configure plain
grep -qx 'CMAKE_INSTALL_PREFIX:PATH=/usr' "$trees/plain/CMakeCache.txt" \
    || fail "a tree configured without a prefix does not build for /usr:" \
            "$(grep CMAKE_INSTALL_PREFIX: "$trees/plain/CMakeCache.txt")"
grep -qx 'ExecStart=/usr/bin/vornikhid' "$trees/plain/service/vornikhid.service" \
    || fail "a tree configured without a prefix starts the service from elsewhere"

# cpack reads the prefix check before it installs anything, so the tree need
# not be built to be refused.
configure local -DCMAKE_INSTALL_PREFIX=/usr/local
if output=$(cd "$trees/local" && cpack --config CPackConfig.cmake 2>&1); then
    fail "cpack packed a tree built for /usr/local: $output"
fi
grep -q "built for /usr/local" <<<"$output" || fail "cpack does not say why it refuses: $output"
! compgen -G "$trees/local/package/*.deb" >/dev/null || fail "cpack left a package for /usr/local"
echo "package prefix ok"
