#!/usr/bin/env bash
# Checks a built package (scripts/package.sh): its control data, lintian (no errors), its desktop entry and
# AppStream file; then extracts it into a scratch root, starts the extracted program offscreen on a fresh
# user's folders until its log-in window is shown, and checks that the user's data and settings went to the
# user's folders (0700, files 0600) and that nothing was written into the program's own folders. The scratch
# root is removed at the end.
#   check-package.sh <package.deb>
set -euo pipefail
deb=$(realpath "$1")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tamivo-package-XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "check-package: $*" >&2
    exit 1
}

dpkg-deb --info "$deb"
if command -v lintian >/dev/null; then
    # Errors fail the check; warnings are shown.
    lintian --fail-on error --tag-display-limit 0 "$deb"
else
    fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root"/usr/share/applications/*.desktop
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
fi

# A fresh user: the program finds its libraries through its run path and its data in the root it came in.
home=$scratch/home
mkdir -p "$home"
touch "$scratch/before"
sleep 1   # file times in whole seconds on some file systems: what the program writes is newer than the mark
(
    unset TAMIVO_HOME TAMIVO_CONFIG_DIR XDG_DATA_HOME XDG_CONFIG_HOME XDG_STATE_HOME LD_LIBRARY_PATH
    export HOME=$home QT_QPA_PLATFORM=offscreen
    exec "$root/usr/bin/tamivo" >"$scratch/program.out" 2>&1
) &
pid=$!
log=$home/.config/Tamivo/Tamivo.log
for _ in $(seq 1 "${PACKAGE_START_SECONDS:-120}"); do
    if grep -q 'log-in window shown' "$log" 2>/dev/null; then
        break
    fi
    kill -0 "$pid" 2>/dev/null || { cat "$scratch/program.out" >&2; fail "the extracted program ended before its log-in window"; }
    sleep 1
done
grep -q 'log-in window shown' "$log" 2>/dev/null || { cat "$scratch/program.out" >&2; fail "no log-in window"; }
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "extracted program reached its log-in window"

# Its libraries are the package's own, through the run path.
core=$(ldd "$root/usr/bin/tamivo" | sed -nE 's/^\s*libtamivo_core\.so => (\S+) .*/\1/p')
case "$(realpath -m "$core")" in
    "$root"/usr/lib/*) ;;
    *) fail "the program does not load its own libraries: $(ldd "$root/usr/bin/tamivo" | grep tamivo)" ;;
esac

data=$home/.local/share/Tamivo
config=$home/.config/Tamivo
[ -f "$data/Tamivo.db" ] || fail "no embedded database in $data"
[ -f "$config/Tamivo.ini" ] || fail "no settings file in $config"
for folder in "$data" "$config"; do
    [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is $(stat -c %a "$folder"), not 700"
    open=$(find "$folder" -type f ! -perm 600)
    [ -z "$open" ] || fail "files readable by others: $open"
done
written=$(find "$root" -newer "$scratch/before")
[ -z "$written" ] || fail "written into the program's folders: $written"
echo "package checked: $(basename "$deb")"
