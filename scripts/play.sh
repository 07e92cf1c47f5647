#!/usr/bin/env bash
# Runs the built game: in a window when there is a display, else a headless demo.
set -euo pipefail
build=${1:-build/release}
bin="$build/bin/duoscope"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$bin"
fi
shots="$build/demo-screenshots"
mkdir -p "$shots"
echo "play: no display found, so running a headless demo instead; screenshots go to $shots"
exec "$bin" --headless --script scripts/demo.script --screenshots "$shots"
