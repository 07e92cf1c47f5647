#!/bin/sh
# Runs bench_resample and resample_pillow.py on the same pictures and prints every figure with
# the ratios against C2PassScale (above 1 means C2PassScale is faster).
# usage: bench/resample_compare.sh [BUILD_DIR]   (default build/release)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
bench=$build/bin/bench_resample
[ -x "$bench" ] || { echo "resample_compare: $bench not built (cmake --build --preset release)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$tmp/native.json"
/usr/bin/python3 "$here/resample_pillow.py" --json >"$tmp/pillow.json"

/usr/bin/python3 - "$tmp/native.json" "$tmp/pillow.json" <<'PY'
import json, sys
native = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        native[b["run_name"]] = b["real_time"]  # milliseconds
pillow = json.load(open(sys.argv[2]))
print(f"{'case':<16}{'C2PassScale ms':>16}{'stb ms':>10}{'Pillow ms':>11}{'stb/ours':>10}{'Pillow/ours':>13}")
for mode in ("RGB", "RGBA"):
    for size in (150, 1024, 499):
        case = f"{mode}/{size}x{size}"
        ours = native[f"C2PassScale/{case}"]
        stb = native[f"stb/{case}"]
        pil = pillow[f"Pillow/{case}"]
        print(f"{case:<16}{ours:>16.3f}{stb:>10.3f}{pil:>11.3f}{stb / ours:>10.2f}{pil / ours:>13.2f}")
PY
