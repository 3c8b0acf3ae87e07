#!/usr/bin/env bash
# The benchmarks of a built tree (BUILD_DIR, build/ by default): every tamivo_bench_* program, its output in
# build/artifacts/benchmarks.log and its pairs (program, baseline, ratio, goal) in build/artifacts/benchmarks.md,
# the goals missed named on that summary's last line. Starts a throw-away PostgreSQL unless TAMIVO_PG_HOST is set.
#   bash scripts/bench.sh            each pair in full: 5 interleaved repetitions, the whole program in 3 rounds
#   bash scripts/bench.sh --large    the same, and the 100,000-student steps (bench/growth.h, the whole program)
#   bash scripts/bench.sh --brief    each pair briefly (scripts/test.sh runs this): 3 interleaved repetitions of
#                                    short timing runs, the whole program in one round of each engine
# Arguments after -- go to every benchmark program (--benchmark_filter=Cash, say). The names of the programs that
# failed or ran out of time go to build/artifacts/benchmarks-failed.txt; the script then exits 1. A missed goal does
# not fail it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${BUILD_DIR:-$ROOT/build}

extra=()
while [ $# -gt 0 ]; do
    case "$1" in
    --brief) export TAMIVO_BENCH_BRIEF=1 ;;
    --large) export TAMIVO_BENCH_LARGE=1 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "bench.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done
if [ "${TAMIVO_BENCH_BRIEF:-0}" = 1 ]; then
    export TAMIVO_BENCH_ROUNDS=${TAMIVO_BENCH_ROUNDS:-1}
fi

export QT_QPA_PLATFORM=offscreen
export TAMIVO_ARTIFACTS=${TAMIVO_ARTIFACTS:-$BUILD/artifacts}
mkdir -p "$TAMIVO_ARTIFACTS"
if [ -z "${TAMIVO_PG_HOST:-}" ]; then
    eval "$(bash scripts/pg-test-service.sh start)"
    trap 'bash scripts/pg-test-service.sh stop || true' EXIT
fi

# Each benchmark program once, its log kept beside the summary; one that has not ended in BENCH_TIMEOUT seconds is
# stopped and counted as failed. The whole-program measure runs TAMIVO_BENCH_ROUNDS rounds of each engine and
# has BENCH_PROGRAM_TIMEOUT seconds.
status=0
failed_benches=()
bench_log=$TAMIVO_ARTIFACTS/benchmarks.log
: >"$bench_log"
for b in "$BUILD"/bench/tamivo_bench_*; do
    if [ -f "$b" ] && [ -x "$b" ]; then
        limit=${BENCH_TIMEOUT:-900}
        if [ "$(basename "$b")" = tamivo_bench_program ]; then
            limit=${BENCH_PROGRAM_TIMEOUT:-1800}
        fi
        timeout --kill-after=30 "$limit" "$b" --benchmark_min_time=0.05 "${extra[@]}" 2>&1 | tee -a "$bench_log" \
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
if [ ${#failed_benches[@]} -gt 0 ]; then
    printf '%s\n' "${failed_benches[@]}" >"$TAMIVO_ARTIFACTS/benchmarks-failed.txt"
else
    : >"$TAMIVO_ARTIFACTS/benchmarks-failed.txt"
fi
exit $status
