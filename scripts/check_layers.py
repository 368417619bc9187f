#!/usr/bin/env python3
"""Checks the include rules between the program's layers.

1. Layers: Game -> Library -> ModelRuntime -> Console. A layer may include any
   layer to its right; nothing includes a layer to its left.
2. Host controls: nothing in Library/, ModelRuntime/ or Game/ includes a
   header of Console/Host/ (the stand-in's controls for tests and the
   executable), except the program's entry.
3. Library sub-folders: the graph of includes between the headers of
   Library's sub-folders (Base, Debug, Graphics, ...; a wii or Rig folder
   counts as part of its parent) stays free of cycles. The graph as it stood
   is pinned in scripts/library_graph.txt: an include that closes a cycle
   with the pinned edges or with today's includes fails. `--pin` adds
   today's edges to the list.

Folders outside the layers (tests, tools, bench, fuzz) may include anything.
Exits 0 when every rule holds, 1 with one line per fault otherwise.
"""

import argparse
import os
import re
import sys

LAYERS = ["Console", "ModelRuntime", "Library", "Game"]
HOST_FOLDER = "Console/Host/"
PROGRAM_ENTRY = "Library/Main/wii/ProgramEntry.cpp"
GRAPH_FILE = "scripts/library_graph.txt"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def layer_of(path):
    top = path.split("/", 1)[0]
    return top if top in LAYERS else None


def library_folder(path):
    """The first-level sub-folder of Library/ a path lies in, or None."""
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "Library":
        return parts[1]
    return None


def source_files(root):
    for layer in LAYERS:
        for folder, _, names in os.walk(os.path.join(root, layer)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def includes_of(root, path):
    """(line number, included path relative to the root) for every include of
    a file of ours: paths are taken from the root, or else beside the file."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            if layer_of(name) and os.path.exists(os.path.join(root, name)):
                found.append((number, name))
            elif layer_of(beside) and os.path.exists(os.path.join(root, beside)):
                found.append((number, beside))
            elif layer_of(name):
                found.append((number, name))  # missing file: still judged by its folder
    return found


def read_graph(root):
    edges = set()
    path = os.path.join(root, GRAPH_FILE)
    if not os.path.exists(path):
        return edges
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            source, arrow, target = line.partition("->")
            if arrow:
                edges.add((source.strip(), target.strip()))
    return edges


def write_graph(root, edges):
    with open(os.path.join(root, GRAPH_FILE), "w", encoding="utf-8") as listing:
        listing.write("# Includes between the headers of Library's sub-folders, as pinned by\n"
                      "# scripts/check_layers.py: an include that closes a cycle with these fails.\n"
                      "# A line per edge, \"Including -> Included\".\n")
        for source, target in sorted(edges):
            listing.write(f"{source} -> {target}\n")


def find_cycles(edges):
    """One cycle (a list of folders, first repeated last) per group of
    folders that include each other around."""
    graph = {}
    for source, target in edges:
        graph.setdefault(source, set()).add(target)
        graph.setdefault(target, set())
    cycles = []
    done = set()
    for start in sorted(graph):
        if start in done:
            continue
        # The folders reachable from start that reach start again.
        reachable = reach(graph, start)
        group = {node for node in reachable if start in reach(graph, node)}
        done |= group | {start}
        if start not in reachable:
            continue
        path = shortest_path(graph, start, start, group)
        cycles.append(path)
    return cycles


def reach(graph, start):
    seen = set()
    pending = list(graph[start])
    while pending:
        node = pending.pop()
        if node not in seen:
            seen.add(node)
            pending.extend(graph[node])
    return seen


def shortest_path(graph, start, goal, allowed):
    previous = {}
    frontier = [start]
    while frontier:
        following = []
        for node in frontier:
            for nxt in sorted(graph[node]):
                if nxt not in allowed or nxt in previous:
                    continue
                previous[nxt] = node
                if nxt == goal:
                    path = [goal]
                    while len(path) == 1 or path[-1] != start:
                        path.append(previous[path[-1]])
                    return list(reversed(path))
                following.append(nxt)
        frontier = following
    return [start, start]


def check(root, pin=False):
    """The faults found, one line each."""
    faults = []
    header_edges = {}  # (from folder, to folder) -> first "file:line" that makes it
    for path in source_files(root):
        layer = layer_of(path)
        for number, included in includes_of(root, path):
            where = f"{path}:{number}"
            target_layer = layer_of(included)
            if LAYERS.index(target_layer) > LAYERS.index(layer):
                faults.append(f"{where}: {layer} includes {included}, of the {target_layer} layer to its left")
            if included.startswith(HOST_FOLDER) and layer != "Console" and path != PROGRAM_ENTRY:
                faults.append(f"{where}: {included} is a host control: only {PROGRAM_ENTRY} may include it")
            source_folder = library_folder(path)
            target_folder = library_folder(included)
            if (path.endswith((".h", ".hpp", ".inl")) and source_folder and target_folder
                    and source_folder != target_folder):
                header_edges.setdefault((source_folder, target_folder), where)

    pinned = read_graph(root)
    if pin:
        write_graph(root, pinned | set(header_edges))
        pinned = read_graph(root)
    for cycle in find_cycles(pinned | set(header_edges)):
        steps = []
        for source, target in zip(cycle, cycle[1:]):
            made_by = header_edges.get((source, target), GRAPH_FILE)
            steps.append(f"{source} -> {target} ({made_by})")
        faults.append("header cycle between Library sub-folders: " + ", ".join(steps))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the source tree (default: this checkout)")
    parser.add_argument("--pin", action="store_true", help=f"add today's header edges to {GRAPH_FILE}")
    arguments = parser.parse_args()
    faults = check(os.path.normpath(arguments.root), arguments.pin)
    for fault in faults:
        print(fault)
    if faults:
        print(f"Layering check: {len(faults)} fault(s)")
        return 1
    print("Layering check: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
