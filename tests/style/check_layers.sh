#!/usr/bin/env bash
# The layers point one way. For each folder, the folders its files may include:
#   app -> tools -> scene -> screens -> gameplay -> progress -> services -> effects -> engine
# Inside screens/ the arrows point down again:
#   the router (screens/ui_control.*, screens/screen_flow.h) -> screens/kit
#   each screen's folder (screens/home, screens/pause, ...)     -> screens/kit
# so no screen's folder includes another's or the router's, and the router includes none of
# theirs; the scene's assembly above wires them together. The layers below the screens hold no UI:
# progress/ and services/ include nothing of engine/ui.
# platform/ implements the engine's backends; only app/ and the tools' headless runs choose it.
# Game code never includes SDL, Box2D or SQLite headers. Prints every include that breaks a
# rule and fails when there is one.
set -u
cd "${1:-$(dirname "$0")/../..}" || exit 2
below_screens="gameplay progress services effects engine"
declare -A allowed=(
  [app]="app tools scene screens gameplay progress services effects engine platform"
  [tools]="tools scene screens gameplay progress services effects engine platform/headless"
  [scene]="scene screens gameplay progress services effects engine"
  [screens]="screens/kit $below_screens"
  [gameplay]="gameplay progress services effects engine"
  [progress]="progress services effects engine"
  [services]="services effects engine"
  [effects]="effects engine"
  [engine]="engine"
  [platform]="platform engine"
)
# The router's own files, which only it and the assembly above include.
router_files="screens/ui_control.h screens/screen_flow.h"
game_code="tools scene screens gameplay progress services effects"
bad=0
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    inc=$(printf '%s' "$hit" | sed -E 's/.*#include "([^"]+)".*/\1/')
    rules=${allowed[$layer]}
    if [ "$layer" = screens ]; then
      # A screen's folder may include its own files; the router its own.
      sub=${file#screens/}
      case "$sub" in
        */*) rules="screens/${sub%%/*} $rules" ;;
        *) rules="$rules $router_files" ;;
      esac
    fi
    ok=0
    for a in $rules; do
      case "$inc" in "$a" | "$a"/*) ok=1 ;; esac
    done
    # An include next to the file (no folder) stays inside its layer.
    case "$inc" in */*) ;; *) ok=1 ;; esac
    if [ $ok -eq 0 ]; then
      echo "$file includes \"$inc\": it may include only $rules"
      bad=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' -E '^\s*#\s*include "' "$layer")
done
for layer in progress services; do
  [ -d "$layer" ] || continue
  if grep -rn --include='*.h' --include='*.cpp' -E '^\s*#\s*include "engine/ui/' "$layer"; then
    echo "$layer/ holds no UI: the screens' folders do"
    bad=1
  fi
done
for layer in $game_code; do
  [ -d "$layer" ] || continue
  if grep -rn --include='*.h' --include='*.cpp' -E '^\s*#\s*include <(SDL|box2d/|sqlite3)' "$layer"; then
    echo "game code includes a platform library above; only engine/ and platform/ may"
    bad=1
  fi
done
exit $bad
