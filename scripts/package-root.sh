#!/usr/bin/env bash
# Installs a package the way a school's IT person does, into a minimal Debian 12 root made from Debian's packages
# (debootstrap, minbase, from the mirror this machine uses; made once per machine and kept as a tar file in
# PACKAGE_ROOT_CACHE, /var/cache/tamivo-package by default, with the packages apt downloads), and checks in it:
#   - no build tools are present; the package installs from its Depends alone;
#   - the backup timer is installed disabled; the agent's account, its folder and its connection file (0640, root
#     and the agent's group) are made;
#   - an ordinary user starts the program (offscreen) to its log-in window;
#   - the backup agent, run once as its unit runs it, says what is missing while not set up, then backs up that
#     user's database when the connection file names it and a workstation asks for a backup;
#   - enabled, then removed: the timer is disabled (its links gone); installed again it stays disabled;
#   - purged: nothing of the timer is left (units, links, records), the users' data stays.
# systemd does not run in the root, so the maintainer scripts' effect on the unit's links is what is checked.
# Runs as root, in a mount namespace of its own; the scratch root is removed at the end.
#   package-root.sh <package.deb>
set -euo pipefail
deb=$(realpath "$1")
if [ -z "${TAMIVO_PACKAGE_ROOT_NS:-}" ]; then
    exec env TAMIVO_PACKAGE_ROOT_NS=1 unshare --mount --propagation private bash "$0" "$deb"
fi
fail() {
    echo "package-root: $*" >&2
    exit 1
}
started=$(date +%s)
cache=${PACKAGE_ROOT_CACHE:-/var/cache/tamivo-package}
mkdir -p "$cache/archives/partial" "$cache/lists/partial"

# The mirror this machine's apt uses (deb822 or one-line sources), Debian's own otherwise.
mirror=${DEBIAN_MIRROR:-$( (cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true) \
    | sed -nE 's,^(URIs:|deb)\s+(\S*/debian)/?(\s.*)?$,\2,p' | head -n1)}
mirror=${mirror:-http://deb.debian.org/debian}
security=${DEBIAN_SECURITY_MIRROR:-${mirror%/debian}/debian-security}

# The minimal root, made once; a second check waits for the first one making it.
base=$cache/debian12-minbase.tar
exec 9>"$cache/lock"
flock 9
if [ ! -f "$base" ]; then
    command -v debootstrap >/dev/null || fail "debootstrap is not installed (scripts/install-deps.sh installs it)"
    echo "making the minimal Debian 12 root from $mirror (once per machine)"
    rm -rf "$cache/root.new"
    debootstrap --variant=minbase bookworm "$cache/root.new" "$mirror" >"$cache/debootstrap.log" 2>&1 \
        || { tail -n 20 "$cache/debootstrap.log" >&2; fail "debootstrap failed"; }
    tar -C "$cache/root.new" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf "$cache/root.new"
fi
flock -u 9

work=$(mktemp -d /var/tmp/tamivo-root-XXXXXX)
r=$work/root
mkdir "$r"
cleanup() {
    umount -R "$r/proc" "$r/dev" "$r/var/cache/apt/archives" "$r/var/lib/apt/lists" 2>/dev/null || true
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
tar -C "$r" -xf "$base"
echo "minimal Debian 12 root ready ($(($(date +%s) - started)) s)"
mount -t proc proc "$r/proc"
mount --bind /dev "$r/dev"
mount --bind "$cache/archives" "$r/var/cache/apt/archives"
mount --bind "$cache/lists" "$r/var/lib/apt/lists"
cp /etc/resolv.conf "$r/etc/resolv.conf" 2>/dev/null || true
cat >"$r/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
SOURCES
printf '#!/bin/sh\nexit 101\n' >"$r/usr/sbin/policy-rc.d"
chmod 755 "$r/usr/sbin/policy-rc.d"

printf 'force-unsafe-io\n' >"$r/etc/dpkg/dpkg.cfg.d/unsafe-io"   # the root is thrown away: no sync per file
in_root() {
    chroot "$r" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
# As one of the root's accounts, by its numbers (chroot looks names up outside the root).
as_user() {
    local account=$1 home=$2
    shift 2
    local uid gid
    uid=$(in_root id -u "$account")
    gid=$(in_root id -g "$account")
    chroot --userspec="$uid:$gid" "$r" env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"
}
no_build_tools() {
    for tool in cc gcc g++ c++ cmake make ninja; do
        if in_root sh -c "command -v $tool" >/dev/null; then
            fail "the root has build tools ($tool) $1"
        fi
    done
}
timer_links() {
    find "$r/etc/systemd" -name 'tamivo-backup.*' 2>/dev/null || true
}

no_build_tools "before the install"
cp "$deb" "$r/tmp/tamivo.deb"
before=$(in_root dpkg-query -W | wc -l)
# The package lists are read again when older than half a day, or when the install does not find a package.
update() {
    in_root apt-get update -qq -o Acquire::PDiffs=false >"$work/apt.log" 2>&1 \
        || { cat "$work/apt.log" >&2; fail "apt-get update failed"; }
    touch "$cache/lists.updated"
}
install_package() {
    in_root apt-get install -y -qq --no-install-recommends /tmp/tamivo.deb >"$work/apt.log" 2>&1
}
if [ -z "$(find "$cache/lists.updated" -mmin -720 2>/dev/null)" ]; then
    update
fi
if ! install_package; then
    update
    install_package || { tail -n 30 "$work/apt.log" >&2; fail "the package does not install from its Depends"; }
fi
after=$(in_root dpkg-query -W | wc -l)
echo "installed from its Depends: $((after - before)) packages ($(($(date +%s) - started)) s)"
no_build_tools "after the install"

# Installed: the timer disabled, the agent's account, folder and connection file.
[ -f "$r/lib/systemd/system/tamivo-backup.timer" ] || fail "the timer's unit is not installed"
[ -z "$(timer_links)" ] || fail "the timer is enabled by the install: $(timer_links)"
in_root getent passwd tamivo-backup >/dev/null || fail "no account tamivo-backup"
[ "$(in_root stat -c '%a %U %G' /etc/tamivo/backup-agent.conf)" = "640 root tamivo-backup" ] \
    || fail "the connection file is $(in_root stat -c '%a %U %G' /etc/tamivo/backup-agent.conf)"
[ "$(in_root stat -c '%U' /var/backups/tamivo)" = tamivo-backup ] || fail "the backup folder is not the agent's"

# An ordinary user reaches the log-in window.
in_root useradd --create-home --shell /bin/sh teacher
as_user teacher /home/teacher env QT_QPA_PLATFORM=offscreen /usr/bin/tamivo >"$work/program.out" 2>&1 &
pid=$!
log=$r/home/teacher/.config/Tamivo/Tamivo.log
for _ in $(seq 1 "${PACKAGE_START_SECONDS:-120}"); do
    grep -q 'log-in window shown' "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/program.out" >&2; fail "the installed program ended before its log-in window"; }
    sleep 1
done
grep -q 'log-in window shown' "$log" 2>/dev/null || { cat "$work/program.out" >&2; fail "no log-in window in the root"; }
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "installed program reached its log-in window as an ordinary user"

# The backup agent as its unit runs it: the unit's command with the folder of /etc/default/tamivo-backup.
unit=$r/lib/systemd/system/tamivo-backup.service
account=$(sed -nE 's/^User=(.*)$/\1/p' "$unit")
[ "$account" = tamivo-backup ] || fail "the agent's unit runs as '$account'"
folder=$(sed -nE 's/^TAMIVO_BACKUP_FOLDER=(.*)$/\1/p' "$r/etc/default/tamivo-backup")
command=$(sed -nE 's/^ExecStart=(.*)$/\1/p' "$unit")
# shellcheck disable=SC2016  # the unit's own text
command=${command//'${TAMIVO_BACKUP_FOLDER}'/$folder}
agent() {
    local status=0
    # shellcheck disable=SC2086  # the unit's command line, split into its words as systemd does
    as_user tamivo-backup /var/lib/tamivo-backup $command >"$work/agent.out" 2>&1 || status=$?
    echo "$status"
}
status=$(agent)
[ "$status" = 2 ] || { cat "$work/agent.out" >&2; fail "the agent not set up ended with $status, not 2"; }
if ! grep -q 'chưa được thiết lập' "$work/agent.out" || ! grep -q 'TAMIVO_DB_ENGINE' "$work/agent.out"; then
    cat "$work/agent.out" >&2
    fail "the agent does not say what is missing"
fi
echo "agent not set up says: $(cat "$work/agent.out")"

# Set up on a copy of the user's database, which the agent can read: still empty (the schema comes with the first
# log-in), the agent says so; with the table through which workstations ask, and a request waiting, it backs up.
school=/var/lib/tamivo-backup/school.db
install -o "$(in_root id -u tamivo-backup)" -g "$(in_root id -g tamivo-backup)" -m 600 \
    "$r/home/teacher/.local/share/Tamivo/Tamivo.db" "$r$school"
sed -i -e 's,^TAMIVO_DB_ENGINE=.*,TAMIVO_DB_ENGINE=sqlite,' -e "s,^TAMIVO_DB_FILE=.*,TAMIVO_DB_FILE=$school," \
    "$r/etc/tamivo/backup-agent.conf"
status=$(agent)
if [ "$status" != 2 ] || ! grep -q 'udeConfig' "$work/agent.out"; then
    cat "$work/agent.out" >&2
    fail "the agent on an empty database ended with $status without naming what is missing"
fi
sqlite3 "$r$school" \
    "CREATE TABLE udeConfig (ID INTEGER PRIMARY KEY AUTOINCREMENT, VarName VARCHAR(255) NOT NULL, VarValue TEXT,
                             VarCapTion TEXT);
     CREATE UNIQUE INDEX udeConfig_VarName ON udeConfig (lower(VarName));
     INSERT INTO udeConfig (VarName, VarValue, VarCapTion) VALUES ('YeuCauBackup', '1', 'teacher');"
status=$(agent)
[ "$status" = 0 ] || { cat "$work/agent.out" >&2; fail "the agent set up ended with $status"; }
made=$(find "$r$folder" -type f | head -n1)
[ -n "$made" ] || { cat "$work/agent.out" >&2; fail "the agent made no backup in $folder"; }
answer=$(sqlite3 "$r$school" "SELECT VarValue FROM udeConfig WHERE VarName = 'YeuCauBackup'")
[ "$answer" = 2 ] || fail "the agent answered the request '$answer', not 2"
echo "agent backed up into ${made#"$r"}"

# Enabled as systemctl enable does (the link its [Install] section asks for); removal disables it, a new install
# leaves it disabled.
enable_timer() {
    mkdir -p "$r/etc/systemd/system/timers.target.wants"
    ln -sf /lib/systemd/system/tamivo-backup.timer "$r/etc/systemd/system/timers.target.wants/tamivo-backup.timer"
}
enable_timer
[ -L "$r/etc/systemd/system/timers.target.wants/tamivo-backup.timer" ] || fail "the timer could not be enabled"
in_root apt-get remove -y -qq tamivo >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get remove failed"; }
[ -z "$(timer_links)" ] || fail "the timer is still enabled after removal: $(timer_links)"
[ ! -e "$r/lib/systemd/system/tamivo-backup.timer" ] || fail "the timer's unit stays after removal"
in_root apt-get install -y -qq --no-install-recommends /tmp/tamivo.deb >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; fail "the package does not install again"; }
[ -z "$(timer_links)" ] || fail "installed again, the timer comes back enabled: $(timer_links)"
enable_timer

# Purged: nothing of the timer, its records or the agent's home; the users' data stays.
in_root apt-get purge -y -qq tamivo >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get purge failed"; }
left=$( (timer_links; find "$r/lib/systemd" "$r/var/lib/systemd" -name '*tamivo*' 2>/dev/null) || true)
[ -z "$left" ] || fail "purge leaves the timer's files: $left"
[ ! -e "$r/etc/tamivo" ] || fail "purge leaves /etc/tamivo: $(ls -A "$r/etc/tamivo")"
[ ! -e "$r/var/lib/tamivo-backup" ] || fail "purge leaves the agent's home"
if in_root dpkg-statoverride --list | grep -q tamivo; then
    fail "purge leaves a permission record: $(in_root dpkg-statoverride --list | grep tamivo)"
fi
[ -f "$r/home/teacher/.local/share/Tamivo/Tamivo.db" ] || fail "purge removed the user's data"
echo "installed, run, removed and purged in a minimal Debian 12 root in $(($(date +%s) - started)) s"
