#!/usr/bin/env bash
# Builds the Debian packages from debian/ with dpkg-buildpackage, in a folder of their own:
#   packaging/debian-build.sh OUTDIR [ARCH] [JOBS]
# copies the source tree (the files git knows of, or every file but the build folders outside git)
# into OUTDIR/brindlemoor-VERSION and builds there, so that the results land in OUTDIR: for the
# build machine's own architecture the source package (.dsc and .tar.xz) and the binary packages
# (brindlemoor and brindlemoor-dbgsym, with their .changes); for another one (arm64) the binary
# packages cross-built with Debian's cross compiler (-a ARCH, the cross build profile). Then
# lintian (-EvIL +pedantic) checks the source package and every binary package: any error or
# warning fails the build.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
fail() { echo "debian-build: $*" >&2; exit 1; }
[ $# -ge 1 ] && [ $# -le 3 ] || fail "usage: packaging/debian-build.sh OUTDIR [ARCH] [JOBS]"
out=$1
build_arch=$(dpkg --print-architecture)
arch=${2:-$build_arch}
jobs=${3:-$(nproc)}
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
tree="$out/brindlemoor-$version"
mkdir "$tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null -T - -cf -) | tar -xf - -C "$tree"
else
    (cd "$source_dir" && tar --exclude='./build' --exclude='./build-*' --exclude='./.git' -cf - .) | tar -xf - -C "$tree"
fi

# The packages' time stamp is the changelog's (NEWS's release date), as on any Debian builder.
options=(-us -uc "-j$jobs")
if [ "$arch" = "$build_arch" ]; then
    (cd "$tree" && env -u SOURCE_DATE_EPOCH dpkg-buildpackage "${options[@]}")
else
    (cd "$tree" && env -u SOURCE_DATE_EPOCH dpkg-buildpackage "${options[@]}" -B "-a$arch" -Pcross)
fi
rm -rf "$tree"

changes=("$out"/brindlemoor_"${version}"_"$arch".changes)
[ -f "${changes[0]}" ] || fail "dpkg-buildpackage left no $(basename "${changes[0]}")"
echo "== lintian -EvIL +pedantic $(basename "${changes[0]}")"
status=0
lintian -EvIL +pedantic --fail-on error,warning --tag-display-limit 0 "${changes[0]}" >"$out/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$out/lintian.log" || echo "lintian: nothing to say (no error, warning, note or pedantic remark)"
[ "$status" = 0 ] || fail "lintian found errors or warnings (see above)"
ls "$out"/*.deb
