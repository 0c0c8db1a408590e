#!/usr/bin/env bash
# CI's Windows step: the SDK (built when its cache is missing and the time left allows
# it), the cross build with the installer and the portable ZIP, the dependency check, the
# tests under Wine and the installed program's test. Each part prints its time.
#   ci.sh SECONDS_LEFT
# When the SDK is missing and cannot be built in the time left, the step says so on a
# line of its own and ends there; it never passes silently.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
left="${1:-5400}"
. "$root/scripts/deps.sh"
lanting_ensure_packages "${LANTING_WINDOWS_PACKAGES[@]}"

part() {
    local name="$1" start=$SECONDS
    shift
    echo "-- windows: $name"
    "$@"
    echo "-- windows: $name: $((SECONDS - start)) s"
}

# Measured on two cores: the SDK from nothing takes about an hour (Qt's base 45 minutes,
# its modules 5, each other library 1 to 3), the rest of this step about 25 minutes; all
# shrink with more cores. Only the stages not yet in the cache are counted.
cores="$(nproc)"
sdk_minutes=0
for stage in $("$root/scripts/windows/sdk.sh" --missing 2>/dev/null || echo qtbase); do
    case "$stage" in
        qtbase) sdk_minutes=$((sdk_minutes + 100 / cores)) ;;
        qtcharts | qt5compat) sdk_minutes=$((sdk_minutes + 10 / cores)) ;;
        *) sdk_minutes=$((sdk_minutes + 6 / cores)) ;;
    esac
done
rest_minutes=$((50 / cores))
if ! "$root/scripts/windows/sdk.sh" --check 2>/dev/null; then
    need=$(((sdk_minutes + rest_minutes) * 60))
    if [ "$left" -lt "$need" ]; then
        echo "Windows: skipped, the SDK is not built: it takes about $sdk_minutes minutes" \
             "here and $((left / 60)) of CI's minutes are left (build it once with" \
             "scripts/windows/sdk.sh; it is kept in ${LANTING_WINDOWS_CACHE:-~/.cache/lanting-windows})"
        exit 0
    fi
    part "SDK" "$root/scripts/windows/sdk.sh" >/dev/null
fi
export LANTING_WARNINGS_AS_ERRORS=ON
part "installer" "$root/scripts/windows/make-installer.sh"
# The tests that cannot run under Wine are named, with the reason; CTest reports them
# as not run.
while IFS= read -r line; do
    case "$line" in '#'* | '') continue ;; esac
    echo "Windows: not run under Wine: $line"
done <"$root/scripts/windows/wine-excluded.txt"
# Every test passes at its first run, or the step fails and CTest names the test.
part "tests under Wine" "$root/scripts/windows/wine-tests.sh"
setup="$(ls "$root"/build-windows/lanting-*-win64-setup.exe | head -n 1)"
part "installed program" bash "$root/tests/windows/installed_check.sh" "$setup" \
    "$root/build-windows/screenshots"
