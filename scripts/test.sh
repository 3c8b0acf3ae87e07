#!/usr/bin/env bash
# Installs what is needed, builds, makes and checks the Debian package (scripts/package.sh,
# scripts/check-package.sh), and runs every test on SQLite and on a throw-away PostgreSQL,
# then the benchmarks and the screenshots. Artifacts (screenshots, PDFs, benchmarks.md) go to build/artifacts.
# Builds the configuration that ships (RelWithDebInfo). Works as root, or as a user with sudo rights.
# Each benchmark pair runs briefly (scripts/bench.sh --brief); the pairs (program, baseline, ratio, goal) are gathered
# into build/artifacts/benchmarks.md and printed before the tests' summary, with the time of each phase, the cases
# counted and the ten slowest test groups. The test runner's summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${BUILD_DIR:-$ROOT/build}

phases=()
phase_start=$(date +%s)

# The free room of the build's and the temporary folders' disks: a full disk stops the test server and fails
# writes, so the run shows it at its start and its end.
disk_room() {
    echo "disk room ($1):"
    df -h "$BUILD" /tmp 2>/dev/null | sed 's/^/  /' || true
}
mkdir -p "$BUILD"
disk_room start
end_phase() {   # end_phase NAME: records the seconds since the previous phase ended
    local now
    now=$(date +%s)
    phases+=("$1 $((now - phase_start))")
    phase_start=$now
}

if [ "${SKIP_INSTALL:-0}" != 1 ]; then
    bash scripts/install-deps.sh
fi
end_phase install

# The compiler cache keeps a few builds' worth (about 0.5 GB each), not the 5 GB it would take by default.
export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1 CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-2G}
export QT_QPA_PLATFORM=offscreen
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
end_phase build

status=0

# The Debian package of this build, checked (lintian, the extracted program started to its log-in window on a
# fresh user's folders, nothing written into its own folders); its log is kept beside the other artifacts.
mkdir -p "$BUILD/artifacts"
package_log=$BUILD/artifacts/package.log
if package=$(PACKAGE_BUILD_DIR=$BUILD SKIP_INSTALL=1 bash scripts/package.sh 2>"$package_log" | tail -n1) \
    && bash scripts/check-package.sh "$package" >>"$package_log" 2>&1; then
    echo "package: $(basename "$package") checked"
else
    echo "package: failed, see $package_log"
    tail -n 20 "$package_log"
    status=1
fi
end_phase package

export TAMIVO_ARTIFACTS=$BUILD/artifacts
export TAMIVO_CONFIG_DIR=$BUILD/test-config
mkdir -p "$TAMIVO_ARTIFACTS" "$TAMIVO_CONFIG_DIR"

eval "$(bash scripts/pg-test-service.sh start)"
# The server's log is kept beside the other artifacts before its folder goes.
trap 'cp "$PGTEST_DIR/server.log" "$TAMIVO_ARTIFACTS/postgres.log" 2>/dev/null; bash scripts/pg-test-service.sh stop || true' EXIT

# Says so, with the end of the server's log and the disks' room, when the test server is no longer running.
check_server() {
    if ! bash scripts/pg-test-service.sh status >/dev/null 2>&1; then
        echo "PostgreSQL test server is not running ($1); the end of its log:"
        tail -n 30 "$PGTEST_DIR/server.log" 2>/dev/null | sed 's/^/  /' || true
        disk_room "$1"
        status=1
    fi
}

# Pictures first (their log goes to a file), then the benchmarks' figures, then every test.
if [ -x scripts/screenshots.sh ]; then
    bash scripts/screenshots.sh "$BUILD" >"$TAMIVO_ARTIFACTS/screenshots.log" 2>&1 \
        || echo "screenshots: failed (not a test), see $TAMIVO_ARTIFACTS/screenshots.log"
fi
end_phase screenshots

# Each benchmark program, each pair briefly (scripts/bench.sh runs them in full, and the 100,000-student steps, on
# demand); the pairs are gathered into build/artifacts/benchmarks.md.
summary=$TAMIVO_ARTIFACTS/benchmarks.md
bash scripts/bench.sh --brief || status=1
mapfile -t failed_benches <"$TAMIVO_ARTIFACTS/benchmarks-failed.txt"
end_phase benchmarks
check_server "after the benchmarks"

# A test that has not ended in TEST_TIMEOUT seconds (a window left waiting on a question, say) is stopped
# and fails, so one stuck test cannot hold the whole run.
ctest_log=$TAMIVO_ARTIFACTS/ctest.log
cases_mark=$TAMIVO_ARTIFACTS/cases.mark
touch "$cases_mark"
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" --timeout "${TEST_TIMEOUT:-300}") >"$ctest_log" 2>&1 \
    || status=$?
end_phase tests
# Each ctest test runs a group of cases; the cases are counted from the gtest XML each group wrote.
cases=$(find "$BUILD/tests" -path '*_results/*.xml' -newer "$cases_mark" -exec cat {} + 2>/dev/null | awk '
    /<testcase / { run++; open = 1; if (/result="skipped"/) { skipped++; open = 0 } }
    /<failure/ { if (open) { failed++; open = 0 } }
    END { printf "%d run: %d passed, %d skipped, %d failed", run, run - skipped - failed, skipped, failed }')
check_server "after the tests"

# The SQLite suite once more with the machine's clock at 1 September of next year, 00:00:30: a new school year
# just begun, when every window opens on a year with one day in it. The windows and the journeys are most of
# that suite, and the rest costs a minute more than picking them out would save.
dated_log=$TAMIVO_ARTIFACTS/ctest-shifted-date.log
shifted="$(($(date +%Y) + 1))-09-01 00:00:30"
(cd "$BUILD" && unset TAMIVO_PG_HOST TAMIVO_PG_PORT TAMIVO_PG_DB TAMIVO_PG_USER \
    && faketime "$shifted" ctest -j "$(nproc)" --timeout "${TEST_TIMEOUT:-300}" -E '/Postgres') >"$dated_log" 2>&1 \
    || status=1
end_phase shifted-date

# ctest's own output up to its summary, then the figures, then the summary last.
summary_line=$(grep -n 'tests passed, ' "$ctest_log" | tail -n1 | cut -d: -f1 || true)
if [ -n "$summary_line" ]; then
    head -n $((summary_line - 1)) "$ctest_log"
else
    cat "$ctest_log"
fi

echo
echo "Benchmarks ($summary):"
cat "$summary"
if [ ${#failed_benches[@]} -gt 0 ]; then
    echo "benchmarks that failed: ${failed_benches[*]}"
fi
echo
echo "Cases: $cases"
echo
echo "Ten slowest test groups:"
# Sorted into a file first: a pipe that head leaves early would end this script (pipefail, errexit).
sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$ctest_log" \
    | sort -rn >"$TAMIVO_ARTIFACTS/test-times.txt" || true
awk 'NR <= 10 { printf "  %8.2f s  %s\n", $1, $2 }' "$TAMIVO_ARTIFACTS/test-times.txt"
echo
disk_room end
echo
echo "Phases:"
for p in "${phases[@]}"; do
    printf '  %-12s %5d s\n' "${p% *}" "${p##* }"
done
echo

echo "SQLite suite at $shifted: $(grep -E 'tests passed, ' "$dated_log" | tail -n1)"
sed -n '/The following tests FAILED:/,$p' "$dated_log"
echo
if [ -n "$summary_line" ]; then
    tail -n +"$summary_line" "$ctest_log"
fi
exit $status
