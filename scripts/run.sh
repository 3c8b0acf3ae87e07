#!/usr/bin/env bash
# Installs what is needed, builds and starts Tamivo on the embedded SQLite database
# (created in the program folder on first start).
#   run.sh                 the program folder is the build's own (build-release/app)
#   run.sh --demo [N]      a generated demo school of N students (default 2000) in its own program folder
#   run.sh --demo [N] --server
#                          the demo school on a PostgreSQL server, for several workstations: the server of
#                          TAMIVO_PG_HOST, TAMIVO_PG_PORT, TAMIVO_PG_DB, TAMIVO_PG_USER (and TAMIVO_PG_PASSWORD),
#                          or, without them, a throw-away server started here on loopback (scripts/pg-test-service.sh;
#                          stopped with "PGTEST_DIR=<its folder> bash scripts/pg-test-service.sh stop")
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
    shift
    STUDENTS=2000
    SERVER=0
    for arg in "$@"; do
        case "$arg" in
        --server) SERVER=1 ;;
        ''|*[!0-9]*) echo "run.sh: --demo takes a number of students and --server" >&2; exit 2 ;;
        *) STUDENTS=$arg ;;
        esac
    done
    DEMO=$ROOT/build-release/demo-school-$STUDENTS
    DEMO_ARGS=()
    if [ "$SERVER" = 1 ]; then
        DEMO=$DEMO-server
        DEMO_ARGS=(--server)
        if [ -z "${TAMIVO_PG_HOST:-}" ]; then
            # A new throw-away server holds no school yet: the folder is made anew for it.
            eval "$(bash scripts/pg-test-service.sh start)"
            echo "run.sh: demo server in $PGTEST_DIR (port $TAMIVO_PG_PORT); stop it with" \
                 "PGTEST_DIR=$PGTEST_DIR bash scripts/pg-test-service.sh stop" >&2
            rm -rf "$DEMO"
        fi
    fi
    if [ ! -f "$DEMO/Tamivo.ini" ]; then
        build-release/tools/tamivo_demo "$DEMO" "$STUDENTS" "${DEMO_ARGS[@]}"
    fi
    export TAMIVO_HOME=$DEMO
    cp -f build-release/app/TAMIVO.bmm "$DEMO/" 2>/dev/null || true
    exec build-release/app/tamivo
fi
exec build-release/app/tamivo "$@"
