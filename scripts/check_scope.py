#!/usr/bin/env python3
"""Which files the header check compiles alone, given the changes since a
revision where every file compiled alone (cmake/HeaderCheck.cmake,
FOLIO_CHECK_SINCE).

A file that compiled on its own at REV still does unless what it reads
changed in a way that takes something from it: its own text changed (a new
use of a name it does not include), a file it includes (directly or through
others) is new or no longer includes a header it did, or such a file lost a
name the file uses (a declaration moved to a header the file does not
include, which the precompiled header or a unity batch may still put in
front of it in the test build). Those are the files this script keeps; a
file whose included files only gained text, or lost names it does not use,
is left out. A build file's change is not counted: the include folders,
definitions and options it changes are the test build's as well, where a
file that misses an include fails as it would alone.

It reads the candidates (paths relative to ROOT, one a line), asks git which
files differ between REV and the working tree (committed or not, and files
git does not track yet), follows every #include of the tree's files
(conditional ones too; a name that several headers of the tree answer to
counts for all of them) and writes the candidates it keeps.

  check_scope.py ROOT CANDIDATES REV OUT
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_std_includes import code_of  # noqa: E402

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*["<]([^">\n]+)[">]', re.M)
IDENTIFIER = re.compile(r'[A-Za-z_]\w*')
SOURCE_ENDINGS = ('.h', '.hpp', '.inc', '.c', '.cpp')


def git(root, *args, stdin=None):
    run = subprocess.run(['git', '-C', root, *args], input=stdin, capture_output=True)
    if run.returncode != 0:
        raise SystemExit(f'check_scope: git {" ".join(args)}: {run.stderr.decode(errors="replace").strip()}')
    return run.stdout


def changed_files(root, rev):
    """The files that differ from REV in the working tree, and new ones."""
    names = git(root, 'diff', '--name-only', '--no-renames', rev, '--').decode().split('\n')
    names += git(root, 'ls-files', '--others', '--exclude-standard').decode().split('\n')
    return {name for name in names if name}


def texts_at(root, rev, paths):
    """The texts of the paths at REV (None where a path did not exist)."""
    request = ''.join(f'{rev}:{path}\n' for path in paths).encode()
    out = git(root, 'cat-file', '--batch', stdin=request)
    texts, at = {}, 0
    for path in paths:
        end = out.index(b'\n', at)
        header = out[at:end].split()
        at = end + 1
        if len(header) == 2 and header[1] == b'missing':
            texts[path] = None
            continue
        size = int(header[2])
        texts[path] = out[at:at + size].decode('utf-8', errors='replace')
        at += size + 1
    return texts


def tree_files(root):
    """The tree's C and C++ files, outside build folders and hidden ones."""
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and
                         not os.path.exists(os.path.join(folder, d, 'CMakeFiles')))
        found += [os.path.relpath(os.path.join(folder, n), root) for n in sorted(files) if n.endswith(SOURCE_ENDINGS)]
    return found


# Words of the language, which every file uses and no header declares.
KEYWORDS = set('''alignas alignof asm auto bool break case catch char char8_t char16_t char32_t class
concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default
define defined delete do double dynamic_cast elif else endif enum error explicit export extern false final
float for friend goto if ifdef ifndef include inline int long mutable namespace new noexcept nullptr operator
override pragma private protected public register reinterpret_cast requires return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef typeid typename
undef union unsigned using virtual void volatile wchar_t while'''.split())


def identifiers(text):
    """The names a file's code uses or declares (not its comments or texts)."""
    return set(IDENTIFIER.findall(code_of(text))) - KEYWORDS


def main():
    root, candidates_file, rev, out = sys.argv[1:5]
    with open(candidates_file, encoding='utf-8') as f:
        candidates = [line.strip() for line in f if line.strip()]
    changed = changed_files(root, rev)
    files = tree_files(root)
    known = set(files)
    by_suffix = {}
    for path in files:
        segments = path.split('/')
        for i in range(len(segments)):
            by_suffix.setdefault('/'.join(segments[i:]), []).append(path)
    texts, readers = {}, {}
    for path in files:
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            texts[path] = f.read()
        for name in INCLUDE.findall(texts[path]):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
            for header in [beside] if beside in known else by_suffix.get(name.lstrip('./'), []):
                readers.setdefault(header, set()).add(path)

    def all_readers(path):
        seen, todo = set(), [path]
        while todo:
            for reader in readers.get(todo.pop(), ()):
                if reader not in seen:
                    seen.add(reader)
                    todo.append(reader)
        return seen

    changed_code = sorted(path for path in changed if path in known)
    before = texts_at(root, rev, changed_code)
    affected = set(changed_code)
    names_of = {}
    for path in changed_code:
        old = before[path]
        # New (what includes it may have read another file of its name
        # before), or no longer including what it did.
        if old is None or set(INCLUDE.findall(old)) - set(INCLUDE.findall(texts[path])):
            affected |= all_readers(path)
            continue
        lost = identifiers(old) - identifiers(texts[path])
        if not lost:
            continue
        for reader in all_readers(path):
            if reader not in affected:
                if reader not in names_of:
                    names_of[reader] = identifiers(texts[reader])
                if names_of[reader] & lost:
                    affected.add(reader)
    kept = [path for path in candidates if path in affected]
    with open(out + '.tmp', 'w', encoding='utf-8') as f:
        f.write(''.join(path + '\n' for path in kept))
    os.replace(out + '.tmp', out)
    print(f'-- Header check: {len(kept)} of {len(candidates)} files, as {len(changed)} changed since {rev}')


if __name__ == '__main__':
    main()
