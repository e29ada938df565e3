#include "mgrid_events.h"

#include "core/variant.h"
#include "mgrid/mgrid_interfaces.h"

namespace folio::mgrid {

namespace {

using core::Variant;

Variant Text(BSTR text) { return Variant(std::u16string_view(text ? text : u"", SysStringLen(text))); }
Variant Long(LONG value) { return Variant(static_cast<int>(value)); }

}  // namespace

void CMGridEvents::Fire(DISPID id, std::initializer_list<Variant> args, VARIANT* answer) {
  if (answer) VariantInit(answer);
  if (com::ConnectionPoint* point = m_point ? m_point() : nullptr) point->Fire(id, args, answer);
}

bool CMGridEvents::Ask(DISPID id, std::initializer_list<Variant> args) {
  Variant answer;
  Fire(id, args, &answer);
  return answer.vt == VT_BOOL ? answer.boolVal != VARIANT_FALSE : true;
}

using namespace event;

void CMGridEvents::Fire_OnLButtonDown(LONG type, LONG row, BSTR colid, LONG x, LONG y) {
  Fire(kOnLButtonDown, {Long(type), Long(row), Text(colid), Long(x), Long(y)});
}
void CMGridEvents::Fire_OnLButtonUp(LONG type, LONG row, BSTR colid, LONG x, LONG y) {
  Fire(kOnLButtonUp, {Long(type), Long(row), Text(colid), Long(x), Long(y)});
}
void CMGridEvents::Fire_OnLButtonDblClk(LONG type, LONG row, BSTR colid, LONG x, LONG y) {
  Fire(kOnLButtonDblClk, {Long(type), Long(row), Text(colid), Long(x), Long(y)});
}
void CMGridEvents::Fire_OnRButtonDown(LONG type, LONG row, BSTR colid, LONG x, LONG y) {
  Fire(kOnRButtonDown, {Long(type), Long(row), Text(colid), Long(x), Long(y)});
}
void CMGridEvents::Fire_OnRButtonUp(LONG type, LONG row, BSTR colid, LONG x, LONG y) {
  Fire(kOnRButtonUp, {Long(type), Long(row), Text(colid), Long(x), Long(y)});
}
void CMGridEvents::Fire_OnRButtonDblClk(LONG type, LONG row, BSTR colid, LONG x, LONG y) {
  Fire(kOnRButtonDblClk, {Long(type), Long(row), Text(colid), Long(x), Long(y)});
}
void CMGridEvents::Fire_OnMenuSelected(LONG code, BSTR itemtext) { Fire(kOnMenuSelected, {Long(code), Text(itemtext)}); }
void CMGridEvents::Fire_OnChar() { Fire(kOnChar, {}); }
bool CMGridEvents::Fire_OnSelChange(BSTR colid, LONG index) { return Ask(kOnSelChange, {Text(colid), Long(index)}); }
void CMGridEvents::Fire_OnSelChanged(BSTR colid, LONG index) { Fire(kOnSelChanged, {Text(colid), Long(index)}); }
void CMGridEvents::Fire_OnSetFocus() { Fire(kOnSetFocus, {}); }
void CMGridEvents::Fire_OnKillFocus() { Fire(kOnKillFocus, {}); }
void CMGridEvents::Fire_OnPopup(BSTR colid, LONG index, LONG flag) { Fire(kOnPopup, {Text(colid), Long(index), Long(flag)}); }
void CMGridEvents::Fire_OnEnter(BSTR colid, LONG index) { Fire(kOnEnter, {Text(colid), Long(index)}); }

LONG CMGridEvents::Fire_OnExit(BSTR colid, LONG index, BSTR olddata) {
  Variant answer;
  Fire(kOnExit, {Text(colid), Long(index), Text(olddata)}, &answer);
  return answer.vt == VT_I4 ? answer.lVal : 2;
}

void CMGridEvents::Fire_OnCloseUp(BSTR colid, LONG index) { Fire(kOnCloseUp, {Text(colid), Long(index)}); }
void CMGridEvents::Fire_OnDropDown(BSTR colid, LONG index) { Fire(kOnDropDown, {Text(colid), Long(index)}); }
void CMGridEvents::Fire_OnFirstUp() { Fire(kOnFirstUp, {}); }
void CMGridEvents::Fire_OnLastDown() { Fire(kOnLastDown, {}); }
void CMGridEvents::Fire_OnKeyDown(LONG kcode, LONG state) { Fire(kOnKeyDown, {Long(kcode), Long(state)}); }
void CMGridEvents::Fire_OnError(LONG code, BSTR string) { Fire(kOnError, {Long(code), Text(string)}); }
bool CMGridEvents::Fire_OnExpanding(LONG index) { return Ask(kOnExpanding, {Long(index)}); }
void CMGridEvents::Fire_OnExpanded(LONG index) { Fire(kOnExpanded, {Long(index)}); }
bool CMGridEvents::Fire_OnCollapsing(LONG index) { return Ask(kOnCollapsing, {Long(index)}); }
void CMGridEvents::Fire_OnCollapsed(LONG index) { Fire(kOnCollapsed, {Long(index)}); }
bool CMGridEvents::Fire_OnDrag(BSTR colid, LONG index) { return Ask(kOnDrag, {Text(colid), Long(index)}); }
bool CMGridEvents::Fire_OnDragging(BSTR colid, LONG index) { return Ask(kOnDragging, {Text(colid), Long(index)}); }
void CMGridEvents::Fire_OnDrop(BSTR colid, LONG index, const VARIANT& data) {
  Fire(kOnDrop, {Text(colid), Long(index), Variant(data)});
}
void CMGridEvents::Fire_OnPaste(BSTR colid, LONG index) { Fire(kOnPaste, {Text(colid), Long(index)}); }
void CMGridEvents::Fire_OnCopy(bool cellSelected, bool blockSelected) {
  Fire(kOnCopy, {Variant(cellSelected), Variant(blockSelected)});
}
void CMGridEvents::Fire_OnHeadCheckClick(LONG col, BSTR colid, LONG bCheck) {
  Fire(kOnHeadCheckClick, {Long(col), Text(colid), Long(bCheck)});
}
void CMGridEvents::Fire_OnScrolling(LONG row, LONG col, LONG fromSetScrolling) {
  Fire(kOnScrolling, {Long(row), Long(col), Long(fromSetScrolling)});
}

}  // namespace folio::mgrid
