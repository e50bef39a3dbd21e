#!/usr/bin/env bash
# Starts a PostgreSQL 15 server of the tests' own (there is no service manager here): a cluster
# made by initdb in a scratch folder, run as an unprivileged user, listening only on a Unix socket
# in a folder of its own, trusting whoever connects there, with fsync on as at a real site. Usage:
#   start-postgres.sh [ENV_FILE]
# writes the line the tests read, export RADU2_TEST_PG="host=... port=... user=... dbname=...",
# into ENV_FILE (and prints it). A server already running in the folder is used as it is; stop it
# with scripts/stop-postgres.sh. The folder is $RADU2_PG_DIR, by default /tmp/radu2-postgres.
# Fails loudly where it cannot.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
folder="${RADU2_PG_DIR:-/tmp/radu2-postgres}"
port=5432
user=radu2_test

if [ ! -x "$bin/initdb" ]; then
  echo "FAILED: $bin/initdb is missing: install postgresql-15 (scripts/install-deps.sh); the database tests need it." >&2
  exit 1
fi

# The server refuses to run as root: as root it runs as the package's own "postgres" user.
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi

mkdir -p "$folder/socket"
if [ ${#as_owner[@]} -gt 0 ]; then
  chown postgres: "$folder" "$folder/socket"
fi
# Others reach the socket through the folder; the server keeps its data folder closed itself.
chmod 711 "$folder"

if [ ! -f "$folder/data/PG_VERSION" ]; then
  "${as_owner[@]}" "$bin/initdb" -D "$folder/data" -U "$user" --auth=trust --encoding=UTF8 \
    --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 ||
    { cat "$folder/initdb.log" >&2; echo "FAILED: initdb could not make the test cluster in $folder/data." >&2; exit 1; }
  cat >>"$folder/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$folder/socket'
port = $port
fsync = on
# A standby that never connects: a session that asks for it (synchronous_commit = on) commits
# and then waits for it without end, which lets a test cut the connection of a change that is
# made but not yet answered. Every other session commits as usual, flushed to the local disk.
synchronous_standby_names = 'radu2_never_connects'
synchronous_commit = local
EOF
fi

if ! "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" status >/dev/null 2>&1; then
  "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 start >/dev/null ||
    { tail -n 20 "$folder/server.log" >&2; echo "FAILED: the test PostgreSQL server did not start; see $folder/server.log." >&2; exit 1; }
fi

line="export RADU2_TEST_PG=\"host=$folder/socket port=$port user=$user dbname=postgres\""
if [ $# -ge 1 ]; then
  mkdir -p "$(dirname "$1")"
  echo "$line" >"$1"
fi
echo "$line"
