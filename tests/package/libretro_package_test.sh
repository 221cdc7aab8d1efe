#!/usr/bin/env bash
# The libretro core's package, unpacked into a throw-away root: the core and its .libretro
# description where Debian's front ends find cores (/usr/lib/TRIPLET/libretro/), the info file
# beside RetroArch's (/usr/share/libretro/info/), the core depending on nothing but the C and C++
# runtimes and showing nothing but the libretro API;
# and, given the core's tests built for this machine, every golden script played through the
# packaged core.
#   libretro_package_test.sh libretro-brindlemoor_VERSION_ARCH.deb [LIBRETRO_CORE_TESTS]
set -u
deb=$(realpath "$1")
tests=${2:+$(realpath "$2")}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

dpkg -x "$deb" "$root" || fail "$deb cannot be unpacked"
arch=$(dpkg-deb -f "$deb" Architecture)
triplet=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
core="$root/usr/lib/$triplet/libretro/brindlemoor_libretro.so"
for file in "$core" "$root/usr/lib/$triplet/libretro/brindlemoor.libretro" "$root/usr/share/libretro/info/brindlemoor_libretro.info"; do
    [ -f "$file" ] || fail "the package lacks ${file#"$root"}"
done
version=$(dpkg-deb -f "$deb" Version)
grep -qx "display_version = \"$version\"" "$root/usr/share/libretro/info/brindlemoor_libretro.info" ||
    fail "the info file does not give the package's version, $version"
grep -qx "Module=brindlemoor_libretro.so" "$root/usr/lib/$triplet/libretro/brindlemoor.libretro" ||
    fail "the .libretro description does not name the core"
# A core needs only the C and C++ runtimes: the front end shows its pictures, plays its sound and
# takes its screenshots.
extra=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -vx 'libc6\|libgcc-s1\|libstdc++6')
[ -z "$extra" ] || fail "the core's package depends on more than the C and C++ runtimes: $extra"
others=$(objdump -T "$core" | awk '$2 == "g" && $4 != "*UND*" {print $NF}' | grep -v '^retro_' | head -n 3)
[ -z "$others" ] || fail "the core shows more than the libretro API: $others"
if [ -n "$tests" ]; then
    BRINDLEMOOR_LIBRETRO_CORE="$core" "$tests" --gtest_brief=1 --gtest_filter='Scripts/*' ||
        fail "the packaged core does not play the golden scripts as the replay tool does"
fi
echo "PASSED: $(basename "$deb") holds the core, its .libretro description and its info file where front ends look"
