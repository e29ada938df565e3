#!/usr/bin/python3
"""Prints what another program's reader sees in a spreadsheet book, one line
a cell, for the tests to compare with what our readers see:

    /usr/bin/python3 dump_book.py xlrd|openpyxl BOOK

    sheet NAME
    REF KIND VALUE [fmt=FORMAT]

KIND is number, date, text, bool or error; empty cells are left out. Numbers
are the shortest text that reads back to the same double, without a ".0";
dates and times are ISO texts (2010-03-01, 2024-02-29T13:45:30, 13:45:30);
texts have backslash, CR and LF escaped. Only openpyxl tells number formats
("fmt=" after the value, when not General).
"""
import sys


def number(value):
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def escaped(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def iso(moment):
    if moment.hour == moment.minute == moment.second == 0 and moment.year > 1900:
        return moment.strftime("%Y-%m-%d")
    if moment.year <= 1900 and moment.month == 1 and moment.day in (0, 1):
        return moment.strftime("%H:%M:%S")
    return moment.strftime("%Y-%m-%dT%H:%M:%S")


def dump_xlrd(path):
    import xlrd
    book = xlrd.open_workbook(path)
    for sheet in book.sheets():
        print("sheet " + sheet.name)
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                ref = column_name(col) + str(row + 1)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    print(ref, "number", number(cell.value))
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    print(ref, "date", iso(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)))
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    print(ref, "text", escaped(cell.value))
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    print(ref, "bool", int(cell.value))
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    print(ref, "error", xlrd.error_text_from_code.get(cell.value, "?"))


def dump_openpyxl(path):
    import datetime
    import openpyxl
    book = openpyxl.load_workbook(path, data_only=True)
    for sheet in book.worksheets:
        print("sheet " + sheet.title)
        for row in sheet.iter_rows():
            for cell in row:
                value = cell.value
                if value is None:
                    continue
                fmt = "" if cell.number_format == "General" else " fmt=" + cell.number_format
                if isinstance(value, bool):
                    line = "bool %d" % value
                elif isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
                    if isinstance(value, datetime.time):
                        line = "date " + value.strftime("%H:%M:%S")
                    elif not isinstance(value, datetime.datetime):
                        line = "date " + value.strftime("%Y-%m-%d")
                    else:
                        line = "date " + iso(value)
                elif isinstance(value, (int, float)):
                    line = "number " + number(value)
                elif cell.data_type == "e":
                    line = "error " + value
                else:
                    line = "text " + escaped(str(value))
                print(cell.coordinate, line + fmt)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("xlrd", "openpyxl"):
        sys.exit(__doc__)
    sys.stdout.reconfigure(encoding="utf-8")
    (dump_xlrd if sys.argv[1] == "xlrd" else dump_openpyxl)(sys.argv[2])


if __name__ == "__main__":
    main()
