#!/usr/bin/python3
"""What Debian's python3-dbfread sees in dBASE files, for the tests to compare
with what they meant to write:

    /usr/bin/python3 dbf_check.py ENCODING FILE...

ENCODING is the Python name of the texts' code page ("-" lets the file's
language driver byte choose). For each file, in order:

    dbf NAME version V records N
    field NAME TYPE LENGTH DECIMALS
    record NAME=VALUE|NAME=VALUE|...

Numbers print as Python prints them (int or float), dates as YYYY-MM-DD,
logicals as True, False or None, texts as they are (trailing blanks cut).
"""
import os
import sys

from dbfread import DBF


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.stdout.reconfigure(encoding="utf-8")
    encoding = None if sys.argv[1] == "-" else sys.argv[1]
    for path in sys.argv[2:]:
        table = DBF(path, encoding=encoding, load=True)
        print("dbf %s version 0x%02x records %d" % (os.path.basename(path), table.header.dbversion,
                                                     len(table.records)))
        for field in table.fields:
            print("field %s %s %d %d" % (field.name, field.type, field.length, field.decimal_count))
        for record in table.records:
            print("record " + "|".join("%s=%s" % (name, value) for name, value in record.items()))


if __name__ == "__main__":
    main()
