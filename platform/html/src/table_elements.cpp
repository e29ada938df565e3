// TABLE, its sections (THEAD, TBODY, TFOOT), rows and cells: their rows
// and cells as collections, rows and cells added and taken out by script
// (the page is laid out again once the script is done), and where a row
// or cell stands.
#include "collection.h"
#include "com/object.h"
#include "core/wtext.h"
#include "dispids.h"
#include "element_impl.h"
#include "elements.h"
#include "forms.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;

namespace {

struct IHTMLTable : IDispatch {
  FOLIO_IID("3050F21E-98B5-11CF-BB82-00AA00BDCE0B");
  // Every row of the table, its sections' with its own, in the order written.
  virtual HRESULT get_rows(IDispatch** p) = 0;
  virtual HRESULT get_tHead(IDispatch** p) = 0;
  virtual HRESULT get_tFoot(IDispatch** p) = 0;
  virtual HRESULT get_tBodies(IDispatch** p) = 0;
  // A new row before the row at `index` of `rows`, in its section; -1 (or
  // the number of rows) puts it after the last, in the last body (one is
  // made when the table has none). Another index is refused.
  virtual HRESULT insertRow(LONG index, IDispatch** row) = 0;
  // Takes out the row at `index` of `rows` (-1: the last).
  virtual HRESULT deleteRow(LONG index) = 0;

 protected:
  ~IHTMLTable() = default;
};

struct IHTMLTableSection : IDispatch {
  FOLIO_IID("3050F23B-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT get_rows(IDispatch** p) = 0;
  virtual HRESULT insertRow(LONG index, IDispatch** row) = 0;
  virtual HRESULT deleteRow(LONG index) = 0;

 protected:
  ~IHTMLTableSection() = default;
};

struct IHTMLTableRow : IDispatch {
  FOLIO_IID("3050F23C-98B5-11CF-BB82-00AA00BDCE0B");
  // Its place among its table's rows, and among its section's; -1 outside one.
  virtual HRESULT get_rowIndex(LONG* p) = 0;
  virtual HRESULT get_sectionRowIndex(LONG* p) = 0;
  virtual HRESULT get_cells(IDispatch** p) = 0;
  // A new TD before the cell at `index` (-1: after the last).
  virtual HRESULT insertCell(LONG index, IDispatch** cell) = 0;
  virtual HRESULT deleteCell(LONG index) = 0;

 protected:
  ~IHTMLTableRow() = default;
};

struct IHTMLTableCell : IDispatch {
  FOLIO_IID("3050F23D-98B5-11CF-BB82-00AA00BDCE0B");
  // The columns and rows the cell spans: at least 1 (a value below is refused).
  virtual HRESULT put_colSpan(LONG v) = 0;
  virtual HRESULT get_colSpan(LONG* p) = 0;
  virtual HRESULT put_rowSpan(LONG v) = 0;
  virtual HRESULT get_rowSpan(LONG* p) = 0;
  // Its place among its row's cells; -1 outside a row.
  virtual HRESULT get_cellIndex(LONG* p) = 0;

 protected:
  ~IHTMLTableCell() = default;
};

const folio::com::DispatchTable& TableTable() {
  using namespace folio::com;
  namespace id = dispid::table;
  using T = IHTMLTable;
  static const DispatchTable table(IHTMLTable::iid, u"IHTMLTable",
                                   {
                                       PropGet(u"rows", id::rows, &T::get_rows),
                                       PropGet(u"tHead", id::tHead, &T::get_tHead),
                                       PropGet(u"tFoot", id::tFoot, &T::get_tFoot),
                                       PropGet(u"tBodies", id::tBodies, &T::get_tBodies),
                                       Method(u"insertRow", id::insertRow, &T::insertRow,
                                              {Default(u"index", folio::core::Variant(-1))}),
                                       Method(u"deleteRow", id::deleteRow, &T::deleteRow,
                                              {Default(u"index", folio::core::Variant(-1))}),
                                   });
  return table;
}

const folio::com::DispatchTable& SectionTable() {
  using namespace folio::com;
  namespace id = dispid::table;
  using S = IHTMLTableSection;
  static const DispatchTable table(IHTMLTableSection::iid, u"IHTMLTableSection",
                                   {
                                       PropGet(u"rows", id::rows, &S::get_rows),
                                       Method(u"insertRow", id::insertRow, &S::insertRow,
                                              {Default(u"index", folio::core::Variant(-1))}),
                                       Method(u"deleteRow", id::deleteRow, &S::deleteRow,
                                              {Default(u"index", folio::core::Variant(-1))}),
                                   });
  return table;
}

const folio::com::DispatchTable& RowTable() {
  using namespace folio::com;
  namespace id = dispid::table;
  using R = IHTMLTableRow;
  static const DispatchTable table(IHTMLTableRow::iid, u"IHTMLTableRow",
                                   {
                                       PropGet(u"rowIndex", id::rowIndex, &R::get_rowIndex),
                                       PropGet(u"sectionRowIndex", id::sectionRowIndex, &R::get_sectionRowIndex),
                                       PropGet(u"cells", id::cells, &R::get_cells),
                                       Method(u"insertCell", id::insertCell, &R::insertCell,
                                              {Default(u"index", folio::core::Variant(-1))}),
                                       Method(u"deleteCell", id::deleteCell, &R::deleteCell,
                                              {Default(u"index", folio::core::Variant(-1))}),
                                   });
  return table;
}

const folio::com::DispatchTable& CellTable() {
  using namespace folio::com;
  namespace id = dispid::table;
  using C = IHTMLTableCell;
  static const DispatchTable table(IHTMLTableCell::iid, u"IHTMLTableCell",
                                   {
                                       Prop(u"colSpan", id::colSpan, &C::get_colSpan, &C::put_colSpan),
                                       Prop(u"rowSpan", id::rowSpan, &C::get_rowSpan, &C::put_rowSpan),
                                       PropGet(u"cellIndex", id::cellIndex, &C::get_cellIndex),
                                   });
  return table;
}

// The table a row belongs to: its parent, or its section's.
Element* TableOfRow(const Element& row) {
  Element* parent = row.Parent();
  if (parent && IsTableSection(parent->Tag())) parent = parent->Parent();
  return parent && parent->Tag() == u"table" ? parent : nullptr;
}

LONG PlaceIn(const std::vector<Element*>& list, const Element* element) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == element) return static_cast<LONG>(i);
  return -1;
}

// The element at `index` of `list`; -1 the last. Null for another index.
Element* At(const std::vector<Element*>& list, LONG index) {
  if (index == -1 && !list.empty()) return list.back();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)];
}

// Puts a new element of `tag` into `parent` before `before` (null: at the end).
HRESULT InsertNew(Element& parent, Element* before, std::u16string_view tag, IDispatch** made) {
  if (made) *made = nullptr;
  Document* document = parent.OwnerDocument();
  if (!document) return E_UNEXPECTED;  // the table left its page, which made it
  ComPtr<Element> element = document->CreateElement(tag, {});
  if (!element) return E_OUTOFMEMORY;
  const size_t at = before ? parent.IndexOf(before).value_or(parent.Children().size()) : parent.Children().size();
  if (!parent.InsertChildAt(at, element.get())) return E_INVALIDARG;
  return made ? ElementDispatch(element.get(), made) : S_OK;
}

// Takes `element` out of its parent.
HRESULT TakeOut(Element* element) {
  if (!element) return E_INVALIDARG;
  Element* parent = element->Parent();
  std::optional<size_t> at = parent ? parent->IndexOf(element) : std::nullopt;
  if (!at) return E_INVALIDARG;
  parent->RemoveChildAt(*at);
  return S_OK;
}

// insertRow of a section (or of a table that holds its rows itself).
HRESULT InsertRowIn(Element& section, LONG index, IDispatch** row) {
  const std::vector<Element*> rows = RowsOf(section);
  if (index < -1 || index > static_cast<LONG>(rows.size())) return E_INVALIDARG;
  const bool last = index == -1 || index == static_cast<LONG>(rows.size());
  return InsertNew(section, last ? nullptr : rows[static_cast<size_t>(index)], u"tr", row);
}

class TableElement final : public folio::com::Object<ElementOf<IHTMLTable>, NotifyingElement> {
 public:
  TableElement(Document* document, std::vector<Attribute> attributes) {
    Init(document, u"table", std::move(attributes));
    SetTables(TablesWith({{&TableTable(), static_cast<IHTMLTable*>(this)}}));
    SetPropertySinks(&m_propertyNotify);
  }

  HRESULT get_rows(IDispatch** p) override { return Kept(dispid::table::rows, ElementCollection::Range::Rows, p); }
  HRESULT get_tBodies(IDispatch** p) override {
    return Kept(dispid::table::tBodies, ElementCollection::Range::Bodies, p);
  }
  HRESULT get_tHead(IDispatch** p) override { return ElementDispatch(Section(u"thead"), p); }
  HRESULT get_tFoot(IDispatch** p) override { return ElementDispatch(Section(u"tfoot"), p); }
  HRESULT insertRow(LONG index, IDispatch** row) override {
    const std::vector<Element*> rows = RowsOf(*this);
    if (index < -1 || index > static_cast<LONG>(rows.size())) return E_INVALIDARG;
    if (index != -1 && index < static_cast<LONG>(rows.size())) {
      Element* next = rows[static_cast<size_t>(index)];
      return InsertNew(*next->Parent(), next, u"tr", row);
    }
    // After the last row: in the last body, or where the rows are.
    Element* body = nullptr;
    for (const Child& child : Children())
      if (child.element && child.element->Tag() == u"tbody") body = child.element.get();
    if (!body && !rows.empty() && rows.back()->Parent() == this) body = this;
    if (!body) {
      ComPtr<IDispatch> made;
      HRESULT hr = InsertNew(*this, Section(u"tfoot"), u"tbody", made.put());
      if (FAILED(hr)) return hr;
      body = ElementOfDispatch(made.get());
    }
    return InsertNew(*body, nullptr, u"tr", row);
  }
  HRESULT deleteRow(LONG index) override { return TakeOut(At(RowsOf(*this), index)); }

 private:
  HRESULT Kept(DISPID member, ElementCollection::Range range, IDispatch** p) {
    return Collections().Get(
        member, [this, range] { return folio::com::Make<ElementCollection>(range, ComPtr<Element>(this)); }, p);
  }
  Element* Section(std::u16string_view tag) const {
    for (const Child& child : Children())
      if (child.element && child.element->Tag() == tag) return child.element.get();
    return nullptr;
  }
};

class SectionElement final : public folio::com::Object<ElementOf<IHTMLTableSection>, NotifyingElement> {
 public:
  SectionElement(Document* document, std::u16string tag, std::vector<Attribute> attributes) {
    Init(document, std::move(tag), std::move(attributes));
    SetTables(TablesWith({{&SectionTable(), static_cast<IHTMLTableSection*>(this)}}));
    SetPropertySinks(&m_propertyNotify);
  }

  HRESULT get_rows(IDispatch** p) override {
    return Collections().Get(
        dispid::table::rows,
        [this] { return folio::com::Make<ElementCollection>(ElementCollection::Range::Rows, ComPtr<Element>(this)); },
        p);
  }
  HRESULT insertRow(LONG index, IDispatch** row) override { return InsertRowIn(*this, index, row); }
  HRESULT deleteRow(LONG index) override { return TakeOut(At(RowsOf(*this), index)); }
};

class RowElement final : public folio::com::Object<ElementOf<IHTMLTableRow>, NotifyingElement> {
 public:
  RowElement(Document* document, std::vector<Attribute> attributes) {
    Init(document, u"tr", std::move(attributes));
    SetTables(TablesWith({{&RowTable(), static_cast<IHTMLTableRow*>(this)}}));
    SetPropertySinks(&m_propertyNotify);
  }

  HRESULT get_rowIndex(LONG* p) override {
    const Element* table = TableOfRow(*this);
    return Answer(p, table ? PlaceIn(RowsOf(*table), this) : -1);
  }
  HRESULT get_sectionRowIndex(LONG* p) override {
    return Answer(p, Parent() ? PlaceIn(RowsOf(*Parent()), this) : -1);
  }
  HRESULT get_cells(IDispatch** p) override {
    return Collections().Get(
        dispid::table::cells,
        [this] { return folio::com::Make<ElementCollection>(ElementCollection::Range::Cells, ComPtr<Element>(this)); },
        p);
  }
  HRESULT insertCell(LONG index, IDispatch** cell) override {
    const std::vector<Element*> cells = CellsOf(*this);
    if (index < -1 || index > static_cast<LONG>(cells.size())) return E_INVALIDARG;
    const bool last = index == -1 || index == static_cast<LONG>(cells.size());
    return InsertNew(*this, last ? nullptr : cells[static_cast<size_t>(index)], u"td", cell);
  }
  HRESULT deleteCell(LONG index) override { return TakeOut(At(CellsOf(*this), index)); }
};

class CellElement final : public folio::com::Object<ElementOf<IHTMLTableCell>, NotifyingElement> {
 public:
  CellElement(Document* document, std::u16string tag, std::vector<Attribute> attributes) {
    Init(document, std::move(tag), std::move(attributes));
    SetTables(TablesWith({{&CellTable(), static_cast<IHTMLTableCell*>(this)}}));
    SetPropertySinks(&m_propertyNotify);
  }

  HRESULT put_colSpan(LONG v) override { return PutSpan(u"colspan", v); }
  HRESULT get_colSpan(LONG* p) override { return Answer(p, Span(u"colspan")); }
  HRESULT put_rowSpan(LONG v) override { return PutSpan(u"rowspan", v); }
  HRESULT get_rowSpan(LONG* p) override { return Answer(p, Span(u"rowspan")); }
  HRESULT get_cellIndex(LONG* p) override {
    Element* row = Parent();
    return Answer(p, row && row->Tag() == u"tr" ? PlaceIn(CellsOf(*row), this) : -1);
  }

 private:
  LONG Span(std::u16string_view name) const {
    std::optional<LONG> span = NumberAttribute(*this, name);
    return span && *span > 0 ? *span : 1;
  }
  HRESULT PutSpan(std::u16string_view name, LONG v) {
    if (v < 1) return E_INVALIDARG;
    SetAttribute(name, folio::core::FormatInt(v));
    return S_OK;
  }
};

}  // namespace

ComPtr<Element> MakeTableElement(Document* document, std::u16string_view tag, std::vector<Attribute> attributes) {
  if (tag == u"table") return folio::com::Make<TableElement>(document, std::move(attributes));
  if (IsTableSection(tag))
    return folio::com::Make<SectionElement>(document, std::u16string(tag), std::move(attributes));
  if (tag == u"tr") return folio::com::Make<RowElement>(document, std::move(attributes));
  if (tag == u"td" || tag == u"th")
    return folio::com::Make<CellElement>(document, std::u16string(tag), std::move(attributes));
  return nullptr;
}

}  // namespace folio::html
