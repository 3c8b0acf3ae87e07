#!/usr/bin/env bash
# Installs what is needed, builds and starts Tamivo on the embedded SQLite database
# (created in the program folder on first start).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
if [ "${SKIP_INSTALL:-0}" != 1 ]; then
    bash scripts/install-deps.sh
fi
export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMIVO_BUILD_TESTS=OFF -DTAMIVO_BUILD_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
exec build-release/app/tamivo "$@"
