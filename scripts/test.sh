#!/usr/bin/env bash
# Installs what is needed, builds, makes and checks the Debian package (scripts/package.sh,
# scripts/check-package.sh), and runs every test on SQLite and on a throw-away PostgreSQL,
# then the benchmarks and the screenshots. Artifacts (screenshots, PDFs, benchmarks.md) go to build/artifacts.
# Builds the configuration that ships (RelWithDebInfo). Works as root, or as a user with sudo rights.
# Each benchmark runs once; the benchmarks' pairs (program, baseline, ratio, goal) are gathered into
# build/artifacts/benchmarks.md and printed before the tests' summary, with the time of each phase and the ten
# slowest tests. The test runner's summary closes the output.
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

# Each benchmark once, its log kept beside the summary; one that has not ended in BENCH_TIMEOUT seconds is
# stopped and counted as failed. The whole-program measure runs TAMIVO_BENCH_ROUNDS rounds (3) of each engine and
# has BENCH_PROGRAM_TIMEOUT seconds. The 100,000-student growth steps (bench/growth.h) run only
# when TAMIVO_BENCH_LARGE=1 is set.
failed_benches=()
bench_log=$TAMIVO_ARTIFACTS/benchmarks.log
: >"$bench_log"
for b in "$BUILD"/bench/tamivo_bench_*; do
    if [ -f "$b" ] && [ -x "$b" ]; then
        limit=${BENCH_TIMEOUT:-900}
        if [ "$(basename "$b")" = tamivo_bench_program ]; then
            limit=${BENCH_PROGRAM_TIMEOUT:-1800}
        fi
        timeout --kill-after=30 "$limit" "$b" --benchmark_min_time=0.05 2>&1 | tee -a "$bench_log" \
            || { status=1; failed_benches+=("$(basename "$b")"); }
    fi
done
# Lines "<benchmark> 12.3 ms[ (peak +45.1 MB)], baseline <name> 4.1 ms[ (peak +10.2 MB)], ratio 3.00[, goal 1.50,
# met no]" (the memory a repetition added at its peak, beside its time) and
# "<benchmark> 812.0 ms, goal under 1000 ms, met yes" and, when one side did not run, "<benchmark> 12.3 ms,
# baseline <name> not measured, goal 1.50, met no" (bench/baseline.h): medians of interleaved repetitions.
# A missed goal is marked in its row and named again in the summary's last line; it does not fail the run.
summary=$TAMIVO_ARTIFACTS/benchmarks.md
{
    echo "| benchmark | program | baseline | ratio | goal | met |"
    echo "|---|---|---|---|---|---|"
    sed -nE -e 's/^(BM_[^ ]+) ([0-9.]+ ms[^,]*), baseline ([^ ]+) ([0-9.]+ ms[^,]*), ratio ([0-9.]+)(, goal ([0-9.]+), met ([a-z]+))?$/| \1 | \2 | \3 \4 | \5 | \7 | \8 |/p' \
        -e 's/^(BM_[^ ]+) ([0-9.]+) ([A-Za-z]+), goal (under [0-9.]+ [A-Za-z]+), met ([a-z]+)$/| \1 | \2 \3 | | | \4 | \5 |/p' \
        -e 's/^(BM_[^ ]+) ([^,]+), baseline ([^ ]+) ([^,]+), goal ([0-9.]+), met no$/| \1 | \2 | \3 \4 | | \5 | no |/p' \
        "$bench_log" | sed -E 's/\| no \|$/| **NO: MISSED** |/'
    # Lines "program <step>/<students>/<engine>: cpu 812.0 ms, wall 1203.4 ms, memory 210.3 -> peak 330.1 -> 260.2 MB,
    # rows 144436, grown +119.8 MB (anon +100.1, file +19.7), median of 3 rounds", "program run/<students>/<engine>:
    # school made in 95.2 s, 3 rounds measured in 120.3, 118.0, 121.5 s", "program rounds/<students>: 3 rounds of 2
    # engines measured in 720.4 s" and "rounds <benchmark>: ratios 1.20, 1.31, 1.18, median 1.20"
    # (bench/bench_program.cpp): the whole program, each step from the click to the filled window, medians of
    # interleaved rounds; the growth at the peak split into the process's own pages (anon) and mapped files' (file).
    if grep -q '^program ' "$bench_log"; then
        echo
        echo "The whole program, from the click to the filled window (process CPU, wall, resident memory; medians of"
        echo "interleaved rounds):"
        echo
        echo "| step | CPU | wall | memory before | peak | after | rows | grown at peak | of it anon | of it file | rounds |"
        echo "|---|---|---|---|---|---|---|---|---|---|---|"
        sed -nE '/^program [^ :]+: cpu /{
            s/^program ([^ :]+): cpu ([0-9.]+) ms, wall ([0-9.]+) ms, memory ([0-9.-]+) -> peak ([0-9.-]+) -> ([0-9.-]+) MB, rows ([^,]*), /| \1 | \2 ms | \3 ms | \4 MB | \5 MB | \6 MB | \7 | /
            s/grown ([0-9.+-]+) MB \(anon ([0-9.+-]+), file ([0-9.+-]+)\), median of ([0-9]+) rounds$/\1 MB | \2 MB | \3 MB | \4 |/p
        }' \
            "$bench_log"
        echo
        sed -nE -e 's/^program (run|rounds)(.*)$/- \1\2/p' -e 's/^rounds (BM_.*)$/- \1/p' "$bench_log"
    fi
    # Lines "save pairs on <file system> at <folder>", "beside <benchmark>: ..." and "PostgreSQL over a link ..."
    # (bench/bench_receipts.cpp): where the saves wrote, four cashiers beside one alone, round trips a save.
    if grep -q '^save pairs on ' "$bench_log"; then
        echo
        sed -nE -e 's/^(save pairs on .*)$/- \1/p' -e 's/^(beside .*)$/- \1/p' -e 's/^(PostgreSQL over a link .*)$/- \1/p' \
            "$bench_log"
    fi
    # Lines "processor <benchmark>: <cpu> of <count>, loop <ms> ms (slowest processor <ms> ms)" (bench/processor.h):
    # the processor each benchmark process chose and stayed on.
    if grep -q '^processor ' "$bench_log"; then
        echo
        echo "Each benchmark process runs on the processor that ran a fixed loop fastest at its start:"
        echo
        sed -nE 's/^processor (.*)$/- \1/p' "$bench_log"
    fi
    # Lines "growth <benchmark>: <students> <time> ms, ..." and "growth step ..." (bench/growth.h).
    if grep -q '^growth ' "$bench_log"; then
        echo
        echo "Growth with the school's size:"
        echo
        sed -nE 's/^growth (.*)$/- \1/p' "$bench_log"
    fi
    echo
    missed=$(sed -nE -e 's/^(BM_[^ ]+) .*, goal (under [0-9.]+ [A-Za-z]+), met no$/\1 (\2)/p' \
        -e 's/^(BM_[^ ]+) .*, met no$/\1/p' "$bench_log" | paste -sd, - | sed 's/,/, /g')
    if [ -n "$missed" ]; then
        echo "**Goals missed: $missed**"
    else
        echo "Goals missed: none"
    fi
} >"$summary"
end_phase benchmarks
check_server "after the benchmarks"

# A test that has not ended in TEST_TIMEOUT seconds (a window left waiting on a question, say) is stopped
# and fails, so one stuck test cannot hold the whole run.
ctest_log=$TAMIVO_ARTIFACTS/ctest.log
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" --timeout "${TEST_TIMEOUT:-300}") >"$ctest_log" 2>&1 \
    || status=$?
end_phase tests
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
echo "Ten slowest tests:"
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
