#!/usr/bin/env bash
# The Debian package as a player gets it: what it holds, what lintian says of it, and the game run
# from where the package puts it.
#   tests/package/package_test.sh build-package/brindlemoor_VERSION_ARCH.deb
# Lists the contents, unpacks the package into a throw-away root with dpkg -x and plays the golden
# replays and the shipped demos with the installed replay tool (the package's own tests,
# debian/tests), which must find the installed artwork from its own location; reads the compiler's
# flags back from the -dbgsym package beside it; where Xvfb is installed, the installed game opens
# its window and ends on Escape. A package for another architecture (arm64) has its programs run
# under qemu-user, and its window is not tried. (lintian has checked the packages as they were
# built: packaging/debian-build.sh.)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"

fail() { echo "package test: $*" >&2; exit 1; }

[ $# -eq 1 ] || fail "usage: package_test.sh PACKAGE.deb"
deb="$1"
[ -f "$deb" ] || fail "no package at $deb"
for tool in dpkg-deb desktop-file-validate appstreamcli file objcopy strings; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (./setup.sh deps installs it)"
done
# The application id, named once among the packaging's placeholders.
app_id="$(sed -n 's/^set(BRINDLEMOOR_APP_ID \(.*\))$/\1/p' "$source_dir/packaging/identity.cmake")"
[ -n "$app_id" ] || fail "no BRINDLEMOOR_APP_ID in packaging/identity.cmake"
arch="$(dpkg-deb --field "$deb" Architecture)"
run=()
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    case "$arch" in
        arm64) run=(qemu-aarch64) ;;
        *) fail "cannot run a package for $arch here" ;;
    esac
    command -v "${run[0]}" >/dev/null || fail "${run[0]} is not installed (./setup.sh deps installs qemu-user)"
fi

root="$(mktemp -d /tmp/brindlemoor-package-XXXXXX)"
trap 'rm -rf "$root"' EXIT

echo "== contents of $(basename "$deb")"
dpkg-deb --contents "$deb" | tee "$root/contents" | awk '{print $6}'
contents="$(awk '{print $6}' "$root/contents")"

# What a player who installs the game relies on.
expected=(
    ./usr/games/brindlemoor
    ./usr/games/brindlemoor-replay
    ./usr/games/brindlemoor-demo
    ./usr/share/brindlemoor/BITMAPS/deathstr.bmp
    ./usr/share/brindlemoor/BITMAPS/chrome_m.bmp
    ./usr/share/brindlemoor/FONTS/Lucb21.fnt
    ./usr/share/brindlemoor/FONTS/font-licence.txt
    ./usr/share/brindlemoor/SOUNDS/engine.wav
    ./usr/share/brindlemoor/SOUNDS/end.wav
    ./usr/share/brindlemoor/ICONS/brindlemoor.bmp
    ./usr/share/man/man6/brindlemoor.6.gz
    ./usr/share/man/man6/brindlemoor-replay.6.gz
    ./usr/share/man/man6/brindlemoor-demo.6.gz
    ./usr/share/doc/brindlemoor/copyright
    ./usr/share/doc/brindlemoor/changelog.gz
    ./usr/share/doc/brindlemoor/README.gz
    ./usr/share/doc/brindlemoor/screenshots/guardian-hit.png
    ./usr/share/applications/$app_id.desktop
    ./usr/share/metainfo/$app_id.metainfo.xml
)
for demo in "$source_dir"/demos/*.demo; do expected+=("./usr/share/brindlemoor/demos/$(basename "$demo")"); done
for size in 16 24 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/brindlemoor.png"); done
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
! grep -q 'stamp$' <<<"$contents" || fail "the package holds the build's artwork stamp"
! grep -q 'README\.md$' <<<"$contents" || fail "the package holds the developer README"

echo "== control fields"
dpkg-deb --field "$deb" Package Version Architecture Section Depends
depends="$(dpkg-deb --field "$deb" Depends)"
grep -q 'libsdl2-2\.0-0' <<<"$depends" || fail "Depends does not name the SDL2 runtime library: $depends"
! grep -q -- '-dev' <<<"$depends" || fail "Depends names a development package: $depends"

echo "== installed into a throw-away root"
dpkg -x "$deb" "$root/install"
share="$root/install/usr/share"

echo "== the menu entry, the icons and the metainfo"
desktop="$share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
grep -qx 'Exec=brindlemoor' "$desktop" || fail "the menu entry does not start brindlemoor"
grep -qx 'Icon=brindlemoor' "$desktop" || fail "the menu entry does not name the brindlemoor icon"
grep -qx 'StartupWMClass=[A-Za-z]\+' "$desktop" || fail "the menu entry names no window class"
for size in 16 24 32 48 64 128 256; do
    file -b "$share/icons/hicolor/${size}x${size}/apps/brindlemoor.png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" \
        || fail "the ${size}x${size} icon is not a $size x $size PNG with transparency"
done
file -b "$share/doc/brindlemoor/screenshots/guardian-hit.png" | grep -q 'PNG image data, 640 x 480' \
    || fail "the screenshot is not a 640 x 480 PNG"
metainfo="$share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects the metainfo"
grep -qx '  <project_license>MIT</project_license>' "$metainfo" || fail "the metainfo's licence is not MIT"
grep -q '^License: Expat$' "$share/doc/brindlemoor/copyright" || fail "the copyright file grants no MIT (Expat) licence"

echo "== the history: every version in NEWS, newest first, in the changelog and the metainfo"
version="$(dpkg-deb --field "$deb" Version)"
news_versions="$(sed -n 's/^Brindlemoor \([0-9.]*\) (\([0-9-]*\))$/\1 \2/p' "$source_dir/NEWS")"
[ "$(head -n 1 <<<"$news_versions" | cut -d' ' -f1)" = "$version" ] || fail "NEWS does not begin with version $version"
[ "$(zcat "$share/doc/brindlemoor/changelog.gz" | sed -n 's/^brindlemoor (\(.*\)) unstable.*/\1/p')" = "$(cut -d' ' -f1 <<<"$news_versions")" ] \
    || fail "the changelog's versions are not NEWS's"
[ "$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)">/\1 \2/p' "$metainfo")" = "$news_versions" ] \
    || fail "the metainfo's releases are not NEWS's versions and dates"
for binary in brindlemoor brindlemoor-replay brindlemoor-demo; do
    grep -qx "    <binary>$binary</binary>" "$metainfo" || fail "the metainfo does not provide $binary"
done
zcat "$share/doc/brindlemoor/README.gz" | grep -q 'F12' || fail "the player's README does not list the keys"

echo "== the programs' versions"
replay="$root/install/usr/games/brindlemoor-replay"
for program in brindlemoor-replay brindlemoor-demo; do
    said="$("${run[@]}" "$root/install/usr/games/$program" --version)"
    [ "$said" = "$program $version" ] || fail "$program --version says '$said', the package is $version"
done

# From the source tree's top (where the golden replays are) and without BRINDLEMOOR_ROOT, the only
# artwork is the installed one.
(cd "$source_dir" && env -u BRINDLEMOOR_ROOT debian/tests/golden-traces "${run[@]}" "$replay") \
    || fail "the installed replay tool did not give the golden traces"
env -u BRINDLEMOOR_ROOT BRINDLEMOOR_DEMOS="$share/brindlemoor/demos" "$source_dir/debian/tests/demos" "${run[@]}" "$replay" \
    || fail "the installed replay tool did not reach the outcomes the shipped demos recorded"
mkdir "$root/play"
cp "$source_dir/tests/golden/full_game.script" "$root/play/"

# The compiler's own record of its options, in the debugging symbols: dpkg-buildflags' hardened
# flags, and the game's -ffp-contract=off not undone by any of them.
dbgsym="$(dirname "$deb")/brindlemoor-dbgsym_${version}_${arch}.deb"
[ -f "$dbgsym" ] || fail "no -dbgsym package beside $(basename "$deb")"
dpkg -x "$dbgsym" "$root/dbgsym"
producer=""
for debug_file in "$root"/dbgsym/usr/lib/debug/.dwz/*/*.debug "$root"/dbgsym/usr/lib/debug/.build-id/*/*.debug; do
    [ -f "$debug_file" ] || continue
    objcopy --decompress-debug-sections "$debug_file" "$root/debug"
    producer="$(strings -a "$root/debug" | grep -m 1 '^GNU C++' || true)"
    [ -n "$producer" ] && break
done
[ -n "$producer" ] || fail "$(basename "$dbgsym") names no compiler's options"
for flag in -O2 -g -fstack-protector-strong -ffp-contract=off; do
    grep -q -- " $flag\b" <<<"$producer" || fail "the programs were not compiled with $flag: $producer"
done
! grep -q -- '-ffast-math\|-ffp-contract=fast\|-ffp-contract=on' <<<"$producer" || fail "a flag undoes -ffp-contract=off: $producer"
echo "compiled with dpkg-buildflags' flags and -ffp-contract=off (read back from $(basename "$dbgsym"))"

# The installed game itself, started as from a terminal, on a private X server where one is
# installed: its window must open (so it found the installed artwork) and Escape must end it with 0.
if [ ${#run[@]} -gt 0 ]; then
    echo "a package for $arch: the installed game's window is not tried here"
elif command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$root/display" 2>"$root/xvfb.err" &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$root"' EXIT
    for _ in $(seq 100); do [ -s "$root/display" ] && break; sleep 0.1; done
    [ -s "$root/display" ] || fail "the X server did not start"
    export DISPLAY=":$(head -n 1 "$root/display")"
    for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    (cd "$root/play" && env -u BRINDLEMOOR_ROOT SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
        "$root/install/usr/games/brindlemoor" >"$root/game.out" 2>"$root/game.err") &
    game_pid=$!
    window=""
    for _ in $(seq 150); do
        kill -0 "$game_pid" 2>/dev/null || break
        window=$(xdotool search --onlyvisible --name '^Brindlemoor( - .*)?$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { kill "$game_pid" 2>/dev/null; cat "$root/game.err"; fail "the installed game opened no window"; }
    # The window found first can be one the window library replaces while it sets itself up: look
    # for it again before each key.
    press() {
        sleep 0.5
        window=$(xdotool search --onlyvisible --name '^Brindlemoor( - .*)?$' 2>/dev/null | tail -n 1 || true)
        [ -n "$window" ] && xdotool key --window "$window" "$1" 2>/dev/null || true
    }
    # On a busy machine a key can reach the window before the game listens: Space and Escape again
    # until the game has ended (Space in flight only fires), for 15 s at most.
    for _ in $(seq 10); do
        press space
        press Escape
        for _ in $(seq 5); do kill -0 "$game_pid" 2>/dev/null || break 2; sleep 0.1; done
    done
    kill -0 "$game_pid" 2>/dev/null && { kill "$game_pid"; fail "the installed game did not end on Escape"; }
    wait "$game_pid" || fail "the installed game ended with exit code $?: $(cat "$root/game.err")"
    echo "the installed game opened its window from the installed artwork and ended on Escape"
else
    echo "no Xvfb or xdotool: the installed game's window is not tried"
fi

# A run that cannot find its artwork must say so, not start half-drawn.
mv "$root/install/usr/share/brindlemoor" "$root/moved"
set +e
(cd "$root/play" && env -u BRINDLEMOOR_ROOT "${run[@]}" "$replay" full_game.script >/dev/null 2>"$root/error")
code=$?
set -e
[ $code -eq 1 ] && grep -q "Couldn't find file" "$root/error" \
    || fail "without its artwork the installed game exited $code: $(cat "$root/error")"
echo "package test passed"
