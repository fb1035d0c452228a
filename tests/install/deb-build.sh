#!/usr/bin/env bash
# The Debian packages of this build's sources, made by cpack into OUT/debs for the tests that look
# at them. Packages hold what a build configured for /usr installs (cmake/Packaging.cmake): that
# is BUILD_DIR itself when it is configured so, and otherwise a build of the same sources in
# OUT/build-usr, configured alike but for /usr and without tests and benchmarks (the compiler
# cache makes it quick). OUT/package-build names the build the packages came from.
#   deb-build.sh BUILD_DIR SOURCE_DIR OUT [CMAKE_OPTION...]
set -euo pipefail
build="$(cd "$1" && pwd)"
source_dir="$(cd "$2" && pwd)"
out="$3"
shift 3
source "$source_dir/scripts/lib/zelkor.bash"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out/package-build"

prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")"
if [ "$prefix" = /usr ]; then
    package_build="$build"
else
    package_build="$out/build-usr"
    cmake -S "$source_dir" -B "$package_build" -DCMAKE_INSTALL_PREFIX=/usr \
        -DZELKOR_BUILD_TESTS=OFF -DZELKOR_BUILD_BENCH=OFF "$@" >"$out/configure.log" 2>&1 ||
        { cat "$out/configure.log" >&2; fail "configuring the build for /usr failed"; }
    cmake --build "$package_build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-2}" >"$out/build.log" 2>&1 ||
        { tail -n 50 "$out/build.log" >&2; fail "the build for /usr failed"; }
fi

rm -rf "$out/debs"
mkdir "$out/debs"
(cd "$out/debs" && cpack -G DEB --config "$package_build/CPackConfig.cmake" >"$out/cpack.log" 2>&1) ||
    { cat "$out/cpack.log" >&2; fail "cpack -G DEB failed"; }
rm -rf "$out/debs/_CPack_Packages"
echo "$package_build" >"$out/package-build"
note "from $package_build: $(cd "$out/debs" && echo *.deb)"
