#!/usr/bin/env python3
"""Checks that every file of the tree includes the standard headers it uses.

The test build puts the whole standard library in front of every file (the
precompiled headers of cmake/Pch.cmake), so a file that uses std::map
without including <map>, directly or through a header of the tree, compiles
there and fails in a build without precompiled headers. For each source and
header this script gathers the standard names it uses (std::X outside
comments and string literals) and the standard headers it includes, itself
or through the tree's headers it includes. Which names a standard header
gives a file that includes it (what it declares and what it includes in
turn) is asked of the compiler: one file per standard header the tree
includes, with a using-declaration of every name. A name none of the file's
standard headers gives is a problem: one line each, naming the file, the
line, the name and headers that declare it; exit 1.

  check_std_includes.py [--root DIR] [--compiler CXX]
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import INCLUDE, source_files  # noqa: E402

# What a compiler-free reading must not take for code.
COMMENT_OR_TEXT = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
STD_NAME = re.compile(r'(?<![\w:])(?:::)?std::(\w+)')
# What clang and gcc say of a name a header does not declare.
MISSING = re.compile(r"no member named '(\w+)' in namespace 'std'|'(\w+)' (?:has not been declared|is not a member) in 'std'")


def code_of(text):
    """The text with comments and literals blanked, lines kept."""
    return COMMENT_OR_TEXT.sub(lambda m: '\n' * m.group(0).count('\n'), text)


def standard_header_folder(compiler):
    """The folder that holds <string>, asked of the compiler."""
    result = subprocess.run([compiler, '-std=c++20', '-x', 'c++', '-M', '-'], input='#include <string>\n',
                            capture_output=True, text=True, check=True)
    for path in result.stdout.replace('\\\n', ' ').split():
        if path.endswith('/string'):
            return os.path.dirname(path)
    raise SystemExit('check_std_includes: the compiler does not say where <string> is')


def visible_names(compiler, headers, names):
    """For each standard header, which of the names a file sees once it
    includes that header alone (what the header declares and what it
    includes in turn, as this compiler's library has them)."""
    probe_names = sorted(names)

    def ask(header):
        probe = f'#include <{header}>\n' + ''.join(f'using std::{name};\n' for name in probe_names)
        result = subprocess.run([compiler, '-std=c++20', '-fsyntax-only', '-ferror-limit=0', '-x', 'c++', '-'],
                                input=probe, capture_output=True, text=True)
        missing = {a or b for a, b in MISSING.findall(result.stderr)}
        return header, set(probe_names) - missing

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        return dict(pool.map(ask, sorted(headers)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--compiler', default=os.environ.get('CXX', 'c++'))
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    files = [f for f in source_files(root) if f.endswith(('.h', '.cpp')) and '/duktape/' not in f]
    known = set(files)
    by_suffix = {}
    for f in files:
        segments = f.split('/')
        for i in range(len(segments)):
            by_suffix.setdefault('/'.join(segments[i:]), []).append(f)

    # Each file's includes: the tree's files and the standard (or system) headers.
    tree_includes, system_includes, uses = {}, {}, {}
    for f in files:
        with open(os.path.join(root, f), encoding='utf-8', errors='replace') as source:
            text = source.read()
        ours, theirs = [], set()
        for match in INCLUDE.finditer(text.encode('utf-8', 'replace')):
            quoted = match.group(1) == b'"'
            name = match.group(2).decode('utf-8', 'replace')
            beside = os.path.normpath(os.path.join(os.path.dirname(f), name))
            if quoted and beside in known:
                ours.append(beside)
            elif by_suffix.get(name.lstrip('./')):
                ours.append(by_suffix[name.lstrip('./')][0])
            else:
                theirs.add(name)
        tree_includes[f], system_includes[f] = ours, theirs
        code = code_of(text)
        uses[f] = [(code.count('\n', 0, m.start()) + 1, m.group(1)) for m in STD_NAME.finditer(code)]

    folder = standard_header_folder(args.compiler)
    standard = {h for theirs in system_includes.values() for h in theirs
                if os.path.isfile(os.path.join(folder, h))}
    used = {name for found in uses.values() for _, name in found}
    visible = visible_names(args.compiler, standard, used)

    seen_memo = {}

    def seen(f):
        """The standard names f sees through its includes."""
        if f in seen_memo:
            return seen_memo[f]
        seen_memo[f] = set()  # a cycle of includes sees nothing more
        found = set()
        for header in system_includes[f]:
            found |= visible.get(header, set())
        for include in tree_includes[f]:
            found |= seen(include)
        seen_memo[f] = found
        return found

    declared_by = {}
    for header, names in visible.items():
        for name in names:
            declared_by.setdefault(name, []).append(header)

    problems = []
    for f in files:
        told = set()
        for line, name in uses[f]:
            if name in told:
                continue
            told.add(name)
            if name in seen(f):
                continue
            # The headers that give the name with the least besides.
            headers = sorted(declared_by.get(name, []), key=lambda h: (len(visible[h]), h))[:3]
            listed = ' or '.join(f'<{h}>' for h in headers) or 'no standard header this tree includes'
            problems.append(f'{f}:{line}: std::{name} is used, but not declared by what it includes ({listed})')
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} standard include problem(s)')
        return 1
    print(f'{len(files)} files include the standard headers they use')
    return 0


if __name__ == '__main__':
    sys.exit(main())
