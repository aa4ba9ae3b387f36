#!/usr/bin/env bash
# The layers point one way. For each part, the folders (or files) its files may include:
#   programs: the game (app/) and each tool's program (tools/*/main.cpp, the editor's window)
#   tools -> replay -> scene -> screens -> gameplay -> progress -> services -> effects -> engine
# server/ (the boards' own program) stands on the replay, which plays a recorded run headless,
# and shares the display names' rule with the game's online service (services/player_names.h).
# replay_format/ (the replay file and its recorder) stands on nothing of the game: play, the
# screens and the assembly record with it, the player and the server read it.
# The game includes no tool: the level checker and the level editor are programs of their own.
# A tool's program shares only the programs' start with the game (app/paths.h, app/build_info.h,
# app/player_folder.h). platform/ implements the engine's backends: the headless host is below
# the SDL one and needs none of it; the programs choose them, and only the game and the level
# editor (the programs with a window) choose SDL.
# Inside screens/ the arrows point down again:
#   the router (screens/ui_control.*, screens/screen_flow.h) -> screens/kit
#   each screen's folder (screens/home, screens/pause, ...)     -> screens/kit
# so no screen's folder includes another's or the router's, and the router includes none of
# theirs; the scene's assembly above wires them together. The layers below the screens hold no UI:
# progress/ and services/ include nothing of engine/ui.
# Game code never includes SDL, Box2D or SQLite headers. Prints every include that breaks a
# rule and fails when there is one.
set -u
cd "${1:-$(dirname "$0")/../..}" || exit 2
game="scene screens gameplay progress services effects engine replay_format"
below_screens="gameplay progress services effects engine replay_format"
shared_start="app/paths.h app/build_info.h app/player_folder.h"
declare -A allowed=(
  [app]="app replay $game platform"
  [tool-program]="$shared_start tools replay $game platform/headless"
  [window-tool-program]="$shared_start tools replay $game platform"
  [tools]="tools replay $game platform/headless"
  [server]="server replay replay_format progress engine/core services/player_names.h"
  [replay]="replay $game platform/headless"
  [scene]="$game"
  [screens]="screens/kit $below_screens"
  [gameplay]="gameplay progress services effects engine replay_format"
  [replay_format]="replay_format"
  [progress]="progress services effects engine replay_format"
  [services]="services effects engine"
  [effects]="effects engine"
  [engine]="engine"
  [platform/headless]="platform/headless engine"
  [platform/sdl]="platform engine"
)
# The router's own files, which only it and the assembly above include.
router_files="screens/ui_control.h screens/screen_flow.h"
# The part a file belongs to.
part_of() {
  case "$1" in
    tools/editor/main.cpp | tools/editor/editor_window.*) echo window-tool-program ;;
    tools/*/main.cpp) echo tool-program ;;
    platform/*/*) echo "${1%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}
# Game code: no platform library headers (a tool's program with a window is a program).
is_game_code() {
  case "$(part_of "$1")" in
    tools | replay | replay_format | scene | screens | gameplay | progress | services | effects) return 0 ;;
    *) return 1 ;;
  esac
}
bad=0
while IFS= read -r file; do
  part=$(part_of "$file")
  rule=${allowed[$part]-}
  if [ -z "$rule" ]; then
    echo "$file is in no layer ($part)"
    bad=1
    continue
  fi
  if [ "$part" = screens ]; then
    # A screen's folder may include its own files; the router its own.
    sub=${file#screens/}
    case "$sub" in
      */*) rule="screens/${sub%%/*} $rule" ;;
      *) rule="$rule $router_files" ;;
    esac
  fi
  while IFS= read -r hit; do
    inc=$(printf '%s' "$hit" | sed -E 's/.*#include "([^"]+)".*/\1/')
    ok=0
    for a in $rule; do
      case "$inc" in "$a" | "$a"/*) ok=1 ;; esac
    done
    # An include next to the file (no folder) stays inside its part.
    case "$inc" in */*) ;; *) ok=1 ;; esac
    if [ $ok -eq 0 ]; then
      echo "$file includes \"$inc\": $part may include only $rule"
      bad=1
    fi
  done < <(grep -E '^\s*#\s*include "' "$file")
  case "$part" in
    progress | services)
      if grep -nE '^\s*#\s*include "engine/ui/' "$file" | sed "s|^|$file:|" | grep .; then
        echo "$part/ holds no UI: the screens' folders do"
        bad=1
      fi
      ;;
  esac
  if is_game_code "$file" && grep -nE '^\s*#\s*include <(SDL|box2d/|sqlite3)' "$file" | sed "s|^|$file:|" | grep .; then
    echo "game code includes a platform library above; only engine/, platform/ and the programs may"
    bad=1
  fi
done < <(find app tools replay replay_format server scene screens gameplay progress services effects engine platform \
  -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
exit $bad
