#!/usr/bin/env bash
# The same sources give the same Windows zip and installer, and the same site folder, byte for
# byte, wherever and however they are built: a second build of the same sources, copied to another
# and longer path and built there under the other umask (002 where the first had 022, and the
# other way round), must give the same bytes as the build tree named. Only the time of the last
# commit, SOURCE_DATE_EPOCH, may show in them.
#   reproducible_test.sh windows BUILD_TREE   the zip and the installer of a Windows build tree
#   reproducible_test.sh site BUILD_TREE      the site folder of a web build tree
# The second build is configured as the first (its toolchain, its native artwork) and builds only
# what it compares; for Windows it asks for the installer alone, which must bring the zip it is
# made from with it. KEEP=1 keeps the second build (its folder is named on failure).
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "reproducible test: $*" >&2; exit 1; }
[ $# -eq 2 ] || fail "usage: reproducible_test.sh windows|site BUILD_TREE"
kind=$1
tree=$(realpath "$2")
[ -f "$tree/CMakeCache.txt" ] || fail "no build tree $2 (make windows or make web first)"
: "${SOURCE_DATE_EPOCH:?the packages take their time stamp from SOURCE_DATE_EPOCH (the Makefile sets it)}"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
artwork=$(cached BRINDLEMOOR_NATIVE_ARTWORK)

saved="$(mktemp -d /tmp/brindlemoor-reproducible-XXXXXX)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$saved"' EXIT
copy="$saved/a-second-build-somewhere-else/brindlemoor"
mkdir -p "$copy"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null -T - -cf -) | tar -xf - -C "$copy"
else
    (cd "$source_dir" && tar --exclude='./build' --exclude='./build-*' -cf - .) | tar -xf - -C "$copy"
fi
other_umask=0002
[ "$(umask)" = 0002 ] && other_umask=0022
second="$copy/build-second"

# The site folder as one archive of its files in name order: names, permissions and bytes.
site_archive() { (cd "$1" && tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cf "$2" .); }

case "$kind" in
    windows)
        zip=brindlemoor-$version-windows-x86_64.zip setup=brindlemoor-$version-setup.exe
        [ -f "$tree/$zip" ] || fail "no $zip in $2 (make windows first)"
        (umask "$other_umask" && cd "$copy" &&
            cmake -S . -B "$second" -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
                -DBRINDLEMOOR_NATIVE_ARTWORK="$artwork" -DBUILD_TESTING=OFF >"$saved/build.log" 2>&1 &&
            if [ -f "$tree/$setup" ]; then cmake --build "$second" -j "${JOBS:-2}" --target windows-installer; fi >>"$saved/build.log" 2>&1 &&
            cmake --build "$second" -j "${JOBS:-2}" --target windows-zip >>"$saved/build.log" 2>&1) ||
            { tail -n 20 "$saved/build.log"; fail "the second Windows build failed"; }
        compared=("$zip")
        [ -f "$tree/$setup" ] && compared+=("$setup")
        for file in "${compared[@]}"; do
            cmp "$tree/$file" "$second/$file" || fail "$file differs when built at another path under umask $other_umask (${KEEP:+kept in $second})"
        done
        echo "reproducible: ${compared[*]} are the same bytes when built at another path under umask $other_umask"
        ;;
    site)
        [ -f "$tree/site/index.html" ] || fail "no site folder in $2/site (make web first)"
        (umask "$other_umask" && cd "$copy" &&
            NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B "$second" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
                -DCMAKE_CROSSCOMPILING_EMULATOR="$(cached CMAKE_CROSSCOMPILING_EMULATOR)" \
                -DBRINDLEMOOR_NATIVE_ARTWORK="$artwork" >"$saved/build.log" 2>&1 &&
            NODE_PATH=/usr/share/nodejs cmake --build "$second" -j "${JOBS:-2}" --target page >>"$saved/build.log" 2>&1) ||
            { tail -n 20 "$saved/build.log"; fail "the second web build failed"; }
        site_archive "$tree/site" "$saved/first.tar"
        site_archive "$second/site" "$saved/second.tar"
        if ! cmp -s "$saved/first.tar" "$saved/second.tar"; then
            ls -ld "$tree/site" "$second/site" >&2
            (cd "$tree/site" && ls -l) >&2
            (cd "$second/site" && ls -l) >&2
            diff -rq "$tree/site" "$second/site" >&2 || true
            fail "the site folder differs when built at another path under umask $other_umask"
        fi
        echo "reproducible: the site folder is the same bytes when built at another path under umask $other_umask ($(ls "$tree/site" | wc -l) files)"
        ;;
    *) fail "usage: reproducible_test.sh windows|site BUILD_TREE" ;;
esac
