#!/usr/bin/env python3
"""Checks that a precompiled header is made again when a system header it
was made from is replaced by an older file, as a package update does.

Builds a small project with cmake/PrecompiledHeader.cmake in WORK: a
precompiled header of one header of a made-up system folder, and a program
compiled with it. Then replaces that header the way dpkg installs a file (a
new file of another size, given a time of modification long past, renamed
over the old one), changes the program's source and builds again: the
header must be made again and the program must compile with it (clang
refuses a precompiled header whose files changed size). A build with
nothing changed must make nothing.

  check_pch_inputs.py --root SRC --work DIR --compiler CXX
"""

import argparse
import os
import shutil
import subprocess
import sys

PROJECT = '''cmake_minimum_required(VERSION 3.25)
project(pch_inputs LANGUAGES CXX)
set(FOLIO_PCH ON)
include({root}/cmake/PrecompiledHeader.cmake)
set(system {work}/system)
folio_precompiled_header(options NAME made_up_pch FLAGS -std=c++20 -isystem ${{system}} HEADERS made_up.h)
if(NOT options)
  message(FATAL_ERROR "no precompiled header made")
endif()
add_executable(program program.cpp)
target_compile_options(program PRIVATE -std=c++20 -isystem ${{system}} ${{options}})
add_dependencies(program made_up_pch)
'''


def write(path, text, mtime=None):
    """Writes a file as a package manager installs one: a new file renamed
    over the old one, with the given time of modification."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + '.new', 'w') as f:
        f.write(text)
    if mtime is not None:
        os.utime(path + '.new', (mtime, mtime))
    os.replace(path + '.new', path)


def build(folder):
    run = subprocess.run(['ninja', '-C', folder], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--work', required=True)
    parser.add_argument('--compiler', required=True)
    args = parser.parse_args()
    root, work = os.path.abspath(args.root), os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    header = os.path.join(work, 'system', 'made_up.h')
    write(header, '#define MADE_UP 1\n')
    write(os.path.join(work, 'source', 'CMakeLists.txt'), PROJECT.format(root=root, work=work))
    write(os.path.join(work, 'source', 'program.cpp'), 'int main() { return MADE_UP - 1; }\n')
    folder = os.path.join(work, 'build')
    configured = subprocess.run(['cmake', '-S', os.path.join(work, 'source'), '-B', folder, '-G', 'Ninja',
                                 f'-DCMAKE_CXX_COMPILER={args.compiler}'], capture_output=True, text=True)
    if configured.returncode != 0:
        print(configured.stdout + configured.stderr)
        return 1

    failures = []

    def step(what, expect_made):
        status, output = build(folder)
        made = 'Precompiling made_up_pch' in output
        if status != 0 or made != expect_made:
            failures.append(f'{what}: the build {"failed" if status else "passed"}, the header was '
                            f'{"" if made else "not "}made again\n{output}')

    step('the first build', True)
    listed = open(os.path.join(folder, 'pch', 'made_up_pch.hxx.d')).read()
    if header not in listed:
        failures.append(f'the compiler\'s list of files does not name {header}:\n{listed}')
    step('a build with nothing changed', False)
    # The update: another size, a time long before the precompiled header.
    write(header, '#define MADE_UP 1\n#define MADE_UP_TOO 2\n', mtime=946684800)
    write(os.path.join(work, 'source', 'program.cpp'), 'int main() { return MADE_UP_TOO - 2; }\n')
    step('a build after the system header was replaced', True)
    step('the build after that', False)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
