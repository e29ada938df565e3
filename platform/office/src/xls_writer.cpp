// The .xls writer: the book as a BIFF8 Workbook stream (the globals: fonts,
// number formats, cell formats, the palette, the sheets' places, the table
// of texts; then each sheet's rows, cells, merges and page set-up) in a
// compound file.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "biff_records.h"
#include "book_writers.h"
#include "compound_file.h"
#include "core/wtext.h"
#include "office/number_format.h"
#include "palette.h"

namespace folio::office {

namespace {

constexpr size_t kMaxMergesPerRecord = 1026;
constexpr int kFirstCellXf = 16;
constexpr int kMaxXf = 4050;
constexpr std::uint16_t kAutomaticFontColor = 0x7FFF;
constexpr std::uint16_t kAutomaticForeground = 0x40;
constexpr std::uint16_t kAutomaticBackground = 0x41;

using namespace biff;

// Record data, little-endian.
class Data {
 public:
  Data& U8(unsigned v) {
    m_bytes.push_back(static_cast<char>(v));
    return *this;
  }
  Data& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Data& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Data& F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
  }
  // The characters of a text: one byte each when all fit, else UTF-16.
  static bool Compressible(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
  }
  Data& Chars(std::u16string_view text, bool compressed) {
    for (char16_t c : text) compressed ? U8(c) : U16(c);
    return *this;
  }
  // A text with a 16-bit (long) or 8-bit (short) count and its flags.
  Data& Text(std::u16string_view text, bool shortCount = false) {
    const bool compressed = Compressible(text);
    shortCount ? U8(static_cast<unsigned>(text.size())) : U16(static_cast<unsigned>(text.size()));
    return U8(compressed ? 0 : 1).Chars(text, compressed);
  }
  const std::string& Bytes() const { return m_bytes; }
  size_t Size() const { return m_bytes.size(); }

 private:
  std::string m_bytes;
};

class Stream {
 public:
  void Record(std::uint16_t id, const Data& data) { Record(id, data.Bytes()); }
  void Record(std::uint16_t id, const std::string& data) {
    Data header;
    header.U16(id).U16(static_cast<unsigned>(data.size()));
    m_bytes += header.Bytes();
    m_bytes += data;
  }
  size_t Offset() const { return m_bytes.size(); }
  void Patch32(size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<char>(v >> (8 * i));
  }
  std::string& Bytes() { return m_bytes; }

 private:
  std::string m_bytes;
};

Data Bof(unsigned kind) {
  Data d;
  return d.U16(kBiff8).U16(kind).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
}

// The book's colours in the palette: the standard colours stay where they
// are; the first others take the places of standard colours the book does
// not use; any further colour takes the nearest of the 56.
class Palette {
 public:
  void Use(Color colour) {
    if (colour == kAutomatic || std::find(m_used.begin(), m_used.end(), colour) != m_used.end()) return;
    m_used.push_back(colour);
  }
  void Build() {
    m_entries.assign(kStandardPalette.begin(), kStandardPalette.end());
    std::vector<bool> taken(kPaletteSize, false);
    std::vector<Color> others;
    for (Color c : m_used) {
      auto at = std::find(m_entries.begin(), m_entries.end(), c);
      if (at != m_entries.end()) taken[static_cast<size_t>(at - m_entries.begin())] = true;
      else others.push_back(c);
    }
    size_t slot = 0;
    for (Color c : others) {
      while (slot < taken.size() && taken[slot]) ++slot;
      if (slot == taken.size()) break;
      m_entries[slot] = c;
      taken[slot] = true;
    }
  }
  std::uint16_t Index(Color colour, std::uint16_t automatic) const {
    if (colour == kAutomatic) return automatic;
    return static_cast<std::uint16_t>(kFirstPaletteIndex + NearestColor(colour, m_entries));
  }
  const std::vector<Color>& Entries() const { return m_entries; }

 private:
  std::vector<Color> m_used;
  std::vector<Color> m_entries;
};

// What the sheets need of the globals: the cell format (XF) of each style.
class Formats {
 public:
  explicit Formats(const Book& book) : m_book(book) {}

  // Gathers the styles the cells use; false past the format's limit.
  bool Gather(std::string* error) {
    DistinctStyles distinct = GatherStyles(m_book, true);
    if (kFirstCellXf + static_cast<int>(distinct.styles.size()) > kMaxXf) {
      *error = "The .xls book cannot be written: it uses more than " + std::to_string(kMaxXf - kFirstCellXf) +
               " cell formats, the most the format holds.";
      return false;
    }
    m_styles = std::move(distinct.styles);
    m_xfOfStyle.assign(m_book.StyleCount(), 15);
    for (size_t i = 0; i < distinct.place.size(); ++i)
      if (distinct.place[i] >= 0) m_xfOfStyle[i] = static_cast<std::uint16_t>(kFirstCellXf + distinct.place[i]);
    for (const CellStyle& style : m_styles) {
      m_palette.Use(style.fontColor);
      m_palette.Use(style.fill);
      m_palette.Use(style.borderColor);
    }
    m_palette.Build();
    return true;
  }

  std::uint16_t XfOf(std::uint32_t style) const { return style < m_xfOfStyle.size() ? m_xfOfStyle[style] : 15; }

  void WriteGlobals(Stream& out) {
    // Fonts 0 to 3 are the default font; index 4 is never used, so the
    // book's own fonts are numbered from 5.
    std::vector<FontKey> fonts;
    std::vector<std::uint16_t> fontOfStyle;
    for (const CellStyle& s : m_styles) {
      const FontKey key = FontOf(s);
      if (key == kDefaultFont) {
        fontOfStyle.push_back(0);
        continue;
      }
      auto at = std::find(fonts.begin(), fonts.end(), key);
      if (at == fonts.end()) at = fonts.insert(fonts.end(), key);
      fontOfStyle.push_back(static_cast<std::uint16_t>(5 + (at - fonts.begin())));
    }
    for (int i = 0; i < 4; ++i) WriteFont(out, kDefaultFont);
    for (const FontKey& f : fonts) WriteFont(out, f);

    std::vector<std::u16string> custom;
    std::vector<std::uint16_t> formatOfStyle;
    for (const CellStyle& s : m_styles) {
      const int builtIn = BuiltInNumberFormatId(s.numberFormat);
      if (builtIn >= 0) {
        formatOfStyle.push_back(static_cast<std::uint16_t>(builtIn));
        continue;
      }
      auto at = std::find(custom.begin(), custom.end(), s.numberFormat);
      if (at == custom.end()) at = custom.insert(custom.end(), s.numberFormat);
      formatOfStyle.push_back(static_cast<std::uint16_t>(kFirstCustomFormat + (at - custom.begin())));
    }
    for (size_t i = 0; i < custom.size(); ++i) {
      Data d;
      out.Record(kFormat, d.U16(static_cast<unsigned>(kFirstCustomFormat + i)).Text(custom[i]));
    }

    // Fifteen style formats, the default cell format (15), then the book's.
    for (int i = 0; i < 15; ++i) {
      Data d;
      d.U16(0).U16(0).U16(0xFFF5).U8(0x20).U8(0).U8(0).U8(i == 0 ? 0 : 0xF4).U32(0).U32(0).U16(0x20C0);
      out.Record(kXf, d);
    }
    {
      Data d;
      d.U16(0).U16(0).U16(0x0001).U8(0x20).U8(0).U8(0).U8(0).U32(0).U32(0).U16(0x20C0);
      out.Record(kXf, d);
    }
    for (size_t i = 0; i < m_styles.size(); ++i) WriteXf(out, m_styles[i], fontOfStyle[i], formatOfStyle[i]);
    {
      Data d;  // the built-in style Normal
      out.Record(kStyle, d.U16(0x8000).U8(0).U8(0xFF));
    }
    Data palette;
    palette.U16(kPaletteSize);
    for (Color c : m_palette.Entries()) palette.U8((c >> 16) & 0xFF).U8((c >> 8) & 0xFF).U8(c & 0xFF).U8(0);
    out.Record(kPalette, palette);
  }

 private:
  void WriteFont(Stream& out, const FontKey& f) {
    Data d;
    const double points = f.size > 0 ? f.size : 10;
    d.U16(static_cast<unsigned>(std::lround(points * 20)));
    // Bold is told by the weight; the programs also set bit 0 for it.
    d.U16((f.italic ? 0x0002 : 0) | (f.bold ? 0x0001 : 0));
    d.U16(m_palette.Index(f.color, kAutomaticFontColor));
    d.U16(f.bold ? 700 : 400);
    d.U16(0);                       // no super- or subscript
    d.U8(f.underline ? 1 : 0);
    d.U8(0).U8(0).U8(0);            // family, character set, reserved
    d.Text(f.name.empty() ? u"Arial" : std::u16string_view(f.name).substr(0, 255), true);
    out.Record(kFont, d);
  }

  void WriteXf(Stream& out, const CellStyle& s, std::uint16_t font, std::uint16_t format) {
    const unsigned horizontal = s.hAlign == HAlign::kLeft     ? 1
                                : s.hAlign == HAlign::kCenter ? 2
                                : s.hAlign == HAlign::kRight  ? 3
                                                              : 0;
    const unsigned vertical = s.vAlign == VAlign::kTop ? 0 : s.vAlign == VAlign::kCenter ? 1 : 2;
    const unsigned line = s.border == Border::kThin ? 1 : s.border == Border::kMedium ? 2 : 0;
    const std::uint32_t lineColor = s.border == Border::kNone ? 0 : m_palette.Index(s.borderColor, kAutomaticForeground);
    const bool filled = s.fill != kAutomatic;
    Data d;
    d.U16(font).U16(format).U16(0x0001);  // locked, parent style 0
    d.U8(horizontal | (s.wrap ? 0x08 : 0) | (vertical << 4));
    d.U8(0).U8(0).U8(0xFC);  // no rotation or indent; every attribute its own
    d.U32(line | (line << 4) | (line << 8) | (line << 12) | (lineColor << 16) | (lineColor << 23));
    d.U32(lineColor | (lineColor << 7) | (filled ? (1u << 26) : 0));
    d.U16((filled ? m_palette.Index(s.fill, kAutomaticForeground) : kAutomaticForeground) | (kAutomaticBackground << 7));
    out.Record(kXf, d);
  }

  const Book& m_book;
  std::vector<CellStyle> m_styles;  // the book's cell formats, XF 16 on
  std::vector<std::uint16_t> m_xfOfStyle;
  Palette m_palette;
};

// An empty text is written as a blank cell with its format, as the
// programs store it: readers refuse empty texts in the table of texts.
bool EmptyText(const Book& book, const Cell& cell) {
  return cell.type == CellType::kText && book.TextOf(cell).empty();
}

// The table of texts (SST) with its CONTINUE records, and the index of
// every eighth text (EXTSST).
class SharedTexts {
 public:
  explicit SharedTexts(const Book& book) {
    for (int s = 0; s < book.SheetCount(); ++s)
      for (const Sheet::Row& row : book.SheetAt(s)->Rows())
        for (const Cell& cell : row.cells) {
          if (cell.type != CellType::kText && cell.type != CellType::kError) continue;
          if (EmptyText(book, cell)) continue;
          ++m_total;
          if (m_indexOfText.emplace(cell.text, static_cast<std::uint32_t>(m_texts.size())).second)
            m_texts.push_back(cell.text);
        }
  }
  std::uint32_t IndexOf(std::uint32_t text) const { return m_indexOfText.at(text); }

  void Write(Stream& out, const Book& book) {
    const size_t bucket = std::max<size_t>(8, (m_texts.size() + 127) / 128);
    Data extsst;
    extsst.U16(static_cast<unsigned>(bucket));
    std::string record;
    std::uint16_t id = kSst;
    Data head;
    head.U32(m_total).U32(static_cast<std::uint32_t>(m_texts.size()));
    record = head.Bytes();
    auto flush = [&] {
      out.Record(id, record);
      record.clear();
      id = kContinue;
    };
    for (size_t i = 0; i < m_texts.size(); ++i) {
      const std::u16string_view text = book.Text(m_texts[i]);
      const bool compressed = Data::Compressible(text);
      const size_t charSize = compressed ? 1 : 2;
      // The count and flags, and the first character, stay together.
      if (record.size() + 3 + charSize > kMaxRecordData) flush();
      if (i % bucket == 0) {
        extsst.U32(static_cast<std::uint32_t>(out.Offset() + 4 + record.size()));
        extsst.U16(static_cast<unsigned>(4 + record.size())).U16(0);
      }
      Data header;
      header.U16(static_cast<unsigned>(text.size())).U8(compressed ? 0 : 1);
      record += header.Bytes();
      size_t at = 0;
      while (at < text.size()) {
        size_t room = (kMaxRecordData - record.size()) / charSize;
        if (room == 0) {
          flush();
          record.push_back(compressed ? 0 : 1);  // a continued text repeats its flags
          room = (kMaxRecordData - 1) / charSize;
        }
        const size_t n = std::min(room, text.size() - at);
        Data chars;
        chars.Chars(text.substr(at, n), compressed);
        record += chars.Bytes();
        at += n;
      }
    }
    flush();
    out.Record(kExtSst, extsst);
  }

 private:
  std::uint32_t m_total = 0;
  std::vector<std::uint32_t> m_texts;  // the book's text of each entry
  std::map<std::uint32_t, std::uint32_t> m_indexOfText;
};

// A number as an RK value when it is one exactly.
bool RkOf(double value, std::uint32_t* rk) {
  if (std::isfinite(value) && value == std::floor(value) && value >= -536870912.0 && value < 536870912.0) {
    *rk = (static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) << 2) | 2;
    return true;
  }
  const double hundred = value * 100;
  if (std::isfinite(hundred) && hundred == std::floor(hundred) && hundred >= -536870912.0 && hundred < 536870912.0 &&
      static_cast<double>(static_cast<std::int32_t>(hundred)) / 100 == value) {
    *rk = (static_cast<std::uint32_t>(static_cast<std::int32_t>(hundred)) << 2) | 3;
    return true;
  }
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  if ((bits & 0x3FFFFFFFFull) == 0) {
    *rk = static_cast<std::uint32_t>(bits >> 32) & ~3u;
    return true;
  }
  return false;
}

void WriteSheet(Stream& out, const Sheet& sheet, const Formats& formats, const SharedTexts& texts, bool first) {
  out.Record(kBof, Bof(kWorksheetSubstream));
  // The sheet's settings before its page set-up, as the programs write
  // them: default row height (255 twips), and the sheet's options.
  out.Record(kDefaultRowHeight, Data().U16(0).U16(0x00FF));
  out.Record(kWsBool, Data().U16(0x04C1));
  const PageSetup& page = sheet.Page();
  out.Record(kLeftMargin, Data().F64(page.left));
  out.Record(kRightMargin, Data().F64(page.right));
  out.Record(kTopMargin, Data().F64(page.top));
  out.Record(kBottomMargin, Data().F64(page.bottom));
  Data setup;
  setup.U16(9).U16(100).U16(1).U16(1).U16(1);  // A4, 100 %, from page 1, fit 1 x 1
  setup.U16(page.landscape ? 0 : 0x0002);         // orientation set; portrait bit
  setup.U16(600).U16(600).F64(0.5).F64(0.5).U16(1);
  out.Record(kSetup, setup);

  // Column widths in 1/256 of a character, runs of equal widths together.
  const auto& widths = sheet.ColumnWidths();
  for (auto it = widths.begin(); it != widths.end();) {
    auto last = it;
    while (std::next(last) != widths.end() && std::next(last)->first == last->first + 1 &&
           std::next(last)->second == it->second)
      ++last;
    Data d;
    d.U16(static_cast<unsigned>(it->first)).U16(static_cast<unsigned>(last->first));
    d.U16(StoredWidth(it->second)).U16(15).U16(0).U16(0);
    out.Record(kColInfo, d);
    it = std::next(last);
  }

  Data dimensions;
  if (sheet.Empty()) {
    dimensions.U32(0).U32(0).U16(0).U16(0).U16(0);
  } else {
    dimensions.U32(static_cast<std::uint32_t>(sheet.FirstRow())).U32(static_cast<std::uint32_t>(sheet.RowCount()));
    dimensions.U16(static_cast<unsigned>(sheet.FirstColumn())).U16(static_cast<unsigned>(sheet.ColumnCount())).U16(0);
  }
  out.Record(kDimensions, dimensions);

  // Rows in blocks of 32: the ROW records, then their cells.
  std::map<int, const Sheet::Row*> rows;
  for (const Sheet::Row& row : sheet.Rows()) rows[static_cast<int>(row.index)] = &row;
  std::vector<int> numbers;
  for (const auto& [r, row] : rows) numbers.push_back(r);
  for (const auto& [r, height] : sheet.RowHeights())
    if (!rows.count(r)) numbers.push_back(r);
  std::sort(numbers.begin(), numbers.end());
  for (size_t block = 0; block < numbers.size();) {
    const int blockOf = numbers[block] / 32;
    size_t end = block;
    while (end < numbers.size() && numbers[end] / 32 == blockOf) ++end;
    for (size_t i = block; i < end; ++i) {
      const int r = numbers[i];
      const auto cells = rows.find(r);
      const auto height = sheet.RowHeights().find(r);
      Data d;
      d.U16(static_cast<unsigned>(r));
      if (cells != rows.end() && !cells->second->cells.empty())
        d.U16(cells->second->cells.front().column).U16(cells->second->cells.back().column + 1u);
      else
        d.U16(0).U16(0);
      const bool custom = height != sheet.RowHeights().end();
      d.U16(custom ? static_cast<unsigned>(std::lround(height->second * 20)) : 0x00FF);
      d.U16(0).U16(0);
      d.U32((custom ? 0x40u : 0u) | 0x100u | (15u << 16));
      out.Record(kRow, d);
    }
    for (size_t i = block; i < end; ++i) {
      const auto cells = rows.find(numbers[i]);
      if (cells == rows.end()) continue;
      const unsigned r = static_cast<unsigned>(numbers[i]);
      for (const Cell& cell : cells->second->cells) {
        Data d;
        d.U16(r).U16(cell.column).U16(formats.XfOf(cell.style));
        std::uint32_t rk = 0;
        switch (cell.type) {
          case CellType::kNumber:
            if (RkOf(cell.number, &rk)) out.Record(kRk, d.U32(rk));
            else out.Record(kNumber, d.F64(cell.number));
            break;
          case CellType::kText:
          case CellType::kError:
            if (EmptyText(sheet.Owner(), cell)) out.Record(kBlank, d);
            else out.Record(kLabelSst, d.U32(texts.IndexOf(cell.text)));
            break;
          case CellType::kBoolean: out.Record(kBoolErr, d.U8(cell.number != 0 ? 1 : 0).U8(0)); break;
          case CellType::kEmpty: out.Record(kBlank, d); break;
        }
      }
    }
    block = end;
  }

  Data window;
  window.U16(0x00B6 | (first ? 0x0600 : 0)).U16(0).U16(0).U16(0x40).U16(0).U16(0).U16(0).U32(0);
  out.Record(kWindow2, window);

  const std::vector<MergedRange>& merges = sheet.Merges();
  for (size_t at = 0; at < merges.size(); at += kMaxMergesPerRecord) {
    const size_t n = std::min(kMaxMergesPerRecord, merges.size() - at);
    Data d;
    d.U16(static_cast<unsigned>(n));
    for (size_t i = at; i < at + n; ++i)
      d.U16(static_cast<unsigned>(merges[i].firstRow)).U16(static_cast<unsigned>(merges[i].lastRow))
          .U16(static_cast<unsigned>(merges[i].firstColumn)).U16(static_cast<unsigned>(merges[i].lastColumn));
    out.Record(kMergedCells, d);
  }
  out.Record(kEof, Data());
}

}  // namespace

bool WriteXlsFile(const Book& book, const std::string& path, std::string* error) {
  const FormatLimits limits = LimitsOf(BookFormat::kXls);
  for (int s = 0; s < book.SheetCount(); ++s) {
    const Sheet& sheet = *book.SheetAt(s);
    if (sheet.RowCount() > limits.rows || sheet.ColumnCount() > limits.columns) {
      *error = "The .xls book cannot be written: the sheet " + core::Utf16ToUtf8(sheet.Name()) +
               " is larger than 65536 rows and 256 columns.";
      return false;
    }
  }
  Formats formats(book);
  if (!formats.Gather(error)) return false;
  SharedTexts texts(book);

  Stream out;
  out.Record(kBof, Bof(kGlobalsSubstream));
  if (!book.ReservationPassword().empty()) {
    Data d;
    out.Record(kFileSharing, d.U16(1).U16(PasswordHash(book.ReservationPassword())).Text(u"Folio"));
  }
  out.Record(kCodepage, Data().U16(1200));
  Data window;
  out.Record(kWindow1, window.U16(0).U16(0).U16(0x4000).U16(0x2000).U16(0x0038).U16(0).U16(0).U16(1).U16(0x0258));
  out.Record(kDateMode, Data().U16(book.Dates() == DateSystem::k1904 ? 1 : 0));
  formats.WriteGlobals(out);
  std::vector<size_t> sheetPlaces;
  for (int s = 0; s < book.SheetCount(); ++s) {
    sheetPlaces.push_back(out.Offset() + 4);
    Data d;
    out.Record(kBoundSheet, d.U32(0).U8(0).U8(0).Text(book.SheetAt(s)->Name(), true));
  }
  texts.Write(out, book);
  out.Record(kEof, Data());
  for (int s = 0; s < book.SheetCount(); ++s) {
    out.Patch32(sheetPlaces[static_cast<size_t>(s)], static_cast<std::uint32_t>(out.Offset()));
    WriteSheet(out, *book.SheetAt(s), formats, texts, s == 0);
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = "The .xls book cannot be written: its file cannot be made.";
    return false;
  }
  errno = 0;
  const bool written = WriteCompoundFile(file, "Workbook", out.Bytes());
  return CloseWrittenFile(file, written, "The .xls book cannot be written", error);
}

}  // namespace folio::office
