#!/bin/bash
# Load on corvant-server over loopback, bounded in time:
#   bench/server/load.sh [sqlite|postgresql] [SECONDS]
# 1. 1,000 players in 50 groups (players.lua) for SECONDS (default 30):
#    latency percentiles and errors.
# 2. The chat poll at saturation beside a static file from the same server,
#    10 s each.
# Needs build/corvant-server (bash scripts/build.sh) and wrk; for postgresql,
# Debian's postgresql package (a throw-away cluster is made in a temporary
# folder and removed at the end).
set -euo pipefail
cd "$(dirname "$0")/../.."
database=${1:-sqlite}
seconds=${2:-30}
server=${CORVANT_SERVER_BINARY:-build/corvant-server}
[ -x "$server" ] || { echo "build the server first: bash scripts/build.sh" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing (Debian package wrk)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
pg_bin=
pg_as=()
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$pg_bin" ] && "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true
  [ -n "${CORVANT_BENCH_KEEP:-}" ] && cp "$work/server.log" "$CORVANT_BENCH_KEEP" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

args=()
if [ "$database" = postgresql ]; then
  pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -x "$pg_bin/initdb" ] || { echo "PostgreSQL's server programs are missing (Debian package postgresql)" >&2; exit 1; }
  # initdb and the server refuse to run as root.
  if [ "$(id -u)" = 0 ]; then pg_as=(runuser -u postgres --); chown postgres "$work"; fi
  pg_port=$(free_port)
  "${pg_as[@]}" "$pg_bin/initdb" -D "$work/pg" -U corvant --auth=trust -E UTF8 --no-sync >/dev/null
  "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
    -o "-h 127.0.0.1 -p $pg_port -k $work -c max_connections=300" start >/dev/null
  args=(--database "postgresql://corvant@127.0.0.1:$pg_port/postgres")
elif [ "$database" != sqlite ]; then
  echo "usage: $0 [sqlite|postgresql] [SECONDS]" >&2
  exit 2
fi

mkdir -p "$work/files/html/brenthal/Bench"
head -c 2000 /dev/urandom | base64 > "$work/files/html/brenthal/Bench/intro.scp"
# wrk opens its next connection as soon as a reply has come and then holds it
# idle through the pause before the request, and a worker waits on each open
# connection. A player's runtime sends at once, so enough workers for wrk's
# connections measure the server rather than that pause. All of wrk's players
# come from one address, so the per-address rate limit is off.
"$server" --data "$work/data" --listen 127.0.0.1:0 --files "$work/files" --threads 256 --rate-limit 0 "${args[@]}" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 200); do
  grep -q "listening on" "$work/server.log" && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.05
done
url=$(grep -o 'http://[^ ]*' "$work/server.log" | head -1)
url=${url%/}
[ -n "$url" ] || { cat "$work/server.log" >&2; exit 1; }

ulimit -n 8192
echo "== $database, $(nproc) cores, server at $url"
# A warm-up first: each worker opens its database connection on its first
# request (a PostgreSQL connection costs milliseconds), once per server life.
wrk -t2 -c200 -d5s --timeout 10s -s bench/server/players.lua "$url" -- 2 Warm >/dev/null 2>&1 || true
wrk -t2 -c200 -d"${seconds}s" --timeout 10s --latency -s bench/server/players.lua "$url" -- 2 | grep -v '^ *[0-9.]*%' || true
echo "== saturation, 10 s each"
wrk -t2 -c32 -d10s --timeout 10s -s bench/server/getmsg.lua "$url" | grep -E "^MPgetmsg|Non-2xx|errors" || true
wrk -t2 -c32 -d10s --timeout 10s -s bench/server/static.lua "$url" | grep -E "^static|Non-2xx|errors" || true
