#!/bin/bash
# Plays the bundled demo. It runs from a copy under build/, because a game
# saves its state into its own folder; `--second` plays a second copy (its own
# folder, its own saved game) beside the first, for the inn's back room.
#
# The inn's corner talks to a game server. Unless CORVANT_SERVER names one, or
# one already answers on 127.0.0.1:8080, this starts build/corvant-server
# there for as long as this copy plays, keeping its data in build/demo-server.
set -euo pipefail
cd "$(dirname "$0")/.."
copy=demo
if [ "${1:-}" = "--second" ]; then
  copy=demo2
  shift
fi
if [ ! -f "build/$copy/demo.ini" ]; then
  mkdir -p "build/$copy"
  cp -r examples/demo/. "build/$copy/"
fi

answers() { (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null; }
server=""
if [ -z "${CORVANT_SERVER:-}" ] && ! answers && [ -x build/corvant-server ]; then
  mkdir -p build/demo-server
  ./build/corvant-server --data build/demo-server --listen 127.0.0.1:8080 \
    >build/demo-server/server.log 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  # The server opens its database before it listens; give it a moment.
  for _ in $(seq 50); do
    answers && break
    kill -0 "$server" 2>/dev/null || { echo "corvant-server did not start; see build/demo-server/server.log" >&2; break; }
    sleep 0.1
  done
fi
./build/corvant "$@" "build/$copy/demo.ini"
