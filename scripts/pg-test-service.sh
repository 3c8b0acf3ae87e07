#!/usr/bin/env bash
# Throw-away PostgreSQL on loopback for the test suite.
#   eval "$(pg-test-service.sh start)"   # prints export lines (TAMIVO_PG_*, PGTEST_DIR)
#   pg-test-service.sh status             # exit 0 while the server runs (PGTEST_DIR)
#   pg-test-service.sh stop               # uses PGTEST_DIR from the environment
#   pg-test-service.sh halt | resume      # stops the server keeping its data, starts it again (PGTEST_DIR,
#                                         # PGTEST_PORT): a server outage for the tests that need one
# Runs as root (drops to the 'postgres' user: postgres refuses to run as root)
# or as any ordinary user (then runs as that user).
set -euo pipefail

PG_BIN=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)}
PORT=${PGTEST_PORT:-55432}
DB=${PGTEST_DB:-tamivo_test}

if [ "$(id -u)" -eq 0 ]; then
  RUN=(runuser -u postgres --)
else
  RUN=()
fi

log() { echo "pg-test-service: $*" >&2; }

# Nothing is kept after a crash, so nothing is synced (set in the data folder's postgresql.conf, so that the
# save benchmarks can turn fsync on with ALTER SYSTEM for their runs); the write-ahead log stays small (minimal
# level, a quarter gigabyte at most), since the benchmarks' bulk loads would otherwise fill a gigabyte of disk.
start_server() {
  "${RUN[@]}" "$PG_BIN/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -c port=$PORT -c unix_socket_directories=$1 -c wal_level=minimal -c max_wal_senders=0 -c max_wal_size=256MB" \
      start >&2
}

case "${1:-}" in
start)
  DIR=$(mktemp -d /tmp/pgtest.XXXXXX)
  [ ${#RUN[@]} -gt 0 ] && chown postgres: "$DIR"
  cd "$DIR"   # the postgres user must be able to read the cwd
  t0=$(date +%s.%N)
  "${RUN[@]}" "$PG_BIN/initdb" -D "$DIR/data" -U postgres --auth=trust \
      --encoding=UTF8 --locale=C.UTF-8 >"$DIR/initdb.log"
  printf 'fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n' | "${RUN[@]}" tee -a "$DIR/data/postgresql.conf" >/dev/null
  t1=$(date +%s.%N)
  start_server "$DIR"
  t2=$(date +%s.%N)
  "${RUN[@]}" "$PG_BIN/createdb" -h "$DIR" -p "$PORT" -U postgres \
      --template=template0 --encoding=UTF8 --locale-provider=icu --icu-locale=vi "$DB"
  t3=$(date +%s.%N)
  log "$(awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" 'BEGIN{printf "initdb %.2fs, start %.2fs, createdb %.2fs", b-a, c-b, d-c}')"
  cat <<EOT
export PGTEST_DIR=$DIR
export TAMIVO_PG_HOST=$DIR
export TAMIVO_PG_PORT=$PORT
export TAMIVO_PG_DB=$DB
export TAMIVO_PG_USER=postgres
EOT
  ;;
status)
  DIR=${PGTEST_DIR:?PGTEST_DIR not set}
  cd /
  "${RUN[@]}" "$PG_BIN/pg_ctl" -D "$DIR/data" status
  ;;
stop)
  DIR=${PGTEST_DIR:?PGTEST_DIR not set}
  cd /
  "${RUN[@]}" "$PG_BIN/pg_ctl" -D "$DIR/data" -m fast -w stop >&2 || true
  rm -rf "$DIR"
  ;;
halt)
  DIR=${PGTEST_DIR:?PGTEST_DIR not set}
  cd /
  "${RUN[@]}" "$PG_BIN/pg_ctl" -D "$DIR/data" -m fast -w stop >&2
  ;;
resume)
  DIR=${PGTEST_DIR:?PGTEST_DIR not set}
  cd "$DIR"
  start_server "$DIR"
  ;;
*)
  echo "usage: $0 start|status|stop|halt|resume" >&2; exit 2 ;;
esac
