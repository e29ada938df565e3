#include "excel_objects.h"

#include <algorithm>

#include "core/safearray.h"
#include "core/wtext.h"
#include "office/book_reader.h"
#include "office/cell_reference.h"
#include "office/display_text.h"
#include "office/number_format.h"

namespace folio::office {

namespace {

using com::ComPtr;
using namespace excel_dispid;

// What a call gets from a program that has ended.
constexpr HRESULT kServerGone = static_cast<HRESULT>(0x800706BA);  // RPC_S_SERVER_UNAVAILABLE

const com::DispatchTable& ApplicationTable();
const com::DispatchTable& WorkbooksTable();
const com::DispatchTable& WorkbookTable();
const com::DispatchTable& SheetsTable();
const com::DispatchTable& WorksheetTable();
const com::DispatchTable& RangeTable();

// Every object of the model: calls fail once the application has quit, or
// once the book the object belongs to has closed.
template <class I, const com::DispatchTable& (*Table)()>
class ModelObject : public com::Object<com::DispatchImpl<I, Table>> {
 public:
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override {
    if (!m_state->running) return kServerGone;
    if (m_book && !m_book->open) return RPC_E_DISCONNECTED;
    return com::DispatchImpl<I, Table>::Invoke(id, riid, lcid, flags, params, result, excepInfo, argErr);
  }

 protected:
  ModelObject(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book)
      : m_state(std::move(state)), m_book(std::move(book)) {}
  std::shared_ptr<ExcelState> m_state;
  std::shared_ptr<OpenBook> m_book;
};

template <class T, class... A>
HRESULT Hand(IDispatch** out, A&&... args) {
  if (!out) return E_POINTER;
  ComPtr<T> object = com::Make<T>(std::forward<A>(args)...);
  if (!object) return E_OUTOFMEMORY;
  *out = static_cast<IDispatch*>(object.Detach());
  return S_OK;
}

bool Missing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// ---- Range ------------------------------------------------------------------------------

struct Area {
  int firstRow, firstColumn, lastRow, lastColumn;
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

class Range final : public ModelObject<ExcelRangeDisp, RangeTable> {
 public:
  Range(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book, const Sheet* sheet, Area area)
      : ModelObject(std::move(state), std::move(book)), m_sheet(sheet), m_area(area) {}

  HRESULT get_Value(VARIANT* value) override {
    if (!value) return E_POINTER;
    VariantInit(value);
    if (Single()) return CellValue(m_area.firstRow, m_area.firstColumn, value);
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

  HRESULT get_Text(VARIANT* text) override {
    return Common(text, [&](int r, int c) { return DisplayText(m_sheet->Owner(), m_sheet->Find(r, c)); });
  }

  HRESULT get_NumberFormat(VARIANT* format) override {
    return Common(format, [&](int r, int c) {
      const Cell* cell = m_sheet->Find(r, c);
      return m_sheet->Owner().Style(cell ? cell->style : 0).numberFormat;
    });
  }

  // A range within this one, its references counted from its first cell.
  HRESULT get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) override;

 private:
  bool Single() const { return m_area.firstRow == m_area.lastRow && m_area.firstColumn == m_area.lastColumn; }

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
    for (int r = m_area.firstRow; r <= m_area.lastRow && !Single(); ++r)
      for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c)
        if (of(r, c) != first) {
          out->vt = VT_NULL;
          return S_OK;
        }
    out->vt = VT_BSTR;
    out->bstrVal = SysAllocStringLen(first.data(), static_cast<UINT>(first.size()));
    return out->bstrVal ? S_OK : E_OUTOFMEMORY;
  }

  friend HRESULT MakeRange(const std::shared_ptr<ExcelState>&, const std::shared_ptr<OpenBook>&, const Sheet*,
                           const Area&, const VARIANT&, const VARIANT&, IDispatch**);
  const Sheet* m_sheet;
  Area m_area;
};

// Range(cell1[, cell2]) within `within` (a whole sheet, or a range whose
// first cell is the origin): each cell is a reference text or a Range.
HRESULT MakeRange(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book, const Sheet* sheet,
                  const Area& within, const VARIANT& cell1, const VARIANT& cell2, IDispatch** range) {
  if (!range) return E_POINTER;
  *range = nullptr;
  auto areaOf = [&](const VARIANT& v, Area* area) -> bool {
    const VARIANT* value = v.vt == (VT_VARIANT | VT_BYREF) ? v.pvarVal : &v;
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
      if (r->m_sheet != sheet) return false;
      *area = r->m_area;
      return true;
    }
    return false;
  };
  Area a, b;
  if (!areaOf(cell1, &a)) return DISP_E_TYPEMISMATCH;
  if (!Missing(cell2)) {
    if (!areaOf(cell2, &b)) return DISP_E_TYPEMISMATCH;
    a = {std::min(a.firstRow, b.firstRow), std::min(a.firstColumn, b.firstColumn), std::max(a.lastRow, b.lastRow),
         std::max(a.lastColumn, b.lastColumn)};
  }
  return Hand<Range>(range, state, book, sheet, a);
}

HRESULT Range::get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) {
  return MakeRange(m_state, m_book, m_sheet, m_area, cell1, cell2, range);
}

// ---- Worksheet, Sheets, Workbook -----------------------------------------------------------

class Worksheet final : public ModelObject<ExcelWorksheetDisp, WorksheetTable> {
 public:
  Worksheet(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book, const Sheet* sheet)
      : ModelObject(std::move(state), std::move(book)), m_sheet(sheet) {}
  HRESULT get_Range(VARIANT cell1, VARIANT cell2, IDispatch** range) override {
    return MakeRange(m_state, m_book, m_sheet, Area{0, 0, 0, 0}, cell1, cell2, range);
  }
  HRESULT get_Name(BSTR* name) override { return core::BstrResult(m_sheet->Name(), name); }

 private:
  const Sheet* m_sheet;
};

// The sheet of a book by 1-based index or by name (ASCII case ignored).
HRESULT SheetOf(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book, const VARIANT& index,
                IDispatch** sheet) {
  if (!sheet) return E_POINTER;
  *sheet = nullptr;
  const VARIANT* v = index.vt == (VT_VARIANT | VT_BYREF) ? index.pvarVal : &index;
  const Book& model = *book->book;
  if (v->vt == VT_BSTR) {
    for (int i = 0; i < model.SheetCount(); ++i)
      if (core::WcsIEqualAscii(model.SheetAt(i)->Name(), core::BstrView(v->bstrVal)))
        return Hand<Worksheet>(sheet, state, book, model.SheetAt(i));
    return DISP_E_BADINDEX;
  }
  core::Variant number;
  if (FAILED(VariantChangeType(&number, v, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
  if (number.lVal < 1 || number.lVal > model.SheetCount()) return DISP_E_BADINDEX;
  return Hand<Worksheet>(sheet, state, book, model.SheetAt(number.lVal - 1));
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
};

HRESULT Worksheets(const std::shared_ptr<ExcelState>& state, const std::shared_ptr<OpenBook>& book,
                   const VARIANT& index, IDispatch** result) {
  if (Missing(index)) return Hand<Sheets>(result, state, book);
  return SheetOf(state, book, index, result);
}

class Workbook final : public ModelObject<ExcelWorkbookDisp, WorkbookTable> {
 public:
  Workbook(std::shared_ptr<ExcelState> state, std::shared_ptr<OpenBook> book)
      : ModelObject(std::move(state), std::move(book)) {}
  HRESULT get_Worksheets(VARIANT index, IDispatch** result) override {
    return Worksheets(m_state, m_book, index, result);
  }
  HRESULT get_Name(BSTR* name) override { return core::BstrResult(m_book->name, name); }
  // Closes without saving: the stand-in keeps no changes to save.
  HRESULT Close(VARIANT) override {
    m_book->open = false;
    auto& books = m_state->books;
    books.erase(std::remove(books.begin(), books.end(), m_book), books.end());
    return S_OK;
  }
};

class Workbooks final : public ModelObject<ExcelWorkbooksDisp, WorkbooksTable> {
 public:
  explicit Workbooks(std::shared_ptr<ExcelState> state) : ModelObject(std::move(state), nullptr) {}
  // Opens a book (a file name as the system writes it).
  HRESULT Open(BSTR filename, IDispatch** workbook) override {
    if (!workbook) return E_POINTER;
    *workbook = nullptr;
    const std::u16string name(core::BstrView(filename));
    std::string error;
    std::unique_ptr<Book> book = ReadBook(core::Utf16ToUtf8(name), &error);
    if (!book)
      return com::ReportError(CLSID_ExcelApplication, ExcelWorkbooksDisp::iid, core::Utf8ToUtf16(error), E_FAIL);
    auto open = std::make_shared<OpenBook>();
    open->book = std::move(book);
    const size_t slash = name.find_last_of(u"/\\");
    open->name = slash == std::u16string::npos ? name : name.substr(slash + 1);
    m_state->books.push_back(open);
    return Hand<Workbook>(workbook, m_state, open);
  }
  HRESULT get_Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(m_state->books.size());
    return S_OK;
  }
};

// ---- Application ------------------------------------------------------------------------

class Application final : public ModelObject<ExcelApplicationDisp, ApplicationTable> {
 public:
  Application() : ModelObject(std::make_shared<ExcelState>(), nullptr) {}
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
    return S_OK;
  }
  HRESULT get_Workbooks(IDispatch** workbooks) override { return Hand<Workbooks>(workbooks, m_state); }
  // The worksheets of the active book: the one opened last.
  HRESULT get_Worksheets(VARIANT index, IDispatch** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (m_state->books.empty()) return E_FAIL;
    return Worksheets(m_state, m_state->books.back(), index, result);
  }
  HRESULT Quit() override {
    for (const auto& book : m_state->books) book->open = false;
    m_state->books.clear();
    m_state->running = false;
    return S_OK;
  }
};

// ---- Tables: one DISPID per name over the whole model ----------------------------------------

const com::DispatchTable& ApplicationTable() {
  using namespace com;
  using C = ExcelApplicationDisp;
  static const DispatchTable table(C::iid, u"_Application", {
      Prop(u"AutomationSecurity", kAutomationSecurity, &C::get_AutomationSecurity, &C::put_AutomationSecurity),
      Prop(u"Visible", kVisible, &C::get_Visible, &C::put_Visible).Type(VT_BOOL),
      PropGet(u"Workbooks", kWorkbooks, &C::get_Workbooks),
      PropGet(u"Worksheets", kWorksheets, &C::get_Worksheets, {Optional(u"Index")}),
      Method(u"Quit", kQuit, &C::Quit),
  });
  return table;
}

const com::DispatchTable& WorkbooksTable() {
  using namespace com;
  using C = ExcelWorkbooksDisp;
  static const DispatchTable table(C::iid, u"Workbooks", {
      Method(u"Open", kOpen, &C::Open, {u"Filename"}),
      PropGet(u"Count", kCount, &C::get_Count),
  });
  return table;
}

const com::DispatchTable& WorkbookTable() {
  using namespace com;
  using C = ExcelWorkbookDisp;
  static const DispatchTable table(C::iid, u"_Workbook", {
      PropGet(u"Worksheets", kWorksheets, &C::get_Worksheets, {Optional(u"Index")}),
      PropGet(u"Name", kName, &C::get_Name),
      Method(u"Close", kClose, &C::Close, {Optional(u"SaveChanges")}),
  });
  return table;
}

const com::DispatchTable& SheetsTable() {
  using namespace com;
  using C = ExcelSheetsDisp;
  static const DispatchTable table(C::iid, u"Sheets", {
      PropGet(u"Item", kItem, &C::get_Item, {u"Index"}),
      PropGet(u"Count", kCount, &C::get_Count),
  });
  return table;
}

const com::DispatchTable& WorksheetTable() {
  using namespace com;
  using C = ExcelWorksheetDisp;
  static const DispatchTable table(C::iid, u"_Worksheet", {
      PropGet(u"Range", kRange, &C::get_Range, {u"Cell1", Optional(u"Cell2")}),
      PropGet(u"Name", kName, &C::get_Name),
  });
  return table;
}

const com::DispatchTable& RangeTable() {
  using namespace com;
  using C = ExcelRangeDisp;
  static const DispatchTable table(C::iid, u"Range", {
      PropGet(u"Value", kValue, &C::get_Value),
      PropGet(u"Text", kText, &C::get_Text),
      PropGet(u"NumberFormat", kNumberFormat, &C::get_NumberFormat),
      PropGet(u"Range", kRange, &C::get_Range, {u"Cell1", Optional(u"Cell2")}),
  });
  return table;
}

}  // namespace

HRESULT CreateExcelApplication(REFIID riid, void** ppv) {
  ComPtr<Application> application = com::Make<Application>();
  if (!application) return E_OUTOFMEMORY;
  return application->QueryInterface(riid, ppv);
}

}  // namespace folio::office
