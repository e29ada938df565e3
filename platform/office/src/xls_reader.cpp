// The .xls reader over FreeXL. FreeXL gives numbers as integers or doubles,
// texts in UTF-8, and date cells as texts ("2010-03-01", "2010-03-01
// 12:30:00", "12:30:00"); the dates go back to serial numbers here, with a
// date format, so that the book holds what the file held.
#include <freexl.h>

#include "book_readers.h"
#include "core/wtext.h"
#include "office/number_format.h"

namespace folio::office {

namespace {

std::string FreeXlError(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "the file cannot be opened";
    case FREEXL_INSUFFICIENT_MEMORY: return "there is not enough memory";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return "its compound file header is damaged";
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return "it ends before its contents do";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "it holds no workbook";
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX: return "its table of texts is damaged";
    case FREEXL_CRAFTED_FILE: return "it is damaged in a way that looks deliberate";
    default: return "it is damaged (FreeXL error " + std::to_string(code) + ")";
  }
}

struct Handle {
  const void* handle = nullptr;
  ~Handle() {
    if (handle) freexl_close(handle);
  }
};

int Digits(const char* text, size_t count, bool* ok) {
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      *ok = false;
      return 0;
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A FreeXL date, date-time or time text as a serial number.
bool SerialOfDateText(unsigned char type, const char* text, DateSystem dates, double* serial) {
  if (!text) return false;
  const std::string_view t(text);
  bool ok = true;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  size_t at = 0;
  if (type == FREEXL_CELL_DATE || type == FREEXL_CELL_DATETIME) {
    if (t.size() < 10 || t[4] != '-' || t[7] != '-') return false;
    y = Digits(text, 4, &ok);
    mo = Digits(text + 5, 2, &ok);
    d = Digits(text + 8, 2, &ok);
    at = 11;
  }
  if (type == FREEXL_CELL_TIME || type == FREEXL_CELL_DATETIME) {
    if (t.size() < at + 8 || t[at + 2] != ':' || t[at + 5] != ':') return false;
    h = Digits(text + at, 2, &ok);
    mi = Digits(text + at + 3, 2, &ok);
    s = Digits(text + at + 6, 2, &ok);
  }
  if (!ok) return false;
  if (type == FREEXL_CELL_TIME) {
    if (h > 23 || mi > 59 || s > 59) return false;
    *serial = (h * 3600 + mi * 60 + s) / 86400.0;
    return true;
  }
  return SerialFromDate(y, mo, d, h, mi, s, dates, serial);
}

}  // namespace

std::unique_ptr<Book> ReadXlsFile(const std::string& path, std::string* error) {
  auto failed = [&](std::string why) {
    *error = "The .xls book cannot be read: " + why + ".";
    return nullptr;
  };
  Handle xls;
  if (int rc = freexl_open(path.c_str(), &xls.handle); rc != FREEXL_OK) return failed(FreeXlError(rc));
  unsigned int info = 0;
  if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return failed("it is protected by a password");

  auto book = std::make_unique<Book>(BookFormat::kXls);
  if (freexl_get_info(xls.handle, FREEXL_BIFF_DATEMODE, &info) == FREEXL_OK && info == FREEXL_BIFF_DATEMODE_1904)
    book->SetDates(DateSystem::k1904);
  const std::uint32_t dateStyles[3] = {book->AddStyle(CellStyle::Numbers(u"yyyy-mm-dd")),
                                       book->AddStyle(CellStyle::Numbers(u"yyyy-mm-dd hh:mm:ss")),
                                       book->AddStyle(CellStyle::Numbers(u"hh:mm:ss"))};

  unsigned int sheets = 0;
  if (int rc = freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets); rc != FREEXL_OK)
    return failed(FreeXlError(rc));
  for (unsigned int index = 0; index < sheets && index <= 0xFFFF; ++index) {
    const auto i = static_cast<unsigned short>(index);
    const char* name = nullptr;
    if (int rc = freexl_get_worksheet_name(xls.handle, i, &name); rc != FREEXL_OK) return failed(FreeXlError(rc));
    Sheet& sheet = book->AddSheet(core::Utf8ToUtf16(name ? name : ""));
    if (int rc = freexl_select_active_worksheet(xls.handle, i); rc != FREEXL_OK) return failed(FreeXlError(rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (int rc = freexl_worksheet_dimensions(xls.handle, &rows, &columns); rc != FREEXL_OK)
      return failed(FreeXlError(rc));
    const FormatLimits limits = LimitsOf(BookFormat::kXls);
    if (rows > static_cast<unsigned>(limits.rows) || columns > limits.columns)
      return failed("a sheet is larger than the format allows");
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue value;
        if (int rc = freexl_get_cell_value(xls.handle, r, c, &value); rc != FREEXL_OK) return failed(FreeXlError(rc));
        const int row = static_cast<int>(r);
        switch (value.type) {
          case FREEXL_CELL_INT: sheet.SetNumber(row, c, value.value.int_value, 0, true); break;
          case FREEXL_CELL_DOUBLE: sheet.SetNumber(row, c, value.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            sheet.SetText(row, c, core::Utf8ToUtf16(value.value.text_value ? value.value.text_value : ""));
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME: {
            double serial = 0;
            if (!SerialOfDateText(value.type, value.value.text_value, book->Dates(), &serial))
              return failed("a date cell holds no date");
            sheet.SetNumber(row, c, serial, dateStyles[value.type - FREEXL_CELL_DATE]);
            break;
          }
          default: break;
        }
      }
    }
  }
  return book;
}

}  // namespace folio::office
