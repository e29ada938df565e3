#include "excel_objects.h"

#include <algorithm>
#include <cmath>

#include "com/errorinfo.h"
#include "com/registry.h"
#include "core/property_answer.h"
#include "core/safearray.h"
#include "core/wtext.h"
#include "excel_print.h"
#include "office/html_paste.h"
#include "com/global_memory.h"
#include "core/codepage.h"
#include "win/clipboard.h"
#include "net/running_objects.h"
#include "office/book_reader.h"
#include "office/book_writer.h"
#include "office/cell_input.h"
#include "office/cell_reference.h"
#include "office/display_text.h"
#include "office/number_format.h"
#include "shell/files.h"
#include "shell/script_files.h"

namespace folio::office {

namespace {

using com::ComPtr;
using namespace excel_dispid;

// What a call gets from a program that has ended.
constexpr HRESULT kServerGone = static_cast<HRESULT>(0x800706BA);  // RPC_S_SERVER_UNAVAILABLE
// What the program answers a call it refuses (its "application-defined or
// object-defined error").
constexpr HRESULT kRefused = static_cast<HRESULT>(0x800A03EC);

// The program's constants.
constexpr LONG xlCenter = -4108, xlLeft = -4131, xlRight = -4152, xlGeneral = 1, xlTop = -4160, xlBottom = -4107;
constexpr LONG xlNone = -4142, xlContinuous = 1, xlUnderlineStyleSingle = 2;
constexpr LONG xlWorkbookNormal = -4143, xlExcel8 = 56, xlOpenXMLWorkbook = 51;
constexpr LONG xlDBF2 = 7, xlDBF3 = 8, xlDBF4 = 11;

const com::DispatchTable& ApplicationTable();
const com::DispatchTable& WorkbooksTable();
const com::DispatchTable& WorkbookTable();
const com::DispatchTable& SheetsTable();
const com::DispatchTable& WorksheetTable();
const com::DispatchTable& RangeTable();
const com::DispatchTable& InteriorTable();
const com::DispatchTable& FontTable();
const com::DispatchTable& BordersTable();
const com::DispatchTable& PageSetupTable();

HRESULT Refuse(const std::u16string& text) {
  return com::ReportError(CLSID_ExcelApplication, IID_NULL, text, kRefused);
}

std::mutex& ApplicationsLock() {
  static std::mutex lock;
  return lock;
}
std::vector<std::weak_ptr<ExcelState>>& Applications() {
  static auto* list = new std::vector<std::weak_ptr<ExcelState>>;
  return *list;
}

// Every object of the model: calls fail once the application has quit, or
// once the book the object belongs to has closed. A call holds the
// application's lock.
template <class I, const com::DispatchTable& (*Table)(), class... More>
class ModelObject : public com::Object<com::DispatchImpl<I, Table>, More...> {
 public:
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override {
    std::lock_guard guard(m_state->lock);
    if (!m_state->running) return kServerGone;
    if (m_book && !m_book->open) return RPC_E_DISCONNECTED;
    // The program takes a method's single argument named as a property's
    // value as the first argument (Range.Merge is called so).
    DISPPARAMS plain;
    if (params && !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && params->cNamedArgs == 1 &&
        params->cArgs == 1 && params->rgdispidNamedArgs && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT) {
      plain = *params;
      plain.cNamedArgs = 0;
      plain.rgdispidNamedArgs = nullptr;
      params = &plain;
    }
    return com::DispatchImpl<I, Table>::Invoke(id, riid, lcid, flags, params, result, excepInfo, argErr);
  }

 protected:
  ModelObject(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book)
      : m_state(std::move(state)), m_book(std::move(book)) {}
  void Changed() {
    if (m_book) m_book->saved = false;
  }
  std::shared_ptr<ExcelState> m_state;
  std::shared_ptr<OpenBook> m_book;
};

template <class T, class... A>
HRESULT Hand(IDispatch** out, A&&... args) {
  if (!out) return E_POINTER;
  *out = nullptr;
  ComPtr<T> object = com::Make<T>(std::forward<A>(args)...);
  if (!object) return E_OUTOFMEMORY;
  *out = static_cast<IDispatch*>(object.Detach());
  return S_OK;
}

const VARIANT* Deref(const VARIANT& v) { return v.vt == (VT_VARIANT | VT_BYREF) ? v.pvarVal : &v; }
bool Missing(const VARIANT& v) {
  const VARIANT* d = Deref(v);
  return d->vt == VT_ERROR && d->scode == DISP_E_PARAMNOTFOUND;
}

bool AsLong(const VARIANT& v, LONG* out) {
  core::Variant n;
  if (FAILED(VariantChangeType(&n, Deref(v), 0, VT_I4))) return false;
  *out = n.lVal;
  return true;
}
bool AsDouble(const VARIANT& v, double* out) {
  core::Variant n;
  if (FAILED(VariantChangeType(&n, Deref(v), 0, VT_R8)) || !std::isfinite(n.dblVal)) return false;
  *out = n.dblVal;
  return true;
}
bool AsText(const VARIANT& v, std::u16string* out) {
  core::Variant t;
  if (FAILED(VariantChangeType(&t, Deref(v), 0, VT_BSTR))) return false;
  *out = std::u16string(core::BstrView(t.bstrVal));
  return true;
}
// True, False, or a number (non-zero true).
bool AsFlag(const VARIANT& v, bool* out) {
  LONG n = 0;
  if (!AsLong(v, &n)) return false;
  *out = n != 0;
  return true;
}

// A value into a caller's VARIANT.
HRESULT Answer(VARIANT* out, core::Variant value) {
  if (!out) return E_POINTER;
  *out = static_cast<VARIANT&>(value);
  VariantInit(&value);
  return S_OK;
}
HRESULT Put(VARIANT* out, LONG value) { return Answer(out, core::Variant(static_cast<int>(value))); }
HRESULT PutDouble(VARIANT* out, double value) { return Answer(out, core::Variant(value)); }
HRESULT PutBool(VARIANT* out, bool value) { return Answer(out, core::Variant(value)); }
HRESULT PutText(VARIANT* out, std::u16string_view text) { return Answer(out, core::Variant(text)); }

// COLORREF (0x00BBGGRR) and the book's colours (0xRRGGBB).
Color FromColorRef(LONG value) {
  const auto v = static_cast<std::uint32_t>(value);
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}
LONG ToColorRef(Color color) {
  if (color == kAutomatic) return 0;
  return static_cast<LONG>(((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF));
}

// ---- Books: files, the running object table, saving ----------------------------------------

// Holds the book's file against writers while it is open, as the program
// does: others may read it. A file another program holds already opens
// read-only.
void HoldFile(OpenBook& book) {
  if (book.file) {
    CloseHandle(book.file);
    book.file = nullptr;
  }
  if (book.fullName.empty()) return;
  HANDLE file = CreateFileW(book.fullName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    book.readOnly = GetLastError() == ERROR_SHARING_VIOLATION || book.readOnly;
    file = CreateFileW(book.fullName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  }
  book.file = file == INVALID_HANDLE_VALUE ? nullptr : file;
}

void Unlist(OpenBook& book) {
  if (book.runningCookie) {
    ComPtr<IRunningObjectTable> table;
    if (SUCCEEDED(GetRunningObjectTable(0, table.put()))) table->Revoke(book.runningCookie);
    book.runningCookie = 0;
  }
}

HRESULT MakeWorkbookObject(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book,
                           IDispatch** out);
HRESULT MakeApplicationObject(const std::shared_ptr<ExcelState>& state, IDispatch** out);

// What the running object table holds of a program or of one of its
// books: it keeps neither alive, tells its class, and gives the object
// itself (IDispatch) while the program runs.
class RunningEntry final : public com::Object<IPersist> {
 public:
  RunningEntry(std::weak_ptr<ExcelState> state, std::weak_ptr<OpenBook> book, const CLSID& clsid)
      : m_state(std::move(state)), m_book(std::move(book)), m_clsid(clsid) {}
  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = m_clsid;
    return S_OK;
  }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != IDispatch::iid) return E_NOINTERFACE;
    std::shared_ptr<ExcelState> state = m_state.lock();
    if (!state) return E_NOINTERFACE;
    std::lock_guard guard(state->lock);
    if (!state->running) return E_NOINTERFACE;
    ComPtr<IDispatch> object;
    HRESULT hr;
    if (m_clsid == CLSID_ExcelApplication || m_clsid == CLSID_VirozaApplication || m_clsid == CLSID_HCellApplication) {
      hr = MakeApplicationObject(state, object.put());
    } else {
      std::shared_ptr<OpenBook> book = m_book.lock();
      if (!book || !book->open) return E_NOINTERFACE;
      hr = MakeWorkbookObject(state, book, object.put());
    }
    if (FAILED(hr)) return hr;
    *ppv = object.Detach();
    return S_OK;
  }

 private:
  std::weak_ptr<ExcelState> m_state;
  std::weak_ptr<OpenBook> m_book;
  CLSID m_clsid;
};

// Lists an open book with a file under its path, so that others find the
// program that has it open.
void List(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book) {
  Unlist(*book);
  if (book->fullName.empty()) return;
  ComPtr<IRunningObjectTable> table;
  ComPtr<IMoniker> name;
  ComPtr<RunningEntry> entry = com::Make<RunningEntry>(state, book, CLSID_ExcelWorkbook);
  if (!entry || FAILED(GetRunningObjectTable(0, table.put())) ||
      FAILED(CreateFileMoniker(book->fullName.c_str(), name.put())))
    return;
  table->Register(0, static_cast<IPersist*>(entry.get()), name.get(), &book->runningCookie);
}

// The programs the user has (visible ones), kept running until they quit.
std::vector<std::shared_ptr<ExcelState>>& UserPrograms() {
  static auto* list = new std::vector<std::shared_ptr<ExcelState>>;
  return *list;
}
void KeepForUser(const std::shared_ptr<ExcelState>& state, bool keep) {
  std::shared_ptr<ExcelState> dropped;  // let go outside the lock
  std::lock_guard guard(ApplicationsLock());
  auto& list = UserPrograms();
  auto it = std::find(list.begin(), list.end(), state);
  if (keep && it == list.end()) list.push_back(state);
  if (!keep && it != list.end()) {
    dropped = *it;
    list.erase(it);
  }
}

// The running-object entry of a Viroza or HCell program.
void RevokeMarker(ExcelState& state) {
  if (!state.markerCookie) return;
  ComPtr<IRunningObjectTable> table;
  if (SUCCEEDED(GetRunningObjectTable(0, table.put()))) table->Revoke(state.markerCookie);
  state.markerCookie = 0;
}

void CloseBook(ExcelState& state, const std::shared_ptr<OpenBook>& book) {
  book->open = false;
  Unlist(*book);
  if (book->file) {
    CloseHandle(book->file);
    book->file = nullptr;
  }
  auto& books = state.books;
  books.erase(std::remove(books.begin(), books.end(), book), books.end());
  if (state.active == book) state.active = books.empty() ? nullptr : books.back();
}

std::u16string FileNameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && core::WcsIEqualAscii(text.substr(text.size() - end.size()), end);
}

int VersionNumber(const ExcelState& state) {
  int n = 0;
  for (char16_t c : state.version) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
    if (n > 1000) break;
  }
  return n;
}

// A dBASE copy of one sheet (the book's active one when none is named),
// texts in the system code page. The book stays as it was: unsaved, under
// its own name.
HRESULT SaveDbf(OpenBook& book, const Sheet* sheet, DbfLevel level, const std::u16string& path) {
  if (!sheet) sheet = book.book->SheetAt(book.activeSheet);
  if (!sheet) return Refuse(u"The book has no sheet to save.");
  HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
  else if (GetLastError() == ERROR_SHARING_VIOLATION) return Refuse(u"The file is in use: " + path);
  std::string error;
  if (!WriteDbfFile(*sheet, level, GetACP(), shell::LocalPath(path), &error)) return Refuse(core::Utf8ToUtf16(error));
  return S_OK;
}

// Saves a book as the program's SaveAs does: the format by its number, or
// by the name's extension, or the program's default; an open password
// (encryption) is refused with nothing written.
HRESULT SaveBook(ExcelState& state, const std::shared_ptr<ExcelState>& shared, const std::shared_ptr<OpenBook>& book,
                 const Sheet* sheet, const VARIANT& filename, const VARIANT& fileFormat, const VARIANT& password,
                 const VARIANT& writeResPassword) {
  std::u16string path;
  if (Missing(filename)) path = book->fullName;
  else if (!AsText(filename, &path)) return DISP_E_TYPEMISMATCH;
  if (path.empty()) return Refuse(u"The book has no file name yet.");
  BookFormat format = VersionNumber(state) >= 12 ? BookFormat::kXlsx : BookFormat::kXls;
  if (state.program != SpreadsheetProgram::kExcel && Missing(fileFormat)) {
    // The other programs' own formats are not written: .xlsx by that name,
    // else the .xls writer's book.
    format = EndsWithNoCase(path, u".xlsx") ? BookFormat::kXlsx : BookFormat::kXls;
  } else if (!Missing(fileFormat)) {
    LONG number = 0;
    if (!AsLong(fileFormat, &number)) return DISP_E_TYPEMISMATCH;
    if (number == xlDBF2 || number == xlDBF3 || number == xlDBF4)
      return SaveDbf(*book, sheet, number == xlDBF2 ? DbfLevel::kDbase2 : number == xlDBF3 ? DbfLevel::kDbase3
                                                                                          : DbfLevel::kDbase4,
                     path);
    if (number == xlExcel8 || number == xlWorkbookNormal) format = BookFormat::kXls;
    else if (number == xlOpenXMLWorkbook) format = BookFormat::kXlsx;
    else return Refuse(u"This program cannot save in that file format.");
  } else if (EndsWithNoCase(path, u".xls")) {
    format = BookFormat::kXls;
  } else if (EndsWithNoCase(path, u".xlsx")) {
    format = BookFormat::kXlsx;
  } else if (Missing(filename) || path == book->fullName) {
    format = book->book->Format();
  }
  std::u16string open;
  if (!Missing(password) && (!AsText(password, &open) || !open.empty()))
    return Refuse(u"This program cannot encrypt a book: nothing was saved.");
  std::u16string reservation;
  if (!Missing(writeResPassword) && !AsText(writeResPassword, &reservation)) return DISP_E_TYPEMISMATCH;
  const FormatLimits limits = LimitsOf(format);
  for (int i = 0; i < book->book->SheetCount(); ++i) {
    const Sheet* sheet = book->book->SheetAt(i);
    if (sheet->RowCount() > limits.rows || sheet->ColumnCount() > limits.columns)
      return Refuse(u"The sheet \"" + sheet->Name() + u"\" does not fit the file format.");
  }
  // Another book open here or in another program holds the file.
  const bool same = core::WcsIEqualAscii(path, book->fullName);
  for (const auto& other : state.books)
    if (other != book && core::WcsIEqualAscii(other->fullName, path))
      return Refuse(u"A book of that name is open: " + path);
  if (!same) {
    HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    else if (GetLastError() == ERROR_SHARING_VIOLATION) return Refuse(u"The file is in use: " + path);
  }
  const BookFormat before = book->book->Format();
  const std::u16string reservedBefore = book->book->ReservationPassword();
  book->book->SetFormat(format);
  if (!Missing(writeResPassword)) book->book->SetReservationPassword(reservation);
  std::string error;
  if (!WriteBook(*book->book, shell::LocalPath(path), &error)) {
    book->book->SetFormat(before);
    book->book->SetReservationPassword(reservedBefore);
    return Refuse(core::Utf8ToUtf16(error));
  }
  book->fullName = path;
  book->name = FileNameOf(path);
  book->saved = true;
  HoldFile(*book);
  List(shared, book);
  return S_OK;
}

// ---- Range ------------------------------------------------------------------------------

struct Area {
  int firstRow, firstColumn, lastRow, lastColumn;
  bool Single() const { return firstRow == lastRow && firstColumn == lastColumn; }
};

// "B2", "B2:C3" (with "$" marks), in either case.
bool ParseArea(std::u16string_view text, Area* area) {
  const size_t colon = text.find(u':');
  CellPosition a, b;
  if (!ParseCellReference(text.substr(0, colon), &a)) return false;
  b = a;
  if (colon != std::u16string_view::npos && !ParseCellReference(text.substr(colon + 1), &b)) return false;
  *area = {std::min(a.row, b.row), std::min(a.column, b.column), std::max(a.row, b.row), std::max(a.column, b.column)};
  return true;
}

// Whether a cell lies in a merged range other than as its first cell.
bool Covered(const Sheet& sheet, int row, int column) {
  for (const MergedRange& m : sheet.Merges())
    if (row >= m.firstRow && row <= m.lastRow && column >= m.firstColumn && column <= m.lastColumn)
      return row != m.firstRow || column != m.firstColumn;
  return false;
}

// Changes one part of the style of every cell of an area (empty cells get
// the style too, as formatting a blank cell does).
template <class Change>
void Restyle(Sheet* sheet, const Area& area, Change change) {
  Book& book = sheet->Owner();
  for (int r = area.firstRow; r <= area.lastRow; ++r)
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
      const Cell* cell = sheet->Find(r, c);
      CellStyle style = book.Style(cell ? cell->style : 0);
      change(style);
      const std::uint32_t index = book.AddStyle(style);
      Cell changed = cell ? *cell : Cell{};
      if (cell && changed.style == index) continue;
      const std::u16string formula(cell && cell->HasFormula() ? sheet->Formula(r, c) : u"");
      changed.style = index;
      sheet->Put(r, c, changed);
      if (cell && cell->HasFormula()) sheet->SetFormula(r, c, formula);
    }
}

bool SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_I4: return a.lVal == b.lVal;
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_BOOL: return a.boolVal == b.boolVal;
    case VT_BSTR: return core::BstrView(a.bstrVal) == core::BstrView(b.bstrVal);
    default: return true;
  }
}

// The style part every cell of an area has, or Null.
template <class Of>
HRESULT CommonLook(const Sheet* sheet, const Area& area, VARIANT* out, Of of) {
  if (!out) return E_POINTER;
  VariantInit(out);
  const Book& book = sheet->Owner();
  auto styleAt = [&](int r, int c) -> const CellStyle& {
    const Cell* cell = sheet->Find(r, c);
    return book.Style(cell ? cell->style : 0);
  };
  core::Variant first;
  of(styleAt(area.firstRow, area.firstColumn), &first);
  for (int r = area.firstRow; r <= area.lastRow; ++r)
    for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
      core::Variant other;
      of(styleAt(r, c), &other);
      if (!SameValue(first, other)) {
        out->vt = VT_NULL;
        return S_OK;
      }
    }
  return VariantCopy(out, &first);
}

enum class LookKind { kInterior, kFont, kBorders };

template <LookKind Kind, const com::DispatchTable& (*Table)()>
class Look final : public ModelObject<ExcelLookDisp, Table> {
  using Base = ModelObject<ExcelLookDisp, Table>;

 public:
  Look(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book, Sheet* sheet, Area area)
      : Base(std::move(state), std::move(book)), m_sheet(sheet), m_area(area) {}

  HRESULT get_Color(VARIANT* color) override {
    return CommonLook(m_sheet, m_area, color, [](const CellStyle& s, VARIANT* v) {
      const Color c = Kind == LookKind::kInterior ? s.fill : Kind == LookKind::kFont ? s.fontColor : s.borderColor;
      Put(v, Kind == LookKind::kInterior && c == kAutomatic ? 0xFFFFFF : ToColorRef(c));
    });
  }
  HRESULT put_Color(VARIANT color) override {
    LONG value = 0;
    if (!AsLong(color, &value)) return DISP_E_TYPEMISMATCH;
    const Color c = FromColorRef(value);
    Edit([&](CellStyle& s) {
      if (Kind == LookKind::kInterior) s.fill = c;
      else if (Kind == LookKind::kFont) s.fontColor = c;
      else s.borderColor = c;
    });
    return S_OK;
  }
  HRESULT get_Name(VARIANT* name) override {
    return CommonLook(m_sheet, m_area, name, [](const CellStyle& s, VARIANT* v) { PutText(v, s.fontName); });
  }
  HRESULT put_Name(VARIANT name) override {
    std::u16string text;
    if (!AsText(name, &text)) return DISP_E_TYPEMISMATCH;
    Edit([&](CellStyle& s) { s.fontName = text; });
    return S_OK;
  }
  HRESULT get_Size(VARIANT* size) override {
    return CommonLook(m_sheet, m_area, size,
                      [](const CellStyle& s, VARIANT* v) { PutDouble(v, s.fontSize > 0 ? s.fontSize : 11); });
  }
  HRESULT put_Size(VARIANT size) override {
    double points = 0;
    if (!AsDouble(size, &points)) return DISP_E_TYPEMISMATCH;
    if (points < 1 || points > 409) return Refuse(u"A font size lies between 1 and 409 points.");
    Edit([&](CellStyle& s) { s.fontSize = points; });
    return S_OK;
  }
  HRESULT get_Bold(VARIANT* bold) override {
    return CommonLook(m_sheet, m_area, bold, [](const CellStyle& s, VARIANT* v) { PutBool(v, s.bold); });
  }
  HRESULT put_Bold(VARIANT bold) override { return Flag(bold, &CellStyle::bold); }
  HRESULT get_Italic(VARIANT* italic) override {
    return CommonLook(m_sheet, m_area, italic, [](const CellStyle& s, VARIANT* v) { PutBool(v, s.italic); });
  }
  HRESULT put_Italic(VARIANT italic) override { return Flag(italic, &CellStyle::italic); }
  HRESULT get_Underline(VARIANT* underline) override {
    return CommonLook(m_sheet, m_area, underline, [](const CellStyle& s, VARIANT* v) {
      Put(v, s.underline ? xlUnderlineStyleSingle : xlNone);
    });
  }
  // Any underline style is written as the single underline.
  HRESULT put_Underline(VARIANT underline) override {
    LONG style = 0;
    if (!AsLong(underline, &style)) return DISP_E_TYPEMISMATCH;
    Edit([&](CellStyle& s) { s.underline = style != xlNone && style != 0; });
    return S_OK;
  }
  HRESULT get_LineStyle(VARIANT* style) override {
    return CommonLook(m_sheet, m_area, style, [](const CellStyle& s, VARIANT* v) {
      Put(v, s.border == Border::kNone ? xlNone : xlContinuous);
    });
  }
  // Every drawn line style is written as the thin continuous line.
  HRESULT put_LineStyle(VARIANT style) override {
    LONG value = 0;
    if (!AsLong(style, &value)) return DISP_E_TYPEMISMATCH;
    Edit([&](CellStyle& s) { s.border = value == xlNone ? Border::kNone : Border::kThin; });
    return S_OK;
  }

 private:
  template <class Change>
  void Edit(Change change) {
    Restyle(m_sheet, m_area, change);
    this->Changed();
  }
  HRESULT Flag(const VARIANT& value, bool CellStyle::*member) {
    bool on = false;
    if (!AsFlag(value, &on)) return DISP_E_TYPEMISMATCH;
    Edit([&](CellStyle& s) { s.*member = on; });
    return S_OK;
  }
  Sheet* m_sheet;
  Area m_area;
};

class Range final : public ModelObject<ExcelRangeDisp, RangeTable> {
 public:
  Range(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book, Sheet* sheet, Area area)
      : ModelObject(std::move(state), std::move(book)), m_sheet(sheet), m_area(area) {}

  HRESULT get_Value(VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    if (m_area.Single()) return CellValue(m_area.firstRow, m_area.firstColumn, value);
    const ULONG rows = static_cast<ULONG>(m_area.lastRow - m_area.firstRow + 1);
    const ULONG columns = static_cast<ULONG>(m_area.lastColumn - m_area.firstColumn + 1);
    SAFEARRAYBOUND bounds[2] = {{rows, 1}, {columns, 1}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (!array) return E_OUTOFMEMORY;
    for (LONG r = 0; r < static_cast<LONG>(rows); ++r)
      for (LONG c = 0; c < static_cast<LONG>(columns); ++c) {
        core::Variant cell;
        CellValue(m_area.firstRow + r, m_area.firstColumn + c, &cell);
        LONG index[2] = {r + 1, c + 1};
        SafeArrayPutElement(array, index, &cell);
      }
    value->vt = VT_ARRAY | VT_VARIANT;
    value->parray = array;
    return S_OK;
  }

  // One value into every cell of the range (a merged range holds its value
  // in its first cell): a text is typed as the program reads what is
  // entered (cell_input.h); numbers, booleans and dates are stored as they
  // are; Empty clears the cells.
  HRESULT put_Value(VARIANT value) override {
    const VARIANT* v = Deref(value);
    Book& book = m_sheet->Owner();
    for (int r = m_area.firstRow; r <= m_area.lastRow; ++r)
      for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c) {
        if (Covered(*m_sheet, r, c)) continue;
        const Cell* old = m_sheet->Find(r, c);
        const std::uint32_t style = old ? old->style : 0;
        switch (v->vt) {
          case VT_EMPTY:
          case VT_NULL: {
            Cell empty;
            empty.style = style;
            m_sheet->Put(r, c, empty);
            break;
          }
          case VT_BOOL: m_sheet->SetBoolean(r, c, v->boolVal != VARIANT_FALSE, style); break;
          case VT_DATE: {
            std::uint32_t dated = style;
            if (IsGeneralFormat(book.Style(style).numberFormat)) {
              CellStyle look = book.Style(style);
              look.numberFormat = u"yyyy-mm-dd";
              dated = book.AddStyle(look);
            }
            m_sheet->SetNumber(r, c, SerialFromOleDate(v->date, book.Dates()), dated);
            break;
          }
          case VT_BSTR: EnterCellText(*m_sheet, r, c, core::BstrView(v->bstrVal)); break;
          default: {
            double number = 0;
            if (!AsDouble(*v, &number)) return DISP_E_TYPEMISMATCH;
            m_sheet->SetNumber(r, c, number, style);
          }
        }
      }
    Changed();
    return S_OK;
  }

  HRESULT get_Text(VARIANT* text) override {
    return Common(text, [&](int r, int c) { return DisplayText(m_sheet->Owner(), m_sheet->Find(r, c)); });
  }

  HRESULT get_NumberFormat(VARIANT* format) override {
    return Common(format, [&](int r, int c) {
      const Cell* cell = m_sheet->Find(r, c);
      return m_sheet->Owner().Style(cell ? cell->style : 0).numberFormat;
    });
  }
  HRESULT put_NumberFormat(VARIANT format) override {
    std::u16string text;
    if (!AsText(format, &text)) return DISP_E_TYPEMISMATCH;
    if (text.empty()) text = u"General";
    Restyle(m_sheet, m_area, [&](CellStyle& s) { s.numberFormat = text; });
    Changed();
    return S_OK;
  }

  // A range within this one, its references counted from its first cell.
  HRESULT get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) override;

  // Merges the range into one cell (its first cell's value stays); a single
  // cell merges nothing. Across merges each row of the range by itself.
  HRESULT Merge(VARIANT across) override {
    bool byRows = false;
    if (!Missing(across) && !AsFlag(across, &byRows)) return DISP_E_TYPEMISMATCH;
    if (m_area.lastColumn == m_area.firstColumn && (byRows || m_area.Single())) return S_OK;
    auto overlaps = [&](const MergedRange& m, int first, int last) {
      return m.firstRow <= last && first <= m.lastRow && m.firstColumn <= m_area.lastColumn &&
             m_area.firstColumn <= m.lastColumn;
    };
    for (const MergedRange& m : m_sheet->Merges())
      if (overlaps(m, m_area.firstRow, m_area.lastRow))
        return Refuse(u"Cannot merge cells that overlap a merged range.");
    // The merged cells keep only the first cell's value.
    for (int r = m_area.firstRow; r <= m_area.lastRow; ++r)
      for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c) {
        const Cell* cell = m_sheet->Find(r, c);
        const bool first = c == m_area.firstColumn && (byRows || r == m_area.firstRow);
        if (first || !cell || cell->type == CellType::kEmpty) continue;
        Cell empty;
        empty.style = cell->style;
        m_sheet->Put(r, c, empty);
      }
    if (byRows) {
      for (int r = m_area.firstRow; r <= m_area.lastRow; ++r)
        m_sheet->AddMerge({r, r, m_area.firstColumn, m_area.lastColumn});
    } else {
      m_sheet->AddMerge({m_area.firstRow, m_area.lastRow, m_area.firstColumn, m_area.lastColumn});
    }
    Changed();
    return S_OK;
  }
  HRESULT get_MergeCells(VARIANT* merged) override {
    for (const MergedRange& m : m_sheet->Merges())
      if (m.firstRow <= m_area.firstRow && m_area.lastRow <= m.lastRow && m.firstColumn <= m_area.firstColumn &&
          m_area.lastColumn <= m.lastColumn)
        return PutBool(merged, true);
    return PutBool(merged, false);
  }

  // Makes the range's sheet the active one.
  HRESULT Select() override {
    if (m_book) {
      m_state->active = m_book;
      m_book->activeSheet = std::max(0, m_sheet->Owner().IndexOf(m_sheet));
    }
    return S_OK;
  }

  HRESULT get_ColumnWidth(VARIANT* width) override {
    const auto& widths = m_sheet->ColumnWidths();
    auto widthOf = [&](int c) {
      auto it = widths.find(c);
      return it == widths.end() ? 8.43 : it->second;
    };
    for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c)
      if (widthOf(c) != widthOf(m_area.firstColumn)) {
        VariantInit(width);
        width->vt = VT_NULL;
        return S_OK;
      }
    return PutDouble(width, widthOf(m_area.firstColumn));
  }
  // In characters of the default font, 0 to 255 (0 hides the column).
  HRESULT put_ColumnWidth(VARIANT width) override {
    double characters = 0;
    if (!AsDouble(width, &characters)) return DISP_E_TYPEMISMATCH;
    if (characters < 0 || characters > 255) return Refuse(u"A column width lies between 0 and 255.");
    for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c) m_sheet->SetColumnWidth(c, characters);
    Changed();
    return S_OK;
  }

  HRESULT get_RowHeight(VARIANT* height) override {
    const auto& heights = m_sheet->RowHeights();
    auto heightOf = [&](int r) {
      auto it = heights.find(r);
      return it == heights.end() ? 15.0 : it->second;
    };
    for (int r = m_area.firstRow; r <= m_area.lastRow; ++r)
      if (heightOf(r) != heightOf(m_area.firstRow)) {
        VariantInit(height);
        height->vt = VT_NULL;
        return S_OK;
      }
    return PutDouble(height, heightOf(m_area.firstRow));
  }
  // In points, 0 to 409 (0 hides the row).
  HRESULT put_RowHeight(VARIANT height) override {
    double points = 0;
    if (!AsDouble(height, &points)) return DISP_E_TYPEMISMATCH;
    if (points < 0 || points > 409) return Refuse(u"A row height lies between 0 and 409 points.");
    for (int r = m_area.firstRow; r <= m_area.lastRow; ++r) m_sheet->SetRowHeight(r, points);
    Changed();
    return S_OK;
  }

  HRESULT get_HorizontalAlignment(VARIANT* align) override {
    return CommonLook(m_sheet, m_area, align, [](const CellStyle& s, VARIANT* v) {
      Put(v, s.hAlign == HAlign::kLeft ? xlLeft : s.hAlign == HAlign::kCenter ? xlCenter
                                                : s.hAlign == HAlign::kRight ? xlRight : xlGeneral);
    });
  }
  HRESULT put_HorizontalAlignment(VARIANT align) override {
    LONG value = 0;
    if (!AsLong(align, &value)) return DISP_E_TYPEMISMATCH;
    HAlign h;
    switch (value) {
      case xlLeft: h = HAlign::kLeft; break;
      case xlCenter: h = HAlign::kCenter; break;
      case xlRight: h = HAlign::kRight; break;
      case xlGeneral: h = HAlign::kGeneral; break;
      default: return Refuse(u"Unable to set the HorizontalAlignment property.");
    }
    Restyle(m_sheet, m_area, [&](CellStyle& s) { s.hAlign = h; });
    Changed();
    return S_OK;
  }
  HRESULT get_VerticalAlignment(VARIANT* align) override {
    return CommonLook(m_sheet, m_area, align, [](const CellStyle& s, VARIANT* v) {
      Put(v, s.vAlign == VAlign::kTop ? xlTop : s.vAlign == VAlign::kCenter ? xlCenter : xlBottom);
    });
  }
  HRESULT put_VerticalAlignment(VARIANT align) override {
    LONG value = 0;
    if (!AsLong(align, &value)) return DISP_E_TYPEMISMATCH;
    VAlign v;
    switch (value) {
      case xlTop: v = VAlign::kTop; break;
      case xlCenter: v = VAlign::kCenter; break;
      case xlBottom: v = VAlign::kBottom; break;
      default: return Refuse(u"Unable to set the VerticalAlignment property.");
    }
    Restyle(m_sheet, m_area, [&](CellStyle& s) { s.vAlign = v; });
    Changed();
    return S_OK;
  }

  HRESULT get_Interior(IDispatch** interior) override {
    return Hand<Look<LookKind::kInterior, InteriorTable>>(interior, m_state, m_book, m_sheet, m_area);
  }
  HRESULT get_Font(IDispatch** font) override {
    return Hand<Look<LookKind::kFont, FontTable>>(font, m_state, m_book, m_sheet, m_area);
  }
  // The lines round every cell of the range (an index of one edge is taken
  // as all of them: the book keeps one border a cell).
  HRESULT get_Borders(VARIANT, IDispatch** borders) override {
    return Hand<Look<LookKind::kBorders, BordersTable>>(borders, m_state, m_book, m_sheet, m_area);
  }

  Sheet* SheetOf() const { return m_sheet; }
  const Area& AreaOf() const { return m_area; }

 private:
  HRESULT CellValue(int row, int column, VARIANT* value) {
    VariantInit(value);
    const Cell* cell = m_sheet->Find(row, column);
    if (!cell) return S_OK;
    const Book& book = m_sheet->Owner();
    switch (cell->type) {
      case CellType::kNumber:
        if (IsDateFormat(book.Style(cell->style).numberFormat)) {
          value->vt = VT_DATE;
          value->date = OleDateFromSerial(cell->number, book.Dates());
        } else {
          value->vt = VT_R8;
          value->dblVal = cell->number;
        }
        break;
      case CellType::kText:
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocStringLen(book.TextOf(*cell).data(), static_cast<UINT>(book.TextOf(*cell).size()));
        break;
      case CellType::kBoolean:
        value->vt = VT_BOOL;
        value->boolVal = cell->number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case CellType::kError: {
        // The program's error values: CVErr(2007) is #DIV/0!, and so on.
        static const std::pair<std::u16string_view, LONG> kErrors[] = {
            {u"#NULL!", 2000}, {u"#DIV/0!", 2007}, {u"#VALUE!", 2015}, {u"#REF!", 2023},
            {u"#NAME?", 2029}, {u"#NUM!", 2036},   {u"#N/A", 2042}};
        LONG code = 2015;
        for (const auto& [text, number] : kErrors)
          if (book.TextOf(*cell) == text) code = number;
        value->vt = VT_ERROR;
        value->scode = static_cast<SCODE>(0x800A0000 | static_cast<ULONG>(code));
        break;
      }
      case CellType::kEmpty: break;
    }
    return S_OK;
  }

  // The text every cell of the range has, or Null when they differ.
  template <class Of>
  HRESULT Common(VARIANT* out, Of of) {
    if (!out) return E_POINTER;
    VariantInit(out);
    std::u16string first = of(m_area.firstRow, m_area.firstColumn);
    for (int r = m_area.firstRow; r <= m_area.lastRow && !m_area.Single(); ++r)
      for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c)
        if (of(r, c) != first) {
          out->vt = VT_NULL;
          return S_OK;
        }
    return PutText(out, first);
  }

  Sheet* m_sheet;
  Area m_area;
};

// The range a VARIANT names on a sheet: a reference text (counted from
// `within`'s first cell) or a Range of the same sheet.
bool AreaOf(const Sheet* sheet, const Area& within, const VARIANT& v, Area* area) {
  const VARIANT* value = Deref(v);
  if (value->vt == VT_BSTR) {
    if (!ParseArea(core::BstrView(value->bstrVal), area)) return false;
    area->firstRow += within.firstRow;
    area->lastRow += within.firstRow;
    area->firstColumn += within.firstColumn;
    area->lastColumn += within.firstColumn;
    return sheet->Owner().Fits(area->lastRow, area->lastColumn);
  }
  if (value->vt == VT_DISPATCH && value->pdispVal) {
    ComPtr<ExcelRangeDisp> other;
    if (FAILED(value->pdispVal->QueryInterface(ExcelRangeDisp::iid, reinterpret_cast<void**>(other.put()))))
      return false;
    const Range* r = static_cast<const Range*>(other.get());
    if (r->SheetOf() != sheet) return false;
    *area = r->AreaOf();
    return true;
  }
  return false;
}

HRESULT MakeRange(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book, Sheet* sheet,
                  const Area& within, const VARIANT& cell1, const VARIANT& cell2, IDispatch** range) {
  if (!range) return E_POINTER;
  *range = nullptr;
  Area a, b;
  if (!AreaOf(sheet, within, cell1, &a)) return DISP_E_TYPEMISMATCH;
  if (!Missing(cell2)) {
    if (!AreaOf(sheet, within, cell2, &b)) return DISP_E_TYPEMISMATCH;
    a = {std::min(a.firstRow, b.firstRow), std::min(a.firstColumn, b.firstColumn), std::max(a.lastRow, b.lastRow),
         std::max(a.lastColumn, b.lastColumn)};
  }
  return Hand<Range>(range, state, book, sheet, a);
}

HRESULT Range::get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) {
  return MakeRange(m_state, m_book, m_sheet, m_area, cell1, cell2, range);
}

// ---- Worksheet, Sheets, Workbook -----------------------------------------------------------

class PageSetupObject final : public ModelObject<ExcelPageSetupDisp, PageSetupTable> {
 public:
  PageSetupObject(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book, Sheet* sheet)
      : ModelObject(std::move(state), std::move(book)), m_sheet(sheet) {}
  // Margins in points; the book keeps inches.
  HRESULT get_TopMargin(double* p) override { return Get(p, &PageSetup::top); }
  HRESULT put_TopMargin(double p) override { return Set(p, &PageSetup::top); }
  HRESULT get_RightMargin(double* p) override { return Get(p, &PageSetup::right); }
  HRESULT put_RightMargin(double p) override { return Set(p, &PageSetup::right); }
  HRESULT get_BottomMargin(double* p) override { return Get(p, &PageSetup::bottom); }
  HRESULT put_BottomMargin(double p) override { return Set(p, &PageSetup::bottom); }
  HRESULT get_LeftMargin(double* p) override { return Get(p, &PageSetup::left); }
  HRESULT put_LeftMargin(double p) override { return Set(p, &PageSetup::left); }
  HRESULT get_Orientation(LONG* o) override {
    if (!o) return E_POINTER;
    *o = m_sheet->Page().landscape ? 2 : 1;
    return S_OK;
  }
  HRESULT put_Orientation(LONG o) override {
    if (o != 1 && o != 2) return Refuse(u"Unable to set the Orientation property.");
    m_sheet->Page().landscape = o == 2;
    Changed();
    return S_OK;
  }

 private:
  HRESULT Get(double* points, double PageSetup::*member) {
    if (!points) return E_POINTER;
    *points = m_sheet->Page().*member * 72;
    return S_OK;
  }
  HRESULT Set(double points, double PageSetup::*member) {
    if (!std::isfinite(points) || points < 0 || points > 1000) return Refuse(u"Unable to set the margin.");
    m_sheet->Page().*member = points / 72;
    Changed();
    return S_OK;
  }
  Sheet* m_sheet;
};

class Worksheet final : public ModelObject<ExcelWorksheetDisp, WorksheetTable> {
 public:
  Worksheet(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book, Sheet* sheet)
      : ModelObject(std::move(state), std::move(book)), m_sheet(sheet) {}
  HRESULT get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) override {
    return MakeRange(m_state, m_book, m_sheet, Area{0, 0, 0, 0}, cell1, cell2, range);
  }
  HRESULT get_Name(BSTR* name) override { return core::Answer(name, m_sheet->Name()); }
  // A sheet name: 1 to 31 characters, none of : \ / ? * [ ], and no other
  // sheet of the book has it (ASCII case ignored).
  HRESULT put_Name(BSTR name) override {
    const std::u16string_view text = core::BstrView(name);
    if (text.empty() || text.size() > 31 || text.find_first_of(u":\\/?*[]") != std::u16string_view::npos)
      return Refuse(u"That is not a sheet name.");
    const Book& book = m_sheet->Owner();
    for (int i = 0; i < book.SheetCount(); ++i)
      if (book.SheetAt(i) != m_sheet && core::WcsIEqualAscii(book.SheetAt(i)->Name(), text))
        return Refuse(u"Another sheet of the book has that name.");
    m_sheet->SetName(std::u16string(text));
    Changed();
    return S_OK;
  }
  HRESULT get_PageSetup(IDispatch** pageSetup) override {
    return Hand<PageSetupObject>(pageSetup, m_state, m_book, m_sheet);
  }
  HRESULT get_Parent(IDispatch** workbook) override { return MakeWorkbookObject(m_state, m_book, workbook); }
  // The sheet's cell texts, as they show, to the default printer.
  HRESULT PrintOut() override {
    std::u16string error;
    if (!PrintSheet(*m_sheet, m_book->name, &error)) return Refuse(error);
    return S_OK;
  }
  HRESULT Paste(VARIANT destination, VARIANT link) override;
  // The book's SaveAs, called on one of its sheets.
  HRESULT SaveAs(VARIANT filename, VARIANT fileFormat, VARIANT password, VARIANT writeResPassword) override {
    return SaveBook(*m_state, m_state, m_book, m_sheet, filename, fileFormat, password, writeResPassword);
  }

 private:
  Sheet* m_sheet;
};

// The clipboard's text (CF_TEXT, in the system ANSI code page) from the
// destination's first cell, or from A1: an HTML document's tables as the
// program reads them, any other text as tab-separated lines.
HRESULT Worksheet::Paste(VARIANT destination, VARIANT) {
  int row = 0, column = 0;
  if (!Missing(destination)) {
    Area area{};
    if (!AreaOf(m_sheet, Area{0, 0, 0, 0}, destination, &area)) return DISP_E_TYPEMISMATCH;
    row = area.firstRow;
    column = area.firstColumn;
  }
  std::string bytes;
  if (OpenClipboard(nullptr)) {
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* text = static_cast<const char*>(GlobalLock(data))) {
        bytes = text;
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
  }
  if (bytes.empty()) return Refuse(u"The clipboard holds nothing this program can paste.");
  std::u16string error;
  if (!PasteDocumentText(*m_sheet, row, column, core::ToWide(bytes, CP_ACP), &error)) return Refuse(error);
  Changed();
  return S_OK;
}

HRESULT SheetObject(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book, Sheet* sheet,
                    IDispatch** out) {
  return Hand<Worksheet>(out, state, book, sheet);
}

// The sheet of a book by 1-based index or by name (ASCII case ignored).
HRESULT SheetOf(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book, const VARIANT& index,
                IDispatch** sheet) {
  if (!sheet) return E_POINTER;
  *sheet = nullptr;
  const VARIANT* v = Deref(index);
  const Book& model = *book->book;
  if (v->vt == VT_BSTR) {
    for (int i = 0; i < model.SheetCount(); ++i)
      if (core::WcsIEqualAscii(model.SheetAt(i)->Name(), core::BstrView(v->bstrVal)))
        return SheetObject(state, book, model.SheetAt(i), sheet);
    return DISP_E_BADINDEX;
  }
  LONG number = 0;
  if (!AsLong(*v, &number)) return DISP_E_TYPEMISMATCH;
  if (number < 1 || number > model.SheetCount()) return DISP_E_BADINDEX;
  return SheetObject(state, book, model.SheetAt(number - 1), sheet);
}

// "Sheet" and the lowest number no sheet of the book has.
std::u16string NewSheetName(const Book& book) {
  for (int n = 1;; ++n) {
    std::u16string name = u"Sheet" + core::Utf8ToUtf16(std::to_string(n));
    bool taken = false;
    for (int i = 0; i < book.SheetCount() && !taken; ++i) taken = core::WcsIEqualAscii(book.SheetAt(i)->Name(), name);
    if (!taken) return name;
  }
}

class Sheets final : public ModelObject<ExcelSheetsDisp, SheetsTable> {
 public:
  Sheets(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book)
      : ModelObject(std::move(state), std::move(book)) {}
  HRESULT get_Item(VARIANT index, IDispatch** sheet) override { return SheetOf(m_state, m_book, index, sheet); }
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = m_book->book->SheetCount();
    return S_OK;
  }
  // New sheets before the active one, or before or after a sheet named by
  // Before or After; the last one made becomes the active sheet.
  HRESULT Add(VARIANT before, VARIANT after, VARIANT count, VARIANT, IDispatch** sheet) override {
    if (!sheet) return E_POINTER;
    *sheet = nullptr;
    Book& book = *m_book->book;
    int place = std::clamp(m_book->activeSheet, 0, book.SheetCount());
    auto indexOf = [&](const VARIANT& v, int* index) {
      const VARIANT* d = Deref(v);
      if (d->vt != VT_DISPATCH || !d->pdispVal) return false;
      ComPtr<ExcelWorksheetDisp> other;
      if (FAILED(d->pdispVal->QueryInterface(ExcelWorksheetDisp::iid, reinterpret_cast<void**>(other.put()))))
        return false;
      BSTR name = nullptr;
      if (FAILED(other->get_Name(&name))) return false;
      const Sheet* named = book.SheetNamed(core::BstrView(name));
      SysFreeString(name);
      *index = book.IndexOf(named);
      return *index >= 0;
    };
    if (!Missing(before) && !indexOf(before, &place)) return Refuse(u"Before names no sheet of this book.");
    if (!Missing(after)) {
      if (!indexOf(after, &place)) return Refuse(u"After names no sheet of this book.");
      ++place;
    }
    LONG n = 1;
    if (!Missing(count) && (!AsLong(count, &n) || n < 1 || n > 255)) return Refuse(u"Count must be 1 to 255.");
    Sheet* made = nullptr;
    for (LONG i = 0; i < n; ++i) made = &book.InsertSheet(place, NewSheetName(book));
    m_book->activeSheet = book.IndexOf(made);
    Changed();
    return SheetObject(m_state, m_book, made, sheet);
  }
};

HRESULT Worksheets(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book,
                   const VARIANT& index, IDispatch** result) {
  if (Missing(index)) return Hand<Sheets>(result, state, book);
  return SheetOf(state, book, index, result);
}

class Workbook final : public ModelObject<ExcelWorkbookDisp, WorkbookTable, IPersist> {
 public:
  Workbook(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book)
      : ModelObject(std::move(state), std::move(book)) {}
  // The class of the program's workbooks ("Excel.Sheet.8").
  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_ExcelWorkbook;
    return S_OK;
  }
  HRESULT get_Worksheets(VARIANT index, IDispatch** result) override {
    return Worksheets(m_state, m_book, index, result);
  }
  HRESULT get_Name(BSTR* name) override { return core::Answer(name, m_book->name); }
  HRESULT get_FullName(BSTR* name) override {
    return core::Answer(name, m_book->fullName.empty() ? m_book->name : m_book->fullName);
  }
  HRESULT get_ReadOnly(VARIANT_BOOL* value) override {
    if (!value) return E_POINTER;
    *value = m_book->readOnly ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_Saved(VARIANT_BOOL* value) override {
    if (!value) return E_POINTER;
    *value = m_book->saved ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_Saved(VARIANT_BOOL value) override {
    m_book->saved = value != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_Parent(IDispatch** application) override { return MakeApplicationObject(m_state, application); }
  // Closes the book; with SaveChanges true it is saved first. It never
  // asks: unsaved changes are dropped.
  HRESULT Close(VARIANT saveChanges) override {
    bool save = false;
    if (!Missing(saveChanges) && !AsFlag(saveChanges, &save)) return DISP_E_TYPEMISMATCH;
    if (save && !m_book->saved) {
      if (HRESULT hr = Save(); FAILED(hr)) return hr;
    }
    CloseBook(*m_state, m_book);
    return S_OK;
  }
  HRESULT Save() override {
    if (m_book->fullName.empty()) return Refuse(u"The book has no file name yet: save it with SaveAs.");
    core::Variant missing = core::Variant::Missing();
    return SaveBook(*m_state, m_state, m_book, nullptr, missing, missing, missing, missing);
  }
  HRESULT SaveAs(VARIANT filename, VARIANT fileFormat, VARIANT password, VARIANT writeResPassword) override {
    return SaveBook(*m_state, m_state, m_book, nullptr, filename, fileFormat, password, writeResPassword);
  }
};

HRESULT MakeWorkbookObject(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book,
                           IDispatch** out) {
  return Hand<Workbook>(out, state, book);
}

// A new book of one sheet, in the format of the program's version.
std::shared_ptr<OpenBook> AddBook(ExcelState& state) {
  auto open = std::make_shared<OpenBook>();
  open->book = std::make_unique<Book>(VersionNumber(state) >= 12 ? BookFormat::kXlsx : BookFormat::kXls);
  open->book->AddSheet(u"Sheet1");
  open->name = u"Book" + core::Utf8ToUtf16(std::to_string(++state.booksAdded));
  state.books.push_back(open);
  state.active = open;
  return open;
}

// A book refused on opening says why, as the program's exception does: its
// caller reads the reader's reason in the exception's description.
class Workbooks final
    : public ModelObject<ExcelWorkbooksDisp, WorkbooksTable, com::SupportErrorInfoImpl<ExcelWorkbooksDisp>> {
 public:
  explicit Workbooks(std::shared_ptr<ExcelState> state) : ModelObject(std::move(state), nullptr) {}
  // Opens a book (a file name as the system writes it); a book another
  // program holds opens read-only, as does one asked so.
  HRESULT Open(BSTR filename, VARIANT, VARIANT readOnly, IDispatch** workbook) override {
    if (!workbook) return E_POINTER;
    *workbook = nullptr;
    const std::u16string name(core::BstrView(filename));
    for (const auto& open : m_state->books)
      if (!open->fullName.empty() && core::WcsIEqualAscii(open->fullName, name)) {
        m_state->active = open;
        return MakeWorkbookObject(m_state, open, workbook);
      }
    bool asked = false;
    if (!Missing(readOnly) && !AsFlag(readOnly, &asked)) return DISP_E_TYPEMISMATCH;
    std::string error;
    std::unique_ptr<Book> book = ReadBook(shell::LocalPath(name), &error);
    if (!book)
      return com::ReportError(CLSID_ExcelApplication, ExcelWorkbooksDisp::iid, core::Utf8ToUtf16(error), E_FAIL);
    auto open = std::make_shared<OpenBook>();
    open->book = std::move(book);
    open->fullName = name;
    open->name = FileNameOf(name);
    open->readOnly = asked;
    m_state->books.push_back(open);
    m_state->active = open;
    HoldFile(*open);
    List(m_state, open);
    return MakeWorkbookObject(m_state, open, workbook);
  }
  // A new book. The template may be left out or be xlWBATWorksheet
  // (-4167); a book file as the template is not taken.
  HRESULT Add(VARIANT templ, IDispatch** workbook) override {
    if (!workbook) return E_POINTER;
    *workbook = nullptr;
    LONG kind = 0;
    if (!Missing(templ) && (!AsLong(templ, &kind) || kind != -4167))
      return Refuse(u"A new book is made from no template but a worksheet.");
    return MakeWorkbookObject(m_state, AddBook(*m_state), workbook);
  }
  // Closes every book without asking; unsaved changes are dropped.
  HRESULT Close() override {
    while (!m_state->books.empty()) CloseBook(*m_state, m_state->books.back());
    return S_OK;
  }
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(m_state->books.size());
    return S_OK;
  }
  HRESULT get_Item(VARIANT index, IDispatch** workbook) override {
    if (!workbook) return E_POINTER;
    *workbook = nullptr;
    const VARIANT* v = Deref(index);
    if (v->vt == VT_BSTR) {
      for (const auto& open : m_state->books)
        if (core::WcsIEqualAscii(open->name, core::BstrView(v->bstrVal)))
          return MakeWorkbookObject(m_state, open, workbook);
      return DISP_E_BADINDEX;
    }
    LONG n = 0;
    if (!AsLong(*v, &n)) return DISP_E_TYPEMISMATCH;
    if (n < 1 || n > static_cast<LONG>(m_state->books.size())) return DISP_E_BADINDEX;
    return MakeWorkbookObject(m_state, m_state->books[static_cast<size_t>(n - 1)], workbook);
  }
};

// ---- Application ------------------------------------------------------------------------

class Application final : public ModelObject<ExcelApplicationDisp, ApplicationTable> {
 public:
  explicit Application(std::shared_ptr<ExcelState> state) : ModelObject(std::move(state), nullptr) {}
  const std::shared_ptr<ExcelState>& State() const { return m_state; }
  HRESULT get_AutomationSecurity(LONG* value) override {
    if (!value) return E_POINTER;
    *value = m_state->automationSecurity;
    return S_OK;
  }
  HRESULT put_AutomationSecurity(LONG value) override {
    if (value < 1 || value > 3) return E_INVALIDARG;
    m_state->automationSecurity = value;
    return S_OK;
  }
  HRESULT get_Visible(VARIANT_BOOL* value) override {
    if (!value) return E_POINTER;
    *value = m_state->visible ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_Visible(VARIANT_BOOL value) override {
    m_state->visible = value != VARIANT_FALSE;
    KeepForUser(m_state, m_state->visible);
    return S_OK;
  }
  HRESULT get_DisplayAlerts(VARIANT_BOOL* value) override {
    if (!value) return E_POINTER;
    *value = m_state->displayAlerts ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_DisplayAlerts(VARIANT_BOOL value) override {
    m_state->displayAlerts = value != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_Version(BSTR* version) override { return core::Answer(version, m_state->version); }
  HRESULT get_Workbooks(IDispatch** workbooks) override { return Hand<Workbooks>(workbooks, m_state); }
  // The worksheets of the active book.
  HRESULT get_Worksheets(VARIANT index, IDispatch** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!m_state->active) return Refuse(u"No book is open.");
    return Worksheets(m_state, m_state->active, index, result);
  }
  HRESULT get_ActiveSheet(IDispatch** sheet) override {
    if (!sheet) return E_POINTER;
    *sheet = nullptr;
    if (!m_state->active) return Refuse(u"No book is open.");
    Book& book = *m_state->active->book;
    return SheetObject(m_state, m_state->active, book.SheetAt(std::clamp(m_state->active->activeSheet, 0,
                                                                         book.SheetCount() - 1)),
                       sheet);
  }
  HRESULT get_ActiveWorkbook(IDispatch** workbook) override {
    if (!workbook) return E_POINTER;
    *workbook = nullptr;
    if (!m_state->active) return Refuse(u"No book is open.");
    return MakeWorkbookObject(m_state, m_state->active, workbook);
  }
  HRESULT get_Application(IDispatch** application) override { return Hand<Application>(application, m_state); }
  // Ends the program: its books close unsaved, it leaves the running object
  // table, and every later call on its objects fails.
  HRESULT Quit() override {
    while (!m_state->books.empty()) CloseBook(*m_state, m_state->books.back());
    m_state->running = false;
    if (m_state->runningCookie) {
      RevokeActiveObject(m_state->runningCookie, nullptr);
      m_state->runningCookie = 0;
    }
    RevokeMarker(*m_state);
    KeepForUser(m_state, false);
    return S_OK;
  }
};

HRESULT MakeApplicationObject(const std::shared_ptr<ExcelState>& state, IDispatch** out) {
  return Hand<Application>(out, state);
}

// ---- Tables: one DISPID per name over the whole model ----------------------------------------

const com::DispatchTable& ApplicationTable() {
  using namespace com;
  using C = ExcelApplicationDisp;
  static const DispatchTable table(C::iid, u"_Application", {
      Prop(u"AutomationSecurity", kAutomationSecurity, &C::get_AutomationSecurity, &C::put_AutomationSecurity),
      Prop(u"Visible", kVisible, &C::get_Visible, &C::put_Visible).Type(VT_BOOL),
      Prop(u"DisplayAlerts", kDisplayAlerts, &C::get_DisplayAlerts, &C::put_DisplayAlerts).Type(VT_BOOL),
      PropGet(u"Version", kVersion, &C::get_Version),
      PropGet(u"Workbooks", kWorkbooks, &C::get_Workbooks),
      PropGet(u"Worksheets", kWorksheets, &C::get_Worksheets, {Optional(u"Index")}),
      PropGet(u"ActiveSheet", kActiveSheet, &C::get_ActiveSheet),
      Method(u"Quit", kQuit, &C::Quit),
      PropGet(u"ActiveWorkbook", kActiveWorkbook, &C::get_ActiveWorkbook),
      PropGet(u"Application", kApplication, &C::get_Application),
  });
  return table;
}

const com::DispatchTable& WorkbooksTable() {
  using namespace com;
  using C = ExcelWorkbooksDisp;
  static const DispatchTable table(C::iid, u"Workbooks", {
      Method(u"Open", kOpen, &C::Open, {u"Filename", Optional(u"UpdateLinks"), Optional(u"ReadOnly")}),
      Method(u"Add", kAdd, &C::Add, {Optional(u"Template")}),
      Method(u"Close", kClose, &C::Close),
      PropGet(u"Count", kCount, &C::get_Count),
      PropGet(u"Item", kItem, &C::get_Item, {u"Index"}),
  });
  return table;
}

const com::DispatchTable& WorkbookTable() {
  using namespace com;
  using C = ExcelWorkbookDisp;
  static const DispatchTable table(C::iid, u"_Workbook", {
      PropGet(u"Worksheets", kWorksheets, &C::get_Worksheets, {Optional(u"Index")}),
      PropGet(u"Name", kName, &C::get_Name),
      PropGet(u"FullName", kFullName, &C::get_FullName),
      PropGet(u"ReadOnly", kReadOnly, &C::get_ReadOnly).Type(VT_BOOL),
      Prop(u"Saved", kSaved, &C::get_Saved, &C::put_Saved).Type(VT_BOOL),
      PropGet(u"Parent", kParent, &C::get_Parent),
      Method(u"Close", kClose, &C::Close, {Optional(u"SaveChanges")}),
      Method(u"Save", kSave, &C::Save),
      Method(u"SaveAs", kSaveAs, &C::SaveAs,
             {Optional(u"Filename"), Optional(u"FileFormat"), Optional(u"Password"), Optional(u"WriteResPassword")}),
  });
  return table;
}

const com::DispatchTable& SheetsTable() {
  using namespace com;
  using C = ExcelSheetsDisp;
  static const DispatchTable table(C::iid, u"Sheets", {
      PropGet(u"Item", kItem, &C::get_Item, {u"Index"}),
      PropGet(u"Count", kCount, &C::get_Count),
      Method(u"Add", kAdd, &C::Add, {Optional(u"Before"), Optional(u"After"), Optional(u"Count"), Optional(u"Type")}),
  });
  return table;
}

const com::DispatchTable& WorksheetTable() {
  using namespace com;
  using C = ExcelWorksheetDisp;
  static const DispatchTable table(C::iid, u"_Worksheet", {
      PropGet(u"Range", kRange, &C::get_Range, {u"Cell1", Optional(u"Cell2")}),
      Prop(u"Name", kName, &C::get_Name, &C::put_Name),
      PropGet(u"PageSetup", kPageSetup, &C::get_PageSetup),
      PropGet(u"Parent", kParent, &C::get_Parent),
      Method(u"PrintOut", kPrintOut, &C::PrintOut),
      Method(u"Paste", kPaste, &C::Paste, {Optional(u"Destination"), Optional(u"Link")}),
      Method(u"SaveAs", kSaveAs, &C::SaveAs,
             {Optional(u"Filename"), Optional(u"FileFormat"), Optional(u"Password"), Optional(u"WriteResPassword")}),
  });
  return table;
}

const com::DispatchTable& RangeTable() {
  using namespace com;
  using C = ExcelRangeDisp;
  static const DispatchTable table(C::iid, u"Range", {
      Prop(u"Value", kValue, &C::get_Value, &C::put_Value),
      PropGet(u"Text", kText, &C::get_Text),
      Prop(u"NumberFormat", kNumberFormat, &C::get_NumberFormat, &C::put_NumberFormat),
      PropGet(u"Range", kRange, &C::get_Range, {u"Cell1", Optional(u"Cell2")}),
      Method(u"Merge", kMerge, &C::Merge, {Optional(u"Across")}),
      PropGet(u"MergeCells", kMergeCells, &C::get_MergeCells),
      Method(u"Select", kSelect, &C::Select),
      Prop(u"ColumnWidth", kColumnWidth, &C::get_ColumnWidth, &C::put_ColumnWidth),
      Prop(u"RowHeight", kRowHeight, &C::get_RowHeight, &C::put_RowHeight),
      Prop(u"HorizontalAlignment", kHorizontalAlignment, &C::get_HorizontalAlignment, &C::put_HorizontalAlignment),
      Prop(u"VerticalAlignment", kVerticalAlignment, &C::get_VerticalAlignment, &C::put_VerticalAlignment),
      PropGet(u"Interior", kInterior, &C::get_Interior),
      PropGet(u"Font", kFont, &C::get_Font),
      PropGet(u"Borders", kBorders, &C::get_Borders, {Optional(u"Index")}),
  });
  return table;
}

const com::DispatchTable& InteriorTable() {
  using namespace com;
  using C = ExcelLookDisp;
  static const DispatchTable table(C::iid, u"Interior", {
      Prop(u"Color", kColor, &C::get_Color, &C::put_Color),
  });
  return table;
}

const com::DispatchTable& FontTable() {
  using namespace com;
  using C = ExcelLookDisp;
  static const DispatchTable table(C::iid, u"Font", {
      Prop(u"Color", kColor, &C::get_Color, &C::put_Color),
      Prop(u"Name", kName, &C::get_Name, &C::put_Name),
      Prop(u"Size", kSize, &C::get_Size, &C::put_Size),
      Prop(u"Bold", kBold, &C::get_Bold, &C::put_Bold),
      Prop(u"Italic", kItalic, &C::get_Italic, &C::put_Italic),
      Prop(u"Underline", kUnderline, &C::get_Underline, &C::put_Underline),
  });
  return table;
}

const com::DispatchTable& BordersTable() {
  using namespace com;
  using C = ExcelLookDisp;
  static const DispatchTable table(C::iid, u"Borders", {
      Prop(u"Color", kColor, &C::get_Color, &C::put_Color),
      Prop(u"LineStyle", kLineStyle, &C::get_LineStyle, &C::put_LineStyle),
  });
  return table;
}

const com::DispatchTable& PageSetupTable() {
  using namespace com;
  using C = ExcelPageSetupDisp;
  static const DispatchTable table(C::iid, u"PageSetup", {
      Prop(u"TopMargin", kTopMargin, &C::get_TopMargin, &C::put_TopMargin),
      Prop(u"RightMargin", kRightMargin, &C::get_RightMargin, &C::put_RightMargin),
      Prop(u"BottomMargin", kBottomMargin, &C::get_BottomMargin, &C::put_BottomMargin),
      Prop(u"LeftMargin", kLeftMargin, &C::get_LeftMargin, &C::put_LeftMargin),
      Prop(u"Orientation", kOrientation, &C::get_Orientation, &C::put_Orientation),
  });
  return table;
}

// The program's settings: its version text.
std::u16string VersionSetting() {
  std::u16string version;
  if (com::RegGetString(HKEY_LOCAL_MACHINE, kExcelSettingsKey, u"Version", &version) != ERROR_SUCCESS ||
      version.empty())
    version = u"16.0";
  return version;
}

std::shared_ptr<ExcelState> StartApplication() {
  auto state = std::make_shared<ExcelState>();
  state->version = VersionSetting();
  std::lock_guard guard(ApplicationsLock());
  auto& list = Applications();
  std::erase_if(list, [](const std::weak_ptr<ExcelState>& w) {
    auto s = w.lock();
    return !s || !s->running;
  });
  static int started = 0;
  state->number = ++started;
  list.push_back(state);
  return state;
}

}  // namespace

HRESULT CreateExcelApplication(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  std::shared_ptr<ExcelState> state = StartApplication();
  ComPtr<Application> application = com::Make<Application>(state);
  if (!application) return E_OUTOFMEMORY;
  // A running program is found by its class while it runs.
  ComPtr<RunningEntry> entry = com::Make<RunningEntry>(state, std::weak_ptr<OpenBook>(), CLSID_ExcelApplication);
  if (entry)
    RegisterActiveObject(static_cast<IPersist*>(entry.get()), CLSID_ExcelApplication, ACTIVEOBJECT_WEAK,
                         &state->runningCookie);
  return application->QueryInterface(riid, ppv);
}

HRESULT CreateOtherSpreadsheetApplication(SpreadsheetProgram program, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  std::shared_ptr<ExcelState> state = StartApplication();
  std::lock_guard guard(state->lock);
  state->program = program;
  ComPtr<Application> application = com::Make<Application>(state);
  if (!application) return E_OUTOFMEMORY;
  if (program == SpreadsheetProgram::kCalc) return application->QueryInterface(riid, ppv);
  AddBook(*state);
  const CLSID& clsid = program == SpreadsheetProgram::kHCell ? CLSID_HCellApplication : CLSID_VirozaApplication;
  ComPtr<RunningEntry> entry = com::Make<RunningEntry>(state, std::weak_ptr<OpenBook>(), clsid);
  ComPtr<IRunningObjectTable> table;
  ComPtr<IMoniker> marker;
  const std::u16string item = u"HVirozaObject." + core::Utf8ToUtf16(std::to_string(state->number));
  if (entry) {
    RegisterActiveObject(static_cast<IPersist*>(entry.get()), clsid, ACTIVEOBJECT_WEAK, &state->runningCookie);
    if (SUCCEEDED(GetRunningObjectTable(0, table.put())) && SUCCEEDED(CreateItemMoniker(u"!", item.c_str(), marker.put())))
      table->Register(0, static_cast<IPersist*>(entry.get()), marker.get(), &state->markerCookie);
  }
  return application->QueryInterface(riid, ppv);
}

HRESULT CreateExcelWorkbook(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<IDispatch> application;
  HRESULT hr = CreateExcelApplication(IDispatch::iid, reinterpret_cast<void**>(application.put()));
  if (FAILED(hr)) return hr;
  std::shared_ptr<ExcelState> state = static_cast<Application*>(application.get())->State();
  std::lock_guard guard(state->lock);
  ComPtr<IDispatch> workbook;
  hr = MakeWorkbookObject(state, AddBook(*state), workbook.put());
  return FAILED(hr) ? hr : workbook->QueryInterface(riid, ppv);
}

ExcelState::~ExcelState() {
  for (const auto& book : books) {
    book->open = false;
    Unlist(*book);
    if (book->file) CloseHandle(book->file);
    book->file = nullptr;
  }
  if (runningCookie) RevokeActiveObject(runningCookie, nullptr);
  RevokeMarker(*this);
}

std::vector<RunningBook> ListOpenBooks() {
  std::vector<RunningBook> list;
  for (const auto& state : RunningApplications()) {
    std::lock_guard guard(state->lock);
    for (const auto& book : state->books) list.push_back({state->number, state->visible, book->name, book->fullName});
  }
  return list;
}

bool SaveOpenBooks(const std::string& folder, std::vector<std::string>* written, std::string* error) {
  for (const auto& state : RunningApplications()) {
    std::lock_guard guard(state->lock);
    for (const auto& book : state->books) {
      std::u16string name = book->name;
      if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0) name.resize(dot);
      for (char16_t& c : name)
        if (c == u'/' || c == u'\\' || c < u' ') c = u'_';
      const std::string path =
          folder + "/excel" + std::to_string(state->number) + "-" + core::Utf16ToUtf8(name) + ".xlsx";
      const BookFormat format = book->book->Format();
      book->book->SetFormat(BookFormat::kXlsx);
      const bool ok = WriteBook(*book->book, path, error);
      book->book->SetFormat(format);
      if (!ok) return false;
      if (written) written->push_back(path);
    }
  }
  return true;
}

std::vector<std::shared_ptr<ExcelState>> RunningApplications() {
  std::vector<std::shared_ptr<ExcelState>> running;
  std::lock_guard guard(ApplicationsLock());
  for (const auto& w : Applications())
    if (auto s = w.lock(); s && s->running) running.push_back(s);
  return running;
}

}  // namespace folio::office
