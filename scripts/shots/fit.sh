#!/usr/bin/env bash
# Pictures of the windows a cashier, an accountant and an administrator open, on a small and on a large screen,
# made by the window-fit journeys under a virtual X server of each size:
#   journey_fit_1024x768_<item>.png   on a 1024 × 768 screen
#   journey_fit_1600x1000_<item>.png  on a 1600 × 1000 screen
# (<item> is the ribbon item's key; "main" is the main window with its tree and ribbon.)
# Usage: scripts/shots/fit.sh <build folder>; the pictures go to <build folder>/artifacts.
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
TESTS=$BUILD/tests/journeys/tamivo_journey_tests
OUT=$BUILD/artifacts

if [ ! -x "$TESTS" ]; then
    echo "shots: $TESTS is not built" >&2
    exit 1
fi
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
status=0
for size in 1024x768 1600x1000; do
    mkdir -p "$WORK/$size"
    # The journeys picture the main window at both sizes; the pictures of the size of this screen are kept.
    TAMIVO_ARTIFACTS=$WORK/$size QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${size}x24" \
        "$TESTS" --gtest_filter='Engines/WindowFit.*/Sqlite' || status=1
    found=0
    for f in "$WORK/$size"/journey_fit_"$size"_*.png; do
        [ -e "$f" ] || continue
        cp "$f" "$OUT/"
        found=$((found + 1))
    done
    if [ "$found" -eq 0 ]; then
        echo "shots: no picture at $size" >&2
        status=1
    else
        echo "shots: $found pictures at $size in $OUT (journey_fit_${size}_*.png)"
    fi
done
exit $status
