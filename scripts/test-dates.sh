#!/usr/bin/env bash
# Runs the SQLite suite with the machine's clock moved by faketime to the turns of the calendar that a finance
# office lives by, and prints per date which tests failed:
#   31 Dec 23:59:30 and 1 Jan 00:00:30 (a new calendar year), 28 and 29 Feb of a leap year, 31 Aug 23:59:30 and
#   1 Sep 00:00:30 (a new school year), 30 Apr 23:59:30, and a day two years ahead.
# The dates are the next ones from today. Each test process starts at the date given and its clock runs on from
# there, so a test that starts a few seconds before midnight ends after it.
# The whole SQLite suite runs at each date (about half a minute on 8 cores): the tests a date can touch are
# most of it (every window opens on today's month or year), and a list kept by hand would miss the next one.
# Usage: bash scripts/test-dates.sh [ctest arguments...]     (BUILD_DIR: the build folder, default build)
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${BUILD_DIR:-$ROOT/build}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if ! command -v faketime >/dev/null; then
    $SUDO apt-get update -qq && $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq faketime >/dev/null
fi
if [ ! -f "$BUILD/CTestTestfile.cmake" ]; then
    bash scripts/install-deps.sh
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" -j "$(nproc)" >/dev/null || { echo "build failed"; exit 1; }

y=$(date +%Y)
next=$((y + 1))
leap=$next
while ! { [ $((leap % 4)) -eq 0 ] && { [ $((leap % 100)) -ne 0 ] || [ $((leap % 400)) -eq 0 ]; }; }; do
    leap=$((leap + 1))
done
dates=(
    "$y-12-31 23:59:30"
    "$next-01-01 00:00:30"
    "$leap-02-28 12:00:00"
    "$leap-02-29 12:00:00"
    "$next-08-31 23:59:30"
    "$next-09-01 00:00:30"
    "$next-04-30 23:59:30"
    "$(date -d '+2 years' +%Y-%m-%d) 10:00:00"
)

export QT_QPA_PLATFORM=offscreen
export TAMIVO_CONFIG_DIR=$BUILD/test-config
mkdir -p "$TAMIVO_CONFIG_DIR"
unset TAMIVO_PG_HOST TAMIVO_PG_PORT TAMIVO_PG_DB TAMIVO_PG_USER
log_dir=$BUILD/artifacts/test-dates
mkdir -p "$log_dir"

status=0
for when in "${dates[@]}"; do
    log=$log_dir/ctest_${when// /_}.log
    log=${log//:/-}
    (cd "$BUILD" && faketime "$when" ctest -j "$(nproc)" --timeout "${TEST_TIMEOUT:-300}" -E '/Postgres' "$@") \
        >"$log" 2>&1
    rc=$?
    result=$(grep -E 'tests passed, ' "$log" | tail -n1)
    echo "$when: ${result:-no summary (exit $rc)}"
    failed=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -nE 's/^\s*[0-9]+ - ([^ ]+).*/\1/p')
    if [ "$rc" -ne 0 ] || [ -n "$failed" ]; then
        status=1
        if [ -n "$failed" ]; then
            echo "$failed" | sed 's/^/    failed: /'
        fi
    fi
done
echo "logs: $log_dir"
exit $status
