#!/usr/bin/python3
"""What other programs see in written books, cells and their looks, for the
export tests to compare with what they meant to write:

    /usr/bin/python3 book_check.py openpyxl|xlrd|libreoffice BOOK...

openpyxl reads .xlsx books; xlrd reads .xls books with their formatting;
libreoffice converts every book given to .xlsx in one headless soffice call
and reads the conversions with openpyxl (font names left out: LibreOffice
gives texts of other scripts a font that has them). For each book, in order:

    book NAME
    sheet NAME
    col C width W            (characters, without the column's padding)
    row R height H           (points)
    merge A1:B2
    page margins L R T B [landscape]       (openpyxl and libreoffice)
    REF KIND VALUE [fmt=F] [font=...] [fill=RRGGBB] [align=H,V] [wrap] [border=STYLE,RRGGBB]

KIND and VALUE as dump_book.py writes them. A font is listed only where it
differs from the book's default font: its name, size, b, i, u and colour
(RRGGBB) where they differ. Alignment and borders are listed only when set.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dump_book import column_name, escaped, iso, number  # noqa: E402


def user_width(stored):
    """A stored column width (with the padding) as the width a user set."""
    pixels = round(stored * 7)
    return round((pixels - 5) / 7 if pixels >= 12 else pixels / 12, 2)


def points(value):
    text = ("%.2f" % value).rstrip("0").rstrip(".")
    return text


def rgb(color):
    """An openpyxl colour as RRGGBB, None for automatic or theme colours."""
    if color is None or color.type != "rgb" or not isinstance(color.rgb, str):
        return None
    return color.rgb[-6:].upper()


def font_text(name, size, bold, italic, underline, color, default):
    parts = []
    if name != default[0]:
        parts.append(name)
    if size != default[1]:
        parts.append(points(size))
    if bold:
        parts.append("b")
    if italic:
        parts.append("i")
    if underline:
        parts.append("u")
    if color not in (None, "000000"):
        parts.append(color)
    return " font=" + ",".join(parts) if parts else ""


def value_text(value, is_date):
    if isinstance(value, bool):
        return "bool %d" % value
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        if isinstance(value, datetime.time):
            return "date " + value.strftime("%H:%M:%S")
        if not isinstance(value, datetime.datetime):
            return "date " + value.strftime("%Y-%m-%d")
        return "date " + iso(value)
    if isinstance(value, (int, float)):
        return "number " + number(value)
    return "text " + escaped(str(value))


def plain_format(fmt):
    """A number format without the escapes some writers put before
    characters that need none ("yyyy\\-mm\\-dd" is "yyyy-mm-dd")."""
    out = ""
    i = 0
    while i < len(fmt):
        if fmt[i] == "\\" and i + 1 < len(fmt) and fmt[i + 1] in "-/ :.,()":
            i += 1
        out += fmt[i]
        i += 1
    return out


def list_openpyxl(path, name, font_names=True):
    import openpyxl
    book = openpyxl.load_workbook(path, data_only=True)
    print("book " + name)
    default_font = book._fonts[0]
    default = (default_font.name, float(default_font.sz or 11))
    for sheet in book.worksheets:
        print("sheet " + sheet.title)
        for letter, dim in sorted(sheet.column_dimensions.items(), key=lambda kv: kv[1].min or 0):
            if dim.customWidth and dim.width:
                for col in range((dim.min or 1), (dim.max or dim.min or 1) + 1):
                    print("col %s width %s" % (column_name(col - 1), points(user_width(dim.width))))
        # openpyxl takes every row with a height for one of a custom height,
        # and LibreOffice gives every row its height: heights within a
        # tenth of a point of the default are the default.
        default_height = sheet.sheet_format.defaultRowHeight or 15
        for row, dim in sorted(sheet.row_dimensions.items()):
            if dim.height is not None and abs(dim.height - default_height) >= 0.1:
                print("row %d height %s" % (row, points(dim.height)))
        for merged in sorted(str(r) for r in sheet.merged_cells.ranges):
            print("merge " + merged)
        m = sheet.page_margins
        print("page margins %s %s %s %s%s" % (points(m.left), points(m.right), points(m.top), points(m.bottom),
                                             " landscape" if sheet.page_setup.orientation == "landscape" else ""))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None or type(cell).__name__ == "MergedCell":
                    continue
                line = cell.coordinate + " " + value_text(cell.value, cell.is_date)
                if cell.number_format != "General":
                    line += " fmt=" + plain_format(cell.number_format)
                f = cell.font
                line += font_text(f.name if font_names else default[0], float(f.sz or default[1]), f.b, f.i,
                                  f.u == "single", rgb(f.color), default)
                if cell.fill is not None and cell.fill.fill_type == "solid":
                    line += " fill=" + (rgb(cell.fill.fgColor) or "auto")
                a = cell.alignment
                h = a.horizontal if a.horizontal in ("left", "center", "right") else "general"
                v = a.vertical if a.vertical in ("top", "center") else "bottom"
                if (h, v) != ("general", "bottom"):
                    line += " align=%s,%s" % (h, v)
                if a.wrap_text:
                    line += " wrap"
                side = cell.border.left
                if side is not None and side.style in ("thin", "medium"):
                    line += " border=%s,%s" % (side.style, rgb(side.color) or "auto")
                print(line)


def list_xlrd(path, name):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    print("book " + name)
    fonts = book.font_list
    default = (fonts[0].name, fonts[0].height / 20)

    def colour(index):
        value = book.colour_map.get(index)
        return None if value is None else "%02X%02X%02X" % value

    for sheet in book.sheets():
        print("sheet " + sheet.name)
        for col in sorted(sheet.colinfo_map):
            print("col %s width %s" % (column_name(col), points(user_width(sheet.colinfo_map[col].width / 256))))
        for row in sorted(sheet.rowinfo_map):
            info = sheet.rowinfo_map[row]
            if info.height_mismatch:
                print("row %d height %s" % (row + 1, points(info.height / 20)))
        for rlo, rhi, clo, chi in sorted(sheet.merged_cells):
            print("merge %s%d:%s%d" % (column_name(clo), rlo + 1, column_name(chi - 1), rhi))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                ref = column_name(c) + str(r + 1)
                if cell.ctype == xlrd.XL_CELL_DATE:
                    line = ref + " date " + iso(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode))
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    line = ref + " number " + number(cell.value)
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    line = ref + " bool %d" % cell.value
                else:
                    line = ref + " text " + escaped(cell.value)
                xf = book.xf_list[cell.xf_index]
                fmt = book.format_map[xf.format_key].format_str
                if fmt != "General":
                    line += " fmt=" + plain_format(fmt)
                f = fonts[xf.font_index]
                line += font_text(f.name, f.height / 20, f.bold, f.italic, f.underline_type == 1,
                                  colour(f.colour_index), default)
                if xf.background.fill_pattern == 1:
                    line += " fill=" + (colour(xf.background.pattern_colour_index) or "auto")
                h = {1: "left", 2: "center", 3: "right"}.get(xf.alignment.hor_align, "general")
                v = {0: "top", 1: "center"}.get(xf.alignment.vert_align, "bottom")
                if (h, v) != ("general", "bottom"):
                    line += " align=%s,%s" % (h, v)
                if xf.alignment.text_wrapped:
                    line += " wrap"
                style = {1: "thin", 2: "medium"}.get(xf.border.left_line_style)
                if style:
                    line += " border=%s,%s" % (style, colour(xf.border.left_colour_index) or "auto")
                print(line)


def list_libreoffice(paths):
    folder = tempfile.mkdtemp(prefix="book_check_")
    try:
        profile = "file://" + os.path.join(folder, "profile")
        out = os.path.join(folder, "out")
        # Books of both formats may share a name: each copy gets its own.
        renamed = []
        for i, path in enumerate(paths):
            unique = os.path.join(folder, "%d_%s" % (i, os.path.basename(path)))
            shutil.copyfile(path, unique)
            renamed.append(unique)
        # One soffice run converts them all.
        arguments = ["soffice", "-env:UserInstallation=" + profile, "--headless", "--norestore",
                     "--convert-to", "xlsx", "--outdir", out]
        subprocess.run(arguments + renamed, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=600)
        for path, unique in zip(paths, renamed):
            converted = os.path.join(out, os.path.splitext(os.path.basename(unique))[0] + ".xlsx")
            # LibreOffice gives cells whose script the default font lacks a
            # font that has it: font names are not compared.
            list_openpyxl(converted, os.path.basename(path), font_names=False)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("openpyxl", "xlrd", "libreoffice"):
        sys.exit(__doc__)
    sys.stdout.reconfigure(encoding="utf-8")
    reader, paths = sys.argv[1], sys.argv[2:]
    if reader == "libreoffice":
        list_libreoffice(paths)
        return
    for path in paths:
        (list_openpyxl if reader == "openpyxl" else list_xlrd)(path, os.path.basename(path))


if __name__ == "__main__":
    main()
