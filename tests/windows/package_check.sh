#!/usr/bin/env bash
# The unpacked Windows package holds what a player needs, and its programs ask Windows for none
# but its own DLLs (no runtime to install).
#   package_check.sh UNPACKED_FOLDER
set -u
folder=$1
objdump=x86_64-w64-mingw32-objdump
system_dlls="kernel32.dll msvcrt.dll user32.dll gdi32.dll winmm.dll"
failures=0

for file in brindlemoor.exe brindlemoor-replay.exe README.txt FONT-LICENCE.txt FONTS/Lucb21.fnt \
    BITMAPS/deathstr.bmp BITMAPS/retry.bmp BITMAPS/end.bmp BITMAPS/chrome.bmp BITMAPS/chrome_m.bmp \
    BITMAPS/falcon2Normal.bmp; do
    if [ ! -f "$folder/$file" ]; then
        echo "FAILED: the package lacks $file"
        failures=$((failures + 1))
    fi
done

for program in brindlemoor.exe brindlemoor-replay.exe; do
    [ -f "$folder/$program" ] || continue
    for dll in $("$objdump" -p "$folder/$program" | awk '/DLL Name:/ {print tolower($3)}'); do
        case " $system_dlls " in
            *" $dll "*) ;;
            *) echo "FAILED: $program needs $dll, which Windows does not bring"; failures=$((failures + 1)) ;;
        esac
    done
done

[ "$failures" = 0 ] || exit 1
echo "PASSED: the package holds both programs, the artwork, the README and the licence; only system DLLs needed"
