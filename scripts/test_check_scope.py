#!/usr/bin/env python3
"""Tests of scripts/check_scope.py: which files the header check compiles
alone after a change, in a small git repository made for each case.

  test_check_scope.py --work DIR
"""

import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The tree at the revision checked against: a source reading a header
# that reads another, and a source apart.
BASE = {
    'lib/include/lib/types.h': '#pragma once\nstruct Size { int cx; };\ninline int Area(Size s) { return s.cx; }\n',
    'lib/include/lib/shapes.h': '#pragma once\n#include "lib/types.h"\nstruct Shape { Size size; };\n',
    'lib/src/shapes.cpp': '#include "lib/shapes.h"\nint Measure(Shape s) { return Area(s.size); }\n',
    'lib/src/apart.cpp': '#include <string>\nstd::string Name() { return "apart"; }\n',
    'lib/tests/shapes_test.cpp': '#include "lib/shapes.h"\nShape Make() { return Shape{}; }\n',
}
CANDIDATES = sorted(BASE)

CASES = [
    # (what, the files written after the revision, the files to check)
    ('nothing changed', {}, []),
    ('a source changed', {'lib/src/apart.cpp': BASE['lib/src/apart.cpp'] + '// more\n'}, ['lib/src/apart.cpp']),
    ('a header gained text: only it',
     {'lib/include/lib/types.h': BASE['lib/include/lib/types.h'] + 'struct Point { int x; };\n'},
     ['lib/include/lib/types.h']),
    ('a header lost a name one reader uses: that reader',
     {'lib/include/lib/types.h': '#pragma once\nstruct Size { int cx; };\n'},
     ['lib/include/lib/types.h', 'lib/src/shapes.cpp']),
    ('a header no longer includes one: every reader',
     {'lib/include/lib/shapes.h': '#pragma once\nstruct Size;\nstruct Shape { Size* size; };\n'},
     ['lib/include/lib/shapes.h', 'lib/src/shapes.cpp', 'lib/tests/shapes_test.cpp']),
    ('a new header that a changed source includes',
     {'lib/include/lib/extra.h': '#pragma once\n',
      'lib/src/apart.cpp': '#include "lib/extra.h"\n' + BASE['lib/src/apart.cpp']},
     ['lib/src/apart.cpp']),
    ('a build file changed: nothing more', {'CMakeLists.txt': 'project(other)\n'}, []),
]


def write(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w') as f:
            f.write(text)


def git(root, *args):
    subprocess.run(['git', '-C', root, *args], check=True, capture_output=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--work', required=True)
    work = os.path.abspath(parser.parse_args().work)
    failures = 0
    for what, changes, expected in CASES:
        root = os.path.join(work, 'tree')
        shutil.rmtree(work, ignore_errors=True)
        write(root, dict(BASE, **{'CMakeLists.txt': 'project(lib)\n'}))
        git(root, 'init', '-q')
        git(root, 'add', '.')
        git(root, '-c', 'user.name=test', '-c', 'user.email=test@localhost', 'commit', '-qm', 'base')
        write(root, changes)
        candidates = os.path.join(work, 'candidates.txt')
        with open(candidates, 'w') as f:
            f.write(''.join(path + '\n' for path in CANDIDATES))
        out = os.path.join(work, 'scope.txt')
        run = subprocess.run([sys.executable, os.path.join(HERE, 'check_scope.py'), root, candidates, 'HEAD', out],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(f'{what}: check_scope.py failed\n{run.stdout}{run.stderr}')
            failures += 1
            continue
        with open(out) as f:
            kept = sorted(line.strip() for line in f if line.strip())
        if kept != sorted(expected):
            print(f'{what}: kept {kept}, expected {sorted(expected)}')
            failures += 1
    shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
