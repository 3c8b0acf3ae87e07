#!/usr/bin/env bash
# The program's windows on X11 are tied to its desktop entry: started on a private X server, its log-in window's
# WM_CLASS class is the entry's StartupWMClass, the window carries an icon (_NET_WM_ICON) in the sizes a
# desktop shows, and the entry's Icon names the installed icon.
#   window-class.sh <program> <desktop entry> [<icons folder: share/icons/hicolor of an installed root>]
# The program starts as a fresh user: a new home and settings folder; a program folder of its own too when the
# caller sets TAMIVO_HOME (a program in a build folder).
set -euo pipefail
program=$1
entry=$2
icons=${3:-}
fail() {
    echo "window-class: $*" >&2
    exit 1
}
for tool in Xvfb xprop xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done
wanted=$(sed -nE 's/^StartupWMClass=(.*)$/\1/p' "$entry")
icon=$(sed -nE 's/^Icon=(.*)$/\1/p' "$entry")
[ -n "$wanted" ] || fail "$entry has no StartupWMClass"
[ -n "$icon" ] || fail "$entry has no Icon"
if [ -n "$icons" ]; then
    for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
        [ -f "$icons/$size/apps/$icon.png" ] || fail "no $size icon $icon.png in $icons"
    done
    [ -f "$icons/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon.svg in $icons"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tamivo-window-XXXXXX")
xpid=""
ppid=""
cleanup() {
    [ -z "$ppid" ] || kill "$ppid" 2>/dev/null || true
    [ -z "$xpid" ] || kill "$xpid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/home"
export HOME=$scratch/home TAMIVO_CONFIG_DIR=$scratch/config
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
if [ -n "${TAMIVO_HOME:-}" ]; then
    export TAMIVO_HOME=$scratch/program
fi
# The X server picks a free display and writes its number once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xpid=$!
for _ in $(seq 1 600); do
    [ -s "$scratch/display" ] && break
    kill -0 "$xpid" 2>/dev/null || { cat "$scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb gave no display"
DISPLAY=:$(head -n1 "$scratch/display")
export DISPLAY
QT_QPA_PLATFORM=xcb "$program" >"$scratch/program.out" 2>&1 &
ppid=$!

# The first of the program's windows that is mapped: its log-in window.
window=""
for _ in $(seq 1 "${WINDOW_SECONDS:-120}"0); do
    window=$(xdotool search --onlyvisible --pid "$ppid" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$ppid" 2>/dev/null || { cat "$scratch/program.out" >&2; fail "the program ended before showing a window"; }
    sleep 0.1
done
[ -n "$window" ] || { cat "$scratch/program.out" >&2; fail "no window of the program was shown"; }
class=$(xprop -id "$window" WM_CLASS)
# WM_CLASS(STRING) = "tamivo", "Tamivo": the instance, then the class.
got=$(sed -nE 's/^WM_CLASS\(STRING\) = "[^"]*", "([^"]*)"$/\1/p' <<<"$class")
[ "$got" = "$wanted" ] || fail "the window's class is '$got' ($class), the desktop entry's StartupWMClass '$wanted'"
# Qt hands the window manager the pictures up to 128 pixels.
sizes=$(xprop -id "$window" -notype _NET_WM_ICON | sed -nE 's/^.*Icon \(([0-9]+ x [0-9]+)\):$/\1/p' | tr '\n' ' ')
for size in "16 x 16" "32 x 32" "48 x 48" "128 x 128"; do
    case " $sizes" in
        *" $size "*) ;;
        *) fail "the window's icon has no $size picture (it has: ${sizes:-none})" ;;
    esac
done
echo "window class $got and icon ($sizes) match $(basename "$entry")"
