#!/usr/bin/env bash
# Runs a command beside a PostgreSQL cluster of its own: made with initdb in a
# temporary folder, listening on 127.0.0.1 at a free port, stopped and removed
# afterwards. The command finds it in CLOCKHOP_TEST_PG (a libpq conninfo). As
# root (CI), the cluster runs as the postgres user, which initdb insists on.
# Exits 77 (a skip) when PostgreSQL is not installed.
set -u
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "skipped: PostgreSQL is not installed (tools/install-deps.sh --test installs it)"
  exit 77
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/clockhop-pg.XXXXXX")
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id postgres >/dev/null 2>&1; then
    echo "skipped: there is no postgres user to run the cluster as"
    rm -rf "$dir"
    exit 77
  fi
  chown postgres "$dir"
  as_pg=(runuser -u postgres --)
fi
stop() {
  "${as_pg[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1
  rm -rf "$dir"
}
trap stop EXIT
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
if ! "${as_pg[@]}" "$bindir/initdb" -D "$dir/data" -A trust -U postgres --no-sync >"$dir/initdb.log" 2>&1; then
  cat "$dir/initdb.log"
  exit 1
fi
if ! "${as_pg[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=200" start >/dev/null; then
  cat "$dir/server.log"
  exit 1
fi
export CLOCKHOP_TEST_PG="host=127.0.0.1 port=$port user=postgres dbname=postgres"
"$@"
