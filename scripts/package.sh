#!/usr/bin/env bash
# Builds the Debian package tamivo_<version>-<revision>_amd64.deb: installs what is needed, builds the program in
# build-package (tests and benchmarks left out) and packs it there. PACKAGE_BUILD_DIR names another build folder,
# which is packed as it is configured (the test command packs its own). Prints the package's path last.
# Works as root, or as a user with sudo rights (sudo is asked for the packages only).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${PACKAGE_BUILD_DIR:-$ROOT/build-package}
if [ "${SKIP_INSTALL:-0}" != 1 ]; then
    bash scripts/install-deps.sh
fi
export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMIVO_BUILD_TESTS=OFF \
        -DTAMIVO_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j "$(nproc)" --target tamivo tamivo_package_docs
rm -f "$BUILD"/tamivo_*.deb
(cd "$BUILD" && cpack -G DEB >"$BUILD/cpack.log" 2>&1) || { cat "$BUILD/cpack.log" >&2; exit 1; }
# The name cpack gives it: tamivo_<project version>-<package revision>_<architecture>.deb.
package=$(sed -nE 's/^CPack: - package: (.*\.deb) generated\.$/\1/p' "$BUILD/cpack.log" | tail -n1)
[ -f "$package" ] || { echo "package.sh: no package was made" >&2; cat "$BUILD/cpack.log" >&2; exit 1; }
echo "$package"
