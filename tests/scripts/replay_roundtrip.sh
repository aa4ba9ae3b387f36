#!/usr/bin/env bash
# A level won live in a scenario script, its replay written out with save-replay, then
# played with --replay headless: the same outcome, score and state hash. A file that is no
# replay is one line on standard error and exit 2. $1 the game, $2 the script.
set -eu
game=$1 script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
live=$("$game" --headless --seed 3 --script "$script")
score=$(printf '%s\n' "$live" | sed -n 's/^l1hs = //p')
hash=$(printf '%s\n' "$live" | sed -n 's/^hash //p')
[ -n "$score" ] && [ "$score" -gt 0 ] || { echo "the live run kept no score: $live"; exit 1; }
[ -s level1.replay ] || { echo "save-replay wrote no file"; exit 1; }
back=$("$game" --headless --replay level1.replay)
if [ "$back" != "won $score $hash" ]; then
  echo "the live run was won, $score points, state $hash; its replay played: $back"
  exit 1
fi
# A replay whose first tap comes a hundred frames later (still before the second) plays to
# another end.
sed 's/"taps":\[\([0-9]*\)/"taps":[1\1/' level1.replay > moved.replay
moved=$("$game" --headless --replay moved.replay)
[ "$moved" != "$back" ] || { echo "a replay with moved taps played the same: $moved"; exit 1; }
# Files that are no replay: one line, exit 2.
printf 'not a replay\n' > bad.replay
for file in bad.replay missing.replay; do
  set +e
  "$game" --headless --replay "$file" > out.txt 2> err.txt
  rc=$?
  set -e
  if [ $rc -ne 2 ] || [ "$(wc -l < err.txt)" -ne 1 ] || [ -s out.txt ]; then
    echo "--replay $file: exit $rc, standard error:"; cat err.txt; exit 1
  fi
done
echo "replayed: $back"
