// What QvMGrid says about itself: the IMGrid member table, the script
// events, the property map (the PARAMs, DataID first), the frame's settings
// and the registration.
#include "com/misc_status.h"
#include "mgrid.h"

namespace folio::mgrid {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::Method;
using com::Optional;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IMGrid;

const com::DispatchTable& MGridTable() {
  static const com::DispatchTable table(
      I::iid, u"IMGrid",
      {
          Prop(u"DataID", kDataID, &I::get_DataID, &I::put_DataID).Saved(),
          FieldProp<I>(u"Draw", kDraw, FieldOf<&CMGrid::m_draw>, &I::put_Draw).Type(VT_BOOL).Saved(),
          Prop(u"ColumnInfo", kColumnInfo, &I::get_ColumnInfo, &I::put_ColumnInfo).Saved(),
          Prop(u"IndicatorInfo", kIndicatorInfo, &I::get_IndicatorInfo, &I::put_IndicatorInfo).Saved(),
          Prop(u"BackgroundInfo", kBackgroundInfo, &I::get_BackgroundInfo, &I::put_BackgroundInfo).Saved(),
          FieldProp<I>(u"ViewSummary", kViewSummary, FieldOf<&CMGrid::m_viewSummary>, &I::put_ViewSummary).Saved(),
          Prop(u"SelectedColor", kSelectedColor, &I::get_SelectedColor, &I::put_SelectedColor).Saved(),
          FieldProp<I>(u"SelectedColorRate", kSelectedColorRate, FieldOf<&CMGrid::m_selectedColorRate>,
                       &I::put_SelectedColorRate)
              .Saved(),
          Prop(u"ExtProp", kExtProp, &I::get_ExtProp, &I::put_ExtProp, {u"PropertyName"}),
          Method(u"Do", kDo, &I::Do, {u"MethodName", Param(u"Parmeter", VT_VARIANT)}),
          FieldProp<I>(u"IME", kIME, FieldOf<&CMGrid::m_ime>).Saved(),
          Prop(u"ImageDataID", kImageDataID, &I::get_ImageDataID, &I::put_ImageDataID).Saved(),
          Prop(u"MenuInfo", kMenuInfo, &I::get_MenuInfo, &I::put_MenuInfo).Saved(),
          Prop(u"LayoutInfo", kLayoutInfo, &I::get_LayoutInfo, &I::put_LayoutInfo, {u"InfoType", u"Item"}),
          PropGet(u"Version", kVersion, &I::get_Version),
          FieldProp<I>(u"Enable", kEnable, FieldOf<&CMGrid::m_enable>, &I::put_Enable).Type(VT_BOOL).Saved(),
          PropGet(u"GetText", kGetText, &I::get_GetText, {u"colid", u"index", Optional(u"type")}),
          Method(u"Focus", kFocus, &I::Focus),
          Method(u"TrackPopupMenu", kTrackPopupMenu, &I::TrackPopupMenu, {u"x", u"y"}),
          PropGet(u"GetEditText", kGetEditText, &I::get_GetEditText),
          Prop(u"RowPosition", kRowPosition, &I::get_RowPosition, &I::put_RowPosition),
          Prop(u"ColumnPosition", kColumnPosition, &I::get_ColumnPosition, &I::put_ColumnPosition),
          Prop(u"Temp", kTemp, &I::get_Temp, &I::put_Temp),
          Method(u"ActivateEdit", kActivateEdit, &I::ActivateEdit),
          Method(u"FitArrange", kFitArrange, &I::FitArrange),
          Method(u"Expand", kExpand, &I::Expand, {u"row"}),
          Method(u"ExpandAll", kExpandAll, &I::ExpandAll),
          Method(u"Collapse", kCollapse, &I::Collapse, {u"row"}),
          Method(u"CollapseAll", kCollapseAll, &I::CollapseAll),
          Method(u"Insert", kInsert, &I::Insert, {u"index", Optional(u"option"), Optional(u"value")}),
          Method(u"Delete", kDelete, &I::Delete, {u"index"}),
          FieldProp<I>(u"Sort", kSort, FieldOf<&CMGrid::m_sort>).Type(VT_BOOL).Saved(),
          Method(u"Move", kMove, &I::Move, {u"SourceIndex", u"TargetIndex", Optional(u"option")}),
          FieldProp<I>(u"DragDrop", kDragDrop, FieldOf<&CMGrid::m_dragDrop>, &I::put_DragDrop).Saved(),
          PropGet(u"GetRefColumnID", kGetRefColumnID, &I::get_GetRefColumnID, {u"colid"}),
          FieldProp<I>(u"Resize", kResize, FieldOf<&CMGrid::m_resize>).Saved(),
          Method(u"ExportTitle", kExportTitle, &I::ExportTitle, {u"option", Optional(u"value")}),
          Method(u"GridToExcel", kGridToExcel, &I::GridToExcel, {u"SheetName", u"Path", u"option"}),
          Method(u"ExportFooter", kExportFooter, &I::ExportFooter, {u"option", Optional(u"value")}),
          Method(u"GridToHtml", kGridToHtml, &I::GridToHtml, {u"Path", u"option"}),
          PropGet(u"GetColumnID", kGetColumnID, &I::get_GetColumnID, {u"index"}),
          PropGet(u"CountColumn", kCountColumn, &I::get_CountColumn, {u"type"}),
          Prop(u"BlockSelect", kBlockSelect, &I::get_BlockSelect, &I::put_BlockSelect, {u"SubProperty"}),
          PropGet(u"SelectedRows", kSelectedRows, &I::get_SelectedRows),
          FieldProp<I>(u"FixVScroll", kFixVScroll, FieldOf<&CMGrid::m_fixVScroll>, &I::put_FixVScroll)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"FixHScroll", kFixHScroll, FieldOf<&CMGrid::m_fixHScroll>, &I::put_FixHScroll)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"FocusRect", kFocusRect, FieldOf<&CMGrid::m_focusRect>).Type(VT_BOOL).Saved(),
          Method(u"UpdateImageSet", kUpdateImageSet, &I::UpdateImageSet, {u"refColID", u"nStartRow", u"nEndRow"}),
          FieldProp<I>(u"ViewHeader", kViewHeader, FieldOf<&CMGrid::m_viewHeader>, &I::put_ViewHeader)
              .Type(VT_BOOL)
              .Saved(),
          Method(u"GetVURSaveFileName", kGetVURSaveFileName, &I::GetVURSaveFileName),
          FieldProp<I>(u"EnableDblClkAtNotEditable", kEnableDblClkAtNotEditable, FieldOf<&CMGrid::m_enableDblClk>)
              .Type(VT_BOOL)
              .Saved(),
          Method(u"SetScrolling", kSetScrolling, &I::SetScrolling, {u"row", u"col"}),
          PropGet(u"GetColumnID2", kGetColumnID2, &I::get_GetColumnID2, {u"index"}),
      });
  return table;
}

const com::DispatchTable& MGridEventsTable() {
  using namespace event;
  using com::Event;
  const auto mouse = [](const char16_t* name, DISPID id) {
    return Event(name, id,
                 {Param(u"type", VT_I4), Param(u"row", VT_I4), Param(u"colid", VT_BSTR), Param(u"x", VT_I4),
                  Param(u"y", VT_I4)});
  };
  const Param colid(u"colid", VT_BSTR), index(u"index", VT_I4);
  static const com::DispatchTable table(
      DIID__IMGridEvents, u"_IMGridEvents",
      {
          mouse(u"OnLButtonDown", kOnLButtonDown),
          mouse(u"OnLButtonUp", kOnLButtonUp),
          mouse(u"OnLButtonDblClk", kOnLButtonDblClk),
          mouse(u"OnRButtonDown", kOnRButtonDown),
          mouse(u"OnRButtonUp", kOnRButtonUp),
          mouse(u"OnRButtonDblClk", kOnRButtonDblClk),
          Event(u"OnMenuSelected", kOnMenuSelected, {Param(u"code", VT_I4), Param(u"itemtext", VT_BSTR)}),
          Event(u"OnChar", kOnChar),
          Event(u"OnSelChange", kOnSelChange, {colid, index}).Type(VT_BOOL),
          Event(u"OnSelChanged", kOnSelChanged, {colid, index}),
          Event(u"OnSetFocus", kOnSetFocus),
          Event(u"OnKillFocus", kOnKillFocus),
          Event(u"OnPopup", kOnPopup, {colid, index, Param(u"flag", VT_I4)}),
          Event(u"OnEnter", kOnEnter, {colid, index}),
          Event(u"OnExit", kOnExit, {colid, index, Param(u"olddata", VT_BSTR)}).Type(VT_I4),
          Event(u"OnCloseUp", kOnCloseUp, {colid, index}),
          Event(u"OnDropDown", kOnDropDown, {colid, index}),
          Event(u"OnFirstUp", kOnFirstUp),
          Event(u"OnLastDown", kOnLastDown),
          Event(u"OnKeyDown", kOnKeyDown, {Param(u"kcode", VT_I4), Param(u"state", VT_I4)}),
          Event(u"OnError", kOnError, {Param(u"code", VT_I4), Param(u"string", VT_BSTR)}),
          Event(u"OnExpanding", kOnExpanding, {index}).Type(VT_BOOL),
          Event(u"OnExpanded", kOnExpanded, {index}),
          Event(u"OnCollapsing", kOnCollapsing, {index}).Type(VT_BOOL),
          Event(u"OnCollapsed", kOnCollapsed, {index}),
          Event(u"OnDrag", kOnDrag, {colid, index}).Type(VT_BOOL),
          Event(u"OnDragging", kOnDragging, {colid, index}).Type(VT_BOOL),
          Event(u"OnDrop", kOnDrop, {colid, index, Param(u"data", VT_VARIANT)}),
          Event(u"OnPaste", kOnPaste, {colid, index}),
          Event(u"OnCopy", kOnCopy, {Param(u"CellSelected", VT_BOOL), Param(u"BlockSelected", VT_BOOL)}),
          Event(u"OnHeadCheckClick", kOnHeadCheckClick,
                {Param(u"col", VT_I4), Param(u"colid", VT_BSTR), Param(u"bCheck", VT_I4)}),
          Event(u"OnScrolling", kOnScrolling,
                {Param(u"row", VT_I4), Param(u"col", VT_I4), Param(u"fromSetScrolling", VT_I4)}),
      });
  return table;
}

const common::FrameIdentity& MGridIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_MGrid,
      .coclass = u"MGrid",
      .progId = u"QvMGrid.MGrid.1",
      .libid = LIBID_QVMGRIDLib,
      .safetyCategories = true,
  };
  return identity;
}

const com::ControlClass& MGridClass() {
  static const com::ControlClass cls{
      .coclass = {CLSID_MGrid,
                  u"MGrid",
                  {{&MGridTable, IMPLTYPEFLAG_FDEFAULT},
                   {&MGridEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = com::SavedProperties(MGridTable(), com::ExtentEntries()),
      .miscStatus = com::kMiscStatusControl,
      .defaultExtent = {com::HimetricToPixels(10000), com::HimetricToPixels(5000)},
  };
  return cls;
}

const common::FrameSettings& MGridFrame() {
  // The grid reports its errors itself (OnError with its own table).
  static const common::FrameSettings settings{};
  return settings;
}

}  // namespace folio::mgrid
