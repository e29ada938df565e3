#!/usr/bin/env python3
"""Every text cell of a spreadsheet book, as another program reads it.

    python3 read_book.py FILE.xlsx|FILE.ods

prints the cells' texts one per line, in the book's order: an .xlsx book's
shared and inline strings, an .ods book's paragraphs. Python's standard
library only.
"""

import sys
import xml.etree.ElementTree as ElementTree
import zipfile

SHEET = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"


def xlsx_texts(book):
    names = book.namelist()
    parts = ["xl/sharedStrings.xml"] if "xl/sharedStrings.xml" in names else []
    parts += sorted(n for n in names if n.startswith("xl/worksheets/") and n.endswith(".xml"))
    for part in parts:
        root = ElementTree.fromstring(book.read(part))
        # A shared string (<si>) or an inline one (<is>): its runs joined.
        for item in list(root.iter(SHEET + "si")) + list(root.iter(SHEET + "is")):
            yield "".join(t.text or "" for t in item.iter(SHEET + "t"))


def ods_texts(book):
    root = ElementTree.fromstring(book.read("content.xml"))
    for paragraph in root.iter(TEXT + "p"):
        yield "".join(paragraph.itertext())


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with zipfile.ZipFile(argv[1]) as book:
        texts = xlsx_texts(book) if argv[1].endswith(".xlsx") else ods_texts(book)
        for text in texts:
            sys.stdout.write(text + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
