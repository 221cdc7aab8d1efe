#!/usr/bin/env bash
# The package's own tests (debian/tests) on the built packages, as Debian's CI runs them:
#   tests/package/autopkgtest.sh build-package/brindlemoor_VERSION_ARCH.changes
# As root, autopkgtest installs the packages on this machine (its null virtualisation) and runs
# the tests there; then the package is purged, and nothing it installed may be left: not a file,
# not a folder, not dpkg's record of it. A machine where brindlemoor is already installed keeps it
# untouched (the tests are then run as below instead). Without root, or without autopkgtest, the
# same tests run on the packages unpacked into a throw-away root.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "autopkgtest: $*" >&2; exit 1; }
[ $# -eq 1 ] || fail "usage: tests/package/autopkgtest.sh PACKAGE.changes"
changes=$(realpath "$1")
[ -f "$changes" ] || fail "no $1"
folder=$(dirname "$changes")
deb=$(ls "$folder"/brindlemoor_*_"$(dpkg --print-architecture)".deb)

work="$(mktemp -d /tmp/brindlemoor-autopkgtest-XXXXXX)"
trap 'rm -rf "$work"' EXIT

installed_before=$(dpkg-query -W -f='${db:Status-Status}' brindlemoor 2>/dev/null || true)
if [ "$(id -u)" != 0 ] || ! command -v autopkgtest >/dev/null || [ "$installed_before" = installed ]; then
    why="not root"
    [ "$(id -u)" != 0 ] || why="no autopkgtest"
    [ "$installed_before" != installed ] || why="brindlemoor is installed here already"
    echo "== debian/tests on the package unpacked into a throw-away root ($why)"
    dpkg -x "$deb" "$work/root"
    (cd "$source_dir" && debian/tests/golden-traces "$work/root/usr/games/brindlemoor-replay") || fail "golden-traces failed"
    BRINDLEMOOR_DEMOS="$work/root/usr/share/brindlemoor/demos" "$source_dir/debian/tests/demos" \
        "$work/root/usr/games/brindlemoor-replay" || fail "demos failed"
    echo "PASSED: debian/tests on the unpacked package"
    exit 0
fi

echo "== autopkgtest $(basename "$changes") -- null"
status=0
autopkgtest --output-dir "$work/results" "$changes" -- null || status=$?
[ -f "$work/results/summary" ] && cat "$work/results/summary"
# What the package put on the machine, before it is purged.
dpkg-query -L brindlemoor >"$work/files" 2>/dev/null || true
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=600 brindlemoor >/dev/null 2>&1 ||
    dpkg --purge brindlemoor >/dev/null
[ "$status" = 0 ] || fail "the package's tests failed (exit code $status)"
[ -s "$work/files" ] || fail "the package was not installed by autopkgtest"

echo "== purged: nothing of the package left"
[ -z "$(dpkg-query -W -f='${db:Status-Status}' brindlemoor 2>/dev/null | grep -v '^not-installed$' || true)" ] ||
    fail "dpkg still knows of brindlemoor: $(dpkg-query -W -f='${db:Status-Abbrev}' brindlemoor)"
# Every file must be gone, and every folder of the game's own; folders the system shares (usr/share/
# icons/hicolor/16x16/apps and the like) stay.
left=()
while IFS= read -r path; do
    if [ -L "$path" ] || [ -f "$path" ]; then
        left+=("$path")
    elif [ -d "$path" ] && [[ "$path" == *brindlemoor* ]]; then
        left+=("$path")
    fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "the purge left ${#left[@]} paths, such as ${left[0]}"
echo "PASSED: autopkgtest on the installed package, and the purge left nothing"
