#!/usr/bin/env bash
# Runs the built game against the build's own catalogue: the folder the build published
# (build/<preset>/catalogue) is served by duo-catalogue-server on 127.0.0.1 at the port of
# the build's DUO_SERVER_BASE, in the background, for as long as the game runs. When that
# port is taken, it says so and the game runs anyway (against whatever answers there).
# The game opens in a window when there is a display, else a short headless demo runs
# whose screenshots land in a folder of the build tree (with its own storage, so the demo
# never touches the player's saves). The game's log goes to play.log in the build tree, and
# the last line printed says what ran and where to look.
#
# The server sends at DUO_PLAY_THROTTLE bytes a second (default 1000000, about a home
# connection), so that a package's download shows its progress bar as it would over a
# network rather than ending within a frame on loopback; DUO_PLAY_THROTTLE=0 sends at full
# speed.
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
throttle=${DUO_PLAY_THROTTLE:-1000000}
if [[ ! "$throttle" =~ ^[0-9]+$ ]]; then
  echo "play: DUO_PLAY_THROTTLE must be a number of bytes a second (0 for full speed)" >&2
  exit 1
fi
throttle_args=()
speed="at full speed"
if ((throttle > 0)); then
  throttle_args=(--throttle "$throttle")
  speed="at $throttle bytes a second (DUO_PLAY_THROTTLE)"
fi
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
  # Emptied here, not only by the redirection below: that happens in the child, and the
  # wait for "serving" must not find the line an earlier run left.
  : >"$server_log"
  "$server" --root "$build/catalogue" --host 127.0.0.1 --port "$port" --app-dir "$app_dir" \
    "${throttle_args[@]}" >"$server_log" 2>&1 &
  server_pid=$!
  for _ in $(seq 200); do
    grep -q "serving" "$server_log" && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if grep -q "serving" "$server_log"; then
    echo "play: catalogue server at http://127.0.0.1:$port/, sending $speed (its log: $server_log)"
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

# The game's own log goes to a file, so that the last line printed says what happened.
game_log="$build/play.log"
set +e
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  echo "play: starting the game in a window (its log: $game_log)"
  "$bin" "${game_args[@]}" >"$game_log" 2>&1
  code=$?
  done_line="the game ran in a window and ended"
else
  shots="$build/demo-screenshots"
  storage="$build/demo-storage"
  rm -rf "$shots" "$storage"
  echo "play: no display found, so a short headless demo runs instead (its log: $game_log)"
  "$bin" "${game_args[@]}" --headless --storage "$storage" \
    --script "$root/scripts/demo.script" --screenshots "$shots" >"$game_log" 2>&1
  code=$?
  count=$(find "$shots" -name '*.png' 2>/dev/null | wc -l)
  done_line="no display, so a headless demo ran: its $count screenshots are in $shots"
fi
set -e
stop_server
if [[ $code -ne 0 ]]; then
  tail -n 5 "$game_log" >&2
  echo "play: the game failed with exit code $code; its log is $game_log" >&2
  exit "$code"
fi
echo "play: $done_line (its log: $game_log)"
