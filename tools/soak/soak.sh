#!/usr/bin/env bash
# The soak run: HOURS of game time played headless by the level bot (survival,
# then a chain of campaign levels), with the resident memory of the game
# sampled from outside every second. Prints the samples and the growth from
# the first sample after warm-up to the last; fails when it is 1 MB or more.
# Outside CI: a full day of game time takes some minutes.
#
#   soak.sh CLOCKHOP [HOURS [DT [WARMUP_S]]]
#
# DT is the frame time (default 0.05 s: physics still steps every 0.02 s);
# WARMUP_S (default 10) is how long the game runs before the first sample counts.
set -u
if [ $# -lt 1 ]; then
    echo "usage: soak.sh CLOCKHOP [HOURS [DT [WARMUP_S]]]" >&2
    exit 2
fi
game=$1
hours=${2:-24}
dt=${3:-0.05}
warmup=${4:-10}
work=$(mktemp -d "${TMPDIR:-/tmp}/clockhop-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Survival for all but the last half hour, then the campaign from level 1 on,
# level after level as the NEXT button goes (the chain ends at the first lost
# level; the game time it leaves is played on that screen).
{
    echo "click playButton"
    echo "wait 20"
    echo "click survivalButton"
    echo "wait 60"
    echo "autoplay on"
    survivalSeconds=$(awk -v h="$hours" 'BEGIN { s = h * 3600 - 1800; if (s < 0) s = 0; print int(s) }')
    while [ "$survivalSeconds" -gt 0 ]; do
        chunk=$((survivalSeconds > 3600 ? 3600 : survivalSeconds))
        echo "wait-seconds $chunk"
        survivalSeconds=$((survivalSeconds - chunk))
    done
    echo "autoplay off"
    echo "level 1"
    echo "autoplay on"
    echo "wait-seconds $(awk -v h="$hours" 'BEGIN { print (h * 3600 < 1800 ? int(h * 3600) : 1800) }')"
} >"$work/play.txt"

"$game" --headless --seed 7 --dt "$dt" --script "$work/play.txt" --save "$work/save" >"$work/out.txt" 2>&1 &
pid=$!
start=$(date +%s)
first=""
last=""
samples=0
while kill -0 "$pid" 2>/dev/null; do
    rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null)
    if [ -n "$rss" ]; then
        elapsed=$(($(date +%s) - start))
        if [ "$elapsed" -ge "$warmup" ]; then
            [ -n "$first" ] || first=$rss
            last=$rss
            samples=$((samples + 1))
            if [ $((samples % 15)) -eq 1 ]; then echo "after ${elapsed} s: ${rss} kB resident"; fi
        fi
    fi
    sleep 1
done
wait "$pid"
status=$?
echo "the game ran $(($(date +%s) - start)) s for $hours hours of game time (frame time $dt s) and exited with $status"
if [ "$status" -ne 0 ]; then
    tail -n 5 "$work/out.txt"
fi
if [ -z "$first" ]; then
    echo "the run ended before the warm-up of $warmup s: no growth to tell"
    exit 1
fi
growth=$((last - first))
echo "resident memory: $first kB after the warm-up, $last kB at the end: growth $growth kB over $samples samples"
[ "$status" -eq 0 ] && [ "$growth" -lt 1024 ]
