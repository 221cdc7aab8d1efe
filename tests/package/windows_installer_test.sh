#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own made afresh, as a player (or a system
# administrator, silently) uses it:
#   1. setup.exe /S installs the game under Program Files with its uninstaller, a Start-menu entry
#      and an entry in the system's list of installed programs (name, version, publisher, icon, the
#      uninstaller's commands);
#   2. the installed game starts from its folder (the title picture appears), Space starts the
#      flight and Escape ends it with exit code 0 (skipped, saying so, without Xvfb or xdotool);
#   3. uninstall.exe /S removes all of it: no file or folder of the prefix's drive is left that
#      was not there before, and no registry entry.
#   windows_installer_test.sh SETUP_EXE VERSION
set -u
source "$(dirname "$0")/../support/x_server.sh"

setup=$(realpath "$1")
version=$2
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }
[ -f "$setup" ] || { echo "FAILED: no installer $1"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
unset BRINDLEMOOR_ROOT
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindlemoor'
# A value of the uninstall entry, or "" when there is none.
entry() { "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'; }
# Every file and folder of the prefix's drive but the temporary files and Wine's own.
drive_contents() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
}

# The X server first: the prefix's desktop is made with it.
have_x=0
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
    have_x=1
    start_x_server "$work"
fi
wineboot -i >/dev/null 2>&1 && wineserver -w || fail "cannot make a Wine prefix"
drive_contents >"$work/before"

# 1. Install, silently.
"$wine" "$setup" /S >"$work/setup.out" 2>&1
status=$?
wineserver -w
[ "$status" = 0 ] || fail "setup.exe /S ended with exit code $status"
installed="$WINEPREFIX/drive_c/Program Files/Brindlemoor"
for file in brindlemoor.exe uninstall.exe tools/brindlemoor-replay.exe README.txt FONT-LICENCE.txt \
    BITMAPS/deathstr.bmp FONTS/Lucb21.fnt; do
    [ -f "$installed/$file" ] || fail "setup.exe did not install $file into C:\\Program Files\\Brindlemoor"
done
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brindlemoor.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry Brindlemoor"
[ "$(entry DisplayName)" = "Brindlemoor" ] || fail "the list of installed programs has no Brindlemoor"
[ "$(entry DisplayVersion)" = "$version" ] || fail "the installed programs' list gives version '$(entry DisplayVersion)', not $version"
[ -n "$(entry Publisher)" ] || fail "the installed programs' list names no publisher"
[ "$(entry DisplayIcon)" = 'C:\Program Files\Brindlemoor\brindlemoor.exe,0' ] || fail "the entry's icon is '$(entry DisplayIcon)'"
[ "$(entry QuietUninstallString)" = '"C:\Program Files\Brindlemoor\uninstall.exe" /S' ] ||
    fail "the entry's silent uninstall is '$(entry QuietUninstallString)'"
echo "installed into C:\\Program Files\\Brindlemoor with a Start-menu entry and an entry in the installed programs' list"

# 2. The installed game.
if [ "$have_x" = 1 ]; then
    (cd "$installed" && exec "$wine" "$installed/brindlemoor.exe" >"$work/game.out" 2>"$work/game.err") &
    game_pid=$!
    window=$(find_window Brindlemoor)
    [ -n "$window" ] || fail "the installed game showed no window: $(tr -d '\r' <"$work/game.err" | head -n 3)"
    space_then_escape "$window" "the installed game"
    echo "the installed game started, Space began the flight and Escape ended it with exit code 0"
    wineserver -w
else
    echo "SKIPPED: the installed game's window: Xvfb or xdotool is not installed"
fi

# 3. Uninstall, silently; the uninstaller runs from a copy of itself, so wait for every program.
"$wine" "$installed/uninstall.exe" /S >"$work/uninstall.out" 2>&1
status=$?
wineserver -w
[ "$status" = 0 ] || fail "uninstall.exe /S ended with exit code $status"
drive_contents >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[ -z "$left" ] || fail "the uninstaller left behind: $(echo "$left" | head -n 5 | tr '\n' ' ')"
[ -z "$(entry DisplayName)" ] || fail "the installed programs' list still names Brindlemoor"
echo "uninstalled: no file, folder or entry of the game left"
echo "PASSED: the installer under Wine"
