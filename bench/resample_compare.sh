#!/bin/sh
# C2PassScale against Pillow, like with like (Pillow's BOX filter has our filter's width;
# HAMMING, twice as wide, is shown for reference), the sides alternating: see
# resample_pillow.py. Pin it as the other benchmarks, e.g. `taskset -c 0-2`.
# usage: bench/resample_compare.sh [BUILD_DIR [PAIRS]]   (default build/release, 25 pairs)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
pairs=${2:-25}
bench=$build/bin/bench_resample
[ -x "$bench" ] || { echo "resample_compare: $bench not built (cmake --build --preset release)" >&2; exit 1; }
exec /usr/bin/python3 "$here/resample_pillow.py" "$bench" "$pairs"
