#!/usr/bin/env bash
# Debian's reprotest on the source package: a build as usual and a second one varying the build
# path, the time (a year on, through faketime), the umask, the locale, the time zone, the user and
# group, the host and domain names, the kernel's reported version, the environment, HOME, the
# PATH, the number of processors, the address-space layout and the order in which the file system
# lists a folder (disorderfs) must give the same .deb files, byte for byte; diffoscope shows what
# differs when they do not.
#   tests/package/reprotest.sh build-package/brindlemoor_VERSION.dsc
# The second user is brindlemoor-build, made here when missing (as root; without root the user and
# host variations are left out, saying so).
set -euo pipefail
fail() { echo "reprotest: $*" >&2; exit 1; }
[ $# -eq 1 ] || fail "usage: tests/package/reprotest.sh SOURCE.dsc"
dsc=$(realpath "$1")
[ -f "$dsc" ] || fail "no source package $1 (make package first)"
command -v reprotest >/dev/null || fail "reprotest is not installed (./setup.sh deps test installs it)"

variations=+environment,+build_path,+kernel,+aslr,+num_cpus,+time,+home,+locales,+exec_path,+timezone,+umask,+fileordering
if [ "$(id -u)" = 0 ]; then
    getent passwd brindlemoor-build >/dev/null ||
        useradd --system --user-group --no-create-home --home-dir /nonexistent brindlemoor-build
    variations+=,+user_group,+domain_host
    extra=(--vary=user_group.available+=brindlemoor-build:brindlemoor-build --vary=domain_host.use_sudo=1)
else
    echo "not root: the user, group and host name are not varied"
    extra=()
fi

work="$(mktemp -d /tmp/brindlemoor-reprotest-XXXXXX)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# reprotest 0.7.23 runs the second user's commands as "sudo -h localhost ...", which sudo 1.9.13
# refuses outside -l: the host is dropped on the way to the real sudo.
mkdir "$work/bin"
printf '#!/bin/sh\nif [ "$1" = -h ] && [ "$2" = localhost ]; then shift 2; fi\nexec /usr/bin/sudo "$@"\n' >"$work/bin/sudo"
chmod 755 "$work/bin/sudo"
cp "$dsc" "$(dirname "$dsc")"/brindlemoor_*.tar.* "$work"/
log="$(dirname "$dsc")/reprotest.log"
start=$(date +%s)
(cd "$work" && PATH="$work/bin:$PATH" reprotest --verbosity 1 --min-cpus 2 --variations="$variations" "${extra[@]}" \
    --store-dir "$work/results" "$(basename "$dsc")" '*.deb' -- null) >"$log" 2>&1 || {
    tail -n 60 "$log"
    fail "the two builds of $(basename "$dsc") differ, or one failed (the whole log: $log)"
}
grep -E '^[0-9a-f]{64}  ' "$log" || true
echo "reproducible: $(basename "$dsc") gives the same .deb files under every variation ($(( $(date +%s) - start )) s)"
