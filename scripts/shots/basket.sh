#!/usr/bin/env bash
# Pictures of the right-hand pane and the about box, made by the window tests under a virtual X server:
#   right_pane_basket.png  the basket with its quick search
#   right_pane_counts.png  "Thống kê": students per major, staff per unit
#   right_pane_users.png   "Người dùng": accounts, rights scopes, who is logged in
#   right_pane_note.png    "Nhắc việc": the reminder note
#   about_box.png          "Liên hệ và Tác giả"
# Usage: scripts/shots/basket.sh <build folder>; the pictures go to <build folder>/artifacts.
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
    "$TESTS" --gtest_filter='Engines/BasketWindow.PanelsCountOnEveryOpeningAndTheNoteIsKept/Sqlite:Engines/BasketWindow.AboutBoxShowsTheProgramAndOpensTheSite/Sqlite'
for f in right_pane_basket.png right_pane_counts.png right_pane_users.png right_pane_note.png about_box.png; do
    if [ ! -s "$OUT/$f" ]; then
        echo "shots: $OUT/$f was not written" >&2
        exit 1
    fi
    echo "shots: $OUT/$f"
done
