#!/usr/bin/env python3
"""Fails when a source file includes a header of its own layer's folder without naming the
folder, or reaches up into a folder of a higher layer (or a sibling of the same layer).

The layers, bottom up: a folder may include only folders of lower layers and its own."""
import os
import re
import sys

# Folder -> layer. Folders on one layer do not know each other.
LAYERS = {
    "text": 0, "astro": 0,
    "services": 1,
    "numbers": 2,
    "files": 3,
    "log": 4,
    "places": 5, "graphics": 5,
    "model": 6, "controls": 6,
    "documents": 7,
    "windows": 8,
    "shell": 9, "cli": 9,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    headers = {}
    for folder in LAYERS:
        for name in os.listdir(os.path.join(root, folder)):
            headers.setdefault(name.replace(".h.in", ".h"), folder)
    faults = []
    for folder in sorted(LAYERS):
        path = os.path.join(root, folder)
        unknown = set(n for n in os.listdir(path) if n.endswith((".h", ".cpp")))
        for name in sorted(unknown):
            with open(os.path.join(path, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    where = f"src/{folder}/{name}:{number}"
                    if "/" not in target:
                        if target in headers:
                            faults.append(f"{where}: \"{target}\" without its folder")
                        continue
                    other = target.split("/", 1)[0]
                    if other not in LAYERS:
                        faults.append(f"{where}: \"{target}\" names no source folder")
                    elif other != folder and LAYERS[other] >= LAYERS[folder]:
                        faults.append(f"{where}: {folder} (layer {LAYERS[folder]}) includes "
                                      f"{target} (layer {LAYERS[other]})")
    missing = sorted(set(os.listdir(root)) - set(LAYERS) - {"CMakeLists.txt"})
    for folder in missing:
        faults.append(f"src/{folder}: a folder without a layer")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
