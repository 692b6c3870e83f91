#!/usr/bin/env python3
"""Only the script host and the script modules' sources see Python's header.

Follows every #include of the sources under src/ (quoted names are looked up
beside the including file, then under src/) and fails, naming the chain, when
a file outside the allowed list reaches Python.h directly or through headers.
Usage: python_header_fence.py <source folder>
"""
import os
import re
import sys

ALLOWED = {
    "src/game/base/script_host_python.h",  # the host's private header
    "src/game/base/script_host.cpp",
    "src/game/base/app_api.cpp",  # __api__ and __profile__
    "src/game/quest/quest_module.cpp",  # __quest__
}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m:
                yield m.group(2)


def main(root):
    root = os.path.abspath(root)
    src = os.path.join(root, "src")
    files = []
    for folder, _, names in os.walk(src):
        files += [os.path.join(folder, n) for n in names if n.endswith(SOURCE_SUFFIXES)]
    rel = {p: os.path.relpath(p, root).replace(os.sep, "/") for p in files}

    missing = [a for a in sorted(ALLOWED) if not os.path.isfile(os.path.join(root, a))]
    if missing:
        print("the allowed list names files that are gone: " + ", ".join(missing))
        return 1

    # The include graph: each file's resolved project includes, and whether
    # it names Python.h itself.
    edges, direct = {}, set()
    for path in files:
        edges[path] = []
        for name in includes(path):
            if os.path.basename(name) == "Python.h":
                direct.add(path)
                continue
            for base in (os.path.dirname(path), src):
                target = os.path.normpath(os.path.join(base, name))
                if target in rel:
                    edges[path].append(target)
                    break

    def chain(start):
        """The files from `start` to one that names Python.h, or None."""
        came_from = {start: None}
        queue = [start]
        for path in queue:
            if path in direct:
                steps = []
                while path is not None:
                    steps.append(rel[path])
                    path = came_from[path]
                return steps[::-1] + ["Python.h"]
            for target in edges[path]:
                if target not in came_from:
                    came_from[target] = path
                    queue.append(target)
        return None

    chains = {path: chain(path) for path in files}
    bad = []
    for path in sorted(files):
        found = chains[path]
        if found is not None and rel[path] not in ALLOWED:
            bad.append(" -> ".join(found))
    if bad:
        print("Python's header reaches files outside the script host and its modules:")
        for line in bad:
            print("  " + line)
        return 1
    print("Python.h is included by: " + ", ".join(sorted(rel[p] for p in files if chains[p] is not None)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
