// What QvTree says about itself: the ITree member table, the script events,
// the property map, the frame's settings and the registration.
#include "com/misc_status.h"
#include "tree/tree_messages.h"
#include "wtree.h"

namespace folio::tree {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::Method;
using com::Param;
using com::Prop;
using com::PropGet;
using I = ITree;

const com::DispatchTable& TreeTable() {
  const CLSID& page = CLSID_QvTreeCtlPropPg;
  static const com::DispatchTable table(
      I::iid, u"ITree",
      {
          Prop(u"DataID", kDataID, &I::get_DataID, &I::put_DataID).Saved(page).WrittenAt(1),
          FieldProp<I>(u"HasButtons", kHasButtons, FieldOf<&CPaxelWTree::m_bHasButtons>, &I::put_HasButtons)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(2),
          FieldProp<I>(u"HasLines", kHasLines, FieldOf<&CPaxelWTree::m_bHasLines>, &I::put_HasLines)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(3),
          FieldProp<I>(u"LinesAtRoot", kLinesAtRoot, FieldOf<&CPaxelWTree::m_bLinesAtRoot>, &I::put_LinesAtRoot)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(4),
          FieldProp<I>(u"SingleExpand", kSingleExpand, FieldOf<&CPaxelWTree::m_bSingleExpand>, &I::put_SingleExpand)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(5),
          FieldProp<I>(u"IndentSize", kIndentSize, FieldOf<&CPaxelWTree::m_nIndentSize>, &I::put_IndentSize)
              .Saved(page)
              .WrittenAt(6),
          Prop(u"TextColumn", kTextColumn, &I::get_TextColumn, &I::put_TextColumn).Saved(page).WrittenAt(7),
          Prop(u"TypeColumn", kTypeColumn, &I::get_TypeColumn, &I::put_TypeColumn).Saved(page).WrittenAt(8),
          Prop(u"LevelColumn", kLevelColumn, &I::get_LevelColumn, &I::put_LevelColumn).Saved(page).WrittenAt(9),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          FieldProp<I>(u"BackColor", kBackColor, FieldOf<&CPaxelWTree::m_bstrBackColor>, &I::put_BackColor),
          FieldProp<I>(u"ForeColor", kForeColor, FieldOf<&CPaxelWTree::m_bstrForeColor>, &I::put_ForeColor),
          FieldProp<I>(u"FontName", kFontName, FieldOf<&CPaxelWTree::m_bstrFontName>, &I::put_FontName)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"FontSize", kFontSize, FieldOf<&CPaxelWTree::m_fFontSize>).Saved(page).NotWritten(),
          FieldProp<I>(u"UseImage", kUseImage, FieldOf<&CPaxelWTree::m_bUseImage>, &I::put_UseImage)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(10),
          FieldProp<I>(u"Enable", kEnable, FieldOf<&CPaxelWTree::m_bEnable>, &I::put_Enable)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(11),
          FieldProp<I>(u"ImgDataID", kImgDataID, FieldOf<&CPaxelWTree::m_bstrImgDataID>, &I::put_ImgDataID)
              .Saved(page)
              .WrittenAt(12),
          FieldProp<I>(u"ImgDColumn", kImgDColumn, FieldOf<&CPaxelWTree::m_bstrImgDColumn>, &I::put_ImgDColumn)
              .Saved(page)
              .WrittenAt(13),
          PropGet(u"ItemLevel", kItemLevel, &I::get_ItemLevel).Type(VT_I2),
          FieldProp<I>(u"ImgOColumn", kImgOColumn, FieldOf<&CPaxelWTree::m_bstrImgOColumn>, &I::put_ImgOColumn)
              .Saved(page)
              .WrittenAt(14),
          FieldProp<I>(u"ImgCColumn", kImgCColumn, FieldOf<&CPaxelWTree::m_bstrImgCColumn>, &I::put_ImgCColumn)
              .Saved(page)
              .WrittenAt(15),
          FieldProp<I>(u"BorderStyle", kBorderStyle, FieldOf<&CPaxelWTree::m_nBorderStyle>, &I::put_BorderStyle)
              .Saved(page)
              .WrittenAt(16),
          FieldProp<I>(u"MenuData", kMenuData, FieldOf<&CPaxelWTree::m_bstrMenuData>, &I::put_MenuData)
              .Saved(page)
              .WrittenAt(17),
          FieldProp<I>(u"FullRowSelect", kFullRowSelect, FieldOf<&CPaxelWTree::m_bFullRowSelect>, &I::put_FullRowSelect)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(18),
          Prop(u"ItemText", kItemText, &I::get_ItemText, &I::put_ItemText).Saved(page).NotWritten(),
          Prop(u"ItemType", kItemType, &I::get_ItemType, &I::put_ItemType).Type(VT_I2).Saved(page).NotWritten(),
          PropGet(u"Version", kVersion, &I::get_Version),
          Prop(u"index", kIndex, &I::get_index, &I::put_index).SavedAs(u"Index", page).WrittenAt(19),
          Prop(u"ItemToolTip", kItemToolTip, &I::get_ItemToolTip, &I::put_ItemToolTip).Saved(page).WrittenAt(26),
          Prop(u"ItemEnable", kItemEnable, &I::get_ItemEnable, &I::put_ItemEnable).Saved(page).WrittenAt(27),
          Prop(u"ItemForeColor", kItemForeColor, &I::get_ItemForeColor, &I::put_ItemForeColor)
              .Saved(page)
              .WrittenAt(20),
          Prop(u"ItemBackColor", kItemBackColor, &I::get_ItemBackColor, &I::put_ItemBackColor)
              .Saved(page)
              .WrittenAt(21),
          Prop(u"ItemFontBold", kItemFontBold, &I::get_ItemFontBold, &I::put_ItemFontBold).Saved(page).WrittenAt(23),
          Prop(u"ItemFontItalic", kItemFontItalic, &I::get_ItemFontItalic, &I::put_ItemFontItalic)
              .Saved(page)
              .WrittenAt(24),
          Prop(u"ItemCursor", kItemCursor, &I::get_ItemCursor, &I::put_ItemCursor).Saved(page).WrittenAt(25),
          Prop(u"ItemFontFace", kItemFontFace, &I::get_ItemFontFace, &I::put_ItemFontFace).Saved(page).WrittenAt(22),
          FieldProp<I>(u"ExpandLevel", kExpandLevel, FieldOf<&CPaxelWTree::m_nExpandLevel>, &I::put_ExpandLevel)
              .Type(VT_I2)
              .Saved(page)
              .WrittenAt(28),
          FieldProp<I>(u"BackImage", kBackImage, FieldOf<&CPaxelWTree::m_bstrBackImage>, &I::put_BackImage)
              .Saved(page)
              .WrittenAt(29),
          FieldProp<I>(u"ExpandOneClick", kExpandOneClick, FieldOf<&CPaxelWTree::m_bExpandOneClick>,
                       &I::put_ExpandOneClick)
              .Type(VT_BOOL)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"ItemHeight", kItemHeight, FieldOf<&CPaxelWTree::m_nItemHeight>, &I::put_ItemHeight)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"EnsureVisible", kEnsureVisible, FieldOf<&CPaxelWTree::m_bEnsureVisible>)
              .Type(VT_BOOL)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"EnableCheckBoxes", kEnableCheckBoxes, FieldOf<&CPaxelWTree::m_nEnableCheckBoxes>,
                       &I::put_EnableCheckBoxes)
              .Type(VT_I2)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"EnableCheckBoxRef", kEnableCheckBoxRef, FieldOf<&CPaxelWTree::m_bstrEnableCheckBoxRef>,
                       &I::put_EnableCheckBoxRef)
              .Saved(page)
              .WrittenAt(30),
          FieldProp<I>(u"ReDraw", kReDraw, FieldOf<&CPaxelWTree::m_bReDraw>, &I::put_ReDraw)
              .Type(VT_BOOL)
              .Saved(page)
              .NotWritten(),
          Prop(u"SelectBackColor", kSelectBackColor, &I::get_SelectBackColor, &I::put_SelectBackColor)
              .Saved(page)
              .WrittenAt(31),
          Prop(u"SelectForeColor", kSelectForeColor, &I::get_SelectForeColor, &I::put_SelectForeColor)
              .Saved(page)
              .WrittenAt(32),
          FieldProp<I>(u"SelectColorMode", kSelectColorMode, FieldOf<&CPaxelWTree::m_bSelectColorMode>,
                       &I::put_SelectColorMode)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(35),
          Prop(u"NFSelectBackColor", kNFSelectBackColor, &I::get_NFSelectBackColor, &I::put_NFSelectBackColor)
              .Saved(page)
              .WrittenAt(34),
          Prop(u"NFSelectForeColor", kNFSelectForeColor, &I::get_NFSelectForeColor, &I::put_NFSelectForeColor)
              .Saved(page)
              .WrittenAt(33),
          Method(u"AddItem", kAddItem, &I::AddItem, {u"text", u"type", u"level"}),
          Method(u"DeleteItem", kDeleteItem, &I::DeleteItem),
          Method(u"ClearAll", kClearAll, &I::ClearAll),
          Method(u"Focus", kFocus, &I::Focus),
          Method(u"TrackPopupMenu", kTrackPopupMenu, &I::TrackPopupMenu, {u"x", u"y"}),
          Method(u"Expand", kExpand, &I::Expand, {u"nRow"}),
          Method(u"Reset", kReset, &I::Reset),
          Method(u"GetCheckedBox", kGetCheckedBox, &I::GetCheckedBox, {u"idx"}).Type(VT_BOOL),
          Method(u"SetCheckedBox", kSetCheckedBox, &I::SetCheckedBox, {u"idx", Param(u"newVal", VT_BOOL)}),
          Method(u"SetEnableCheckBox", kSetEnableCheckBox, &I::SetEnableCheckBox, {u"idx", Param(u"newVal", VT_BOOL)}),
          Method(u"GetEnableCheckBox", kGetEnableCheckBox, &I::GetEnableCheckBox, {u"idx"}).Type(VT_BOOL),
      });
  return table;
}

const com::DispatchTable& TreeEventsTable() {
  using namespace event;
  using com::Event;
  static const com::DispatchTable table(
      DIID__ITreeEvents, u"_ITreeEvents",
      {
          Event(u"OnDblClick", kOnDblClick),
          Event(u"OnSelChanged", kOnSelChanged),
          Event(u"OnError", kOnError),
          Event(u"OnClick", kOnClick),
          Event(u"OnKillFocus", kOnKillFocus),
          Event(u"OnRClick", kOnRClick),
          Event(u"OnContextMenu", kOnContextMenu, {Param(u"x", VT_I4), Param(u"y", VT_I4), Param(u"row", VT_I4)}),
          Event(u"OnCommand", kOnCommand, {Param(u"code", VT_I4), Param(u"text", VT_BSTR)}),
          Event(u"OnItemClick", kOnItemClick, {Param(u"lIndex", VT_I4)}),
          Event(u"OnExpanding", kOnExpanding, {Param(u"action", VT_INT), Param(u"pos", VT_INT), Param(u"index", VT_I4)})
              .Type(VT_BOOL),
          Event(u"OnCheckBoxClick", kOnCheckBoxClick,
                {Param(u"check", VT_BOOL), Param(u"index", VT_I4), Param(u"level", VT_I2)}),
      });
  return table;
}

const common::FrameIdentity& TreeIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_QvTree,
      .coclass = u"QvTree",
      .progId = u"Tree.QvTree.1",
      .pageClsid = CLSID_QvTreeCtlPropPg,
      .pageCoclass = u"QvTreeCtlPropPg",
      .pageProgId = u"Tree.QvTreeCtlPropPg.1",
      .libid = LIBID_QVTREELib,
      .safetyCategories = true,
  };
  return identity;
}

const com::ControlClass& TreeClass() {
  static const com::ControlClass cls{
      .coclass = {CLSID_QvTree,
                  u"QvTree",
                  {{&TreeTable, IMPLTYPEFLAG_FDEFAULT},
                   {&TreeEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = com::SavedProperties(TreeTable(), com::ExtentEntries()),
      .miscStatus = com::kMiscStatusControl,
      .defaultExtent = {com::HimetricToPixels(2700), com::HimetricToPixels(3000)},
  };
  return cls;
}

const common::FrameSettings& TreeFrame() {
  static const common::FrameSettings settings{
      .errorTag = "TREE",
      .catalog = &TreeMessageCatalog(),
      .onErrorEvent = event::kOnError,
  };
  return settings;
}

}  // namespace folio::tree
