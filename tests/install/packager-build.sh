#!/usr/bin/env bash
# A build configured as a packager does (-DZELKOR_BUILD_TESTS=OFF, everything else at its
# defaults) configures no test, builds the benchmarks all the same, and treats warnings as errors
# only where ZELKOR_WERROR asks: never there, and in the build under test exactly when it was
# configured so.
#   packager-build.sh PACKAGER_BUILD HOST_BUILD HOST_WERROR(0|1)
set -euo pipefail
packager="$1"
host="$2"
host_werror="$3"
source "$(dirname "$0")/../../scripts/lib/zelkor.bash"

[ -f "$packager/CMakeCache.txt" ] || fail "no packager's build in $packager"
grep -qx 'ZELKOR_BUILD_TESTS:BOOL=OFF' "$packager/CMakeCache.txt" ||
    fail "$packager was not configured without tests"
[ ! -e "$packager/tests" ] || fail "the tests' folder was configured: $packager/tests"
[ -x "$packager/bench/roundtrip/bench_roundtrip" ] || fail "the benchmarks were not built"

werror_in() { grep -c -- '-Werror' "$1/compile_commands.json" || true; }
[ "$(werror_in "$packager")" -eq 0 ] || fail "a build that did not ask for it treats warnings as errors"
grep -q -- '-Wextra' "$packager/compile_commands.json" || fail "the packager's build lost -Wextra"
if [ "$host_werror" = 1 ]; then
    [ "$(werror_in "$host")" -gt 0 ] || fail "the build under test asked for -Werror and has none"
else
    [ "$(werror_in "$host")" -eq 0 ] || fail "the build under test has -Werror unasked"
fi
echo "the packager's build: no tests, benchmarks built, warnings not errors"
