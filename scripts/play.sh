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
# DUO_PLAY_PORT=N serves the catalogue on port N instead and points the game at it; 0 takes
# whichever port is free. DUO_PLAY_OUT=DIR puts the two logs and the demo's screenshots and
# storage in DIR rather than in the build tree, so that runs side by side (the tests) never
# read each other's files.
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
out=${DUO_PLAY_OUT:-$build}
mkdir -p "$out"
out=$(cd "$out" && pwd)
server_pid=""
server_log="$out/catalogue-server.log"

stop_server() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

# Serves the catalogue on 127.0.0.1:$port (0: a free one, which $port becomes) with the
# game's folder $1; says so either way.
start_server() {
  local app_dir=$1
  # Emptied before the server starts: the shell goes on while the server's own redirection
  # is still to happen, and an earlier run's "serving" must not pass for this one's.
  : >"$server_log"
  "$server" --root "$build/catalogue" --host 127.0.0.1 --port "$port" --app-dir "$app_dir" \
    "${throttle_args[@]}" >"$server_log" 2>&1 &
  server_pid=$!
  # The server either says it is serving or ends (a taken port ends it at once); a server
  # that does neither within a minute is given up.
  local polls=0
  while ! grep -q "serving" "$server_log" && kill -0 "$server_pid" 2>/dev/null &&
    ((polls++ < 1200)); do
    sleep 0.05
  done
  local serving
  serving=$(grep -m 1 "serving" "$server_log" || true)
  if [[ "$serving" =~ http://127\.0\.0\.1:([0-9]+)/ ]]; then
    port=${BASH_REMATCH[1]}
    echo "play: catalogue server at http://127.0.0.1:$port/, sending $speed (its log: $server_log)"
    return
  fi
  stop_server
  if grep -q "is the port taken" "$server_log"; then
    echo "play: port $port on 127.0.0.1 is taken, so no catalogue server was started;" \
      "the game runs anyway, with the catalogue of whatever answers there"
  else
    echo "play: the catalogue server did not start (its log: $server_log); the game runs anyway"
  fi
}

cache="$build/CMakeCache.txt"
base=$(sed -n 's/^DUO_SERVER_BASE:[A-Z]*=//p' "$cache" 2>/dev/null || true)
if [[ "$base" =~ ^http://(127\.0\.0\.1|localhost)(:([0-9]+))?/(.*)$ ]]; then
  port=${DUO_PLAY_PORT:-${BASH_REMATCH[3]:-80}}
  app_dir=${BASH_REMATCH[4]%/}
  start_server "$app_dir"
  if [[ -n "${DUO_PLAY_PORT:-}" && "$port" != 0 ]]; then
    game_args=(--server "http://127.0.0.1:$port/${app_dir:+$app_dir/}"
      --web-root "http://127.0.0.1:$port/")
  fi
else
  echo "play: the build's catalogue server is ${base:-unknown}, not this machine; not starting one"
fi

# The game's own log goes to a file, so that the last line printed says what happened.
game_log="$out/play.log"
set +e
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  echo "play: starting the game in a window (its log: $game_log)"
  "$bin" "${game_args[@]}" >"$game_log" 2>&1
  code=$?
  done_line="the game ran in a window and ended"
else
  shots="$out/demo-screenshots"
  storage="$out/demo-storage"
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
