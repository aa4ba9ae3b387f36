# Sourced by the web build's scripts (and by hand: `. tools/web/env.sh`) before calling emcc.
# Debian's emscripten runs its JavaScript optimizer under node, which must find Debian's acorn.
if [ -z "${NODE_PATH:-}" ]; then
  export NODE_PATH=/usr/share/nodejs
else
  case ":$NODE_PATH:" in
    *:/usr/share/nodejs:*) ;;
    *) export NODE_PATH="$NODE_PATH:/usr/share/nodejs" ;;
  esac
fi
