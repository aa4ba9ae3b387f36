#!/usr/bin/env bash
# The crash loop: plays the real game headless on one save folder, kills it
# with SIGKILL at a random moment, and after each kill opens the store as the
# game's next start does. It fails when that open has to recover anything, or
# when a value the killed run had acknowledged went back.
#
# "Acknowledged": the play script prints a value ("store get KEY") after the
# step that wrote it (a purchase, a won level); the store commits every write
# to the file before the write returns, so a printed value is on disk. Every
# value printed here only ever rises in play, so the value read back must be
# at least the last one printed (it may be higher: a write committed after the
# last line and before the kill).
#
#   crashloop.sh CLOCKHOP READER ITERATIONS [WORKERS [MAX_MS [FOLDER]]]
#
# WORKERS loops run side by side, each on its own save folder, sharing the
# ITERATIONS between them. A kill comes 0 to MAX_MS milliseconds after the
# start; by default MAX_MS is how long one whole run takes on this build (timed
# first), so the kills land all through a run in a Debug, Release or sanitizer
# build alike. FOLDER (default: a new temporary one) keeps the save folders
# and the logs of the last run of each worker.
set -u

if [ $# -lt 3 ]; then
    echo "usage: crashloop.sh CLOCKHOP READER ITERATIONS [WORKERS [MAX_MS [FOLDER]]]" >&2
    exit 2
fi
game=$1
reader=$2
iterations=$3
workers=${4:-1}
maxMs=${5:-auto}
root=${6:-}
if [ -z "$root" ]; then
    root=$(mktemp -d "${TMPDIR:-/tmp}/clockhop-crashloop.XXXXXX")
    trap 'rm -rf "$root"' EXIT
fi
mkdir -p "$root"
# The game's lines go out as they are printed (stdbuf preloads a library; a
# sanitizer build must be told that this is fine).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# A purchase, then the levels from the highest unlocked one on (each next one
# through the NEXT button, as a player goes), then the upgrades, each step
# followed by the values it wrote. A step that cannot be taken (a level lost,
# an upgrade at its top) ends the run early, which is as good a moment to stop
# as any.
writeScript() {
    local unlock=$1 file=$2
    {
        echo "click shopButton"
        echo "wait 30"
        echo "click grant10"
        echo "wait 2"
        echo "click grantConfirm"
        echo "wait 2"
        echo "store get kupljeneZvezdice"
        echo "click shopClose"
        echo "wait 15"
        echo "level $unlock"
        for level in $(seq "$unlock" $((unlock + 2))); do
            [ "$level" -le 150 ] || break
            [ "$level" -eq "$unlock" ] || echo "click nextButton" && echo "wait 30"
            echo "autoplay on"
            echo "wait-seconds 25"
            echo "autoplay off"
            echo "store get levelUnlock"
            echo "store get l${level}s"
            echo "store get l${level}hs"
            echo "wait 90"
        done
        echo "level $unlock"
        echo "click ButtonMenu"
        echo "wait 30"
        echo "click pauseMenuButton"
        echo "wait 60"
        echo "click levelSelectHome"
        echo "wait 60"
        echo "click optionsButton"
        echo "wait 30"
        for buy in buyBullSpeed buyArrowSpeed buyNB buyTime buyBubbleSize; do
            echo "click $buy"
            echo "wait 5"
            echo "store get spent"
        done
        for key in bullSpeed arrowSpeed nb time bubbleScale; do echo "store get $key"; done
    } >"$file"
}

# One worker's loop; prints "done N acknowledged A kills K" or the failures.
# A kill "in play" came after the run had acknowledged its first value: it
# lands among the writes of play, not in the start-up before them.
work() {
    local id=$1 count=$2
    local dir="$root/worker$id" failures=0 acked=0 kills=0 inPlay=0 unlock=1
    mkdir -p "$dir/save"
    for ((i = 1; i <= count; ++i)); do
        writeScript "$unlock" "$dir/play.txt"
        stdbuf -oL "$game" --headless --seed "$i" --script "$dir/play.txt" --save "$dir/save" \
            >"$dir/out.txt" 2>"$dir/err.txt" &
        local pid=$!
        local ms=$((RANDOM * 32768 + RANDOM))
        ms=$((ms % (maxMs + 1)))
        sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
        local landed=0
        if kill -KILL "$pid" 2>/dev/null; then
            kills=$((kills + 1))
            landed=1
        fi
        wait "$pid" 2>/dev/null

        # The keys the run acknowledged, each with the last value printed.
        declare -A last=()
        while read -r key eq value; do
            [ "$eq" = "=" ] || continue
            last[$key]=$value
        done <"$dir/out.txt"

        if [ "$landed" -eq 1 ] && [ "${#last[@]}" -gt 0 ]; then inPlay=$((inPlay + 1)); fi
        local keys=(levelUnlock)
        for key in "${!last[@]}"; do [ "$key" = levelUnlock ] || keys+=("$key"); done
        local read
        read=$("$reader" "$dir/save/settings.db" "${keys[@]}")
        if ! grep -qx 'recovered 0' <<<"$read" || grep -q '^message ' <<<"$read"; then
            echo "worker $id iteration $i (killed after ${ms} ms): the store had to recover:" >&2
            echo "$read" >&2
            failures=$((failures + 1))
        fi
        if grep -q 'clockhop: .*\(saved progress\|backup\)' "$dir/err.txt"; then
            echo "worker $id iteration $i: the game's start reported on the store:" >&2
            cat "$dir/err.txt" >&2
            failures=$((failures + 1))
        fi
        for key in "${!last[@]}"; do
            local now
            now=$(sed -n "s/^$key = //p" <<<"$read" | head -n 1)
            acked=$((acked + 1))
            if ! [[ "$now" =~ ^-?[0-9]+$ ]] || [ "$now" -lt "${last[$key]}" ]; then
                echo "worker $id iteration $i (killed after ${ms} ms): $key went back from ${last[$key]} to ${now:-nothing}" >&2
                failures=$((failures + 1))
            fi
        done
        unset last
        unlock=$(sed -n 's/^levelUnlock = //p' <<<"$read" | head -n 1)
        [[ "$unlock" =~ ^[0-9]+$ ]] && [ "$unlock" -ge 1 ] || unlock=1
        [ "$unlock" -le 150 ] || unlock=150
    done
    local final
    final=$("$reader" "$dir/save/settings.db" kupljeneZvezdice levelUnlock | tr '\n' ' ')
    echo "worker $id: iterations $count kills $kills in-play $inPlay acknowledged $acked failures $failures final: $final"
    [ "$failures" -eq 0 ]
}

if [ "$maxMs" = auto ]; then
    mkdir -p "$root/timing"
    writeScript 1 "$root/timing/play.txt"
    begin=$(date +%s%N)
    "$game" --headless --seed 1 --script "$root/timing/play.txt" --save "$root/timing/save" >/dev/null 2>&1
    maxMs=$((($(date +%s%N) - begin) / 1000000))
    [ "$maxMs" -ge 200 ] || maxMs=200
    echo "one whole run takes $maxMs ms: the kills come within that"
fi

start=$(date +%s)
pids=()
for ((w = 1; w <= workers; ++w)); do
    share=$((iterations / workers + (w <= iterations % workers ? 1 : 0)))
    work "$w" "$share" >"$root/result$w.txt" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$root"/result*.txt

# The loop proves nothing unless play got somewhere: values were acknowledged
# and the progress rose over the kills.
total=0
for n in $(sed -n 's/.* acknowledged \([0-9]*\) .*/\1/p' "$root"/result*.txt); do total=$((total + n)); done
if [ "${total:-0}" -eq 0 ]; then
    echo "no value was acknowledged: the runs were killed before any purchase or win" >&2
    status=1
fi
if ! grep -q 'kupljeneZvezdice = [1-9]' "$root"/result*.txt; then
    echo "no purchase was kept by any worker" >&2
    status=1
fi
landed=0
inPlay=0
for n in $(sed -n 's/.* kills \([0-9]*\) .*/\1/p' "$root"/result*.txt); do landed=$((landed + n)); done
for n in $(sed -n 's/.* in-play \([0-9]*\) .*/\1/p' "$root"/result*.txt); do inPlay=$((inPlay + n)); done
echo "kills that landed: $landed, of them in play (after a value was acknowledged): $inPlay"
echo "crash loop: $iterations iterations, $workers workers, $(($(date +%s) - start)) s, $([ $status -eq 0 ] && echo passed || echo FAILED)"
exit $status
