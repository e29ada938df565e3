// The multi-row grid's type library (QVMGRIDLib 1.0): the dual interface
// IMGrid that page scripts call, the DISPIDs of IMGrid and of the events
// _IMGridEvents, and the control's identity. Declarations only; QvMGrid
// implements IMGrid (mgrid/control/mgrid.h).
#pragma once

#include "com/object.h"
#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"
#include "core/variant.h"

inline constexpr GUID LIBID_QVMGRIDLib = folio::core::MakeGuid("E202B744-D0AB-4927-BCFF-CD555C2B999A");
inline constexpr CLSID CLSID_MGrid = folio::core::MakeGuid("8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08");
inline constexpr IID DIID__IMGridEvents = folio::core::MakeGuid("CE0E67F7-BB39-45F3-A920-5405D7EF8E1B");

namespace folio::mgrid {

namespace dispid {
inline constexpr DISPID kDataID = 1;
inline constexpr DISPID kDraw = 2;
inline constexpr DISPID kColumnInfo = 3;
inline constexpr DISPID kIndicatorInfo = 4;
inline constexpr DISPID kBackgroundInfo = 5;
inline constexpr DISPID kViewSummary = 6;
inline constexpr DISPID kSelectedColor = 7;
inline constexpr DISPID kSelectedColorRate = 8;
inline constexpr DISPID kExtProp = 9;
inline constexpr DISPID kDo = 10;
inline constexpr DISPID kIME = 11;
inline constexpr DISPID kImageDataID = 12;
inline constexpr DISPID kMenuInfo = 13;
inline constexpr DISPID kLayoutInfo = 14;
inline constexpr DISPID kVersion = 15;
inline constexpr DISPID kEnable = 16;
inline constexpr DISPID kGetText = 17;
inline constexpr DISPID kFocus = 18;
inline constexpr DISPID kTrackPopupMenu = 19;
inline constexpr DISPID kGetEditText = 20;
inline constexpr DISPID kRowPosition = 21;
inline constexpr DISPID kColumnPosition = 22;
inline constexpr DISPID kTemp = 23;
inline constexpr DISPID kActivateEdit = 24;
inline constexpr DISPID kFitArrange = 25;
inline constexpr DISPID kExpand = 26;
inline constexpr DISPID kExpandAll = 27;
inline constexpr DISPID kCollapse = 28;
inline constexpr DISPID kCollapseAll = 29;
inline constexpr DISPID kInsert = 30;
inline constexpr DISPID kDelete = 31;
inline constexpr DISPID kSort = 32;
inline constexpr DISPID kMove = 33;
inline constexpr DISPID kDragDrop = 34;
inline constexpr DISPID kGetRefColumnID = 35;
inline constexpr DISPID kResize = 36;
inline constexpr DISPID kExportTitle = 37;
inline constexpr DISPID kGridToExcel = 38;
inline constexpr DISPID kExportFooter = 39;
inline constexpr DISPID kGridToHtml = 40;
inline constexpr DISPID kGetColumnID = 41;
inline constexpr DISPID kCountColumn = 42;
inline constexpr DISPID kBlockSelect = 43;
inline constexpr DISPID kSelectedRows = 44;
inline constexpr DISPID kFixVScroll = 45;
inline constexpr DISPID kFixHScroll = 46;
inline constexpr DISPID kFocusRect = 47;
inline constexpr DISPID kUpdateImageSet = 48;
inline constexpr DISPID kViewHeader = 49;
inline constexpr DISPID kGetVURSaveFileName = 50;
inline constexpr DISPID kEnableDblClkAtNotEditable = 51;
inline constexpr DISPID kSetScrolling = 52;
inline constexpr DISPID kGetColumnID2 = 53;
}  // namespace dispid

namespace event {
inline constexpr DISPID kOnLButtonDown = 1;
inline constexpr DISPID kOnLButtonUp = 2;
inline constexpr DISPID kOnLButtonDblClk = 3;
inline constexpr DISPID kOnRButtonDown = 4;
inline constexpr DISPID kOnRButtonUp = 5;
inline constexpr DISPID kOnRButtonDblClk = 6;
inline constexpr DISPID kOnMenuSelected = 7;
inline constexpr DISPID kOnChar = 8;
inline constexpr DISPID kOnSelChange = 9;
inline constexpr DISPID kOnSelChanged = 10;
inline constexpr DISPID kOnSetFocus = 11;
inline constexpr DISPID kOnKillFocus = 12;
inline constexpr DISPID kOnPopup = 13;
inline constexpr DISPID kOnEnter = 14;
inline constexpr DISPID kOnExit = 15;
inline constexpr DISPID kOnCloseUp = 16;
inline constexpr DISPID kOnDropDown = 17;
inline constexpr DISPID kOnFirstUp = 18;
inline constexpr DISPID kOnLastDown = 19;
inline constexpr DISPID kOnKeyDown = 20;
inline constexpr DISPID kOnError = 21;
inline constexpr DISPID kOnExpanding = 22;
inline constexpr DISPID kOnExpanded = 23;
inline constexpr DISPID kOnCollapsing = 24;
inline constexpr DISPID kOnCollapsed = 25;
inline constexpr DISPID kOnDrag = 26;
inline constexpr DISPID kOnDragging = 27;
inline constexpr DISPID kOnDrop = 28;
inline constexpr DISPID kOnPaste = 29;
inline constexpr DISPID kOnCopy = 30;
inline constexpr DISPID kOnHeadCheckClick = 31;
inline constexpr DISPID kOnScrolling = 32;
}  // namespace event

}  // namespace folio::mgrid

struct IMGrid : IDispatch {
  FOLIO_IID("96D1AA30-F55B-498E-A5CA-F153EAB7A3A0");
  virtual HRESULT get_DataID(BSTR* pVal) = 0;
  virtual HRESULT put_DataID(BSTR newVal) = 0;
  virtual HRESULT put_Draw(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ColumnInfo(BSTR* pVal) = 0;
  virtual HRESULT put_ColumnInfo(BSTR newVal) = 0;
  virtual HRESULT get_IndicatorInfo(BSTR* pVal) = 0;
  virtual HRESULT put_IndicatorInfo(BSTR newVal) = 0;
  virtual HRESULT get_BackgroundInfo(BSTR* pVal) = 0;
  virtual HRESULT put_BackgroundInfo(BSTR newVal) = 0;
  virtual HRESULT put_ViewSummary(LONG newVal) = 0;
  virtual HRESULT get_SelectedColor(BSTR* pVal) = 0;
  virtual HRESULT put_SelectedColor(BSTR newVal) = 0;
  virtual HRESULT put_SelectedColorRate(LONG newVal) = 0;
  virtual HRESULT get_ExtProp(BSTR PropertyName, VARIANT* pVal) = 0;
  virtual HRESULT put_ExtProp(BSTR PropertyName, VARIANT newVal) = 0;
  virtual HRESULT Do(BSTR MethodName, VARIANT Parmeter) = 0;
  virtual HRESULT get_ImageDataID(BSTR* pVal) = 0;
  virtual HRESULT put_ImageDataID(BSTR newVal) = 0;
  virtual HRESULT get_MenuInfo(BSTR* pVal) = 0;
  virtual HRESULT put_MenuInfo(BSTR newVal) = 0;
  virtual HRESULT get_LayoutInfo(BSTR InfoType, BSTR Item, VARIANT* pVal) = 0;
  virtual HRESULT put_LayoutInfo(BSTR InfoType, BSTR Item, VARIANT newVal) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  virtual HRESULT put_Enable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_GetText(BSTR colid, LONG index, VARIANT type, BSTR* pVal) = 0;
  virtual HRESULT Focus() = 0;
  virtual HRESULT TrackPopupMenu(LONG x, LONG y) = 0;
  virtual HRESULT get_GetEditText(BSTR* pVal) = 0;
  virtual HRESULT get_RowPosition(LONG* pVal) = 0;
  virtual HRESULT put_RowPosition(LONG newVal) = 0;
  virtual HRESULT get_ColumnPosition(BSTR* pVal) = 0;
  virtual HRESULT put_ColumnPosition(BSTR newVal) = 0;
  virtual HRESULT get_Temp(VARIANT* pVal) = 0;
  virtual HRESULT put_Temp(VARIANT newVal) = 0;
  virtual HRESULT ActivateEdit() = 0;
  virtual HRESULT FitArrange() = 0;
  virtual HRESULT Expand(LONG row) = 0;
  virtual HRESULT ExpandAll() = 0;
  virtual HRESULT Collapse(LONG row) = 0;
  virtual HRESULT CollapseAll() = 0;
  virtual HRESULT Insert(LONG index, VARIANT option, VARIANT value) = 0;
  virtual HRESULT Delete(LONG index) = 0;
  virtual HRESULT Move(LONG SourceIndex, LONG TargetIndex, VARIANT option) = 0;
  virtual HRESULT put_DragDrop(LONG newVal) = 0;
  virtual HRESULT get_GetRefColumnID(BSTR colid, BSTR* pVal) = 0;
  virtual HRESULT ExportTitle(LONG option, VARIANT value) = 0;
  virtual HRESULT GridToExcel(BSTR SheetName, BSTR Path, LONG option) = 0;
  virtual HRESULT ExportFooter(LONG option, VARIANT value) = 0;
  virtual HRESULT GridToHtml(BSTR Path, LONG option) = 0;
  virtual HRESULT get_GetColumnID(LONG index, BSTR* pVal) = 0;
  virtual HRESULT get_CountColumn(LONG type, LONG* pVal) = 0;
  virtual HRESULT get_BlockSelect(BSTR SubProperty, VARIANT* pVal) = 0;
  virtual HRESULT put_BlockSelect(BSTR SubProperty, VARIANT newVal) = 0;
  virtual HRESULT get_SelectedRows(BSTR* pVal) = 0;
  virtual HRESULT put_FixVScroll(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_FixHScroll(VARIANT_BOOL newVal) = 0;
  virtual HRESULT UpdateImageSet(BSTR refColID, LONG nStartRow, LONG nEndRow) = 0;
  virtual HRESULT put_ViewHeader(VARIANT_BOOL newVal) = 0;
  virtual HRESULT GetVURSaveFileName(BSTR* pVal) = 0;
  virtual HRESULT SetScrolling(LONG row, LONG col) = 0;
  virtual HRESULT get_GetColumnID2(LONG index, BSTR* pVal) = 0;

 protected:
  ~IMGrid() = default;
};
FOLIO_INTERFACE_BASE(IMGrid, IDispatch);
