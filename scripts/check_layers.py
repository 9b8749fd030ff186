#!/usr/bin/env python3
"""Checks that no folder includes a header of a folder above it.

The folders and their order come from KX_FOLDERS in the top CMakeLists.txt (dependency order: a folder
uses only folders before it). A file belongs to the longest folder of the list its path starts with; its
tests and tools belong to it too. Every folder's tests may use platform/testing; the known exceptions
are listed, with their reasons, in scripts/layer_exceptions.txt. Prints each offending include and exits 1
when there is one.
"""
import os
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
cmake = (root / "CMakeLists.txt").read_text()
block = re.search(r"set\(KX_FOLDERS(.*?)\)", cmake, re.S)
if not block:
    sys.exit("check_layers: KX_FOLDERS not found in CMakeLists.txt")
folders = block.group(1).split()
rank = {f: i for i, f in enumerate(folders)}
exceptions = []
for line in (root / "scripts" / "layer_exceptions.txt").read_text().splitlines():
    line = line.split("#", 1)[0].split()
    if len(line) == 2:
        exceptions.append((line[0], line[1]))


def allowed(rel, header):
    if header.startswith("platform/testing/") and "/tests/" in "/" + rel:
        return True
    return any(rel.startswith(prefix) and header == h for prefix, h in exceptions)


def folder_of(rel):
    best = None
    for f in folders:
        if (rel == f or rel.startswith(f + "/")) and (best is None or len(f) > len(best)):
            best = f
    return best


include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
def sources():
    for top, dirs, files in os.walk(root):
        # Build trees and hidden folders hold no sources of ours.
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        for name in sorted(files):
            if name.endswith((".h", ".cpp", ".c")):
                yield pathlib.Path(top) / name


problems = []
for path in sources():
    rel = path.relative_to(root).as_posix()
    mine = folder_of(rel)
    if mine is None:
        continue
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = include.match(line)
        if not m:
            continue
        theirs = folder_of(m.group(1))
        if theirs is not None and rank[theirs] > rank[mine] and not allowed(rel, m.group(1)):
            problems.append(f"{rel}:{number}: {mine} includes {m.group(1)} of {theirs}, a folder above it")

for p in problems:
    print(p)
if problems:
    print(f"check_layers: {len(problems)} includes of a folder above", file=sys.stderr)
    sys.exit(1)
print(f"check_layers: {len(folders)} folders, no include of a folder above")
