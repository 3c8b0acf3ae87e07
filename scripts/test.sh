#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test on SQLite and on a throw-away PostgreSQL,
# then the benchmarks and the screenshots. Artifacts (screenshots, PDFs) go to build/artifacts.
# Builds the configuration that ships (RelWithDebInfo). Works as root, or as a user with sudo rights.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${BUILD_DIR:-$ROOT/build}

if [ "${SKIP_INSTALL:-0}" != 1 ]; then
    bash scripts/install-deps.sh
fi

export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1 CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export QT_QPA_PLATFORM=offscreen
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

eval "$(bash scripts/pg-test-service.sh start)"
trap 'bash scripts/pg-test-service.sh stop || true' EXIT

export TAMIVO_ARTIFACTS=$BUILD/artifacts
export TAMIVO_CONFIG_DIR=$BUILD/test-config
mkdir -p "$TAMIVO_ARTIFACTS" "$TAMIVO_CONFIG_DIR"

status=0

# Pictures first (their log goes to a file), then the benchmarks' figures, then every test: the test
# runner's summary closes the output.
if [ -x scripts/screenshots.sh ]; then
    bash scripts/screenshots.sh "$BUILD" >"$TAMIVO_ARTIFACTS/screenshots.log" 2>&1 \
        || echo "screenshots: failed (not a test), see $TAMIVO_ARTIFACTS/screenshots.log"
fi

failed_benches=()
for b in "$BUILD"/bench/tamivo_bench_*; do
    if [ -f "$b" ] && [ -x "$b" ]; then
        "$b" --benchmark_min_time=0.05 || { status=1; failed_benches+=("$(basename "$b")"); }
    fi
done

(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)") || status=$?

if [ ${#failed_benches[@]} -gt 0 ]; then
    echo "benchmarks that failed: ${failed_benches[*]}"
fi

exit $status
