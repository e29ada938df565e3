// What QvCombo says about itself: the ICombo member table, the script
// events, the property map, the frame's settings and the registration.
#include "combo/combo_messages.h"
#include "wcombo.h"

namespace folio::combo {

using namespace dispid;
using com::FieldProp;
using com::Method;
using com::OnPut;
using com::Param;
using com::Prop;
using com::PropGet;
using I = ICombo;

const com::DispatchTable& ComboTable() {
  static const com::DispatchTable table(
      I::iid, u"ICombo",
      {
          FieldProp<I>(u"BindColumn", kBindColumn, &CDravoWCombo::m_bindColumn, &I::put_BindColumn),
          Prop(u"BindColVal", kBindColVal, &I::get_BindColVal, &I::put_BindColVal),
          FieldProp<I>(u"CBDataColumns", kCBDataColumns, &CDravoWCombo::m_cbDataColumns, OnPut::Mark),
          FieldProp<I>(u"SearchColumn", kSearchColumn, &CDravoWCombo::m_searchColumn, &I::put_SearchColumn),
          FieldProp<I>(u"SortColumn", kSortColumn, &CDravoWCombo::m_sortColumn, &I::put_SortColumn),
          FieldProp<I>(u"ComboDataID", kComboDataID, &CDravoWCombo::m_comboDataID, &I::put_ComboDataID),
          FieldProp<I>(u"ComboStyle", kComboStyle, &CDravoWCombo::m_comboStyle, OnPut::Mark),
          FieldProp<I>(u"CBData", kCBData, &CDravoWCombo::m_cbData, &I::put_CBData),
          FieldProp<I>(u"DisableBackColor", kDisableBackColor, &CDravoWCombo::m_disableBackColorText,
                       &I::put_DisableBackColor),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          FieldProp<I>(u"FontName", kFontName, &CDravoWCombo::m_fontName, &I::put_FontName),
          FieldProp<I>(u"FontSize", kFontSize, &CDravoWCombo::m_fontSize, &I::put_FontSize),
          Prop(u"Index", kIndex, &I::get_Index, &I::put_Index),
          PropGet(u"IndexOfColumn", kIndexOfColumn, &I::get_IndexOfColumn, {Param(u"ColName"), Param(u"ColValue")}),
          FieldProp<I>(u"InheritColor", kInheritColor, &CDravoWCombo::m_inheritColor, &I::put_InheritColor)
              .Type(VT_BOOL),
          FieldProp<I>(u"Sort", kSort, &CDravoWCombo::m_sort, OnPut::Mark).Type(VT_BOOL),
          FieldProp<I>(u"SyncComboData", kSyncComboData, &CDravoWCombo::m_syncComboData, OnPut::Mark).Type(VT_BOOL),
          PropGet(u"ValueOfIndex", kValueOfIndex, &I::get_ValueOfIndex, {Param(u"ColName"), Param(u"Index")}),
          PropGet(u"ValueByColumn", kValueByColumn, &I::get_ValueByColumn,
                  {Param(u"SrcColName"), Param(u"SrcColVal"), Param(u"TarColName")}),
          FieldProp<I>(u"EditExprFormat", kEditExprFormat, &CDravoWCombo::m_editExprFormat, &I::put_EditExprFormat),
          FieldProp<I>(u"ListExprFormat", kListExprFormat, &CDravoWCombo::m_listExprFormat, &I::put_ListExprFormat),
          FieldProp<I>(u"UpperCase", kUpperCase, &CDravoWCombo::m_upperCase, OnPut::Mark),
          FieldProp<I>(u"MaxLength", kMaxLength, &CDravoWCombo::m_maxLength, &I::put_MaxLength),
          FieldProp<I>(u"WantSelChgEvent", kWantSelChgEvent, &CDravoWCombo::m_wantSelChgEvent, OnPut::Mark),
          FieldProp<I>(u"ListCount", kListCount, &CDravoWCombo::m_listCount, OnPut::Mark),
          Method(u"ShowSearchCol", kShowSearchCol, &I::ShowSearchCol),
          FieldProp<I>(u"DefaultString", kDefaultString, &CDravoWCombo::m_defaultString, &I::put_DefaultString),
          Prop(u"Cursor", kCursor, &I::get_Cursor, &I::put_Cursor),
          FieldProp<I>(u"Enable2", kEnable2, &CDravoWCombo::m_enable, &I::put_Enable2).Type(VT_BOOL),
          FieldProp<I>(u"XPStyle", kXPStyle, &CDravoWCombo::m_xpStyle, &I::put_XPStyle).Type(VT_BOOL),
          FieldProp<I>(u"Language", kLanguage, &CDravoWCombo::m_language, &I::put_Language),
          Method(u"AddData", kAddData, &I::AddData, {Param(u"item")}),
          Method(u"InsertData", kInsertData, &I::InsertData, {Param(u"Index"), Param(u"item")}),
          Method(u"DeleteData", kDeleteData, &I::DeleteData, {Param(u"Index")}),
          Method(u"ClearData", kClearData, &I::ClearData),
          Method(u"ResetData", kResetData, &I::ResetData),
          Method(u"Focus", kFocus, &I::Focus),
          Method(u"SetFont", kSetFont, &I::SetFont, {Param(u"Name"), Param(u"Size")}),
          FieldProp<I>(u"HasListGridVertLine", kHasListGridVertLine, &CDravoWCombo::m_hasListGridVertLine, OnPut::Mark),
          FieldProp<I>(u"HasListGridHorizLine", kHasListGridHorizLine, &CDravoWCombo::m_hasListGridHorizLine,
                       OnPut::Mark),
          // The count is also the call's result, so that a script can read it.
          Method(u"GetItemCount", kGetItemCount, &I::GetItemCount, {Param(u"Type")}),
          FieldProp<I>(u"SearchSelection", kSearchSelection, &CDravoWCombo::m_searchSelection, &I::put_SearchSelection)
              .Type(VT_BOOL),
          Method(u"ShowList", kShowList, &I::ShowList),
          FieldProp<I>(u"ShowHeader", kShowHeader, &CDravoWCombo::m_showHeader, OnPut::Mark),
          FieldProp<I>(u"HeaderBackColor", kHeaderBackColor, &CDravoWCombo::m_headerBackColorText,
                       &I::put_HeaderBackColor),
          FieldProp<I>(u"HeaderTextColor", kHeaderTextColor, &CDravoWCombo::m_headerTextColorText,
                       &I::put_HeaderTextColor),
          FieldProp<I>(u"HeaderAlign", kHeaderAlign, &CDravoWCombo::m_headerAlign, OnPut::Mark).Type(VT_I2),
          FieldProp<I>(u"HeaderFontName", kHeaderFontName, &CDravoWCombo::m_headerFontName, &I::put_HeaderFontName),
          FieldProp<I>(u"HeaderFontSize", kHeaderFontSize, &CDravoWCombo::m_headerFontSize, OnPut::Mark),
          FieldProp<I>(u"HeaderHeight", kHeaderHeight, &CDravoWCombo::m_headerHeight, OnPut::Mark).Type(VT_I2),
          FieldProp<I>(u"HasHeaderHLine", kHasHeaderHLine, &CDravoWCombo::m_hasHeaderHLine, OnPut::Mark),
          FieldProp<I>(u"HeaderBorderStyle", kHeaderBorderStyle, &CDravoWCombo::m_headerBorderStyle, OnPut::Mark)
              .Type(VT_I2),
          FieldProp<I>(u"HeaderColumnName", kHeaderColumnName, &CDravoWCombo::m_headerColumnName, OnPut::Mark),
          Prop(u"Edit", kEdit, &I::get_Edit, &I::put_Edit),
          FieldProp<I>(u"SelectAllOnClick", kSelectAllOnClick, &CDravoWCombo::m_selectAllOnClick, OnPut::Mark)
              .Type(VT_BOOL),
          FieldProp<I>(u"Enable", kEnable, &CDravoWCombo::m_enable, &I::put_Enable).Type(VT_BOOL),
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
  using com::Persisted;
  const CLSID& page = CLSID_QvComboPropPage;
  static const com::ControlClass cls =
      common::FrameControlClass(ComboIdentity(), &ComboTable, &ComboEventsTable,
                                {Persisted(u"BindColumn", kBindColumn, page),
                                 Persisted(u"ComboDataID", kComboDataID, page),
                                 Persisted(u"ComboStyle", kComboStyle, page),
                                 Persisted(u"CBData", kCBData, page),
                                 Persisted(u"DisableBackColor", kDisableBackColor, page),
                                 Persisted(u"Enable", kEnable, page),
                                 Persisted(u"FontName", kFontName),
                                 Persisted(u"FontSize", kFontSize),
                                 Persisted(u"Index", kIndex),
                                 Persisted(u"InheritColor", kInheritColor, page),
                                 Persisted(u"SyncComboData", kSyncComboData, page),
                                 Persisted(u"SearchColumn", kSearchColumn, page),
                                 Persisted(u"SortColumn", kSortColumn, page),
                                 Persisted(u"CBDataColumns", kCBDataColumns, page),
                                 Persisted(u"Sort", kSort, page),
                                 Persisted(u"EditExprFormat", kEditExprFormat, page),
                                 Persisted(u"ListExprFormat", kListExprFormat, page),
                                 Persisted(u"UpperCase", kUpperCase, page),
                                 Persisted(u"MaxLength", kMaxLength, page),
                                 Persisted(u"WantSelChgEvent", kWantSelChgEvent, page),
                                 Persisted(u"ListCount", kListCount, page),
                                 Persisted(u"HasListGridVertLine", kHasListGridVertLine, page),
                                 Persisted(u"HasListGridHorizLine", kHasListGridHorizLine, page),
                                 Persisted(u"DefaultString", kDefaultString),
                                 Persisted(u"Cursor", kCursor),
                                 Persisted(u"Enable2", kEnable2),
                                 Persisted(u"XPStyle", kXPStyle),
                                 Persisted(u"Language", kLanguage),
                                 Persisted(u"SearchSelection", kSearchSelection),
                                 Persisted(u"ShowHeader", kShowHeader),
                                 Persisted(u"HeaderBackColor", kHeaderBackColor),
                                 Persisted(u"HeaderTextColor", kHeaderTextColor),
                                 Persisted(u"HeaderAlign", kHeaderAlign),
                                 Persisted(u"HeaderFontName", kHeaderFontName),
                                 Persisted(u"HeaderFontSize", kHeaderFontSize),
                                 Persisted(u"HeaderHeight", kHeaderHeight),
                                 Persisted(u"HasHeaderHLine", kHasHeaderHLine),
                                 Persisted(u"HeaderBorderStyle", kHeaderBorderStyle),
                                 Persisted(u"HeaderColumnName", kHeaderColumnName),
                                 Persisted(u"Edit", kEdit),
                                 Persisted(u"SelectAllOnClick", kSelectAllOnClick)},
                                // Only these are written, in this order, and only once set.
                                {kEnable,
                                 kComboStyle,
                                 kIndex,
                                 kInheritColor,
                                 kSort,
                                 kDisableBackColor,
                                 kUpperCase,
                                 kMaxLength,
                                 kEditExprFormat,
                                 kListExprFormat,
                                 kComboDataID,
                                 kSyncComboData,
                                 kCBData,
                                 kCBDataColumns,
                                 kSearchColumn,
                                 kSortColumn,
                                 kBindColumn,
                                 kFontName,
                                 kFontSize,
                                 kLanguage,
                                 kShowHeader,
                                 kHeaderBackColor,
                                 kHeaderTextColor,
                                 kHeaderAlign,
                                 kHeaderFontName,
                                 kHeaderFontSize,
                                 kHeaderHeight,
                                 kHasHeaderHLine,
                                 kHeaderBorderStyle,
                                 kHeaderColumnName,
                                 kEdit},
                                {2500, 550});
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
