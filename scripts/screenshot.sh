#!/usr/bin/env bash
# Remakes docs/screenshot.png, the README's picture, from a headless run of the built game
# driven by scripts/screenshot.script (its "screenshot readme" step is the picture).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/duoscope" --headless --storage "$work/storage" --screenshots "$work" \
  --script "$root/scripts/screenshot.script"
mkdir -p "$root/docs"
cp "$work/readme.png" "$root/docs/screenshot.png"
echo "screenshot: wrote $root/docs/screenshot.png"
