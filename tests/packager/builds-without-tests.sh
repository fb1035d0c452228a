#!/usr/bin/env bash
# Configures, builds and installs the tree with -DZELKOR_BUILD_TESTS=OFF (the benchmarks on, as by
# default), as a packager would, and checks that the warnings are errors only where asked.
#   builds-without-tests.sh SOURCE_DIR WORK_DIR HOST_BUILD_DIR HOST_WERROR(0|1)
# WORK_DIR lies inside the host's build folder, so that the compiler cache finds this build's
# objects again from one run to the next.
set -euo pipefail
source="$(cd "$1" && pwd)"
work="$2"
host="$(cd "$3" && pwd)"
host_werror="$4"
source "$source/scripts/lib/zelkor.bash"
rm -rf "$work"
mkdir -p "$work"
build="$work/build"

cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELKOR_BUILD_TESTS=OFF \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure failed"; }
# Warnings are errors only where ZELKOR_WERROR asks: never in this build, and in the host build
# exactly when it was configured so.
werror_in() { grep -c -- '-Werror' "$1/compile_commands.json" || true; }
[ "$(werror_in "$build")" -eq 0 ] || fail "a build that did not ask for it treats warnings as errors"
grep -q -- '-Wextra' "$build/compile_commands.json" || fail "the build without tests lost -Wextra"
if [ "$host_werror" = 1 ]; then
    [ "$(werror_in "$host")" -gt 0 ] || fail "the host build asked for -Werror and has none"
else
    [ "$(werror_in "$host")" -eq 0 ] || fail "the host build has -Werror unasked"
fi

cmake --build "$build" -j"$(nproc)" >"$work/build.log" 2>&1 ||
    { tail -40 "$work/build.log" >&2; fail "the build without tests failed"; }
echo "built without tests in ${SECONDS} s"

# No test is defined, and none of the tests' programs is built; the benchmarks are.
[ ! -e "$build/tests" ] || fail "the tests' folder was configured: $build/tests"
[ -x "$build/bench/roundtrip/bench_roundtrip" ] || fail "the benchmarks were not built"

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
for program in zelkor-ctl zelkor-emu zelkor-demo; do
    [ -x "$work/root/usr/bin/$program" ] || fail "$program is not installed"
done
echo "installed: $(find "$work/root" -type f | wc -l) files"
rm -rf "$work"
