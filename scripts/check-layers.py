#!/usr/bin/env python3
"""Checks that every include in the game's code points down the layer order.

engine < storage < app < content < ui < game < scenes < host; the content tools (tools/) may
use engine, storage and content. Tests, benchmarks and fuzz targets may include anything and
are not checked. Prints one line per offending include and exits 1 when there is any.

    check-layers.py [SOURCE_ROOT]
"""
import pathlib
import re
import sys

ORDER = ["engine", "storage", "app", "content", "ui", "game", "scenes", "host"]
RANK = {name: rank for rank, name in enumerate(ORDER)}
TOOLS_MAY_USE = {"engine", "storage", "content"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(relative):
    parts = relative.parts
    if parts[0] == "engine":
        return "engine"
    if parts[0] == "Classes" and len(parts) > 2 and parts[1] in RANK:
        return parts[1]
    if parts[0] in ("host", "tools"):
        return parts[0]
    return None


def allowed(layer, target):
    if layer == "tools":
        return target in TOOLS_MAY_USE
    return RANK[target] <= RANK[layer]


def problems(root):
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or "build" in path.relative_to(root).parts[:1]:
            continue
        relative = path.relative_to(root)
        layer = layer_of(relative)
        if layer is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(1)
            if ".." in pathlib.PurePosixPath(included).parts:
                yield f"{relative}:{number}: {layer} reaches out with \"{included}\""
                continue
            target = included.split("/", 1)[0] if "/" in included else None
            if target in RANK and not allowed(layer, target):
                yield f"{relative}:{number}: {layer} includes \"{included}\" from {target}, above it"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(problems(root))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layer order {' < '.join(ORDER)}")
        return 1
    print("every include points down the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
