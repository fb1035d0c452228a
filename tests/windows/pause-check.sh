#!/usr/bin/env bash
# Runs the check of the pause (PauseCheck.cpp) under wine, in the kit's prefix (wine.bash), with no
# X display: it makes no window on screen. Its output goes through a file: the first program in
# the prefix that makes a window starts wine's desktop, which stays as long as the prefix's server
# and would otherwise hold this test's output open, so that CTest waited for it to close.
#   pause-check.sh PROGRAM
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine.bash"
unset DISPLAY WAYLAND_DISPLAY
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
run_wine "$1" >"$out" 2>&1 </dev/null || status=$?
cat "$out"
exit "$status"
