#!/bin/sh
# Pictures of the leaderboards at 1280x720 and 1080x1920, each checked by the layout check and
# by the size and contrast check:
# the shared boards of a clockhop-server filled with genuine runs of fifteen players (the
# device one of them, below the first ten of survival), the server away, and no server at all.
# Usage: leaderboard_shots.sh CLOCKHOP CLOCKHOP_SERVER SEED_BOARDS DATA_DIR OUT
set -eu
clockhop=$1
server=$2
seed=$3
data=$4
out=$5
mkdir -p "$out"
work=$(mktemp -d)
pid=
stop() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap stop EXIT
"$server" --port 0 --db "$work/boards.db" --data "$data" >"$work/server.out" 2>"$work/server.err" &
pid=$!
for _ in $(seq 100); do
  grep -q listening "$work/server.out" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.out")
[ -n "$port" ] || { echo "the server did not start"; cat "$work/server.err"; exit 1; }
# A survival game of the device's, back on the home screen: its run goes to the server, and
# the leaderboards offer to watch it.
survival='click playButton
wait 20
click survivalButton
wait 60
autoplay on
wait-seconds 10
autoplay miss
wait-seconds 6
autoplay off
wait 60
click survivalHome
wait 60
wait-online'
# A port where nothing listens: the server away.
away=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# shot NAME SIZE SAVE SOURCE_LINE BEFORE [OPTION...]: BEFORE is played first on the home screen
shot() {
  name=$1 size=$2 save=$3 line=$4 before=$5
  shift 5
  cat >"$work/$name.txt" <<SCRIPT
wait 120
click quoteClose
wait 30
$before
click achToggle
wait 40
click leaderboardsButton
wait 3
$( [ $# -gt 0 ] && echo wait-online )
wait 10
expect-text leaderboardsSource $line
screenshot $out/$name.png
expect-layout
expect-readable
SCRIPT
  "$clockhop" --headless --seed 3 --size "$size" --save "$save" --now 2026-06-01T12:00:00 "$@" \
    --script "$work/$name.txt"
}

mkdir -p "$work/seeded"
device=$("$seed" "$port" "$work/seeded")
for size in 1280x720 1080x1920; do
  save="$work/shared-$size"
  cp -r "$work/seeded" "$save"
  shot "shared_$size" "$size" "$save" "SHARED BOARDS - $device" "$survival" --server "http://127.0.0.1:$port"
  mkdir -p "$work/away-$size" "$work/local-$size"
  shot "offline_$size" "$size" "$work/away-$size" "OFFLINE - SHOWING LOCAL SCORES" "" \
    --server "http://127.0.0.1:$away"
  shot "local_$size" "$size" "$work/local-$size" "LOCAL SCORES ONLY" ""
done
