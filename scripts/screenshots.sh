#!/usr/bin/env bash
# Starts the program under a virtual X server in a fresh program folder and keeps pictures of the start form:
#   first-run.png   the first start on an empty folder (the database is made, ADMIN chooses a password)
#   start-form.png  the next start, with a school's identity in the database
# Usage: scripts/screenshots.sh <build folder>; the pictures go to <build folder>/artifacts.
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
APP=$BUILD/app/tamivo
OUT=$BUILD/artifacts
WAIT=${SCREENSHOT_WAIT:-4}

if [ ! -x "$APP" ]; then
    echo "screenshots: $APP is not built" >&2
    exit 1
fi
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TAMIVO_HOME=$WORK/program TAMIVO_CONFIG_DIR=$WORK/config QT_QPA_PLATFORM=xcb
mkdir -p "$TAMIVO_HOME" "$TAMIVO_CONFIG_DIR"

# Runs the program, waits, photographs the screen (trimmed to the windows) and ends the program.
shot() {
    xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
        "$1" >"$3/app.log" 2>&1 &
        pid=$!
        sleep "$4"
        # import reads every window of the screen as shown; xwd -root misses windows of another depth.
        if command -v import >/dev/null; then
            import -window root png:- | convert png:- -trim +repage png:"$2"
        else
            xwd -root -silent | convert xwd:- -trim +repage png:"$2"
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    ' sh "$APP" "$OUT/$1" "$WORK" "$WAIT"
    echo "screenshots: $OUT/$1"
}

# The school's identity, as the administrator's options would have stored it.
seed_identity() {
    local db=$TAMIVO_HOME/Tamivo.db
    local sql="INSERT INTO udeConfig (VarName, VarValue, VarCapTion) VALUES
        ('DonViCapTren', 'Sở Lao động - Thương binh và Xã hội', ''),
        ('TenDonVi', 'Trường Cao đẳng Kỹ thuật Công nghệ Mẫu', ''),
        ('TenTruong', 'TRƯỜNG CAO ĐẲNG|KỸ THUẬT CÔNG NGHỆ MẪU', ''),
        ('DiaChiDonVi', '12 Lê Lợi, phường Vĩnh Ninh, TP Huế', ''),
        ('DienThoaiDonVi', '0234 382 0000', '');"
    if command -v sqlite3 >/dev/null; then
        sqlite3 "$db" "$sql"
    elif command -v python3 >/dev/null; then
        python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.executescript(sys.argv[2]); c.commit()' "$db" "$sql"
    else
        echo "screenshots: neither sqlite3 nor python3; the start form shows no identity" >&2
    fi
}

shot first-run.png
if [ ! -f "$TAMIVO_HOME/Tamivo.db" ]; then
    echo "screenshots: the first start made no database" >&2
    cat "$WORK/app.log" >&2 || true
    exit 1
fi
seed_identity
shot start-form.png

# Log in as ADMIN: the empty password box asks for the administrator's first password, then the main window opens.
# Without a window manager the keyboard goes to the window under the pointer, so each field is clicked first.
login_shot() {
    xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
        type_at() { xdotool mousemove "$1" "$2" click 1; sleep 0.4
                    xdotool windowfocus "$(xdotool getmouselocation --shell | sed -n "s/^WINDOW=//p")"; sleep 0.2; }
        "$1" >"$3/app.log" 2>&1 &
        pid=$!
        sleep "$4"
        type_at 860 380; xdotool key Return; sleep 1.5
        type_at 686 357; xdotool type --delay 30 "Matkhau@1"; xdotool key Tab
        xdotool type --delay 30 "Matkhau@1"; xdotool key Return; sleep 1.5
        type_at 860 380; xdotool type --delay 30 "Matkhau@1"; xdotool key Return
        sleep "$4"; sleep 2
        # A first start hides the side panes: "Ẩn/Hiện" in the status bar shows the organisation tree.
        xdotool mousemove 1043 784 click 1; sleep 1.5
        import -window root png:"$2"
        # "Danh mục tiêu thức" opens the catalogue as a child window with its tools.
        xdotool mousemove 496 95 click 1; sleep 3
        import -window root png:"$(dirname "$2")/main-child.png"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    ' sh "$APP" "$OUT/$1" "$WORK" "$WAIT"
    echo "screenshots: $OUT/$1"
}

if command -v xdotool >/dev/null; then
    login_shot main-window.png
fi

# Pictures the window tests make (administration windows).
if [ -x "$(dirname "$0")/shots/admin.sh" ]; then
    bash "$(dirname "$0")/shots/admin.sh" "$BUILD" || echo "screenshots: admin windows failed" >&2
fi

# The class list printed from its grid menu (PDF and its first page as a picture).
if [ -x "$(dirname "$0")/shots/classlist.sh" ]; then
    bash "$(dirname "$0")/shots/classlist.sh" "$BUILD" || echo "screenshots: class list print failed" >&2
fi

# The right-hand pane (basket and side panels) and the about box.
if [ -x "$(dirname "$0")/shots/basket.sh" ]; then
    bash "$(dirname "$0")/shots/basket.sh" "$BUILD" || echo "screenshots: basket pane failed" >&2
fi

# Every window of a cashier's, an accountant's and an administrator's day on a 1024 × 768 and a 1600 × 1000 screen.
if [ -x "$(dirname "$0")/shots/fit.sh" ]; then
    bash "$(dirname "$0")/shots/fit.sh" "$BUILD" || echo "screenshots: window fit pictures failed" >&2
fi
