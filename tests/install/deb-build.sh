#!/usr/bin/env bash
# The Debian packages of this build's sources, made by cpack into OUT/debs for the tests that look
# at them, from a build as a packager configures it: the same sources in OUT/build-usr, for /usr
# (cmake/Packaging.cmake), without tests, the benchmarks and the warnings left at their defaults,
# and otherwise configured as the build under test (the compiler cache makes it quick).
# OUT/package-build names that build.
#   deb-build.sh SOURCE_DIR OUT [CMAKE_OPTION...]   (the options: those of the build under test)
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
out="$2"
shift 2
source "$source_dir/scripts/lib/zelkor.bash"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -f "$out/package-build"

package_build="$out/build-usr"
cmake -S "$source_dir" -B "$package_build" -DCMAKE_INSTALL_PREFIX=/usr -DZELKOR_BUILD_TESTS=OFF "$@" \
    >"$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; fail "configuring the build for /usr failed"; }
cmake --build "$package_build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-2}" >"$out/build.log" 2>&1 ||
    { tail -n 50 "$out/build.log" >&2; fail "the build for /usr failed"; }

rm -rf "$out/debs"
mkdir "$out/debs"
(cd "$out/debs" && cpack -G DEB --config "$package_build/CPackConfig.cmake" >"$out/cpack.log" 2>&1) ||
    { cat "$out/cpack.log" >&2; fail "cpack -G DEB failed"; }
rm -rf "$out/debs/_CPack_Packages"
echo "$package_build" >"$out/package-build"
note "from $package_build: $(cd "$out/debs" && echo *.deb)"
