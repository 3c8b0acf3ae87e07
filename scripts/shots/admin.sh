#!/usr/bin/env bash
# Pictures of the administration windows, made by the window tests under a virtual X server:
#   admin-users.png   the user list in the main window
#   admin-rights.png  the rights editor of one user
# Usage: scripts/shots/admin.sh <build folder>; the pictures go to <build folder>/artifacts.
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
TESTS=$BUILD/tests/shell/ui/tamivo_shell_ui_tests
OUT=$BUILD/artifacts

if [ ! -x "$TESTS" ]; then
    echo "shots: $TESTS is not built" >&2
    exit 1
fi
mkdir -p "$OUT"
TAMIVO_ARTIFACTS=$OUT QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$TESTS" --gtest_filter='Engines/AdminWindowsTest.Screenshots/Sqlite'
for f in admin-users.png admin-rights.png; do
    if [ ! -s "$OUT/$f" ]; then
        echo "shots: $OUT/$f was not written" >&2
        exit 1
    fi
    echo "shots: $OUT/$f"
done
