#!/usr/bin/env bash
# The unpacked Windows package holds what a player needs (the game beside its artwork, the replay
# tool in tools\ where a double-click does not find it first, the shipped demos in demos\, the
# libretro core and its info file in libretro\, the project's own font licence), and its programs
# ask Windows for none but its own DLLs (no runtime to install).
#   windows_package_check.sh UNPACKED_FOLDER VERSION
set -u
folder=$1
version=$2
objdump=x86_64-w64-mingw32-objdump
system_dlls="kernel32.dll msvcrt.dll user32.dll gdi32.dll winmm.dll ole32.dll shell32.dll windowscodecs.dll"
failures=0

for file in brindlemoor.exe tools/brindlemoor-replay.exe tools/brindlemoor-demo.exe README.txt LICENSE.txt \
    libretro/brindlemoor_libretro.dll libretro/brindlemoor_libretro.info \
    FONT-LICENCE.txt FONTS/Lucb21.fnt \
    BITMAPS/deathstr.bmp BITMAPS/retry.bmp BITMAPS/end.bmp BITMAPS/chrome.bmp BITMAPS/chrome_m.bmp \
    BITMAPS/falcon2Normal.bmp SOUNDS/engine.wav SOUNDS/end.wav \
    $(cd "$(dirname "$0")/../.." && ls demos/*.demo); do
    if [ ! -f "$folder/$file" ]; then
        echo "FAILED: the package lacks $file"
        failures=$((failures + 1))
    fi
done

for tool in brindlemoor-replay.exe brindlemoor-demo.exe; do
    if [ -e "$folder/$tool" ]; then
        echo "FAILED: $tool lies beside the game, not in tools"
        failures=$((failures + 1))
    fi
done
tr -d '\r' <"$folder/README.txt" 2>/dev/null | head -n 3 | grep -qx "Version $version" ||
    { echo "FAILED: README.txt does not give the version, $version, at the top"; failures=$((failures + 1)); }

# The font's licence as the project ships it everywhere, not a build machine's packaging file.
if ! tr -d '\r' <"$folder/FONT-LICENCE.txt" 2>/dev/null | diff -q - "$(dirname "$0")/../../packaging/font-licence.txt" >/dev/null; then
    echo "FAILED: FONT-LICENCE.txt is not packaging/font-licence.txt"
    failures=$((failures + 1))
fi

for program in brindlemoor.exe tools/brindlemoor-replay.exe tools/brindlemoor-demo.exe libretro/brindlemoor_libretro.dll; do
    [ -f "$folder/$program" ] || continue
    for dll in $("$objdump" -p "$folder/$program" | awk '/DLL Name:/ {print tolower($3)}'); do
        case " $system_dlls " in
            *" $dll "*) ;;
            *) echo "FAILED: $program needs $dll, which Windows does not bring"; failures=$((failures + 1)) ;;
        esac
    done
done

[ "$failures" = 0 ] || exit 1
echo "PASSED: the package holds the programs, the artwork, the demos, the libretro core, the README and the licences; only system DLLs needed"
