#!/usr/bin/env bash
# Starts a PostgreSQL 15 server of the tests' own (there is no service manager here): a cluster
# made by initdb in a scratch folder, run as an unprivileged user, listening on a Unix socket in a
# folder of its own, trusting whoever connects there, with fsync on as at a real site. It also
# serves TLS on 127.0.0.1, with a certificate for "localhost" signed by a CA of its own, and
# refuses a TCP connection that does not use TLS. Usage:
#   start-postgres.sh [ENV_FILE]
# writes the lines the tests read into ENV_FILE (and prints them):
#   export RADU2_TEST_PG="host=SOCKET_FOLDER port=PORT user=USER dbname=postgres"
#   export RADU2_TEST_PG_TLS="host=localhost port=PORT user=USER dbname=postgres sslrootcert=CA"
# The folder is $RADU2_PG_DIR, by default /tmp/radu2-postgres; the port $RADU2_PG_PORT, by default
# 5432. Tests start servers of their own in other folders on the default port, with sockets that
# do not clash; on 127.0.0.1 they would, so only the default folder's server, or one given a port
# of its own, listens there, and only it gets RADU2_TEST_PG_TLS.
# A server already running in the folder is used as it is, unless its settings were changed since
# it started (a cluster of an older version of this script, another port): then it is restarted.
# Stop it with scripts/stop-postgres.sh. Fails loudly where it cannot.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
default_folder=/tmp/radu2-postgres
folder="${RADU2_PG_DIR:-$default_folder}"
port="${RADU2_PG_PORT:-5432}"
user=radu2_test
data="$folder/data"
tls="$folder/tls"

listen=''
if [ "$folder" = "$default_folder" ] || [ -n "${RADU2_PG_PORT:-}" ]; then
  listen=127.0.0.1
fi

if [ ! -x "$bin/initdb" ]; then
  echo "FAILED: $bin/initdb is missing: install postgresql-15 (scripts/install-deps.sh); the database tests need it." >&2
  exit 1
fi
if ! command -v openssl >/dev/null; then
  echo "FAILED: openssl is missing: install it (scripts/install-deps.sh); the test server's certificates need it." >&2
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
# Others reach the socket and the CA's certificate through the folder; the server keeps its data
# folder closed itself.
chmod 711 "$folder"

if [ ! -f "$data/PG_VERSION" ]; then
  "${as_owner[@]}" "$bin/initdb" -D "$data" -U "$user" --auth=trust --encoding=UTF8 \
    --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 ||
    { cat "$folder/initdb.log" >&2; echo "FAILED: initdb could not make the test cluster in $data." >&2; exit 1; }
  cat >>"$data/postgresql.conf" <<EOF
fsync = on
# A standby that never connects: a session that asks for it (synchronous_commit = on) commits
# and then waits for it without end, which lets a test cut the connection of a change that is
# made but not yet answered. Every other session commits as usual, flushed to the local disk.
synchronous_standby_names = 'radu2_never_connects'
synchronous_commit = local
EOF
fi

# A CA that signs the server's certificate, for the name "localhost" alone, so a client that
# checks the name (sslmode=verify-full) accepts "localhost" and refuses "127.0.0.1". The CA's key
# is thrown away once it has signed. The server's certificate is moved in last: where it is there,
# everything is.
if [ ! -f "$tls/server.crt" ]; then
  making="$tls/making"
  rm -rf "$making"
  mkdir -p "$making"
  chmod 755 "$tls"
  (
    cd "$making"
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=RADU2 test CA" \
      -addext "basicConstraints = critical, CA:TRUE" -keyout ca.key -out ca.crt
    openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key -out server.csr
    echo "subjectAltName = DNS:localhost" >server.ext
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -days 3650 -extfile server.ext \
      -out server.crt
  ) >"$folder/openssl.log" 2>&1 ||
    { cat "$folder/openssl.log" >&2; echo "FAILED: openssl could not make the test server's certificates in $tls." >&2; exit 1; }
  install -m 644 "$making/ca.crt" "$tls/ca.crt"
  # The server reads its key only where no one else may.
  install -m 600 "$making/server.key" "$tls/server.key"
  if [ ${#as_owner[@]} -gt 0 ]; then
    chown postgres: "$tls/server.key"
  fi
  install -m 644 "$making/server.crt" "$tls/server.crt"
  rm -rf "$making"
fi

# Writes `text` into `file` unless it holds it already, so the file's time says when its settings
# last changed.
settle() {
  local file="$1" text="$2"
  if [ "$(cat "$file" 2>/dev/null)" != "$text" ]; then
    printf '%s\n' "$text" >"$file"
    if [ ${#as_owner[@]} -gt 0 ]; then
      chown postgres: "$file"
    fi
  fi
}

# Anyone who reaches the socket is trusted; over TCP only a session in TLS is, and one without is
# refused (no "host" line).
settle "$data/pg_hba.conf" "local   all  all                trust
hostssl all  all  127.0.0.1/32  trust"
# Where the server listens, in a file of its own that postgresql.conf includes last, so it
# overrides what a cluster made by an older version of this script says there.
settle "$data/radu2_network.conf" "listen_addresses = '$listen'
unix_socket_directories = '$folder/socket'
port = $port
ssl = on
ssl_cert_file = '$tls/server.crt'
ssl_key_file = '$tls/server.key'"
if ! grep -qxF "include 'radu2_network.conf'" "$data/postgresql.conf"; then
  echo "include 'radu2_network.conf'" >>"$data/postgresql.conf"
fi

if ! "${as_owner[@]}" "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
  "${as_owner[@]}" "$bin/pg_ctl" -D "$data" -l "$folder/server.log" -w -t 60 start >/dev/null ||
    { tail -n 20 "$folder/server.log" >&2; echo "FAILED: the test PostgreSQL server did not start; see $folder/server.log." >&2; exit 1; }
elif [ "$data/postgresql.conf" -nt "$data/postmaster.pid" ] || [ "$data/pg_hba.conf" -nt "$data/postmaster.pid" ] ||
  [ "$data/radu2_network.conf" -nt "$data/postmaster.pid" ]; then
  "${as_owner[@]}" "$bin/pg_ctl" -D "$data" -l "$folder/server.log" -w -t 60 -m fast restart >/dev/null ||
    { tail -n 20 "$folder/server.log" >&2; echo "FAILED: the test PostgreSQL server did not start again with its new settings; see $folder/server.log." >&2; exit 1; }
fi

lines="export RADU2_TEST_PG=\"host=$folder/socket port=$port user=$user dbname=postgres\""
if [ -n "$listen" ]; then
  lines+=$'\n'"export RADU2_TEST_PG_TLS=\"host=localhost port=$port user=$user dbname=postgres sslrootcert=$tls/ca.crt\""
fi
if [ $# -ge 1 ]; then
  mkdir -p "$(dirname "$1")"
  echo "$lines" >"$1"
fi
echo "$lines"
