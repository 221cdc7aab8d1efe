#!/usr/bin/env bash
# The same sources give the same package, byte for byte: each is made a second time from its
# build tree, with every file it packs touched to another time first, and must be the same bytes
# (only the time of the last commit, SOURCE_DATE_EPOCH, may show in it).
#   reproducible_test.sh zip BUILD_TREE       the Windows zip in BUILD_TREE
#   reproducible_test.sh site BUILD_TREE      the page's site folder in BUILD_TREE (the web build)
set -euo pipefail
fail() { echo "reproducible test: $*" >&2; exit 1; }
[ $# -eq 2 ] || fail "usage: reproducible_test.sh zip|site BUILD_TREE"
kind=$1 tree=$2
[ -d "$tree" ] || fail "no build tree $tree"
[ "$kind" = site ] || : "${SOURCE_DATE_EPOCH:?the packages take their time stamp from SOURCE_DATE_EPOCH (the Makefile sets it)}"
saved="$(mktemp -d /tmp/brindlemoor-reproducible-XXXXXX)"
trap 'rm -rf "$saved"' EXIT

case "$kind" in
    zip)
        [ -f "$tree/CMakeCache.txt" ] || fail "no Windows build in $tree (make windows first)"
        # The zip is named with the project's version.
        version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$tree/CMakeCache.txt")
        first="$tree/brindlemoor-$version-windows-x86_64.zip"
        # Packed afresh, so that it carries this commit's time as the second one will.
        rm -f "$first"
        cmake --build "$tree" --target windows-zip >/dev/null || fail "packing the zip failed"
        cp "$first" "$saved/first.zip"
        sleep 1
        find "$tree/package" -exec touch -h {} +
        rm -f "$first"
        cmake --build "$tree" --target windows-zip >/dev/null || fail "packing the zip failed the second time"
        again="$first"
        ;;
    site)
        [ -f "$tree/site/index.html" ] || fail "no site folder in $tree/site (make web first)"
        # The whole folder as one archive of its files in name order; then the page linked and its
        # data packed again (the packager's own ids come from the data) and the folder written anew.
        (cd "$tree/site" && tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cf "$saved/first.site" .)
        rm -f "$tree/site/index.js" "$tree/site/index.wasm" "$tree/site/index.data"
        NODE_PATH=/usr/share/nodejs cmake --build "$tree" --target page >/dev/null || fail "building the page again failed"
        again="$saved/again.site"
        (cd "$tree/site" && tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cf "$again" .)
        ;;
    *) fail "usage: reproducible_test.sh zip|site BUILD_TREE" ;;
esac

if ! cmp -s "$saved/first.$kind" "$again"; then
    cmp "$saved/first.$kind" "$again" || true
    [ "$kind" = site ] && (mkdir -p "$saved/a" "$saved/b" && tar -xf "$saved/first.site" -C "$saved/a" &&
                           tar -xf "$again" -C "$saved/b" && diff -rq "$saved/a" "$saved/b")
    fail "$(basename "$again") differs when made again from the same sources"
fi
if [ "$kind" = site ]; then
    echo "reproducible: the site folder is the same bytes when made again ($(ls "$tree/site" | wc -l) files)"
else
    echo "reproducible: $(basename "$again") is the same bytes when made again ($(stat -c %s "$again") bytes)"
fi
