// CMGridEvents: the grid's events as the page's scripts receive them. Every
// event calls each connected sink in connection order with the arguments
// packed once; only the last sink's answer counts. An asking event answers
// true unless that answer is a VT_BOOL (then its value); OnExit answers the
// VT_I4 it got and 2 otherwise, so with no sink the asking events answer
// true and OnExit 2.
#pragma once

#include <functional>

#include "com/connection_point.h"
#include "core/types.h"

namespace folio::mgrid {

class CMGridEvents {
 public:
  explicit CMGridEvents(std::function<com::ConnectionPoint*()> point) : m_point(std::move(point)) {}

  // Mouse events: kind and row of the hit test, the grid column's id.
  void Fire_OnLButtonDown(LONG type, LONG row, BSTR colid, LONG x, LONG y);
  void Fire_OnLButtonUp(LONG type, LONG row, BSTR colid, LONG x, LONG y);
  void Fire_OnLButtonDblClk(LONG type, LONG row, BSTR colid, LONG x, LONG y);
  void Fire_OnRButtonDown(LONG type, LONG row, BSTR colid, LONG x, LONG y);
  void Fire_OnRButtonUp(LONG type, LONG row, BSTR colid, LONG x, LONG y);
  void Fire_OnRButtonDblClk(LONG type, LONG row, BSTR colid, LONG x, LONG y);
  void Fire_OnMenuSelected(LONG code, BSTR itemtext);
  void Fire_OnChar();
  bool Fire_OnSelChange(BSTR colid, LONG index);
  void Fire_OnSelChanged(BSTR colid, LONG index);
  void Fire_OnSetFocus();
  void Fire_OnKillFocus();
  void Fire_OnPopup(BSTR colid, LONG index, LONG flag);
  void Fire_OnEnter(BSTR colid, LONG index);
  LONG Fire_OnExit(BSTR colid, LONG index, BSTR olddata);
  void Fire_OnCloseUp(BSTR colid, LONG index);
  void Fire_OnDropDown(BSTR colid, LONG index);
  void Fire_OnFirstUp();
  void Fire_OnLastDown();
  void Fire_OnKeyDown(LONG kcode, LONG state);
  void Fire_OnError(LONG code, BSTR string);
  bool Fire_OnExpanding(LONG index);
  void Fire_OnExpanded(LONG index);
  bool Fire_OnCollapsing(LONG index);
  void Fire_OnCollapsed(LONG index);
  bool Fire_OnDrag(BSTR colid, LONG index);
  bool Fire_OnDragging(BSTR colid, LONG index);
  void Fire_OnDrop(BSTR colid, LONG index, const VARIANT& data);
  void Fire_OnPaste(BSTR colid, LONG index);
  void Fire_OnCopy(bool cellSelected, bool blockSelected);
  void Fire_OnHeadCheckClick(LONG col, BSTR colid, LONG bCheck);
  void Fire_OnScrolling(LONG row, LONG col, LONG fromSetScrolling);

 private:
  void Fire(DISPID id, std::initializer_list<core::Variant> args, VARIANT* answer = nullptr);
  bool Ask(DISPID id, std::initializer_list<core::Variant> args);

  std::function<com::ConnectionPoint*()> m_point;
};

}  // namespace folio::mgrid
