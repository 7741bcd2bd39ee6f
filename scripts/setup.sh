#!/usr/bin/env bash
# Installs what the suite needs on Debian 12 (only what is missing), then
# configures and builds it incrementally. Used by start.sh and test.sh.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${VORNIK_PRESET:-dev}

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libfontconfig-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libhidapi-dev libudev-dev
    # The keyboard as kernel devices (hidraw nodes, sysfs, uevents) for vornik-kbsim mockdev.
    umockdev libumockdev-dev gir1.2-umockdev-1.0
    libexpat1-dev libpugixml-dev
    libxkbcommon-dev libxkbcommon-x11-dev libxcb-xkb-dev libxcb1-dev libxcb-shape0-dev libxcb-xtest0-dev xkb-data x11-xkb-utils
    libxcb-xinput-dev libevdev-dev
    dbus-daemon libglib2.0-bin systemd
    # Building the Debian package and checking it as Debian does.
    dpkg-dev file lintian desktop-file-utils appstream man-db bash-completion
    xvfb xauth jwm xdotool
    # The accessibility bus and its Python walker, for the screen reader's view of every window.
    at-spi2-core python3-pyatspi
    clang libclang-rt-14-dev
    # Arial's metric twin for the on-screen display, and Tahoma's (with the
    # Windows-compatible fonts) for the skinned windows.
    fonts-liberation2 fonts-wine
    # Chinese and Japanese glyphs for the translated windows.
    fonts-wqy-microhei
    # The foreground window: XRes for X clients without a pid; sway and Qt's Wayland platform for the end-to-end test.
    libxcb-res0-dev sway qt6-wayland
    # The Wayland client library and its protocol scanner, for wlroots' foreign-toplevel manager.
    libwayland-dev libwayland-bin
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$top"
if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
