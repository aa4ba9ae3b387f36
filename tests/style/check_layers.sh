#!/usr/bin/env bash
# The layers point one way. For each folder, the folders its files may include:
#   app -> tools -> replay -> scene -> screens -> gameplay -> progress -> services -> effects -> engine
# platform/ implements the engine's backends; only app/, the tools' and the replay's headless runs
# choose it. server/ (its own program) stands on the replay.
# Game code never includes SDL, Box2D or SQLite headers. Prints every include that breaks a
# rule and fails when there is one.
set -u
cd "${1:-$(dirname "$0")/../..}" || exit 2
declare -A allowed=(
  [app]="app tools replay scene screens gameplay progress services effects engine platform"
  [tools]="tools replay scene screens gameplay progress services effects engine platform/headless"
  [server]="server replay progress engine/core"
  [replay]="replay scene screens gameplay progress services effects engine platform/headless"
  [scene]="scene screens gameplay progress services effects engine"
  [screens]="screens gameplay progress services effects engine"
  [gameplay]="gameplay progress services effects engine"
  [progress]="progress services effects engine"
  [services]="services effects engine"
  [effects]="effects engine"
  [engine]="engine"
  [platform]="platform engine"
)
game_code="tools scene screens gameplay progress services effects"
bad=0
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    inc=$(printf '%s' "$hit" | sed -E 's/.*#include "([^"]+)".*/\1/')
    ok=0
    for a in ${allowed[$layer]}; do
      case "$inc" in "$a"/*) ok=1 ;; esac
    done
    # An include next to the file (no folder) stays inside its layer.
    case "$inc" in */*) ;; *) ok=1 ;; esac
    if [ $ok -eq 0 ]; then
      echo "$file includes \"$inc\": $layer/ may include only ${allowed[$layer]}"
      bad=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' -E '^\s*#\s*include "' "$layer")
done
for layer in $game_code; do
  [ -d "$layer" ] || continue
  if grep -rn --include='*.h' --include='*.cpp' -E '^\s*#\s*include <(SDL|box2d/|sqlite3)' "$layer"; then
    echo "game code includes a platform library above; only engine/ and platform/ may"
    bad=1
  fi
done
exit $bad
