// What QvCombo says about itself: the ICombo member table, the script
// events, the property map, the frame's settings and the registration.
#include "combo/combo_messages.h"
#include "wcombo.h"

namespace folio::combo {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::FlagNonZero;
using com::MarkUnless;
using com::Method;
using com::OnPut;
using com::Param;
using com::Prop;
using com::PropGet;
using I = ICombo;

const com::DispatchTable& ComboTable() {
  const CLSID& page = CLSID_QvComboPropPage;
  static const com::DispatchTable table(
      I::iid, u"ICombo",
      {
          FieldProp<I>(u"BindColumn", kBindColumn, FieldOf<&CDravoWCombo::m_bindColumn>, &I::put_BindColumn)
              .Saved(page)
              .WrittenAt(17),
          Prop(u"BindColVal", kBindColVal, &I::get_BindColVal, &I::put_BindColVal),
          FieldProp<I>(u"ComboDataID", kComboDataID, FieldOf<&CDravoWCombo::m_comboDataID>, &I::put_ComboDataID)
              .Saved(page)
              .WrittenAt(11),
          FieldProp<I>(u"ComboStyle", kComboStyle, FieldOf<&CDravoWCombo::m_comboStyle>, OnPut::Mark)
              .Saved(page)
              .WrittenAt(2),
          FieldProp<I>(u"CBData", kCBData, FieldOf<&CDravoWCombo::m_cbData>, &I::put_CBData).Saved(page).WrittenAt(13),
          FieldProp<I>(u"DisableBackColor", kDisableBackColor, FieldOf<&CDravoWCombo::m_disableBackColorText>,
                       &I::put_DisableBackColor)
              .Saved(page)
              .WrittenAt(6),
          FieldProp<I>(u"Enable", kEnable, FieldOf<&CDravoWCombo::m_enable>, &I::put_Enable)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(1),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          FieldProp<I>(u"FontName", kFontName, FieldOf<&CDravoWCombo::m_fontName>, &I::put_FontName)
              .Saved()
              .WrittenAt(18),
          FieldProp<I>(u"FontSize", kFontSize, FieldOf<&CDravoWCombo::m_fontSize>, &I::put_FontSize)
              .Saved()
              .WrittenAt(19),
          Prop(u"Index", kIndex, &I::get_Index, &I::put_Index).Saved().WrittenAt(3),
          PropGet(u"IndexOfColumn", kIndexOfColumn, &I::get_IndexOfColumn, {Param(u"ColName"), Param(u"ColValue")}),
          FieldProp<I>(u"InheritColor", kInheritColor, FieldOf<&CDravoWCombo::m_inheritColor>, &I::put_InheritColor)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(4),
          FieldProp<I>(u"SyncComboData", kSyncComboData, FieldOf<&CDravoWCombo::m_syncComboData>, OnPut::Mark)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(12),
          FieldProp<I>(u"SearchColumn", kSearchColumn, FieldOf<&CDravoWCombo::m_searchColumn>, &I::put_SearchColumn)
              .Saved(page)
              .WrittenAt(15),
          FieldProp<I>(u"SortColumn", kSortColumn, FieldOf<&CDravoWCombo::m_sortColumn>, &I::put_SortColumn)
              .Saved(page)
              .WrittenAt(16),
          FieldProp<I>(u"CBDataColumns", kCBDataColumns, FieldOf<&CDravoWCombo::m_cbDataColumns>, OnPut::Mark)
              .Saved(page)
              .WrittenAt(14),
          FieldProp<I>(u"Sort", kSort, FieldOf<&CDravoWCombo::m_sort>, OnPut::Mark)
              .Type(VT_BOOL)
              .Saved(page)
              .WrittenAt(5),
          PropGet(u"ValueOfIndex", kValueOfIndex, &I::get_ValueOfIndex, {Param(u"ColName"), Param(u"Index")}),
          PropGet(u"ValueByColumn", kValueByColumn, &I::get_ValueByColumn,
                  {Param(u"SrcColName"), Param(u"SrcColVal"), Param(u"TarColName")}),
          FieldProp<I>(u"EditExprFormat", kEditExprFormat, FieldOf<&CDravoWCombo::m_editExprFormat>,
                       &I::put_EditExprFormat)
              .Saved(page)
              .WrittenAt(9),
          FieldProp<I>(u"ListExprFormat", kListExprFormat, FieldOf<&CDravoWCombo::m_listExprFormat>,
                       &I::put_ListExprFormat)
              .Saved(page)
              .WrittenAt(10),
          FieldProp<I>(u"UpperCase", kUpperCase, FieldOf<&CDravoWCombo::m_upperCase>, OnPut::Mark)
              .Saved(page)
              .WrittenAt(7),
          FieldProp<I>(u"MaxLength", kMaxLength, FieldOf<&CDravoWCombo::m_maxLength>, &I::put_MaxLength)
              .Saved(page)
              .WrittenAt(8),
          FieldProp<I>(u"WantSelChgEvent", kWantSelChgEvent, FieldOf<&CDravoWCombo::m_wantSelChgEvent>, OnPut::Mark)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"ListCount", kListCount, FieldOf<&CDravoWCombo::m_listCount>, OnPut::Mark)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"HasListGridVertLine", kHasListGridVertLine, FieldOf<&CDravoWCombo::m_hasListGridVertLine>,
                       OnPut::Mark)
              .Saved(page)
              .NotWritten(),
          FieldProp<I>(u"HasListGridHorizLine", kHasListGridHorizLine, FieldOf<&CDravoWCombo::m_hasListGridHorizLine>,
                       OnPut::Mark)
              .Saved(page)
              .NotWritten(),
          Method(u"ShowSearchCol", kShowSearchCol, &I::ShowSearchCol),
          FieldProp<I>(u"DefaultString", kDefaultString, FieldOf<&CDravoWCombo::m_defaultString>, &I::put_DefaultString)
              .Saved()
              .NotWritten(),
          Prop(u"Cursor", kCursor, &I::get_Cursor, &I::put_Cursor).Saved().NotWritten(),
          FieldProp<I>(u"Enable2", kEnable2, FieldOf<&CDravoWCombo::m_enable>, &I::put_Enable2)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          FieldProp<I>(u"XPStyle", kXPStyle, FieldOf<&CDravoWCombo::m_xpStyle>, &I::put_XPStyle)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          FieldProp<I>(u"Language", kLanguage, FieldOf<&CDravoWCombo::m_language>, MarkUnless(-1))
              .Saved()
              .WrittenAt(20),
          Method(u"AddData", kAddData, &I::AddData, {Param(u"item")}),
          Method(u"InsertData", kInsertData, &I::InsertData, {Param(u"Index"), Param(u"item")}),
          Method(u"DeleteData", kDeleteData, &I::DeleteData, {Param(u"Index")}),
          Method(u"ClearData", kClearData, &I::ClearData),
          Method(u"ResetData", kResetData, &I::ResetData),
          Method(u"Focus", kFocus, &I::Focus),
          Method(u"SetFont", kSetFont, &I::SetFont, {Param(u"Name"), Param(u"Size")}),
          // The count is also the call's result, so that a script can read it.
          Method(u"GetItemCount", kGetItemCount, &I::GetItemCount, {Param(u"Type")}),
          FieldProp<I>(u"SearchSelection", kSearchSelection, FieldOf<&CDravoWCombo::m_searchSelection>, FlagNonZero)
              .Saved()
              .NotWritten(),
          Method(u"ShowList", kShowList, &I::ShowList),
          FieldProp<I>(u"ShowHeader", kShowHeader, FieldOf<&CDravoWCombo::m_showHeader>, OnPut::Mark)
              .Saved()
              .WrittenAt(21),
          FieldProp<I>(u"HeaderBackColor", kHeaderBackColor, FieldOf<&CDravoWCombo::m_headerBackColorText>,
                       &I::put_HeaderBackColor)
              .Saved()
              .WrittenAt(22),
          FieldProp<I>(u"HeaderTextColor", kHeaderTextColor, FieldOf<&CDravoWCombo::m_headerTextColorText>,
                       &I::put_HeaderTextColor)
              .Saved()
              .WrittenAt(23),
          FieldProp<I>(u"HeaderAlign", kHeaderAlign, FieldOf<&CDravoWCombo::m_headerAlign>, OnPut::Mark)
              .Type(VT_I2)
              .Saved()
              .WrittenAt(24),
          FieldProp<I>(u"HeaderFontName", kHeaderFontName, FieldOf<&CDravoWCombo::m_headerFontName>,
                       &I::put_HeaderFontName)
              .Saved()
              .WrittenAt(25),
          FieldProp<I>(u"HeaderFontSize", kHeaderFontSize, FieldOf<&CDravoWCombo::m_headerFontSize>, OnPut::Mark)
              .Saved()
              .WrittenAt(26),
          FieldProp<I>(u"HeaderHeight", kHeaderHeight, FieldOf<&CDravoWCombo::m_headerHeight>, OnPut::Mark)
              .Type(VT_I2)
              .Saved()
              .WrittenAt(27),
          FieldProp<I>(u"HasHeaderHLine", kHasHeaderHLine, FieldOf<&CDravoWCombo::m_hasHeaderHLine>, OnPut::Mark)
              .Saved()
              .WrittenAt(28),
          FieldProp<I>(u"HeaderBorderStyle", kHeaderBorderStyle, FieldOf<&CDravoWCombo::m_headerBorderStyle>,
                       OnPut::Mark)
              .Type(VT_I2)
              .Saved()
              .WrittenAt(29),
          FieldProp<I>(u"HeaderColumnName", kHeaderColumnName, FieldOf<&CDravoWCombo::m_headerColumnName>, OnPut::Mark)
              .Saved()
              .WrittenAt(30),
          Prop(u"Edit", kEdit, &I::get_Edit, &I::put_Edit).Saved().WrittenAt(31),
          FieldProp<I>(u"SelectAllOnClick", kSelectAllOnClick, FieldOf<&CDravoWCombo::m_selectAllOnClick>, OnPut::Mark)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          Prop(u"Text", kText, &I::get_Text, &I::put_Text),
          PropGet(u"Version", kVersion, &I::get_Version),
      });
  return table;
}

const com::DispatchTable& ComboEventsTable() {
  using namespace event;
  using com::Event;
  static const com::DispatchTable table(DIID__IComboEvents, u"_IComboEvents",
                                        {
                                            Event(u"OnError", kOnError),
                                            Event(u"OnCloseUp", kOnCloseUp),
                                            Event(u"OnDropDown", kOnDropDown),
                                            Event(u"OnKeyDown", kOnKeyDown, {Param(u"keycode", VT_I4)}),
                                            Event(u"OnKillFocus", kOnKillFocus),
                                            Event(u"OnSelChange", kOnSelChange),
                                            Event(u"OnEditUpdate", kOnEditUpdate),
                                            Event(u"OnKeyUp", kOnKeyUp, {Param(u"keycode", VT_I4)}),
                                            Event(u"OnSetFocus", kOnSetFocus),
                                            Event(u"OnSearchSuccess", kOnSearchSuccess, {Param(u"lCount", VT_I4)}),
                                            Event(u"OnSearchFail", kOnSearchFail),
                                            Event(u"OnSelChange2", kOnSelChange2),
                                            Event(u"OnDataDropAfter", kOnDataDropAfter, {Param(u"data", VT_BSTR)}),
                                        });
  return table;
}

const common::FrameIdentity& ComboIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_QvCombo,
      .coclass = u"QvCombo",
      .progId = u"Combo.QvCombo.1",
      .pageClsid = CLSID_QvComboPropPage,
      .pageCoclass = u"QvComboPropPage",
      .pageProgId = u"Combo.QvComboPropPage.1",
      .libid = LIBID_COMBOLib,
  };
  return identity;
}

const com::ControlClass& ComboClass() {
  static const com::ControlClass cls =
      common::FrameControlClass(ComboIdentity(), &ComboTable, &ComboEventsTable, {2500, 550});
  return cls;
}

const common::FrameSettings& ComboFrame() {
  static const common::FrameSettings settings{
      .errorTag = "COMB",
      .catalog = &ComboMessageCatalog(),
      .onErrorEvent = event::kOnError,
  };
  return settings;
}

}  // namespace folio::combo
