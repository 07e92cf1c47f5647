#!/bin/sh
# Start-up to the first frame: the game headless with a one-frame script against
# duo_bare_window (a 1280 x 800 window, a software renderer, one clear and one present) on the
# same dummy video driver, run in turn A B B A A B ... (the side that goes first changes every
# pair) so that a drift of the machine's speed touches both alike.
#
# Each run is timed as a whole process: the wall time from the start of the process to its
# end, and its CPU time, user + system of every thread of it and of any process it waited for
# (wait4's resource usage), with its page faults and peak resident size. Prints each pair,
# then for the wall time, the CPU time and both ratios (game / bare window, per pair) the
# median, the quartiles and the extremes; a ratio of 2.0 means the game takes twice as long,
# or twice the CPU, to show its first frame.
#
# usage: bench/startup.sh [BUILD_DIR [PAIRS]]   (default build/release, 25 pairs)
# Pin it to the cores to measure on, e.g. `taskset -c 0-2 bench/startup.sh`; the pinning is
# inherited by both programs.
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
/usr/bin/python3 "$here/process_pairs.py" --pairs "$pairs" --name game --name bare -- \
    "$game" --headless --script "$tmp/one-frame.script" --storage "$tmp/storage" -- \
    "$bare" --headless
