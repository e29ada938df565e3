#!/usr/bin/python3
"""Other programs' spreadsheet readers and writers, for bench/office_*_bench.cpp
to set beside ours on the same files (run by Debian's /usr/bin/python3):

    office_peers.py read-openpyxl BOOK   reads every cell (read-only mode)
    office_peers.py read-xlrd BOOK       reads every cell
    office_peers.py read-refs BOOK ROWS COLUMNS
                                         reads ROWS x COLUMNS cells of the first
                                         sheet one by one by reference (openpyxl)
    office_peers.py write-xls BOOK ROWS  writes ROWS x 10 cells with xlwt
    office_peers.py write-grid BOOK      writes the writers' bench grid with xlwt

A read prints the seconds it took, after the interpreter and the library
have started, the number of cells that held a value, and the processor
seconds it took.
"""
import datetime
import sys
import time


def read_openpyxl(path):
    import openpyxl
    start, cpu = time.perf_counter(), time.process_time()
    book = openpyxl.load_workbook(path, read_only=True)
    cells = 0
    for sheet in book.worksheets:
        for row in sheet.iter_rows(values_only=True):
            for value in row:
                if value is not None:
                    cells += 1
    book.close()
    return time.perf_counter() - start, cells, time.process_time() - cpu


def read_xlrd(path):
    import xlrd
    start, cpu = time.perf_counter(), time.process_time()
    book = xlrd.open_workbook(path)
    cells = 0
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for value in sheet.row_values(r):
                if value != "":
                    cells += 1
    return time.perf_counter() - start, cells, time.process_time() - cpu


def read_refs(path, rows, columns):
    import openpyxl
    from openpyxl.utils import get_column_letter
    start = time.perf_counter()
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    letters = [get_column_letter(c + 1) for c in range(columns)]
    cells = 0
    for r in range(1, rows + 1):
        for letter in letters:
            if sheet["%s%d" % (letter, r)].value is not None:
                cells += 1
    book.close()
    return time.perf_counter() - start, cells


def write_xls(path, rows):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Data")
    day = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for r in range(rows):
        sheet.write(r, 0, "code %d" % (r % 1000))
        sheet.write(r, 1, r)
        sheet.write(r, 2, r * 1.25)
        sheet.write(r, 3, datetime.date(2000 + r % 25, 1 + r % 12, 1 + r % 28), day)
        sheet.write(r, 4, "이름 %d" % (r % 500))
        sheet.write(r, 5, r % 97)
        sheet.write(r, 6, -r / 8.0)
        sheet.write(r, 7, "memo of row %d" % r)
        sheet.write(r, 8, r * 1000)
        sheet.write(r, 9, "東京 %d" % (r % 50))
    book.save(path)


def write_grid(path):
    """62,500 x 16 cells: numbers in even columns, texts in odd ones, in
    four formats by column, as bench/book_writer_bench.cpp writes them."""
    import xlwt
    start = time.perf_counter()
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Data")
    font = xlwt.Font()
    font.bold = True
    bold = xlwt.XFStyle()
    bold.font = font
    filled = xlwt.easyxf("pattern: pattern solid, fore_colour yellow")
    styles = [xlwt.XFStyle(), xlwt.easyxf(num_format_str="#,##0.00"), bold, filled]
    for r in range(62500):
        row = sheet.row(r)
        for c in range(16):
            style = styles[c % 4]
            if c % 2 == 0:
                row.write(c, r * c + 0.5, style)
            else:
                row.write(c, "t%d-%d" % (r % 1000, c), style)
    book.save(path)
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    if sys.argv[1] == "write-xls":
        write_xls(sys.argv[2], int(sys.argv[3]))
        return
    if sys.argv[1] == "write-grid":
        print("%.6f" % write_grid(sys.argv[2]))
        return
    if sys.argv[1] == "read-refs":
        print("%.6f %d" % read_refs(sys.argv[2], int(sys.argv[3]), int(sys.argv[4])))
        return
    reader = {"read-openpyxl": read_openpyxl, "read-xlrd": read_xlrd}.get(sys.argv[1])
    if not reader:
        sys.exit(__doc__)
    print("%.6f %d %.6f" % reader(sys.argv[2]))


if __name__ == "__main__":
    main()
