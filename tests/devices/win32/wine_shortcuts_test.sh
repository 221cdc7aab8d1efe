#!/usr/bin/env bash
# The Win32 window gives the accessibility shortcuts back on the Escape way out: the probe
# (shortcuts_way_out_probe.cpp) under Wine on a private X server.
#   wine_shortcuts_test.sh PROBE_EXE
# Needs WINEPREFIX set to a prefix that is already made. Exit code 77 (skipped) only when the X
# server is not installed.
set -u
source "$(dirname "$0")/../../support/x_server.sh"
source "$(dirname "$0")/../../support/wine_prefix.sh"

probe=$(realpath "$1")
require_tools Xvfb xdotool
wine=$(command -v wine64 || command -v wine) || { echo "FAILED: wine is not installed"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    stop_x_server
    remove_private_wine_prefix
    rm -rf "$work"
}
trap cleanup EXIT
private_wine_prefix

start_x_server "$work"
timeout 120 "$wine" "$probe" >"$work/probe.out" 2>"$work/probe.err"
status=$?
said=$(tr -d '\r' <"$work/probe.out")
[ "$status" = 0 ] || fail "exit code $status: $said"
echo "PASSED: $said"
