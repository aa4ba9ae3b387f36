#!/bin/sh
# Three starts on one saved game: the first start, a start a day later (saying 1),
# and one more that same day (no window).
# Usage: quote_days.sh CLOCKHOP SCRIPT_DIR
set -eu
clockhop=$1
dir=$2
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
"$clockhop" --headless --seed 3 --save "$save" --now 2025-03-10T21:30:00 --script "$dir/quote_first_start.txt"
"$clockhop" --headless --seed 3 --save "$save" --now 2025-03-11T21:30:00 --script "$dir/quote_new_day.txt"
"$clockhop" --headless --seed 3 --save "$save" --now 2025-03-12T09:00:00 --script "$dir/quote_same_day.txt"
