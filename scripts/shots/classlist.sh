#!/usr/bin/env bash
# The class list printed from its grid menu (logo on, paper as narrow as the table), made by the print test:
#   classlist-print.pdf  the printed list
#   classlist-print.png  its first page
# Usage: scripts/shots/classlist.sh <build folder>; the files go to <build folder>/artifacts.
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
TESTS=$BUILD/tests/reportlib/tamivo_reportlib_print_tests
OUT=$BUILD/artifacts

if [ ! -x "$TESTS" ]; then
    echo "shots: $TESTS is not built" >&2
    exit 1
fi
mkdir -p "$OUT"
TAMIVO_ARTIFACTS=$OUT QT_QPA_PLATFORM=offscreen \
    "$TESTS" --gtest_filter='Engines/ClassListPrint.FromTheGridMenuWithLogoOnNarrowPaper/Sqlite'
for f in classlist-print.pdf classlist-print.png; do
    if [ ! -s "$OUT/$f" ]; then
        echo "shots: $OUT/$f was not written" >&2
        exit 1
    fi
    echo "shots: $OUT/$f"
done
