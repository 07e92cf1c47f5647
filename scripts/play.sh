#!/usr/bin/env bash
# Runs the built game: in a window when there is a display, else a short headless demo whose
# screenshots land in a folder of the build tree (with its own storage, so the demo never
# touches the player's saves).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
bin="$build/bin/duoscope"
if [[ ! -x "$bin" ]]; then
  echo "play: $bin is not built; run 'make play' from $root" >&2
  exit 1
fi
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$bin"
fi
shots="$build/demo-screenshots"
storage="$build/demo-storage"
rm -rf "$shots" "$storage"
echo "play: no display found, so running a headless demo instead; screenshots go to $shots"
exec "$bin" --headless --storage "$storage" --script "$root/scripts/demo.script" \
  --screenshots "$shots"
