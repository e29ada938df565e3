// The .xls reader: the Workbook stream (BIFF8) of a compound file, record
// by record, straight into the book; or the Book stream of the older BIFF5,
// whose texts are bytes in the book's code page and which has no shared
// texts. The globals give the date system, the
// number formats and cell formats (XF) that tell dates apart, the sheets'
// names and places, and the table of shared texts (SST); each worksheet's
// substream gives its cells. Dates are numbers with a date format: one of
// three (date, date and time, time), by what the cell's own format shows.
//
// Everything is read from the file, so every count, index and length is
// checked against the record that holds it; a record that runs past its
// stream, a text that runs past its record or a cell naming a shared text
// the table lacks fails the read with the reason. A number format whose
// text is damaged is left out (its cells show as General), and a number
// that is no number (NaN, an infinity) leaves its cell empty, as the
// programs read such books: one bad value does not cost the book.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "biff_records.h"
#include "book_readers.h"
#include "compound_file.h"
#include "core/codepage.h"
#include "core/process_memory.h"
#include "core/wtext.h"
#include "little_endian.h"
#include "office/book_reader.h"
#include "office/number_format.h"

namespace folio::office {

namespace {

using namespace biff;

double GetDouble(const unsigned char* at) {
  std::uint64_t bits = Get32(at) | (static_cast<std::uint64_t>(Get32(at + 4)) << 32);
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

// Characters stored one byte each (the low byte of UTF-16) or two.
void AppendChars(const unsigned char* at, size_t count, bool wide, std::u16string* out) {
  const size_t was = out->size();
  out->resize(was + count);
  char16_t* to = out->data() + was;
  if (!wide) {
    for (size_t i = 0; i < count; ++i) to[i] = at[i];
  } else if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(to, at, 2 * count);
  } else {
    for (size_t i = 0; i < count; ++i) to[i] = Get16(at + 2 * i);
  }
}

// A record: its id and data, a view into the stream.
struct Record {
  std::uint16_t id = 0;
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// The records of a stream from a place in it.
class Records {
 public:
  Records(std::string_view stream, size_t at) : m_stream(stream), m_at(at) {}
  // The next record; false at the stream's end, or with *error set when a
  // record runs past it.
  bool Next(Record* record, std::string* error) {
    if (m_at >= m_stream.size() || m_stream.size() - m_at < 4) return false;
    const auto* head = reinterpret_cast<const unsigned char*>(m_stream.data()) + m_at;
    record->id = Get16(head);
    record->size = Get16(head + 2);
    if (m_stream.size() - m_at - 4 < record->size) {
      *error = "a record runs past the end of the workbook";
      return false;
    }
    record->data = head + 4;
    m_at += 4 + record->size;
    return true;
  }
  size_t Offset() const { return m_at; }
  // The record after the last one read, when it is of that id.
  bool NextIs(std::uint16_t id) const {
    return m_at + 4 <= m_stream.size() && Get16(reinterpret_cast<const unsigned char*>(m_stream.data()) + m_at) == id;
  }

 private:
  std::string_view m_stream;
  size_t m_at;
};

// A record and the CONTINUE records after it, read as one run of bytes,
// except that where a text's characters go on in the next record they
// start with a flag byte of their own (one byte or two a character).
class Continued {
 public:
  // The records stay the caller's; `at` is where to start in the first.
  Continued(const std::vector<Record>& parts, size_t at = 0) : m_parts(parts), m_at(std::min(at, parts[0].size)) {}

  bool AtEnd() const { return m_part + 1 >= m_parts.size() && m_at >= m_parts[m_part].size; }
  // Where the reading stands in the first record, while it is there.
  size_t Offset() const { return m_at; }
  // Bytes that may go on in the next record without a flag byte.
  bool Bytes(unsigned char* to, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      while (m_at == m_parts[m_part].size) {
        if (m_part + 1 == m_parts.size()) return false;
        ++m_part;
        m_at = 0;
      }
      to[i] = m_parts[m_part].data[m_at++];
    }
    return true;
  }
  bool Skip(size_t count) {
    while (count > 0) {
      const size_t take = std::min(count, m_parts[m_part].size - m_at);
      m_at += take;
      count -= take;
      if (count > 0) {
        if (m_part + 1 == m_parts.size()) return false;
        ++m_part;
        m_at = 0;
      }
    }
    return true;
  }
  // A text: its character count (8 or 16 bits), its flags (bit 0 two
  // bytes a character, bit 2 phonetic data after the characters, bit 3
  // formatting runs after them) with the counts of those, its characters
  // and what follows them.
  bool Text(std::u16string* text, bool shortCount = false) {
    text->clear();
    unsigned char header[3];
    if (!Bytes(header, shortCount ? 2 : 3)) return false;
    const size_t count = shortCount ? header[0] : Get16(header);
    const std::uint8_t flags = shortCount ? header[1] : header[2];
    size_t trailing = 0;
    unsigned char extra[4];
    if (flags & 0x08) {
      if (!Bytes(extra, 2)) return false;
      trailing += 4 * size_t{Get16(extra)};
    }
    if (flags & 0x04) {
      if (!Bytes(extra, 4)) return false;
      trailing += Get32(extra);
    }
    bool wide = flags & 0x01;
    for (size_t left = count; left > 0;) {
      if (m_at == m_parts[m_part].size) {
        // The characters go on in the next record, after a flag byte.
        if (m_part + 1 == m_parts.size()) return false;
        ++m_part;
        m_at = 0;
        if (m_parts[m_part].size == 0) return false;
        wide = m_parts[m_part].data[m_at++] & 0x01;
      }
      const size_t room = (m_parts[m_part].size - m_at) >> (wide ? 1 : 0);
      if (room == 0) return false;
      const size_t take = std::min(left, room);
      AppendChars(m_parts[m_part].data + m_at, take, wide, text);
      m_at += take << (wide ? 1 : 0);
      left -= take;
    }
    return Skip(trailing);
  }

 private:
  const std::vector<Record>& m_parts;
  size_t m_part = 0;
  size_t m_at;
};

// The table of shared texts (SST and its CONTINUE records): the count of
// texts, then each text; the answer is each one's index in the book.
bool ReadSharedTexts(const std::vector<Record>& parts, Book& book, std::vector<std::uint32_t>* texts,
                     std::string* error) {
  size_t total = 0;
  for (const Record& r : parts) total += r.size;
  Continued table(parts);
  unsigned char head[8];
  if (!table.Bytes(head, 8)) return *error = "its table of texts is damaged", false;
  const std::uint32_t unique = Get32(head + 4);
  texts->clear();
  texts->reserve(std::min<size_t>(unique, total / 3));
  std::u16string text;
  for (std::uint32_t i = 0; i < unique; ++i) {
    if (table.AtEnd()) break;  // some writers count more texts than they store
    if (!table.Text(&text)) return *error = "its table of texts is damaged", false;
    texts->push_back(book.AddText(text));
  }
  return true;
}

// What a number format shows of a date.
enum class DateKind { kNone, kDate, kDateTime, kTime };

DateKind DateKindOf(std::u16string_view format) {
  if (!IsDateFormat(format)) return DateKind::kNone;
  bool day = false, time = false, quoted = false;
  for (size_t i = 0; i < format.size() && format[i] != u';'; ++i) {
    const char16_t c = format[i];
    if (quoted) {
      quoted = c != u'"';
      continue;
    }
    switch (c) {
      case u'"': quoted = true; break;
      case u'\\': ++i; break;
      case u'y': case u'Y': case u'd': case u'D': day = true; break;
      case u'h': case u'H': case u's': case u'S': time = true; break;
      default: break;
    }
  }
  if (time) return day ? DateKind::kDateTime : DateKind::kTime;
  return DateKind::kDate;
}

// The built-in formats the machine's language numbers (27 to 36, 50 to 58)
// are its dates.
bool IsLanguageDateFormat(int id) { return (id >= 27 && id <= 36) || (id >= 50 && id <= 58); }

// An RK value: a 30-bit integer or the high 30 bits of a double, either
// perhaps a hundredth of what it says.
double RkValue(std::uint32_t rk, bool* integer) {
  double value;
  if (rk & 0x02) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, 8);
  }
  *integer = (rk & 0x03) == 0x02;
  return (rk & 0x01) ? value / 100 : value;
}

std::u16string_view ErrorText(std::uint8_t code) {
  switch (code) {
    case 0x00: return u"#NULL!";
    case 0x07: return u"#DIV/0!";
    case 0x0F: return u"#VALUE!";
    case 0x17: return u"#REF!";
    case 0x1D: return u"#NAME?";
    case 0x24: return u"#NUM!";
    case 0x2A: return u"#N/A";
    default: return {};
  }
}

class Reader {
 public:
  Reader(std::string_view stream, Book& book) : m_stream(stream), m_book(book) {}

  bool Read(std::string* error) {
    if (!ReadGlobals(error)) return false;
    std::vector<Sheet*> sheets;
    for (const SheetPlace& place : m_sheets) sheets.push_back(&m_book.AddSheet(place.name));
    // Each sheet's records follow the last one's: read in the stream's
    // order, no record is read twice, however many sheets name one place.
    std::vector<size_t> order(m_sheets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_sheets[a].at < m_sheets[b].at; });
    size_t end = 0;
    for (size_t i : order) {
      if (m_sheets[i].at < end) return Fail(error, "the sheet " + core::Utf16ToUtf8(m_sheets[i].name) + " overlaps another");
      if (!ReadSheet(m_sheets[i].at, *sheets[i], &end, error)) return false;
    }
    return true;
  }

 private:
  struct SheetPlace {
    std::u16string name;
    size_t at;
  };

  bool ReadGlobals(std::string* error) {
    Records records(m_stream, 0);
    Record r;
    if (!records.Next(&r, error) || r.id != kBof || r.size < 4) return Fail(error, "its workbook does not start as one");
    if (Get16(r.data) == kBiff5) m_biff5 = true;
    else if (Get16(r.data) != kBiff8) return Fail(error, "it is in an older .xls format, which is not read");
    std::unordered_map<std::uint16_t, std::u16string> formats;
    std::vector<std::uint16_t> xfFormats;
    std::u16string text;
    bool ended = false;
    while (!ended && records.Next(&r, error)) {
      switch (r.id) {
        case kFilePass: return Fail(error, "it is protected by a password");
        case kCodepage:
          if (r.size >= 2) m_codepage = Get16(r.data);
          break;
        case kDateMode:
          if (r.size >= 2 && Get16(r.data) == 1) m_book.SetDates(DateSystem::k1904);
          break;
        case kFormat: {
          size_t at = 2;
          if (r.size >= 2 && TextAt(r, &at, m_biff5, &text)) formats[Get16(r.data)] = text;
          break;
        }
        case kXf:
          if (r.size < 4) return Fail(error, "a cell format is damaged");
          xfFormats.push_back(Get16(r.data + 2));
          break;
        case kBoundSheet: {
          size_t at = 6;
          if (r.size < 6 || !TextAt(r, &at, true, &text)) return Fail(error, "a sheet's name is damaged");
          // Worksheets only: charts, macro sheets and modules hold no cells.
          if (r.data[5] == 0) m_sheets.push_back({text, Get32(r.data)});
          break;
        }
        case kSst: {
          std::vector<Record> parts{r};
          while (records.NextIs(kContinue) && records.Next(&r, error)) parts.push_back(r);
          if (!error->empty()) return false;
          if (!ReadSharedTexts(parts, m_book, &m_texts, error)) return false;
          break;
        }
        case kEof: ended = true; break;
        default: break;
      }
    }
    if (!error->empty()) return false;
    if (!ended) return Fail(error, "its workbook ends before its end record");

    // Each cell format's style: the General style or one of the date styles.
    const std::uint32_t dateStyles[3] = {m_book.AddStyle(CellStyle::Numbers(u"yyyy-mm-dd")),
                                         m_book.AddStyle(CellStyle::Numbers(u"yyyy-mm-dd hh:mm:ss")),
                                         m_book.AddStyle(CellStyle::Numbers(u"hh:mm:ss"))};
    m_xfStyles.resize(xfFormats.size(), 0);
    for (size_t i = 0; i < xfFormats.size(); ++i) {
      const int id = xfFormats[i];
      const auto custom = formats.find(xfFormats[i]);
      const DateKind kind = custom != formats.end()     ? DateKindOf(custom->second)
                            : IsLanguageDateFormat(id) ? DateKind::kDate
                                                       : DateKindOf(BuiltInNumberFormat(id));
      if (kind != DateKind::kNone) m_xfStyles[i] = dateStyles[static_cast<int>(kind) - 1];
    }
    return true;
  }

  // Reads the sheet's substream; *end is where it ended.
  bool ReadSheet(size_t at, Sheet& sheet, size_t* end, std::string* error) {
    Records records(m_stream, at);
    Record r;
    if (!records.Next(&r, error) || r.id != kBof || r.size < 4 || Get16(r.data + 2) != kWorksheetSubstream)
      return Fail(error, "the sheet " + core::Utf16ToUtf8(sheet.Name()) + " is not where the book says");
    m_sheet = &sheet;
    m_pendingString = false;
    int depth = 0;  // charts inside the sheet are substreams of their own
    while (records.Next(&r, error)) {
      if (r.id == kBof) {
        ++depth;
        continue;
      }
      if (r.id == kEof) {
        if (depth-- == 0) break;
        continue;
      }
      if (depth > 0) continue;
      if (!Cell(records, r, error)) return false;
    }
    *end = records.Offset();
    return error->empty();  // a sheet cut short keeps what it held
  }

  bool Cell(Records& records, const Record& r, std::string* error) {
    const unsigned char* d = r.data;
    switch (r.id) {
      case kDimensions:
        if (m_biff5 && r.size >= 8) {
          m_sheet->Reserve(Get16(d + 2) - std::min(Get16(d), Get16(d + 2)), Get16(d + 6) - std::min(Get16(d + 4), Get16(d + 6)));
        } else if (r.size >= 12) {
          const std::uint32_t rows = std::min<std::uint32_t>(Get32(d + 4) - std::min(Get32(d), Get32(d + 4)), 65536);
          const int columns = std::min<int>(Get16(d + 10) - std::min(Get16(d + 8), Get16(d + 10)), 256);
          m_sheet->Reserve(static_cast<int>(rows), columns);
        }
        return true;
      case kNumber:
        if (r.size < 14) return Damaged(error);
        return Number(Get16(d), Get16(d + 2), Get16(d + 4), GetDouble(d + 6), false, error);
      case kRk: {
        if (r.size < 10) return Damaged(error);
        bool integer = false;
        const double value = RkValue(Get32(d + 6), &integer);
        return Number(Get16(d), Get16(d + 2), Get16(d + 4), value, integer, error);
      }
      case kMulRk: {
        if (r.size < 6) return Damaged(error);
        const std::uint16_t row = Get16(d);
        const std::uint16_t first = Get16(d + 2);
        const size_t count = (r.size - 6) / 6;
        for (size_t i = 0; i < count; ++i) {
          bool integer = false;
          const double value = RkValue(Get32(d + 4 + 6 * i + 2), &integer);
          if (!Number(row, static_cast<int>(first + i), Get16(d + 4 + 6 * i), value, integer, error)) return false;
        }
        return true;
      }
      case kLabelSst: {
        if (r.size < 10) return Damaged(error);
        const std::uint32_t index = Get32(d + 6);
        if (index >= m_texts.size())
          return Fail(error, "a cell names text " + std::to_string(index) + ", which the book does not hold");
        return Text(Get16(d), Get16(d + 2), Get16(d + 4), m_texts[index], error);
      }
      case kLabel:
      case kRString: {
        size_t at = 6;
        if (r.size < 6 || !TextAt(r, &at, false, &m_text)) return Damaged(error);
        return Text(Get16(d), Get16(d + 2), Get16(d + 4), m_book.AddText(m_text), error);
      }
      case kBoolErr: {
        if (r.size < 8) return Damaged(error);
        return Flag(Get16(d), Get16(d + 2), Get16(d + 4), d[7] != 0, d[6], error);
      }
      case kFormula:
      case kFormula3:
      case kFormula4: {
        if (r.size < (r.id == kFormula ? 20u : 18u)) return Damaged(error);
        const std::uint16_t row = Get16(d), column = Get16(d + 2), xf = Get16(d + 4);
        m_pendingString = false;
        bool placed = false;
        if (Get16(d + 12) != 0xFFFF) {
          placed = Number(row, column, xf, GetDouble(d + 6), false, error);
        } else {
          switch (d[6]) {
            case 0:  // a text, in the STRING record that follows
              m_pendingString = true;
              m_pendingRow = row;
              m_pendingColumn = column;
              m_pendingXf = xf;
              return true;
            case 1: placed = Flag(row, column, xf, false, d[8], error); break;
            case 2: placed = Flag(row, column, xf, true, d[8], error); break;
            case 3: placed = Text(row, column, xf, m_book.AddText(u""), error); break;
            default: return true;
          }
        }
        // The cell is a formula's result; the file's formula is not read back
        // as text.
        if (placed) m_sheet->SetFormula(row, column, {});
        return placed;
      }
      case kString: {
        if (!m_pendingString) return true;
        m_pendingString = false;
        // A long result goes on in CONTINUE records, each after a flag byte.
        std::vector<Record> parts{r};
        Record next;
        while (records.NextIs(kContinue) && records.Next(&next, error)) parts.push_back(next);
        if (!error->empty()) return false;
        if (!Result(parts)) return Damaged(error);
        if (!Text(m_pendingRow, m_pendingColumn, m_pendingXf, m_book.AddText(m_text), error)) return false;
        m_sheet->SetFormula(m_pendingRow, m_pendingColumn, {});
        return true;
      }
      default: return true;
    }
  }

  // A text within one record: in BIFF8 as Continued reads it; in BIFF5 a
  // count and the bytes of the book's code page.
  bool TextAt(const Record& record, size_t* at, bool shortCount, std::u16string* out) {
    if (!m_biff5) {
      m_one[0] = record;
      Continued text(m_one, *at);
      if (!text.Text(out, shortCount)) return false;
      *at = text.Offset();
      return true;
    }
    out->clear();
    const size_t countBytes = shortCount ? 1 : 2;
    if (record.size < *at + countBytes) return false;
    const size_t count = shortCount ? record.data[*at] : Get16(record.data + *at);
    if (record.size - *at - countBytes < count) return false;
    const char* bytes = reinterpret_cast<const char*>(record.data + *at + countBytes);
    *at += countBytes + count;
    if (count == 0) return true;
    // 0x8000 is the Macintosh's Roman, 0x8001 the Western code page.
    const UINT codepage = m_codepage == 0x8000 ? 10000 : m_codepage == 0x8001 ? 1252 : m_codepage;
    out->resize(count);
    const int made = MultiByteToWideChar(codepage, 0, bytes, static_cast<int>(count), reinterpret_cast<LPWSTR>(out->data()),
                                         static_cast<int>(count));
    if (made > 0) {
      out->resize(static_cast<size_t>(made));
    } else {  // a code page the system does not know: Latin-1
      out->clear();
      AppendChars(record.data + *at - count, count, false, out);
    }
    return true;
  }

  // A formula's text result: a 16-bit count and flags, the characters.
  bool Result(const std::vector<Record>& parts) {
    const Record& first = parts.front();
    if (m_biff5) {
      size_t at = 0;
      return TextAt(first, &at, false, &m_text);
    }
    return Continued(parts).Text(&m_text);
  }

  std::uint32_t StyleOf(std::uint16_t xf) const { return xf < m_xfStyles.size() ? m_xfStyles[xf] : 0; }

  bool Fits(int row, int column, std::string* error) {
    if (m_book.Fits(row, column)) return true;
    return Fail(error, "the sheet " + core::Utf16ToUtf8(m_sheet->Name()) + " has a cell beyond the last column");
  }

  bool Number(int row, int column, std::uint16_t xf, double value, bool integer, std::string* error) {
    if (!Fits(row, column, error)) return false;
    ::folio::office::Cell cell;
    cell.style = StyleOf(xf);
    // The cell of a number that is none stays empty (a formula's keeps its
    // place, for the formula).
    if (!std::isfinite(value)) {
      m_sheet->Put(row, column, cell);
      return true;
    }
    cell.type = CellType::kNumber;
    cell.number = value;
    // A date is a serial day, however the file stored it.
    if (integer && cell.style == 0) cell.flags = ::folio::office::Cell::kStoredAsInteger;
    m_sheet->Put(row, column, cell);
    return true;
  }

  bool Text(int row, int column, std::uint16_t xf, std::uint32_t text, std::string* error) {
    if (!Fits(row, column, error)) return false;
    ::folio::office::Cell cell;
    cell.type = CellType::kText;
    cell.text = text;
    cell.style = StyleOf(xf);
    m_sheet->Put(row, column, cell);
    return true;
  }

  bool Flag(int row, int column, std::uint16_t xf, bool isError, std::uint8_t value, std::string* error) {
    if (!Fits(row, column, error)) return false;
    if (!isError) {
      m_sheet->SetBoolean(row, column, value != 0, StyleOf(xf));
      return true;
    }
    const std::u16string_view text = ErrorText(value);
    if (text.empty()) return Fail(error, "a cell holds an unknown error value");
    m_sheet->SetError(row, column, text, StyleOf(xf));
    return true;
  }

  bool Damaged(std::string* error) {
    return Fail(error, "a cell of the sheet " + core::Utf16ToUtf8(m_sheet->Name()) + " is damaged");
  }
  static bool Fail(std::string* error, std::string why) {
    *error = std::move(why);
    return false;
  }

  std::string_view m_stream;
  Book& m_book;
  std::vector<SheetPlace> m_sheets;
  std::vector<std::uint32_t> m_texts;      // the shared texts' indexes in the book
  std::vector<std::uint32_t> m_xfStyles;   // each cell format's style
  Sheet* m_sheet = nullptr;
  std::u16string m_text;
  std::vector<Record> m_one = std::vector<Record>(1);  // a record read alone
  bool m_biff5 = false;
  std::uint16_t m_codepage = 1252;
  bool m_pendingString = false;  // a formula whose text result comes next
  std::uint16_t m_pendingRow = 0, m_pendingColumn = 0, m_pendingXf = 0;
};

}  // namespace

std::unique_ptr<Book> ReadXlsBytes(std::string_view bytes, std::string* error) {
  auto failed = [&](const std::string& why) {
    *error = "The .xls book cannot be read: " + why + ".";
    return nullptr;
  };
  std::string why;
  CompoundFileReader file;
  if (!file.Open(bytes, &why)) return failed(why);
  std::string_view stream;
  std::string storage;
  // BIFF8 books hold a Workbook stream, BIFF5 books a Book stream.
  if (!file.ReadStream(u"Workbook", &stream, &storage, &why) &&
      (!why.empty() || !file.ReadStream(u"Book", &stream, &storage, &why)))
    return failed(why.empty() ? "it holds no workbook" : why);
  auto book = std::make_unique<Book>(BookFormat::kXls);
  if (!Reader(stream, *book).Read(&why)) return failed(why);
  return book;
}

std::unique_ptr<Book> ReadXlsFile(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = "The file cannot be opened: " + std::string(std::strerror(errno)) + ".";
    return nullptr;
  }
  // The file's bytes, read over without being cleared first, in huge pages
  // where the memory is fresh: a book of megabytes is otherwise filled at
  // the cost of a page fault per 4 KiB.
  size_t size = 0;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end > 0) size = static_cast<size_t>(end);
    std::rewind(file);
  }
  const auto bytes = std::make_unique_for_overwrite<char[]>(size);
  core::AdviseHugePages(bytes.get(), size);
  size = std::fread(bytes.get(), 1, size, file);
  const int readError = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (readError) {
    *error = "The file cannot be opened: " + std::string(std::strerror(readError)) + ".";
    return nullptr;
  }
  return ReadXlsBytes(std::string_view(bytes.get(), size), error);
}

}  // namespace folio::office
