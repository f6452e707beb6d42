#!/usr/bin/env python3
"""Each layer of the engine includes only its own headers and those of the layers below it.

The folders' includes are flat (`#include "kel_book.h"`), so a header is found by its name in
whichever folder holds it; a name found in a folder a layer may not reach is a fault.
Usage: include_layers_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

# Each layer and the layers it may include, besides itself.
LAYERS = {
    "common": [],
    "engine/model": ["common"],
    "engine/surface": ["common", "engine/model"],
    "engine/load": ["common", "engine/model"],
    "engine/draw": ["common", "engine/model", "engine/surface"],
    "engine/output": ["common", "engine/model", "engine/surface", "engine/draw", "engine/load"],
}
# Folders of the programs that hold the engine: no layer above may be reached from it.
PROGRAMS = ["viewer/app", "tools", "converter", "serve"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def headers(root, folder):
    path = root / folder
    return {p.name for p in path.glob("*.h")} if path.is_dir() else set()


def main():
    root = pathlib.Path(sys.argv[1])
    owner = {}
    for folder in list(LAYERS) + PROGRAMS:
        for name in headers(root, folder):
            owner.setdefault(name, folder)
    faults = []
    for layer, below in LAYERS.items():
        allowed = {layer, *below}
        for source in sorted((root / layer).glob("*.[ch]*")):
            for name in INCLUDE.findall(source.read_text(encoding="utf-8")):
                folder = owner.get(pathlib.PurePath(name).name)
                if folder is not None and folder not in allowed:
                    faults.append(f"{source.relative_to(root)} includes {name} from {folder}")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(LAYERS)} layers checked: each includes only itself and the layers below")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
