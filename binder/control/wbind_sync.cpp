// Keeping the bound elements and the data set's current row in step:
// finding the elements, showing the row's values in them (with their
// enabled state, size limit and follow-up action), and writing what the
// user changed back into the row. Every element is reached late-bound, by
// the member names of its binding, so any element or control with those
// members can be bound.
#include <algorithm>
#include <climits>

#include "binder/column_text.h"
#include "common/message_catalog.h"
#include "common/page_elements.h"
#include "common/page_objects.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "win/input.h"
#include "win/msgbox.h"
#include "wbind.h"
#include "wbind_sink.h"

namespace folio::binder {

namespace {

DISPID IdOf(IDispatch* element, std::u16string_view name) {
  if (name.empty()) return 0;
  DISPID id = 0;
  return SUCCEEDED(com::GetDispId(element, name, &id)) ? id : 0;
}

// A Boolean element keeps its state in a text column as "T"/"F", elsewhere
// (and when asked to be numeric) as "1"/"0".
bool StoresLetters(const BindEntry& entry) { return entry.columnType == 1 && !entry.numericForCheckBox; }

// A text read as an integer the way atoi reads it (blanks, a sign, the
// digits that follow; 0 when there are none), over 64 bits, held at the
// ends of the range.
long long NumberOf(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  unsigned long long value = 0;
  const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const unsigned digit = static_cast<unsigned>(text[i] - u'0');
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  return negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
}

long long IntegerOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_I8: return v.llVal;
    default: return 0;
  }
}

}  // namespace

// Marks a walk over the bindings; the last one to end frees the bindings
// dropped meanwhile.
class CPaxelWBind::Walk {
 public:
  explicit Walk(CPaxelWBind& binder) : m_binder(binder), m_hold(static_cast<IBinder*>(&binder)) { ++binder.m_walks; }
  ~Walk() {
    if (--m_binder.m_walks == 0) m_binder.m_retired.clear();
  }

 private:
  CPaxelWBind& m_binder;
  com::ComPtr<IBinder> m_hold;
};

HRESULT CElementSink::OnChanged(DISPID dispID) {
  if (!m_owner) return S_OK;
  com::ComPtr<IBinder> hold(m_owner);
  m_owner->OnElementChanged(dispID);
  return S_OK;
}

// ---- Columns and elements --------------------------------------------------

void CPaxelWBind::RefreshColumns() {
  if (!m_dataSet) return;
  for (BindEntry& e : m_entries) {
    LONG index = 0;
    core::Bstr id(e.column);
    if (FAILED(m_dataSet->get_ColumnIndex(id.get(), &index)) || index <= 0) index = -1;
    e.columnIndex = index;
    LONG type = 1;
    if (FAILED(m_dataSet->get_ColumnType(index, &type))) type = 1;
    e.columnType = type == 8 ? 1 : type;
    LONG size = 256;
    if (FAILED(m_dataSet->get_ColumnSize(index, &size))) size = 256;
    e.columnSize = size;
    LONG decimals = 0;
    if (e.columnType != 3 || FAILED(m_dataSet->get_ColumnDec(index, &decimals))) decimals = 0;
    e.decimals = decimals;
  }
}

// The page's elements in document order, each taken by every binding of its
// id (the first element of an id wins); in a container that is no page, the
// item container's object of each binding's id.
void CPaxelWBind::BindElements() {
  IOleClientSite* site = ClientSite();
  if (!site || m_entries.empty()) return;
  Walk walk(*this);
  const unsigned generation = m_generation;
  const bool page = common::ForEachPageElement(site, [&](IDispatch* element, std::u16string_view id) {
    for (size_t i = 0; i < m_entries.size() && generation == m_generation; ++i) {
      BindEntry& e = m_entries[i];
      if (!e.element && !e.control.empty() && core::WcsIEqualAscii(e.control, id)) AttachElement(e, element);
    }
    return generation == m_generation;
  });
  if (page) return;
  for (size_t i = 0; i < m_entries.size() && generation == m_generation; ++i) {
    BindEntry& e = m_entries[i];
    if (e.element || e.control.empty()) continue;
    com::ComPtr<IUnknown> found;
    if (common::FindPageObject(site, e.control, nullptr, found) != S_OK || !found) continue;
    if (auto element = found.As<IDispatch>()) AttachElement(e, element.get());
  }
}

// An element whose param is unknown, or that refuses the sink, stays
// unbound.
void CPaxelWBind::AttachElement(BindEntry& e, IDispatch* element) {
  DISPID paramId = 0;
  if (e.param.empty() || FAILED(com::GetDispId(element, e.param, &paramId))) return;
  com::ComPtr<IConnectionPointContainer> container;
  com::ComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
  if (FAILED(element->QueryInterface(IConnectionPointContainer::iid, container.put_void())) || !container ||
      FAILED(container->FindConnectionPoint(IID_IPropertyNotifySink, point.put())) || !point ||
      FAILED(point->Advise(static_cast<IPropertyNotifySink*>(m_elementSink.get()), &cookie)))
    return;
  e.element = element;
  e.notifyPoint = point;
  e.cookie = cookie;
  e.paramId = paramId;

  core::Variant value;
  com::GetProperty(element, paramId, &value);
  e.valueType = value.vt == VT_BOOL || value.vt == VT_I2 || value.vt == VT_I4 || value.vt == VT_I8 ? value.vt : VT_BSTR;

  e.enableId = IdOf(element, e.enable);
  e.disableId = IdOf(element, e.disable);
  e.limitId = IdOf(element, e.limit);
  e.actionId = IdOf(element, e.action);
  e.focusId = IdOf(element, u"focus");
}

void CPaxelWBind::DetachElements() {
  std::vector<BindEntry> entries;
  entries.swap(m_entries);
  ++m_generation;
  for (BindEntry& e : entries) {
    com::ComPtr<IConnectionPoint> point = std::move(e.notifyPoint);
    e.element = nullptr;
    if (point) point->Unadvise(e.cookie);
  }
  if (m_walks > 0) m_retired.push_back(std::move(entries));
}

void CPaxelWBind::PutElement(BindEntry& e, DISPID id, const core::Variant& value) {
  if (id == 0 || !e.element) return;
  com::ComPtr<IDispatch> element = e.element;
  com::PutProperty(element.get(), id, value);
}

void CPaxelWBind::CallElement(BindEntry& e, DISPID id) {
  if (id == 0 || !e.element) return;
  com::ComPtr<IDispatch> element = e.element;
  com::DispArgs none;
  com::InvokeMethod(element.get(), id, none);
}

// ---- From the data to the elements ---------------------------------------------

// One column's bindings, or all of them for a column below 1.
void CPaxelWBind::RefreshFromData(LONG column) {
  if (m_activeBind == VARIANT_FALSE) return;
  Walk walk(*this);
  LONG row = 0;
  if (m_dataSet && FAILED(m_dataSet->get_RowPosition(&row))) row = 0;
  const LONG previous = m_currentRow;
  m_currentRow = row;
  const unsigned generation = m_generation;
  for (size_t i = 0; i < m_entries.size() && generation == m_generation; ++i) {
    if (static_cast<int>(i) == m_reading) continue;
    BindEntry& e = m_entries[i];
    if (!e.element || (column >= 1 && e.columnIndex != column)) continue;
    m_writing = static_cast<int>(i);
    if (m_dataSet && row > 0 && e.columnIndex > 0) ShowEntry(e, previous);
    else ShowEmpty(e);
    m_writing = -1;
  }
}

void CPaxelWBind::ShowEntry(BindEntry& e, LONG previousRow) {
  const LONG row = m_currentRow;
  // The row's value shows anew: what the column could not hold is gone.
  e.refusal.clear();
  com::ComPtr<IDataSet> dataSet = m_dataSet;
  std::u16string text;
  if (m_viewNumFormat != VARIANT_FALSE && e.columnType == 3) {
    core::Variant value;
    core::Variant number;
    double d = 0;
    if (SUCCEEDED(dataSet->get_ColumnValue(row, e.columnIndex, &value)) &&
        SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8)))
      d = number.dblVal;
    text = FormatBindNumber(d, e.decimals);
    e.valueType = VT_BSTR;
  } else {
    core::Bstr s;
    if (SUCCEEDED(dataSet->get_ColumnString(row, e.columnIndex, &s))) text = s.view();
  }

  // The element is written only when it shows something else (or nothing
  // was shown yet): rewriting the same text would lose the caret and fire
  // the element's own change handlers for nothing.
  if (previousRow <= 0 || text != e.lastText) {
    core::Variant value;
    const char16_t first = text.empty() ? u'\0' : text[0];
    switch (e.valueType) {
      case VT_BOOL:
        value = core::Variant(static_cast<int>(StoresLetters(e) ? (first == u'T' || first == u't') : first == u'1'));
        break;
      case VT_I2:
        value.vt = VT_I2;
        value.iVal = static_cast<SHORT>(std::clamp<long long>(NumberOf(text), SHRT_MIN, SHRT_MAX));
        break;
      case VT_I4: value = core::Variant(static_cast<int>(std::clamp<long long>(NumberOf(text), INT_MIN, INT_MAX))); break;
      case VT_I8: value = core::Variant(NumberOf(text)); break;
      default: value = core::Variant(std::u16string_view(text)); break;
    }
    PutElement(e, e.paramId, value);
  }

  // What the element took is what it shows.
  core::Variant shown;
  if (e.element && SUCCEEDED(com::GetProperty(e.element.get(), e.paramId, &shown))) {
    if ((shown.vt == VT_I2 || shown.vt == VT_I4 || shown.vt == VT_I8) && shown.vt == e.valueType) {
      if (IntegerOf(shown) != NumberOf(e.lastText)) e.lastText = core::FormatInt(IntegerOf(shown));
    } else if (shown.vt == VT_BSTR) {
      const std::u16string_view s = shown.bstrVal ? std::u16string_view(shown.bstrVal, SysStringLen(shown.bstrVal)) : u"";
      if (s != e.lastText) e.lastText = s;
    } else if (shown.vt == VT_BOOL && e.valueType == VT_BOOL) {
      TakeBoolean(e, shown.boolVal != VARIANT_FALSE);
    }
  }

  if (!e.enable.empty() || !e.disable.empty()) {
    LONG status = 0;
    const bool writable = !e.readOnly && SUCCEEDED(dataSet->get_RWStatus(row, e.columnIndex, &status)) && status == 1;
    ApplyEnableState(e, writable);
  }
  if (e.limitId && e.columnSize > 0) PutElement(e, e.limitId, core::Variant(static_cast<int>(e.columnSize)));
  if (e.actionId) CallElement(e, e.actionId);
}

// No data set, no current row or no such column: the element shows nothing
// and is disabled.
void CPaxelWBind::ShowEmpty(BindEntry& e) {
  e.refusal.clear();
  core::Variant empty;
  switch (e.valueType) {
    case VT_BOOL: empty = core::Variant(0); break;
    case VT_I2:
      empty.vt = VT_I2;
      empty.iVal = 0;
      break;
    case VT_I4: empty = core::Variant(0); break;
    case VT_I8: empty = core::Variant(0LL); break;
    default: empty = core::Variant(u""); break;
  }
  PutElement(e, e.paramId, empty);
  if (e.valueType == VT_I2 || e.valueType == VT_I4 || e.valueType == VT_I8) e.lastText = u"0";
  else if (e.valueType == VT_BOOL) {
    if (m_currentRow >= 1) e.lastText = u"0";
  } else {
    e.lastText.clear();
  }
  ApplyEnableState(e, false);
}

// Only enable or only disable given: a property put when the state must
// change, the state remembered. Both given: methods, called at every
// refresh (no state is kept for them).
void CPaxelWBind::ApplyEnableState(BindEntry& e, bool writable) {
  const bool hasEnable = !e.enable.empty();
  const bool hasDisable = !e.disable.empty();
  if (!hasEnable && !hasDisable) return;
  if (hasEnable && hasDisable) {
    if (writable ? e.enableState != 1 : e.enableState != 2) CallElement(e, writable ? e.enableId : e.disableId);
    return;
  }
  const int wanted = writable ? 1 : 2;
  if (e.enableState == wanted) return;
  const bool on = hasEnable ? writable : !writable;
  PutElement(e, hasEnable ? e.enableId : e.disableId, core::Variant(on));
  e.enableState = wanted;
}

// ---- From the elements to the data -------------------------------------------

// Two-way bindings whose param has the DISPID (all for a negative one).
void CPaxelWBind::WriteBack(DISPID dispid) {
  if (m_activeBind == VARIANT_FALSE || !m_dataSet) return;
  LONG count = 0;
  if (FAILED(m_dataSet->get_CountRow(&count)) || count <= 0) return;
  Walk walk(*this);
  com::ComPtr<IDataSet> dataSet = m_dataSet;
  LONG row = 0;
  if (FAILED(dataSet->get_RowPosition(&row))) row = 0;
  m_currentRow = row;
  const unsigned generation = m_generation;
  for (size_t i = 0; i < m_entries.size() && generation == m_generation; ++i) {
    if (static_cast<int>(i) == m_writing) continue;
    BindEntry& e = m_entries[i];
    if (e.kind != BindEntry::kTwoWay || !e.element || e.readOnly || e.columnIndex <= 0) continue;
    if (dispid >= 0 && e.paramId != dispid) continue;
    LONG status = 0;
    if (row < 0 || FAILED(dataSet->get_RWStatus(row, e.columnIndex, &status)) || status == 0) continue;
    core::Variant value;
    if (FAILED(com::GetProperty(e.element.get(), e.paramId, &value))) continue;
    if (!ReadBack(e, value)) continue;
    // A text the column cannot hold stays in the element, and the row keeps
    // its value: the binder tells the reason before the row is left.
    const ColumnText held = e.valueType == VT_BSTR ? ColumnTextOf(e.lastText, e.columnType, e.columnSize, PageCodePage())
                                                   : ColumnText{true, e.lastText, {}};
    e.refusal = held.reason;
    if (!held.held) continue;
    m_reading = static_cast<int>(i);
    core::Bstr text(held.text);
    dataSet->put_ColumnString(row, e.columnIndex, text.get());
    m_reading = -1;
  }
}

// The element's value as the binding's new last text; false when nothing
// changed or the value is of a kind that is not written back (a 16-bit
// integer among them).
bool CPaxelWBind::ReadBack(BindEntry& e, const VARIANT& value) {
  if ((e.valueType == VT_I4 && value.vt == VT_I4) || (e.valueType == VT_I8 && value.vt == VT_I8)) {
    if (IntegerOf(value) == NumberOf(e.lastText)) return false;
    e.lastText = core::FormatInt(IntegerOf(value));
    return true;
  }
  if (e.valueType == VT_BOOL && value.vt == VT_BOOL) return TakeBoolean(e, value.boolVal != VARIANT_FALSE);
  if (value.vt != VT_BSTR) return false;
  const std::u16string_view s = value.bstrVal ? std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal)) : u"";
  if (s == e.lastText) return false;
  e.lastText = s;
  return true;
}

bool CPaxelWBind::TellRefusal() {
  for (BindEntry& e : m_entries) {
    if (e.refusal.empty() || !e.element) continue;
    const std::u16string reason = e.refusal;
    com::ComPtr<IDispatch> element = e.element;
    const DISPID focus = e.focusId;
    MessageBoxW(GetActiveWindow(), reason.c_str(), u"QvBinder", MB_OK | MB_ICONEXCLAMATION);
    // The person goes on where the text is.
    if (focus) {
      com::DispArgs none;
      com::InvokeMethod(element.get(), focus, none);
    }
    return true;
  }
  return false;
}

UINT CPaxelWBind::PageCodePage() {
  UINT codePage = CP_ACP;
  if (FAILED(GetAmbientCodePage(&codePage))) codePage = CP_ACP;
  return core::ResolveCodePage(common::NormalizePageCodePage(codePage));
}

// A Boolean's text: taken when none was known, or when it says the
// opposite of the element.
bool CPaxelWBind::TakeBoolean(BindEntry& e, bool on) {
  const char16_t first = e.lastText.empty() ? u'\0' : e.lastText[0];
  const bool take = e.lastText.empty() || ((first == u'0' || first == u'F') && on) ||
                    ((first == u'1' || first == u'T') && !on);
  if (!take) return false;
  e.lastText = StoresLetters(e) ? (on ? u"T" : u"F") : (on ? u"1" : u"0");
  return true;
}

// The binder's own writes are not written back; they never move the focus
// either: a load, a refresh or another row leaves it where the user put it.
void CPaxelWBind::OnElementChanged(DISPID dispid) {
  Walk walk(*this);
  if (m_writing < 0) WriteBack(dispid);
}

}  // namespace folio::binder
