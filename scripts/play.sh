#!/usr/bin/env bash
# Runs the built game against the build's own catalogue: the folder the build published
# (build/<preset>/catalogue) is served by duo-catalogue-server on 127.0.0.1 at the port of
# the build's DUO_SERVER_BASE, in the background, for as long as the game runs. When that
# port is taken, it says so and the game runs anyway (against whatever answers there).
# The game opens in a window when there is a display, else a short headless demo runs
# whose screenshots land in a folder of the build tree (with its own storage, so the demo
# never touches the player's saves).
#
# DUO_PLAY_PORT=N serves the catalogue on port N instead and points the game at it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
bin="$build/bin/duoscope"
server="$build/bin/duo-catalogue-server"
if [[ ! -x "$bin" || ! -x "$server" ]]; then
  echo "play: the game is not built in $build; run 'make play' from $root" >&2
  exit 1
fi

game_args=()
server_pid=""
server_log="$build/catalogue-server.log"

stop_server() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

# Serves the catalogue on 127.0.0.1:$1 with the game's folder $2; says so either way.
start_server() {
  local port=$1 app_dir=$2
  "$server" --root "$build/catalogue" --host 127.0.0.1 --port "$port" --app-dir "$app_dir" \
    >"$server_log" 2>&1 &
  server_pid=$!
  for _ in $(seq 200); do
    grep -q "serving" "$server_log" && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if grep -q "serving" "$server_log"; then
    echo "play: catalogue server at http://127.0.0.1:$port/ (its log: $server_log)"
  else
    stop_server
    echo "play: port $port on 127.0.0.1 is taken, so no catalogue server was started;" \
      "the game runs anyway, with the catalogue of whatever answers there"
  fi
}

cache="$build/CMakeCache.txt"
base=$(sed -n 's/^DUO_SERVER_BASE:[A-Z]*=//p' "$cache" 2>/dev/null || true)
if [[ "$base" =~ ^http://(127\.0\.0\.1|localhost)(:([0-9]+))?/(.*)$ ]]; then
  port=${BASH_REMATCH[3]:-80}
  app_dir=${BASH_REMATCH[4]%/}
  if [[ -n "${DUO_PLAY_PORT:-}" ]]; then
    port=$DUO_PLAY_PORT
    game_args=(--server "http://127.0.0.1:$port/${app_dir:+$app_dir/}"
      --web-root "http://127.0.0.1:$port/")
  fi
  start_server "$port" "$app_dir"
else
  echo "play: the build's catalogue server is ${base:-unknown}, not this machine; not starting one"
fi

set +e
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  "$bin" "${game_args[@]}"
else
  shots="$build/demo-screenshots"
  storage="$build/demo-storage"
  rm -rf "$shots" "$storage"
  echo "play: no display found, so running a headless demo instead; screenshots go to $shots"
  "$bin" "${game_args[@]}" --headless --storage "$storage" \
    --script "$root/scripts/demo.script" --screenshots "$shots"
fi
code=$?
set -e
exit "$code"
