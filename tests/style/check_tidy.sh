#!/usr/bin/env bash
# clang-tidy with the tree's .clang-tidy over every source file the build compiles.
# $1: the source folder, $2: the build folder (with compile_commands.json).
set -u
src=$1
build=$2
tidy=${RUN_CLANG_TIDY:-run-clang-tidy}
jobs=$(nproc 2>/dev/null || echo 2)
# -Werror as CI builds it, so a run here finds what CI finds; the GCC-only warning flags mean nothing to clang.
out=$("$tidy" -p "$build" -quiet -j "$jobs" -extra-arg=-Werror -extra-arg=-Wno-unknown-warning-option "$src/(app|scene|gameplay|screens|progress|services|effects|engine|platform|tools|tests|bench)/" 2>&1)
rc=$?
findings=$(printf '%s\n' "$out" | grep -E '(warning|error):' | sed 's/\x1b\[[0-9;]*m//g' | sort -u)
if [ $rc -ne 0 ] || [ -n "$findings" ]; then
  printf '%s\n' "$findings"
  echo "clang-tidy found the above (exit $rc)"
  exit 1
fi
echo "clang-tidy: no findings"
