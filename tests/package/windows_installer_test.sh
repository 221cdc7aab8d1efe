#!/usr/bin/env bash
# The installer under Wine, in a Wine prefix of its own made afresh, as a player (or a system
# administrator, silently) uses it:
#   1. setup.exe /S installs the game under Program Files with its uninstaller, a Start-menu entry
#      and an entry in the system's list of installed programs (name, version, publisher, icon, the
#      uninstaller's commands);
#      and the .demo file type;
#   2. the installed game starts from its folder (the title picture appears), Space starts the
#      flight and Escape ends it with exit code 0; a demo opened as Explorer opens it (its file
#      type), and one dropped on the demo program, play in the game's window and end in a box that
#      gives the outcome; the demo program double-clicked explains itself in a box (skipped,
#      saying so, without Xvfb or xdotool);
#   3. uninstall.exe /S removes all of it: no file or folder of the prefix's drive is left that
#      was not there before, and no registry entry;
#   4. setup.exe /S /CURRENTUSER into a folder whose parents do not exist yet installs for the
#      player alone (their registry, their Start menu), takes no file type another program owns,
#      and its uninstaller removes the folders it made, and nothing else.
#   windows_installer_test.sh SETUP_EXE VERSION SHELL_OPEN_EXE
# SHELL_OPEN_EXE is the Windows tests' windows_shell_open.exe. With BRINDLEMOOR_INSTALLER_SHOTS=DIR
# the installer is also walked through page by page as a player would, a screenshot of each page
# kept in DIR.
set -u
source "$(dirname "$0")/../support/x_server.sh"
source "$(dirname "$0")/../support/wine_prefix.sh"

setup=$(realpath "$1")
version=$2
shell_open=$(realpath "$3")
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
    wineserver -w 2>/dev/null
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindlemoor'
# A value of a registry key ("" for the default one), or "" when there is none.
value() {
    if [ -z "$2" ]; then
        "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | awk '$1 == "(Default)" { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
    else
        "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
    fi
}
entry() { value "$key" "$1"; }
# Opens FILE [PARAMETERS] as Explorer does; the box its program shows must say SAYS, and the
# program end with EXIT.
shell_open() {
    local what=$1 says=$2 code=$3
    shift 3
    (cd "$work" && timeout 200 "$wine" "$shell_open" "Brindlemoor demo" "$@" >"$work/open.out" 2>/dev/null)
    tr -d '\r' <"$work/open.out" >"$work/open.txt"
    grep -qF "$says" "$work/open.txt" || fail "$what: the box did not say \"$says\": $(cat "$work/open.txt")"
    grep -qx "exit: $code" "$work/open.txt" || fail "$what: not exit code $code: $(cat "$work/open.txt")"
    echo "$what: the box said \"$says\", exit code $code"
}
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
wineboot -i >/dev/null 2>&1 && wineserver -w && own_user_folders "$WINEPREFIX" || fail "cannot make a Wine prefix"
drive_contents >"$work/before"

# 1. Install, silently.
"$wine" "$setup" /S >"$work/setup.out" 2>&1
status=$?
wineserver -w
[ "$status" = 0 ] || fail "setup.exe /S ended with exit code $status"
installed="$WINEPREFIX/drive_c/Program Files/Brindlemoor"
for file in brindlemoor.exe uninstall.exe tools/brindlemoor-replay.exe README.txt FONT-LICENCE.txt \
    BITMAPS/deathstr.bmp FONTS/Lucb21.fnt demos/crash_retry.demo; do
    [ -f "$installed/$file" ] || fail "setup.exe did not install $file into C:\\Program Files\\Brindlemoor"
done
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brindlemoor.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry Brindlemoor"
[ "$(entry DisplayName)" = "Brindlemoor" ] || fail "the list of installed programs has no Brindlemoor"
[ "$(entry DisplayVersion)" = "$version" ] || fail "the installed programs' list gives version '$(entry DisplayVersion)', not $version"
[ -n "$(entry Publisher)" ] || fail "the installed programs' list names no publisher"
[ "$(entry DisplayIcon)" = 'C:\Program Files\Brindlemoor\brindlemoor.exe,0' ] || fail "the entry's icon is '$(entry DisplayIcon)'"
[ "$(entry QuietUninstallString)" = '"C:\Program Files\Brindlemoor\uninstall.exe" /ALLUSERS /S' ] ||
    fail "the entry's silent uninstall is '$(entry QuietUninstallString)'"
classes='HKLM\Software\Classes'
[ "$(value "$classes\.demo" "")" = Brindlemoor.Demo ] || fail ".demo is not Brindlemoor's file type"
[ "$(value "$classes\Brindlemoor.Demo\shell\open\command" "")" = '"C:\Program Files\Brindlemoor\tools\brindlemoor-demo.exe" "%1"' ] ||
    fail "a .demo opens with '$(value "$classes\Brindlemoor.Demo\shell\open\command" "")'"
echo "installed into C:\\Program Files\\Brindlemoor with a Start-menu entry, the .demo file type and an entry in the installed programs' list"

# 2. The installed game.
if [ "$have_x" = 1 ]; then
    (cd "$installed" && exec "$wine" "$installed/brindlemoor.exe" >"$work/game.out" 2>"$work/game.err") &
    game_pid=$!
    window=$(find_window Brindlemoor)
    [ -n "$window" ] || fail "the installed game showed no window: $(tr -d '\r' <"$work/game.err" | head -n 3)"
    space_then_escape "$window" "the installed game"
    echo "the installed game started, Space began the flight and Escape ended it with exit code 0"
    wineserver -w
    shell_open "a .demo opened" "demo: same outcome as recorded" 0 'C:\Program Files\Brindlemoor\demos\crash_retry.demo'
    shell_open "a .demo dropped on the demo program" "demo: same outcome as recorded" 0 \
        'C:\Program Files\Brindlemoor\tools\brindlemoor-demo.exe' 'C:\Program Files\Brindlemoor\demos\mip_flight.demo'
    shell_open "the demo program double-clicked" "To watch one, drop the .demo" 2 'C:\Program Files\Brindlemoor\tools\brindlemoor-demo.exe'
    wineserver -w
else
    echo "SKIPPED: the installed game's window, the file type and the demo program's boxes: Xvfb or xdotool is not installed"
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
[ -z "$(value "$classes\.demo" "")" ] && [ -z "$(value "$classes\Brindlemoor.Demo" "")" ] ||
    fail "the .demo file type is still there"
echo "uninstalled: no file, folder or entry of the game left"

# 4. Only for the player, into a folder under two that do not exist, beside another program's
# .demo file type.
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindlemoor'
user_classes='HKCU\Software\Classes'
"$wine" reg add "$user_classes\.demo" /ve /d Other.Demo /f >/dev/null 2>&1
drive_contents >"$work/before"
"$wine" "$setup" /S /CURRENTUSER '/D=C:\Games\Flying\Brindlemoor' >"$work/setup.out" 2>&1
status=$?
wineserver -w
[ "$status" = 0 ] || fail "setup.exe /S /CURRENTUSER ended with exit code $status"
[ -f "$WINEPREFIX/drive_c/Games/Flying/Brindlemoor/brindlemoor.exe" ] || fail "setup.exe /CURRENTUSER did not install into C:\\Games\\Flying\\Brindlemoor"
[ -z "$(entry DisplayName)" ] || fail "an install for the player alone is in the machine's list of installed programs"
[ "$(value "$user_key" DisplayName)" = Brindlemoor ] || fail "the player's list of installed programs has no Brindlemoor"
[ "$(value "$user_key" MadeFolder)" = 'C:\Games' ] || fail "the installer noted '$(value "$user_key" MadeFolder)' as the folder it made"
[ "$(value "$user_classes\.demo" "")" = Other.Demo ] || fail "the installer took the .demo file type from its owner"
"$wine" reg query "$user_classes\.demo\OpenWithProgids" /v Brindlemoor.Demo >/dev/null 2>&1 ||
    fail "Brindlemoor is not among the programs a .demo opens with"
find "$WINEPREFIX/drive_c/users" -name Brindlemoor.lnk | grep -q . || fail "no Start-menu entry in the player's own menu"
"$wine" 'C:\Games\Flying\Brindlemoor\uninstall.exe' /CURRENTUSER /S >"$work/uninstall.out" 2>&1
status=$?
wineserver -w
[ "$status" = 0 ] || fail "the player's uninstall.exe /S ended with exit code $status"
drive_contents >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[ -z "$left" ] || fail "the player's uninstaller left behind: $(echo "$left" | head -n 5 | tr '\n' ' ')"
[ -z "$(value "$user_key" DisplayName)" ] || fail "the player's list of installed programs still names Brindlemoor"
[ "$(value "$user_classes\.demo" "")" = Other.Demo ] || fail "the uninstaller took the .demo file type from its owner"
! "$wine" reg query "$user_classes\Brindlemoor.Demo" >/dev/null 2>&1 || fail "Brindlemoor's file type is still there"
echo "installed for the player alone into C:\\Games\\Flying\\Brindlemoor, and uninstalled with the folders it made"

# 5. The pages, as a player clicks through them (asked for: the screenshots are to be looked at).
if [ -n "${BRINDLEMOOR_INSTALLER_SHOTS:-}" ] && [ "$have_x" = 1 ]; then
    mkdir -p "$BRINDLEMOOR_INSTALLER_SHOTS"
    "$wine" "$setup" >"$work/setup.out" 2>&1 &
    setup_pid=$!
    window=$(find_window "Brindlemoor $version Setup")
    [ -n "$window" ] || fail "the installer showed no window"
    shot() { sleep 2; import -window root "$BRINDLEMOOR_INSTALLER_SHOTS/$1.png"; }
    shot 1-welcome
    xdotool key --window "$window" Return; shot 2-licence
    xdotool key --window "$window" Return; shot 3-who
    xdotool key --window "$window" alt+m; shot 3-who-only-me
    xdotool key --window "$window" Return; shot 4-folder
    xdotool key --window "$window" Return; sleep 5; shot 5-finish
    xdotool key --window "$window" Return
    wait "$setup_pid"
    echo "the installer's pages are in $BRINDLEMOOR_INSTALLER_SHOTS"
fi
echo "PASSED: the installer under Wine"
