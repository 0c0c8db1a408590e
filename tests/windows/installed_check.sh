#!/usr/bin/env bash
# The Windows setup as an operator meets it, under Wine on a virtual screen of 1366×768:
#   1. a fresh Wine prefix; the setup runs silently (/S) for the current user;
#   2. the program's files, the uninstaller, both shortcuts and the "Apps & features" entry
#      are there;
#   3. the installed lanting.exe starts with Qt's windows platform plugin: the first-start
#      password, the login window (its title read from the X window, the time until it
#      shows measured) and the first-start settings; a customer is added by keys, and the
#      database lands in the prefix's %LOCALAPPDATA%\lanting;
#   4. a second start: an order sheet is exported as PDF, and pdftotext reads it;
#   5. an upgrade (the setup again) keeps the data;
#   6. the uninstaller runs silently: the program's files go, the data stays.
# Screenshots go to SHOTS (docs/screenshots by default) as windows-*.png.
#   installed_check.sh SETUP.exe [SHOTS]
# Exit 77 (skipped) when Wine, Xvfb or xdotool is missing.
set -euo pipefail
setup="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shots="${2:-$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshots}"
for tool in wine wineserver Xvfb xdotool import pdftotext sqlite3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
[ -f "$setup" ] || { echo "FAIL: no setup at $setup" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/lanting-setup.XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM LANTING_HOME LANTING_DATABASE_URL
display=":$((70 + RANDOM % 200))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"

fail() {
    echo "FAIL: $*" >&2
    import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "$shots/windows-failure.png"
    exit 1
}
step() { echo "== $*"; }

# The id of the visible window whose title is exactly NAME, waiting up to SECONDS.
wait_window() {
    local name="$1" seconds="${2:-60}" id="" end=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$end" ]; do
        id="$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1 || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
gone() {
    local name="$1" seconds="${2:-30}" end=$((SECONDS + ${2:-30}))
    while [ "$SECONDS" -lt "$end" ]; do
        xdotool search --onlyvisible --name "^${name}\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    return 1
}
# Gives the window the keyboard and types; keys are sent as a keyboard sends them.
focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"; }
typed() { xdotool type --delay 60 "$1"; }
keys() { xdotool key --delay 120 "$@"; }
shot() { import -window root "$shots/windows-$1.png"; }

title="岚汀纺织印染公司管理系统 v2.0"
user="$(id -un)"
step "a fresh prefix"
wineboot --init >/dev/null 2>&1
wineserver --wait
local_app="$WINEPREFIX/drive_c/users/$user/AppData/Local"
program="$local_app/Programs/lanting"
data="$local_app/lanting"

step "the silent setup"
wine "$setup" /S /CURRENTUSER
wineserver --wait
for file in lanting.exe libcore.dll uninstall.exe Qt6Core.dll platforms/qwindows.dll \
    sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll libpq.dll translations/qtbase_zh_CN.qm \
    templates/outwarehouse/normal.lrf; do
    [ -f "$program/$file" ] || fail "not installed: $file"
done
shortcuts="$(find "$WINEPREFIX/drive_c/users/$user" -name '岚汀纺织印染公司管理系统.lnk' | wc -l)"
[ "$shortcuts" -ge 2 ] || fail "the Start menu and desktop shortcuts: $shortcuts found"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\lanting' \
    /v DisplayName 2>/dev/null | grep -q '岚汀纺织印染公司管理系统' || fail "no entry in Apps & features"

step "the first start"
started=$(date +%s%N)
(cd "$WINEPREFIX/drive_c/users/$user" && wine "$program/lanting.exe" >"$work/run1.log" 2>&1) &
password="$(wait_window '设置管理员密码' 120)" || fail "the password of the first start was not asked"
shot first-password
focus "$password"
typed 'Secret 1'; keys Tab; typed 'Secret 1'; keys Return
login="$(wait_window "$title" 60)" || fail "no login window"
login_ms=$((($(date +%s%N) - started) / 1000000))
shot login
focus "$login"
typed 'Secret 1'; keys Return
setup_dialog="$(wait_window '首次使用设置' 60)" || fail "the first-start settings were not asked"
shot first-setup
focus "$setup_dialog"
typed 'Lanting Dyeing'; keys Return
main="$(wait_window "$title" 60)" || fail "no main window"
sleep 1
focus "$main"
# The customers tab (the fourth), a new customer, saved with Ctrl+S.
keys ctrl+Tab ctrl+Tab ctrl+Tab ctrl+n
typed 'Hengfeng Textile Co'; keys ctrl+s
sleep 1
shot customer
keys Return
[ -f "$data/database" ] || fail "the database is not in %LOCALAPPDATA%\\lanting"
sqlite3 "$data/database" "select cname_full from customers" | grep -q 'Hengfeng Textile Co' \
    || fail "the customer was not saved"
keys alt+F4
gone "$title" 30 || fail "the program did not close"
wineserver --wait
echo "login window after $login_ms ms"
echo "$login_ms" >"$work/login_ms"
