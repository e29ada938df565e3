#include "office/spreadsheet_library.h"

#include <algorithm>
#include <iterator>

#include "core/codepage.h"
#include "core/wtext.h"
#include "office/book_reader.h"
#include "office/book_writer.h"
#include "office/number_format.h"
#include "palette.h"
#include "shell/files.h"

namespace folio::office::xl {

namespace {

constexpr size_t kMaxXlsFormats = 4000;
constexpr size_t kMaxFormatText = 255;

bool ValidSheetName(std::u16string_view name) {
  return !name.empty() && name.size() <= 31 && name.find_first_of(u"[]:*?/\\") == std::u16string_view::npos;
}

}  // namespace

// ---- Font ------------------------------------------------------------------

void Font::setName(const char* name) { m_name = m_book->Wide(name); }
void Font::setName(const char16_t* name) { m_name = name ? name : u""; }
void Font::setSize(int size) { m_size = size; }
void Font::setBold(bool bold) { m_bold = bold; }
void Font::setItalic(bool italic) { m_italic = italic; }
void Font::setUnderline(int underline) { m_underline = underline == UNDERLINE_SINGLE; }
void Font::setColor(Color color) { m_color = m_book->ColorOf(color); }

// ---- Format ----------------------------------------------------------------

void Format::setNumFormat(int id) {
  if (!BuiltInNumberFormat(id).empty()) {
    m_style.numberFormat = std::u16string(BuiltInNumberFormat(id));
  } else if (id >= kFirstCustomFormat && id - kFirstCustomFormat < static_cast<int>(m_book->m_customFormats.size())) {
    m_style.numberFormat = m_book->m_customFormats[static_cast<size_t>(id - kFirstCustomFormat)];
  } else {
    return;
  }
  m_numFormat = id;
}

void Format::setAlignH(AlignH align) {
  m_style.hAlign = align == ALIGNH_LEFT     ? HAlign::kLeft
                   : align == ALIGNH_CENTER ? HAlign::kCenter
                   : align == ALIGNH_RIGHT  ? HAlign::kRight
                                            : HAlign::kGeneral;
}

void Format::setAlignV(AlignV align) {
  m_style.vAlign = align == ALIGNV_TOP ? VAlign::kTop : align == ALIGNV_CENTER ? VAlign::kCenter : VAlign::kBottom;
}

void Format::setWrap(bool wrap) { m_style.wrap = wrap; }

void Format::setBorder(BorderStyle style) {
  m_style.border = style == BORDERSTYLE_THIN ? Border::kThin : style == BORDERSTYLE_MEDIUM ? Border::kMedium : Border::kNone;
}

void Format::setBorderColor(Color color) { m_style.borderColor = m_book->ColorOf(color); }
void Format::setFillPattern(FillPattern pattern) { m_filled = pattern == FILLPATTERN_SOLID; }
void Format::setPatternForegroundColor(Color color) { m_fillColor = m_book->ColorOf(color); }

CellStyle Format::Resolve() const {
  CellStyle style = m_style;
  if (m_font) {
    style.fontName = m_font->m_name;
    style.fontSize = m_font->m_size > 0 ? m_font->m_size : 0;
    style.bold = m_font->m_bold;
    style.italic = m_font->m_italic;
    style.underline = m_font->m_underline;
    style.fontColor = m_font->m_color;
  }
  // A solid fill without a colour of its own fills with black, the
  // pattern's automatic colour.
  style.fill = m_filled ? (m_fillColor == kAutomatic ? 0x000000 : m_fillColor) : kAutomatic;
  return style;
}

// ---- Sheet -----------------------------------------------------------------

bool Sheet::Place(int row, int col, Format* format) {
  if (!m_sheet->Owner().Fits(row, col)) {
    const FormatLimits limits = LimitsOf(m_sheet->Owner().Format());
    return m_book->Fail("the cell at row " + std::to_string(row) + ", column " + std::to_string(col) +
                        " lies outside the sheet (" + std::to_string(limits.rows) + " rows, " +
                        std::to_string(limits.columns) + " columns)");
  }
  if (format && format->m_book != m_book) return m_book->Fail("the format belongs to another book");
  return true;
}

bool Sheet::writeStr(int row, int col, const char* value, Format* format) {
  // A short ASCII text is the same in every code page: widened where it is.
  char16_t plain[256];
  size_t length = 0;
  while (value && length + 1 < std::size(plain) && value[length] > 0) {
    plain[length] = static_cast<char16_t>(value[length]);
    ++length;
  }
  plain[length] = u'\0';
  if (!value || value[length] == '\0') return writeStr(row, col, plain, format);
  return writeStr(row, col, m_book->Wide(value).c_str(), format);
}

bool Sheet::writeStr(int row, int col, const char16_t* value, Format* format) {
  if (!Place(row, col, format)) return false;
  const std::u16string_view text = value ? std::u16string_view(value) : std::u16string_view();
  if (text.size() > kMaxCellText)
    return m_book->Fail("a cell holds at most " + std::to_string(kMaxCellText) + " characters");
  m_sheet->SetText(row, col, text, format ? format->m_slot : 0);
  return m_book->Ok();
}

bool Sheet::writeNum(int row, int col, double value, Format* format) {
  if (!Place(row, col, format)) return false;
  m_sheet->SetNumber(row, col, value, format ? format->m_slot : 0);
  return m_book->Ok();
}

bool Sheet::setMerge(int rowFirst, int rowLast, int colFirst, int colLast) {
  const office::Book& book = m_sheet->Owner();
  if (rowFirst > rowLast || colFirst > colLast || !book.Fits(rowFirst, colFirst) || !book.Fits(rowLast, colLast))
    return m_book->Fail("the merged range lies outside the sheet or is empty");
  // One cell merges nothing (and the .xlsx format refuses such a range).
  if (rowFirst == rowLast && colFirst == colLast) return m_book->Ok();
  for (const MergedRange& m : m_sheet->Merges())
    if (rowFirst <= m.lastRow && m.firstRow <= rowLast && colFirst <= m.lastColumn && m.firstColumn <= colLast)
      return m_book->Fail("the merged range overlaps another");
  m_sheet->AddMerge({rowFirst, rowLast, colFirst, colLast});
  return m_book->Ok();
}

bool Sheet::setCol(int colFirst, int colLast, double width) {
  if (colFirst > colLast || !m_sheet->Owner().Fits(0, colFirst) || !m_sheet->Owner().Fits(0, colLast))
    return m_book->Fail("the columns lie outside the sheet");
  if (!(width >= 0 && width <= 255)) return m_book->Fail("a column is at most 255 characters wide");
  for (int c = colFirst; c <= colLast; ++c) m_sheet->SetColumnWidth(c, width);
  return m_book->Ok();
}

bool Sheet::setRow(int row, double height) {
  if (!m_sheet->Owner().Fits(row, 0)) return m_book->Fail("the row lies outside the sheet");
  if (!(height >= 0 && height <= 409)) return m_book->Fail("a row is at most 409 points high");
  m_sheet->SetRowHeight(row, height);
  return m_book->Ok();
}

// ---- Book ------------------------------------------------------------------

Book::Book(BookFormat format) : m_book(std::make_unique<office::Book>(format)) {}
Book::~Book() = default;

Book* xlCreateBookA() { return new Book(BookFormat::kXls); }
Book* xlCreateXMLBookA() { return new Book(BookFormat::kXlsx); }
Book* xlCreateOdsBookA() { return new Book(BookFormat::kOds); }

void Book::release() { delete this; }

bool Book::Fail(std::string reason) {
  m_error = std::move(reason);
  return false;
}

bool Book::Ok() {
  m_error = "ok";
  return true;
}

std::u16string Book::Wide(const char* text) const { return text ? core::ToWide(text, CP_ACP) : std::u16string(); }

office::Color Book::ColorOf(Color color) const {
  if (m_rgbMode) return static_cast<office::Color>(color) & 0xFFFFFF;
  if (color >= kFirstPaletteIndex && color < kFirstPaletteIndex + kPaletteSize)
    return kStandardPalette[static_cast<size_t>(color - kFirstPaletteIndex)];
  return kAutomatic;
}

Color Book::colorPack(int red, int green, int blue) {
  const office::Color rgb = (static_cast<office::Color>(red & 0xFF) << 16) |
                            (static_cast<office::Color>(green & 0xFF) << 8) | static_cast<office::Color>(blue & 0xFF);
  if (m_rgbMode) return static_cast<Color>(rgb);
  std::vector<office::Color> palette(kStandardPalette.begin(), kStandardPalette.end());
  return kFirstPaletteIndex + static_cast<Color>(NearestColor(rgb, palette));
}

Sheet* Book::addSheet(const char* name) { return addSheet(Wide(name).c_str()); }

Sheet* Book::addSheet(const char16_t* name) {
  const std::u16string wide = name ? name : u"";
  if (!ValidSheetName(wide)) {
    Fail("a sheet name has 1 to 31 characters, none of them []:*?/\\");
    return nullptr;
  }
  for (int i = 0; i < m_book->SheetCount(); ++i) {
    if (core::WcsIEqualAscii(m_book->SheetAt(i)->Name(), wide)) {
      Fail("the book has a sheet of that name");
      return nullptr;
    }
  }
  m_sheets.push_back(std::unique_ptr<Sheet>(new Sheet(*this, m_book->AddSheet(wide))));
  Ok();
  return m_sheets.back().get();
}

Format* Book::addFormat(Format* initFormat) {
  if (m_book->Format() == BookFormat::kXls && m_formats.size() >= kMaxXlsFormats) {
    Fail("an .xls book holds at most " + std::to_string(kMaxXlsFormats) + " formats");
    return nullptr;
  }
  auto format = std::unique_ptr<Format>(new Format(*this, m_book->AddStyleSlot(CellStyle{})));
  if (initFormat && initFormat->m_book == this) {
    const std::uint32_t slot = format->m_slot;
    *format = *initFormat;
    format->m_slot = slot;
  }
  m_formats.push_back(std::move(format));
  Ok();
  return m_formats.back().get();
}

Font* Book::addFont(Font* initFont) {
  auto font = std::unique_ptr<Font>(new Font(*this));
  if (initFont && initFont->m_book == this) *font = *initFont;
  m_fonts.push_back(std::move(font));
  Ok();
  return m_fonts.back().get();
}

int Book::addCustomNumFormat(const char* customNumFormat) {
  const std::u16string text = Wide(customNumFormat);
  if (text.empty() || text.size() > kMaxFormatText) {
    Fail("a number format has 1 to " + std::to_string(kMaxFormatText) + " characters");
    return 0;
  }
  auto found = std::find(m_customFormats.begin(), m_customFormats.end(), text);
  if (found == m_customFormats.end()) found = m_customFormats.insert(m_customFormats.end(), text);
  Ok();
  return kFirstCustomFormat + static_cast<int>(found - m_customFormats.begin());
}

void Book::ResolveStyles() {
  for (const auto& format : m_formats) m_book->SetStyle(format->m_slot, format->Resolve());
}

bool Book::load(const char* filename) {
  std::string error;
  std::unique_ptr<office::Book> read = ReadBook(filename ? filename : "", &error);
  if (!read) return Fail(error);
  read->SetFormat(m_book->Format());
  // What was made for the old contents goes with them.
  m_sheets.clear();
  m_formats.clear();
  m_fonts.clear();
  m_customFormats.clear();
  m_book = std::move(read);
  for (int i = 0; i < m_book->SheetCount(); ++i)
    m_sheets.push_back(std::unique_ptr<Sheet>(new Sheet(*this, *m_book->SheetAt(i))));
  return Ok();
}

bool Book::save(const char* filename) {
  ResolveStyles();
  // A file another program holds against writers is not replaced under it.
  if (filename && *filename) {
    HANDLE probe = CreateFileA(filename, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    else if (GetLastError() == ERROR_SHARING_VIOLATION)
      return Fail(std::string("The file is in use by another program: ") + filename);
  }
  std::string error;
  if (!WriteBook(*m_book, filename ? filename : "", &error)) return Fail(error);
  return Ok();
}

}  // namespace folio::office::xl
