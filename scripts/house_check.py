#!/usr/bin/env python3
"""Checks that the source tree keeps the shape its READMEs describe.

  house_check.py <source root> [<win64 build dir>]

- No two files of the program use each other, directly or through others. A file uses another when it
  includes it or, with a build dir, when its object calls or reads something defined in the other's
  object only (inline functions and templates, emitted wherever they are used, count by their includes
  alone). A header does not use its source file: a class whose members are defined in several source
  files is used through its header, and those files must not call each other in a circle.
- Only a Wine room (a folder named wine) asks whether the program runs under Wine.
- No file of the engine (erase/) is over 450 lines.
Prints each fault and exits 1 when there is one.
"""

import os
import re
import subprocess
import sys

PROGRAM = ["base", "erase", "holders", "report", "settings", "shell", "vcl", "ui", "app", "console", "bench"]
SOURCE_EXT = (".h", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
WINE_QUESTION = re.compile(r"\bRunsUnderWine\s*\(|wine_get_version")
ENGINE_LIMIT = 450


def program_files(root):
    for top in PROGRAM:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_EXT):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def include_edges(root, files):
    known = set(files)
    edges = {}
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as source:
            text = source.read()
        for included in INCLUDE.findall(text):
            if included in known and included != f:
                edges.setdefault(f, set()).add(included)
    return edges


def nm_symbols(obj):
    out = subprocess.run(["x86_64-w64-mingw32-nm", obj], capture_output=True, text=True, check=True).stdout
    defined, used = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "TDBRC":
            defined.add(parts[2])
        elif len(parts) == 2 and parts[0] == "U":
            used.add(parts[1])
    return defined, used


def call_edges(build, files):
    """Source file -> source files whose objects define what its object uses (symbols defined in one object
    only), with one such symbol per edge as its reason."""
    # The program's objects: <build>/<top>/CMakeFiles/purgewell_*.dir/<path in top>.obj
    built = {}
    for top in PROGRAM:
        base = os.path.join(build, top, "CMakeFiles")
        if not os.path.isdir(base):
            continue
        for target in sorted(os.listdir(base)):
            if not (target.startswith("purgewell_") and target.endswith(".dir")):
                continue
            for folder, _, names in os.walk(os.path.join(base, target)):
                for name in names:
                    if name.endswith(".obj"):
                        rel = os.path.relpath(os.path.join(folder, name), os.path.join(base, target))
                        built[top + "/" + rel.replace(os.sep, "/")[: -len(".obj")]] = os.path.join(folder, name)
    objects = {f: built[f] for f in files if f in built}
    owners, uses = {}, {}
    for unit, obj in objects.items():
        defined, used = nm_symbols(obj)
        uses[unit] = used
        for symbol in defined:
            owners.setdefault(symbol, set()).add(unit)
    edges, why = {}, {}
    for unit, used in uses.items():
        for symbol in used:
            owner = owners.get(symbol)
            if owner and len(owner) == 1:
                (target,) = owner
                if target != unit:
                    edges.setdefault(unit, set()).add(target)
                    why.setdefault((unit, target), symbol)
    return edges, why, len(objects)


def demangle(symbol):
    try:
        return subprocess.run(["x86_64-w64-mingw32-c++filt", symbol], capture_output=True, text=True).stdout.strip()
    except OSError:
        return symbol


def circles(edges):
    """The strongly connected parts of more than one unit (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]
    nodes = set(edges) | {t for targets in edges.values() for t in targets}
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(edges.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1:
                    found.append(sorted(part))
    return found


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    root = sys.argv[1]
    build = sys.argv[2] if len(sys.argv) == 3 else None
    files = list(program_files(root))
    faults = []

    edges = include_edges(root, files)
    how, why = "includes", {}
    if build:
        calls, why, objects = call_edges(build, files)
        if objects == 0:
            faults.append(f"no objects of the program under {build}: build it first")
        for unit, targets in calls.items():
            edges.setdefault(unit, set()).update(targets)
        how = "includes and calls"
    for part in circles(edges):
        faults.append(f"these files use each other ({how}): " + ", ".join(part))
        members = set(part)
        for unit in part:
            for target in sorted(edges.get(unit, ()) & members):
                symbol = why.get((unit, target))
                faults.append(f"  {unit} -> {target}" + (f" ({demangle(symbol)})" if symbol else " (include)"))

    for f in files:
        room = os.path.dirname(f).split("/")
        if "wine" in room:
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as source:
            if WINE_QUESTION.search(source.read()):
                faults.append(f"{f} asks whether it runs under Wine outside a Wine room")

    for f in files:
        if f.startswith("erase/"):
            with open(os.path.join(root, f), encoding="utf-8", errors="replace") as source:
                lines = sum(1 for _ in source)
            if lines > ENGINE_LIMIT:
                faults.append(f"{f} has {lines} lines (the engine's files keep to {ENGINE_LIMIT})")

    for fault in faults:
        print("house: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
