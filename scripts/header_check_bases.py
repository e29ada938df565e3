#!/usr/bin/env python3
"""Chooses the precompiled bases of the header check (cmake/HeaderCheck.cmake).

Each header (and each source the check compiles alone) is checked in a file
of its own, and most of that file's cost is parsing the project headers it
includes: the core and COM runtime under nearly every one, the window layer
or the drawing types under many. A header
B that another header H includes, directly or through others, may come
precompiled in front of H's check without hiding anything H misses: H
includes all of what B includes anyway. A header of a tests folder is no
base: it may use the definitions of its test program, which a base is
made without. (What H uses of B above the line
that includes it is the one thing such a check no longer sees.)

This script reads the headers to check, follows their #include lines (an
include under #if, #ifdef or #else counts only if the include guard is the
condition: what the build may leave out is not counted on), and picks bases
greedily: each time the header whose precompiling saves the most parsing
(bytes of project headers no longer read, over the checks that may use it),
less the cost of precompiling it, until a base saves too little. Each base
is precompiled on its own, with the standard library's headers in front:
clang 14 crashes reading some chained precompiled headers (a base built on
another base). It writes one line per base, `base <header>`, and one per
header that uses one, `use <header> <base>`, with paths relative to the
source folder.

  header_check_bases.py ROOT HEADER_LIST OUT
"""

import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*["<]([^">\n]+)[">]')
CONDITION = re.compile(r'^[ \t]*#[ \t]*(if|ifdef|ifndef|elif|else|endif)\b[ \t]*(\w*)')
DEFINE = re.compile(r'^[ \t]*#[ \t]*define[ \t]+(\w+)')

# A base must save this many bytes of parsing beyond what precompiling it
# reads; at most this many bases.
MIN_SAVING = 400_000
MAX_BASES = 48


def unconditional_includes(text):
    """The names included outside any condition but the include guard."""
    names, stack = [], []
    lines = text.split('\n')
    for i, line in enumerate(lines):
        c = CONDITION.match(line)
        if c:
            kind, name = c.groups()
            if kind in ('if', 'ifdef', 'ifndef'):
                # An include guard: #ifndef X followed by #define X.
                follower = next((l for l in lines[i + 1:] if l.strip()), '')
                d = DEFINE.match(follower)
                stack.append(kind == 'ifndef' and d is not None and d.group(1) == name)
            elif kind == 'endif':
                if stack:
                    stack.pop()
            elif stack:  # elif, else: whatever the guard was, this branch is conditional
                stack[-1] = False
            continue
        m = INCLUDE.match(line)
        if m and all(stack):
            names.append(m.group(1))
    return names


def main():
    root, listing, out = sys.argv[1:4]
    with open(listing, encoding='utf-8') as f:
        checked = [l.strip() for l in f if l.strip()]
    checked_set = set(checked)
    # Every header of the tree may be included, checked or not.
    tree = []
    for folder, dirs, files in os.walk(root):
        # Not the build folders (one being configured has no cache yet).
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and
                         not os.path.exists(os.path.join(folder, d, 'CMakeFiles')))
        tree += [os.path.relpath(os.path.join(folder, n), root) for n in sorted(files) if n.endswith('.h')]
    known = set(tree)
    by_suffix = {}
    for path in tree:
        segments = path.split('/')
        for i in range(len(segments)):
            by_suffix.setdefault('/'.join(segments[i:]), []).append(path)

    size, edges = {}, {}
    # The sources checked (FOLIO_CHECK_SINCE) are read as the headers are;
    # only a header can be a base.
    for path in tree + [p for p in checked if p not in known]:
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            text = f.read()
        size[path] = len(text)
        found = []
        for name in unconditional_includes(text):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
            if beside in known:
                found.append(beside)
            else:
                # Found by its path anywhere in the tree, when only one
                # header answers to it; otherwise not counted on.
                candidates = by_suffix.get(name.lstrip('./'), [])
                if len(candidates) == 1:
                    found.append(candidates[0])
        edges[path] = found

    closures = {}

    def closure(path):
        if path not in closures:
            seen, todo = {path}, [path]
            while todo:
                for d in edges[todo.pop()]:
                    if d not in seen:
                        seen.add(d)
                        todo.append(d)
            closures[path] = seen
        return closures[path]

    weight = {p: sum(size[q] for q in closure(p)) for p in edges}
    # A base is a checked header: precompiled with its folder's flags but
    # not its definitions. A test's header may use what its program's
    # definitions name (the paths of its fixtures and servers), so no header
    # of a tests folder is a base.
    users = {}
    for h in checked:
        for b in closure(h):
            if b != h and b in checked_set and b in known and 'tests' not in b.split('/')[:-1]:
                users.setdefault(b, []).append(h)

    covered = {h: 0 for h in checked}
    covering = {}
    bases = []
    while len(bases) < MAX_BASES:
        best = None
        for b, us in users.items():
            if b in bases:
                continue
            saving = sum(max(0, weight[b] - covered[h]) for h in us) - weight[b]
            if best is None or saving > best[0] or (saving == best[0] and b < best[1]):
                best = (saving, b)
        if best is None or best[0] < MIN_SAVING:
            break
        b = best[1]
        bases.append(b)
        for h in users[b]:
            if weight[b] > covered[h]:
                covered[h], covering[h] = weight[b], b

    # A base chosen early may have been outgrown by a later one for all of
    # its users: only those some header uses are written.
    with open(out + '.tmp', 'w', encoding='utf-8') as f:
        for b in sorted(set(covering.values()), key=lambda b: (weight[b], b)):
            f.write(f'base {b}\n')
        for h in checked:
            if h in covering:
                f.write(f'use {h} {covering[h]}\n')
    os.replace(out + '.tmp', out)


if __name__ == '__main__':
    main()
