"""What the examples' database scripts share: the same rows on every machine,
a dump of every row, and the command line.

    python3 NAME_db.py create FILE     makes FILE anew (an old one is replaced)
    python3 NAME_db.py dump FILE       every row of every table, one per line,
                                       tables and rows in a fixed order

Python's standard library only.
"""

import os
import sqlite3
import sys


class Numbers:
    """A small linear congruential generator: the same rows on every
    machine and every Python."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) % 2**31
        return (self.state >> 8) % n


def fresh(path, schema):
    """A new database at `path` (an old one replaced) with `schema` run."""
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript(schema)
    return db


def dump(path):
    """Every row of every table as `table v1|v2|...` (NULL as nothing),
    tables by name and rows by their first column."""
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    tables = [row[0] for row in db.execute(
        "select name from sqlite_master where type = 'table' order by name")]
    for table in tables:
        for row in db.execute(f"select * from {table} order by 1"):
            print(table + " " + "|".join("" if v is None else str(v) for v in row))
    db.close()


def main(argv, create, usage):
    """`create FILE` or `dump FILE`; the usage text otherwise."""
    if len(argv) != 3 or argv[1] not in ("create", "dump"):
        sys.stderr.write(usage)
        return 2
    (create if argv[1] == "create" else dump)(argv[2])
    return 0
