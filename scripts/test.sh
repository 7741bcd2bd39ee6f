#!/usr/bin/env bash
# Builds everything and runs every test on a private session bus, without a
# display. Exits non-zero when anything fails.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${VORNIK_PRESET:-dev}
if [ "$preset" = tsan ]; then
    # Set before the build, which runs programs of its own. Qt is not built
    # with the thread sanitizer; cmake/tsan.supp says what that costs.
    export TSAN_OPTIONS="suppressions=$top/cmake/tsan.supp ignore_noninstrumented_modules=1 die_after_fork=0"
fi
bash "$top/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
exec dbus-run-session -- ctest --test-dir "$top/build/$preset" --output-on-failure \
    --timeout 600 -j "$(nproc)" "$@"
