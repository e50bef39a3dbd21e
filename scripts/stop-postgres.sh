#!/usr/bin/env bash
# Stops the tests' PostgreSQL server that start-postgres.sh started; nothing where none runs.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
folder="${RADU2_PG_DIR:-/tmp/radu2-postgres}"
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi
if [ -f "$folder/data/PG_VERSION" ] &&
  "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" status >/dev/null 2>&1; then
  "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null
fi
