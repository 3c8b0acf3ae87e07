#!/usr/bin/env bash
# Installs what is needed, builds and starts Tamivo on the embedded SQLite database
# (created in the program folder on first start).
#   run.sh                 the program folder is the build's own (build-release/app)
#   run.sh --demo [N]      a generated demo school of N students (default 2000) in its own program folder
# Works as root, or as a user with sudo rights (sudo is asked for the packages only).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
if [ "${SKIP_INSTALL:-0}" != 1 ]; then
    bash scripts/install-deps.sh
fi
export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMIVO_BUILD_TESTS=OFF -DTAMIVO_BUILD_BENCH=OFF >/dev/null
cmake --build build-release -j "$(nproc)"
if [ "${1:-}" = "--demo" ]; then
    STUDENTS=${2:-2000}
    case "$STUDENTS" in ''|*[!0-9]*) echo "run.sh: --demo takes a number of students" >&2; exit 2 ;; esac
    DEMO=$ROOT/build-release/demo-school-$STUDENTS
    if [ ! -f "$DEMO/Tamivo.ini" ]; then
        build-release/tools/tamivo_demo "$DEMO" "$STUDENTS"
    fi
    export TAMIVO_HOME=$DEMO
    cp -f build-release/app/TAMIVO.bmm "$DEMO/" 2>/dev/null || true
    exec build-release/app/tamivo
fi
exec build-release/app/tamivo "$@"
