#!/usr/bin/env bash
# Checks a built package (scripts/package.sh):
#  1. its control data; lintian --pedantic with no errors and no hardening tags; its desktop entry, AppStream file
#     and man page;
#  2. extracted into a scratch root: the program started offscreen on a fresh user's folders until its log-in
#     window is shown (data and settings in the user's folders, 0700, files 0600; nothing written into the
#     program's own folders), and on a private X server, where its window's class and icon match the desktop entry;
#  3. as root: installed from its Depends alone into a minimal Debian 12 root made from Debian's packages (made
#     once per machine and kept in PACKAGE_ROOT_CACHE, /var/cache/tamivo-package by default, with the downloaded
#     packages), where no build tools are present: the timer installed disabled, the backup agent's account and
#     connection file, the program started as an ordinary user to its log-in window, the backup agent run once as
#     its account (first not set up, then on that user's database), then removed (the timer disabled) and purged
#     (nothing of the timer left, the user's data kept). systemd does not run in the root: the maintainer scripts'
#     effect on the unit's links and records is checked instead. Without root this part is skipped, and says so.
# Scratch folders are removed at the end.
#   check-package.sh <package.deb>
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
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

# --- 1. The package's data -----------------------------------------------------------------------------------------
dpkg-deb --info "$deb"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh installs it)"
# Errors fail the check, and so does any hardening tag at any level; the rest is shown.
lintian --pedantic --display-info --fail-on error --tag-display-limit 0 "$deb" | tee "$scratch/lintian.txt"
if grep -E '^[EWIP]: [^ ]+: hardening-' "$scratch/lintian.txt"; then
    fail "lintian finds the program or its libraries built without Debian's hardening flags"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
version=$(dpkg-deb --field "$deb" Version)
grep -q "<release version=\"${version%%-*}\"" "$root"/usr/share/metainfo/*.metainfo.xml \
    || fail "the AppStream file has no release ${version%%-*}"
zcat "$root/usr/share/doc/tamivo/changelog.Debian.gz" | head -n1 | grep -qF "tamivo ($version)" \
    || fail "the changelog's newest entry is not $version"
[ -x "$root/usr/libexec/tamivo/tamivo-install-update" ] || fail "no privileged update step in the package"
[ -f "$root/lib/systemd/system/tamivo-backup.timer" ] || fail "no backup timer"
grep -q '^User=tamivo-backup$' "$root/lib/systemd/system/tamivo-backup.service" \
    || fail "the backup agent does not run as its own account"
zcat "$root/usr/share/man/man1/tamivo.1.gz" | grep -q 'backup' || fail "the man page does not describe --backup-agent"

# --- 2. The extracted program ------------------------------------------------------------------------------------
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

# On X11 its window is tied to the desktop entry; the program writes into its own scratch home there.
(unset TAMIVO_HOME LD_LIBRARY_PATH; bash "$here/tests/package/window-class.sh" "$root/usr/bin/tamivo" \
    "$root/usr/share/applications/vn.tamivo.Tamivo.desktop" "$root/usr/share/icons/hicolor")

# --- 3. Installed in a minimal Debian 12 ---------------------------------------------------------------------------
if [ "$(id -u)" -ne 0 ]; then
    echo "check-package: SKIPPED the install into a Debian 12 root: it needs root"
    echo "package checked (not installed): $(basename "$deb")"
    exit 0
fi
bash "$here/scripts/package-root.sh" "$deb"
echo "package checked: $(basename "$deb")"
