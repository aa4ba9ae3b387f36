#!/usr/bin/env bash
# Runs two scenario scripts one after the other on one fresh save folder, as two
# starts of the game: $1 the game, $2 and $3 the scripts, then any options for both
# runs (for the first run only after --first, for the second only after --second).
set -eu
game=$1 first=$2 second=$3
shift 3
both=() one=() two=()
target=both
for a in "$@"; do
  case "$a" in
    --first) target=one ;;
    --second) target=two ;;
    *) case $target in both) both+=("$a") ;; one) one+=("$a") ;; two) two+=("$a") ;; esac ;;
  esac
done
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
cd "$save"
"$game" --headless --save "$save" "${both[@]}" "${one[@]}" --script "$first"
"$game" --headless --save "$save" "${both[@]}" "${two[@]}" --script "$second"
