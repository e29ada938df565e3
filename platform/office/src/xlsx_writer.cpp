// The .xlsx writer: libxlsxwriter writes the package, one lxw_format per
// distinct style; what libxlsxwriter does not write (the write-reservation
// element, the 1904 date system) is added to the workbook part afterwards.
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book_writers.h"
#include "core/wtext.h"
#include "office/number_format.h"
#include "zip_package.h"

namespace folio::office {

namespace {

// libxlsxwriter takes 0 for "no colour": black has its own value.
lxw_color_t LxwColor(Color color) { return color == 0 ? LXW_COLOR_BLACK : color; }

std::string Utf8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

class FormatTable {
 public:
  FormatTable(lxw_workbook* workbook, const Book& book) : m_workbook(workbook), m_book(book) {}

  // The format of a book style; null for the default style.
  lxw_format* Of(std::uint32_t style) {
    if (style == 0) return nullptr;
    if (style < m_byIndex.size() && m_byIndex[style].known) return m_byIndex[style].format;
    const CellStyle& wanted = m_book.Style(style);
    lxw_format* format = nullptr;
    for (const auto& [made, lxw] : m_made)
      if (made == wanted) format = lxw;
    if (!format && !(wanted == CellStyle{})) {
      format = Make(wanted);
      m_made.emplace_back(wanted, format);
    }
    if (style >= m_byIndex.size()) m_byIndex.resize(static_cast<size_t>(style) + 1);
    m_byIndex[style] = {true, format};
    return format;
  }

 private:
  lxw_format* Make(const CellStyle& s) {
    lxw_format* f = workbook_add_format(m_workbook);
    if (s.numberFormat != u"General") {
      const int id = BuiltInNumberFormatId(s.numberFormat);
      if (id > 0) format_set_num_format_index(f, static_cast<uint8_t>(id));
      else format_set_num_format(f, Utf8(s.numberFormat).c_str());
    }
    if (!s.fontName.empty()) format_set_font_name(f, Utf8(s.fontName).c_str());
    if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
    if (s.bold) format_set_bold(f);
    if (s.italic) format_set_italic(f);
    if (s.underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.fontColor != kAutomatic) format_set_font_color(f, LxwColor(s.fontColor));
    if (s.fill != kAutomatic) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, LxwColor(s.fill));
    }
    switch (s.hAlign) {
      case HAlign::kLeft: format_set_align(f, LXW_ALIGN_LEFT); break;
      case HAlign::kCenter: format_set_align(f, LXW_ALIGN_CENTER); break;
      case HAlign::kRight: format_set_align(f, LXW_ALIGN_RIGHT); break;
      case HAlign::kGeneral: break;
    }
    if (s.vAlign == VAlign::kTop) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    if (s.vAlign == VAlign::kCenter) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (s.wrap) format_set_text_wrap(f);
    if (s.border != Border::kNone) {
      format_set_border(f, s.border == Border::kThin ? LXW_BORDER_THIN : LXW_BORDER_MEDIUM);
      if (s.borderColor != kAutomatic) format_set_border_color(f, LxwColor(s.borderColor));
    }
    return f;
  }

  struct Known {
    bool known = false;
    lxw_format* format = nullptr;
  };
  lxw_workbook* m_workbook;
  const Book& m_book;
  std::vector<Known> m_byIndex;  // by style index
  std::vector<std::pair<CellStyle, lxw_format*>> m_made;
};

std::string LxwError(lxw_error error, const char* what) {
  return std::string("The .xlsx book cannot be written: ") + what + ": " + lxw_strerror(error) + ".";
}

// The UTF-8 form of the book's texts, each made once however many cells
// hold it.
class TextTable {
 public:
  explicit TextTable(const Book& book) : m_book(book), m_utf8(book.TextCount()) {}
  const char* Of(std::uint32_t text) {
    if (text >= m_utf8.size()) return "";
    std::optional<std::string>& made = m_utf8[text];
    if (!made) made = Utf8(m_book.Text(text));
    return made->c_str();
  }

 private:
  const Book& m_book;
  std::vector<std::optional<std::string>> m_utf8;
};

bool WriteSheet(lxw_workbook* workbook, FormatTable& formats, TextTable& texts, const Sheet& sheet,
                std::string* error) {
  lxw_worksheet* ws = workbook_add_worksheet(workbook, Utf8(sheet.Name()).c_str());
  if (!ws) {
    *error = "The .xlsx book cannot be written: the sheet name " + Utf8(sheet.Name()) + " is not one it takes.";
    return false;
  }
  for (const auto& [column, width] : sheet.ColumnWidths())
    worksheet_set_column(ws, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr);
  for (const auto& [row, height] : sheet.RowHeights()) worksheet_set_row(ws, static_cast<lxw_row_t>(row), height, nullptr);
  for (const MergedRange& m : sheet.Merges()) {
    const Cell* first = sheet.Find(m.firstRow, m.firstColumn);
    lxw_error e = worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow), static_cast<lxw_col_t>(m.firstColumn),
                                        static_cast<lxw_row_t>(m.lastRow), static_cast<lxw_col_t>(m.lastColumn), "",
                                        first ? formats.Of(first->style) : nullptr);
    if (e != LXW_NO_ERROR) {
      *error = LxwError(e, "a merged range");
      return false;
    }
  }
  for (const Sheet::Row& row : sheet.Rows()) {
    for (const Cell& cell : row.cells) {
      const lxw_row_t r = row.index;
      const lxw_col_t c = cell.column;
      lxw_format* format = formats.Of(cell.style);
      lxw_error e = LXW_NO_ERROR;
      switch (cell.type) {
        case CellType::kNumber: e = worksheet_write_number(ws, r, c, cell.number, format); break;
        case CellType::kBoolean: e = worksheet_write_boolean(ws, r, c, cell.number != 0, format); break;
        case CellType::kText:
        case CellType::kError: e = worksheet_write_string(ws, r, c, texts.Of(cell.text), format); break;
        case CellType::kEmpty:
          if (format) e = worksheet_write_blank(ws, r, c, format);
          break;
      }
      if (e != LXW_NO_ERROR) {
        *error = LxwError(e, "a cell");
        return false;
      }
    }
  }
  const PageSetup& page = sheet.Page();
  worksheet_set_margins(ws, page.left, page.right, page.top, page.bottom);
  if (page.landscape) worksheet_set_landscape(ws);
  return true;
}

// Adds to the workbook part what libxlsxwriter leaves out.
bool PatchWorkbookPart(const Book& book, const std::string& path, std::string* error) {
  if (book.ReservationPassword().empty() && book.Dates() == DateSystem::k1900) return true;
  const char* name = "xl/workbook.xml";
  std::string part, why;
  {
    std::unique_ptr<ZipPackage> package = ZipPackage::OpenFile(path, &why);
    if (!package || !package->Read(name, [&](const char* bytes, size_t size) { return part.append(bytes, size), true; }, &why)) {
      *error = "The .xlsx book cannot be written: its package does not open again.";
      return false;
    }
  }
  const size_t properties = part.find("<workbookPr");
  if (properties == std::string::npos) {
    *error = "The .xlsx book cannot be written: its workbook part is not as libxlsxwriter writes it.";
    return false;
  }
  if (book.Dates() == DateSystem::k1904) part.insert(properties + 11, " date1904=\"1\"");
  if (!book.ReservationPassword().empty()) {
    char hash[8];
    std::snprintf(hash, sizeof hash, "%04X", PasswordHash(book.ReservationPassword()));
    part.insert(properties, std::string("<fileSharing userName=\"Folio\" reservationPassword=\"") + hash + "\"/>");
  }
  std::unique_ptr<ZipWriter> archive = ZipWriter::Open(path, true, &why);
  if (!archive || !archive->Add(name, std::move(part), false, &why) || !archive->Close(&why)) {
    *error = "The .xlsx book cannot be written: " + why + ".";
    return false;
  }
  return true;
}

}  // namespace

bool WriteXlsxFile(const Book& book, const std::string& path, std::string* error) {
  lxw_workbook_options options{};
  options.use_zip64 = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  if (!workbook) {
    *error = "The .xlsx book cannot be written: its file cannot be made.";
    return false;
  }
  FormatTable formats(workbook, book);
  TextTable texts(book);
  for (int s = 0; s < book.SheetCount(); ++s) {
    if (!WriteSheet(workbook, formats, texts, *book.SheetAt(s), error)) {
      workbook_close(workbook);
      return false;
    }
  }
  if (book.SheetCount() == 0) workbook_add_worksheet(workbook, nullptr);
  if (lxw_error e = workbook_close(workbook); e != LXW_NO_ERROR) {
    *error = LxwError(e, "the package");
    return false;
  }
  return PatchWorkbookPart(book, path, error);
}

}  // namespace folio::office
