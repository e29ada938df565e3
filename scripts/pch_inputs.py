#!/usr/bin/env python3
"""Marks the precompiled headers whose inputs changed since they were made.

Ninja makes a file again when an input is newer than it, and a system
header that a package update installs keeps the package's time of
modification, older than the precompiled header made from the one before
(cmake/PrecompiledHeader.cmake). For each HEADER, this script reads the
files the compiler read to make HEADER.pch (the list HEADER.d it wrote) and
touches HEADER.inputs, on which HEADER.pch depends, when one of them is
gone or its status changed after HEADER.pch was written: an update replaces
a file (a new inode), a copy or an edit writes it, and each sets its status
time to the time it happened, whatever time of modification it is given.
A HEADER.inputs that does not exist yet is made (the header is made anyway
then); one whose header needs nothing is left as it is, so that Ninja makes
nothing for it.

  pch_inputs.py HEADER...

Run in the build folder: the lists name files relative to it.
"""

import os
import sys


def inputs_of(depfile):
    """The files of a compiler's dependency list (make syntax, one target)."""
    with open(depfile, encoding='utf-8', errors='surrogateescape') as f:
        text = f.read()
    text = text.replace('\\\n', ' ')
    _, _, rest = text.partition(': ')
    names, name, i = [], '', 0
    while i < len(rest):
        c = rest[i]
        if c == '\\' and i + 1 < len(rest) and rest[i + 1] in ' #':
            name += rest[i + 1]
            i += 2
            continue
        if c == '$' and rest[i + 1:i + 2] == '$':
            name += '$'
            i += 2
            continue
        if c.isspace():
            if name:
                names.append(name)
            name = ''
        else:
            name += c
        i += 1
    if name:
        names.append(name)
    return names


def changed_since(paths, made_ns):
    """The first of the files gone or changed after the time made_ns."""
    for path in paths:
        try:
            st = os.stat(path)
        except OSError:
            return path
        if st.st_ctime_ns > made_ns or st.st_mtime_ns > made_ns:
            return path
    return None


def main(headers):
    for header in headers:
        stamp = header + '.inputs'
        if not os.path.exists(stamp):
            open(stamp, 'w').close()
            continue
        try:
            made_ns = os.stat(header + '.pch').st_mtime_ns
            paths = inputs_of(header + '.d')
        except OSError:
            continue  # not made yet: Ninja makes it anyway
        changed = changed_since(paths, made_ns)
        if changed:
            print(f'{header}.pch: {changed} changed since it was made')
            os.utime(stamp)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
