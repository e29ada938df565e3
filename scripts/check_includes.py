#!/usr/bin/env python3
"""Checks the #include lines of the tree against scripts/include_rules.txt.

Every include that names a header of this tree is resolved to that header
(beside the including file first, then by its path anywhere in the tree) and
must belong to a folder that holds the including file (the header's
innermost row, the longest of the table that holds it, holds the including
file too) or fall under a folder its rules allow. A subfolder with a row of
its own is so kept apart from its neighbours and from the folder around it.
Headers that are not in the tree (the system's, the libraries') are not
checked. Prints one line per forbidden include, naming the file, the line and
the rule, and exits 1; exits 0 when every include keeps the rules.

  check_includes.py [--root DIR] [--rules FILE]
"""

import argparse
import os
import re
import sys

SOURCE_ENDINGS = ('.c', '.cc', '.cpp', '.h', '.hpp', '.inc')
INCLUDE = re.compile(rb'^[ \t]*#[ \t]*include[ \t]*([<"])([^">\n]+)[">]', re.M)


def pattern_regex(pattern):
    """A folder pattern as a regex that matches a path it holds (or names)."""
    parts = []
    for i, segment in enumerate(pattern.split('/')):
        if segment == '**':
            parts.append('(?:[^/]+(?:/[^/]+)*)?' if i == 0 else '(?:/[^/]+)*')
            continue
        text = re.escape(segment).replace(r'\*', '[^/]+')
        if i == 0:
            parts.append(text)
        elif parts[-1].startswith('(?:[^/]+'):
            parts.append('/?' + text)  # after a leading '**' that may be empty
        else:
            parts.append('/' + text)
    return re.compile('^' + ''.join(parts) + '(?:/|$)')


class Rule:
    def __init__(self, folder, allowed, line):
        self.folder = folder
        self.allowed = allowed
        self.line = line
        self.is_pattern = '*' in folder
        self.regex = pattern_regex(folder)
        self.allowed_regex = [pattern_regex(a) for a in allowed]

    def holds(self, path):
        return self.regex.match(path) is not None

    def allows(self, path):
        return any(r.match(path) for r in self.allowed_regex)

    def describe(self, rules_name):
        allowed = ' '.join(self.allowed) or '(nothing else)'
        return f'{rules_name}:{self.line}: {self.folder}: {allowed}'


def read_rules(path):
    rules = []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            folder, sep, allowed = line.partition(':')
            if not sep or not folder.strip():
                raise SystemExit(f'{path}:{number}: expected "FOLDER: ALLOWED..."')
            rules.append(Rule(folder.strip(), allowed.split(), number))
    return rules


def source_files(root):
    for folder, dirs, files in os.walk(root):
        # Build trees (anything CMake configured) and hidden folders are not sources.
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and
                         not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt')))
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--rules', default=os.path.join(here, 'include_rules.txt'))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    rules_name = os.path.relpath(args.rules, root)
    rules = read_rules(args.rules)

    files = list(source_files(root))
    known = set(files)
    by_suffix = {}
    for f in files:
        segments = f.split('/')
        for i in range(len(segments)):
            by_suffix.setdefault('/'.join(segments[i:]), []).append(f)

    folder_rules = [r for r in rules if not r.is_pattern]
    innermost_cache = {}

    def innermost(path):
        """The longest row (not a pattern) that holds path, or None."""
        if path not in innermost_cache:
            held = [r for r in folder_rules if r.holds(path)]
            innermost_cache[path] = max(held, key=lambda r: len(r.folder)) if held else None
        return innermost_cache[path]

    problems = []
    for rule in rules:
        for name in [rule.folder] + rule.allowed:
            if '*' not in name and not os.path.exists(os.path.join(root, name)):
                problems.append(f'{rules_name}:{rule.line}: {name} is not in the tree')

    for f in files:
        home = innermost(f)
        if home is None:
            problems.append(f'{f}: no rule in {rules_name} holds this folder')
            continue
        applying = [r for r in rules if r.holds(f)]

        def allowed(target):
            owner = innermost(target)
            return (owner is not None and owner.holds(f)) or any(r.allows(target) for r in applying)

        with open(os.path.join(root, f), 'rb') as source:
            text = source.read()
        for match in INCLUDE.finditer(text):
            number = text.count(b'\n', 0, match.start()) + 1
            quoted = match.group(1) == b'"'
            name = match.group(2).decode('utf-8', 'replace')
            beside = os.path.normpath(os.path.join(os.path.dirname(f), name))
            if quoted and beside in known:
                candidates = [beside]
            elif quoted or '/' in name:
                candidates = by_suffix.get(name.lstrip('./'), [])
            else:
                candidates = []
            # A name several folders hold is fine when one of them may be used.
            if not candidates or any(allowed(c) for c in candidates):
                continue
            rows = '\n    '.join(r.describe(rules_name) for r in [home] +
                                 [r for r in applying if r is not home])
            opening, closing = ('"', '"') if quoted else ('<', '>')
            problems.append(f'{f}:{number}: #include {opening}{name}{closing} reaches {candidates[0]}, '
                            f'which no rule for {f} allows:\n    {rows}')

    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include rule problem(s); the rules are in {rules_name}, '
              'the layers in docs/architecture.md')
        return 1
    print(f'{len(files)} files keep the include rules of {rules_name}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
