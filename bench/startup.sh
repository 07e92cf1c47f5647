#!/bin/sh
# Start-up to the first frame: the game headless with a one-frame script against
# duo_bare_window (a 1280 x 800 window, a software renderer, one clear and one present) on the
# same dummy video driver, run in turn A B A B ... so that a drift of the machine's speed
# touches both alike. Prints each pair's wall times and ratio, then the medians; a ratio of
# 2.0 means the game takes twice as long as the bare window to show its first frame.
# usage: bench/startup.sh [BUILD_DIR [PAIRS]]   (default build/release, 25 pairs)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
pairs=${2:-25}
game=$build/bin/duoscope
bare=$build/bin/duo_bare_window
for program in "$game" "$bare"; do
    [ -x "$program" ] || { echo "startup: $program not built (cmake --build --preset release)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'wait 1\n' >"$tmp/one-frame.script"
/usr/bin/python3 - "$game" "$bare" "$tmp" "$pairs" <<'PY'
import os, statistics, subprocess, sys, time
game, bare, tmp, pairs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
game_cmd = [game, "--headless", "--script", os.path.join(tmp, "one-frame.script"),
            "--storage", os.path.join(tmp, "storage")]
bare_cmd = [bare, "--headless"]

def wall(cmd):
    start = time.perf_counter()
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"startup: {cmd[0]} ended with {done.returncode}")
    return seconds * 1000.0

wall(game_cmd), wall(bare_cmd)  # warm-up: the files in the page cache, the storage made
games, bares, ratios = [], [], []
print(f"{'pair':>4} {'game ms':>9} {'bare ms':>9} {'ratio':>7}")
for i in range(pairs):
    g, b = wall(game_cmd), wall(bare_cmd)
    games.append(g), bares.append(b), ratios.append(g / b)
    print(f"{i + 1:>4} {g:>9.2f} {b:>9.2f} {g / b:>7.2f}")
print(f"median: game {statistics.median(games):.2f} ms, bare window "
      f"{statistics.median(bares):.2f} ms, ratio {statistics.median(ratios):.2f} "
      f"(min {min(ratios):.2f}, max {max(ratios):.2f}, {pairs} pairs)")
PY
