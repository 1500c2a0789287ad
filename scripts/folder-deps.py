#!/usr/bin/env python3
"""The dependency graph between the source folders, from the #includes and the CMake links.

A folder is a module of KUBRELO_MODULES in the top CMakeLists.txt (engine/core, engine/ui, game,
app, ...). That list is written lowest layer first: a module may use only modules listed before
it. This script reads every source file's "#include" lines and every target_link_libraries of
src/, and prints each module's arrows and the layers; it exits with status 1 when an arrow runs
to a module listed after its own (upward) or when two modules depend on each other through any
path (a loop). A folder that only adds its sources to another folder's library (target_sources)
is part of that folder's module: the game's play is one library over game/, field/, items/ and
sound/, whose components call each other every turn.

    python3 scripts/folder-deps.py [--dot]
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")


def modules():
    text = open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8").read()
    body = re.search(r"set\(KUBRELO_MODULES(.*?)\)", text, re.S).group(1)
    return body.split()


def module_of(path, mods):
    """The module a path under src/ (or an include path) belongs to, or None."""
    best = None
    for m in mods:
        if path == m or path.startswith(m + "/"):
            if best is None or len(m) > len(best):
                best = m
    return best


def include_edges(mods):
    edges = {}
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    for m in mods:
        top = os.path.join(SRC, m)
        for dirpath, _, files in os.walk(top):
            rel_dir = os.path.relpath(dirpath, SRC)
            if module_of(rel_dir, mods) != m:
                continue  # a nested module of its own
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                for line in open(os.path.join(dirpath, name), encoding="utf-8", errors="replace"):
                    hit = include.match(line)
                    if not hit:
                        continue
                    target = module_of(hit.group(1), mods)
                    if target and target != m:
                        edges.setdefault((m, target), set()).add(
                            os.path.join(rel_dir, name) + " -> " + hit.group(1))
    return edges


def read_cmake(mods):
    """What the CMakeLists.txt of src/ say: which folder makes each kubrelo_* library, the links
    of each (folder, target, [kubrelo libraries]), and the libraries each folder adds sources to."""
    owner, links, adds = {}, [], {}
    for m in mods:
        cmake = os.path.join(SRC, m, "CMakeLists.txt")
        if not os.path.exists(cmake):
            continue
        text = re.sub(r"#[^\n]*", "", open(cmake, encoding="utf-8").read())
        for lib in re.findall(r"add_(?:library|executable)\(\s*(kubrelo\w*)", text):
            owner[lib] = m
        for body in re.findall(r"target_link_libraries\(([^)]*)\)", text, re.S):
            words = body.split()
            links.append((m, words[0], [w for w in words[1:] if w.startswith("kubrelo")]))
        for lib in re.findall(r"target_sources\(\s*(kubrelo\w*)", text):
            adds.setdefault(m, set()).add(lib)
    return owner, links, adds


def link_edges(owner, links):
    """Arrows from target_link_libraries between the kubrelo_* libraries of src/."""
    edges = {}
    for m, target, deps in links:
        source = owner.get(target, m)
        for dep in deps:
            dm = owner.get(dep)
            if dm and dm != source:
                edges.setdefault((source, dm), set()).add(target + " links " + dep)
    return edges


def library_parts(owner, adds):
    """Folders that only add sources to a library another folder makes: {folder: that folder}."""
    return {m: owner[lib] for m, libs in adds.items() for lib in libs
            if lib in owner and owner[lib] != m}


def main():
    folders = [m for m in modules() if os.path.isdir(os.path.join(SRC, m))]
    owner, links, adds = read_cmake(folders)
    part_of = library_parts(owner, adds)
    mods = [m for m in folders if m not in part_of]
    rank = {m: i for i, m in enumerate(mods)}
    edges = {}
    for (a, b), why in list(include_edges(folders).items()) + list(link_edges(owner, links).items()):
        a, b = part_of.get(a, a), part_of.get(b, b)
        if a != b:
            edges.setdefault((a, b), set()).update(why)

    graph = {m: sorted({b for (a, b) in edges if a == m}, key=rank.get) for m in mods}
    if "--dot" in sys.argv:
        print("digraph folders {")
        for (a, b) in sorted(edges):
            print(f'  "{a}" -> "{b}";')
        print("}")
        return 0

    bad = 0
    for (a, b), why in sorted(edges.items()):
        if rank[b] > rank[a]:
            bad += 1
            print(f"upward: {a} -> {b}")
            for w in sorted(why)[:5]:
                print("    " + w)

    # Loops: any strongly connected set of more than one module (Tarjan).
    index, low, stack, on, loops, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                loops.append(group)

    for m in mods:
        if m not in index:
            visit(m)
    for group in loops:
        bad += 1
        print("loop: " + " <-> ".join(sorted(group, key=rank.get)))

    # Layers: a module sits one above the highest module it uses.
    layer = {}
    for m in mods:
        layer[m] = 1 + max((layer[d] for d in graph[m] if rank[d] < rank[m]), default=-1)
    for level in range(max(layer.values()) + 1):
        names = [m for m in mods if layer[m] == level]
        print(f"layer {level}: " + ", ".join(names))
    print()
    for m in mods:
        parts = sorted(f for f, owner in part_of.items() if owner == m)
        name = m + (f" (with {', '.join(parts)})" if parts else "")
        print(f"{name} -> " + (", ".join(graph[m]) if graph[m] else "(nothing)"))
    if bad:
        print(f"\n{bad} problem(s)")
        return 1
    print("\nno arrow runs upward, no loop between folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
