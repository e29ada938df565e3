// What QvGrid says about itself: the IGrid member table, the script events,
// the property map, the class information and the registration.
#include "wgrid.h"

#include "com/misc_status.h"

namespace folio::grid {

using namespace dispid;
using com::Method;
using com::Optional;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IGrid;

const com::DispatchTable& GridTable() {
  static const com::DispatchTable table(
      I::iid, u"IGrid",
      {
          // Binding and format.
          Prop(u"DataID", kDataID, &I::get_DataID, &I::put_DataID),
          Prop(u"ImgDataID", kImgDataID, &I::get_ImgDataID, &I::put_ImgDataID),
          Method(u"UpdateImageSet", kUpdateImageSet, &I::UpdateImageSet),
          Prop(u"Format", kFormat, &I::get_Format, &I::put_Format),
          Prop(u"ColumnProp", kColumnProp, &I::get_ColumnProp, &I::put_ColumnProp, {u"colid", u"propid"}),
          PropGet(u"CountColumn", kCountColumn, &I::get_CountColumn),
          // Sizes.
          Prop(u"RowHeight", kRowHeight, &I::get_RowHeight, &I::put_RowHeight),
          Prop(u"TitleHeight", kTitleHeight, &I::get_TitleHeight, &I::put_TitleHeight),
          Prop(u"XTitleHeight", kXTitleHeight, &I::get_XTitleHeight, &I::put_XTitleHeight),
          Prop(u"GTitleHeight", kGTitleHeight, &I::get_GTitleHeight, &I::put_GTitleHeight),
          Prop(u"IndWidth", kIndWidth, &I::get_IndWidth, &I::put_IndWidth),
          Prop(u"SummaryHeight", kSummaryHeight, &I::get_SummaryHeight, &I::put_SummaryHeight),
          Prop(u"HeaderLineSpace", kHeaderLineSpace, &I::get_HeaderLineSpace, &I::put_HeaderLineSpace),
          Prop(u"BorderStyle", kBorderStyle, &I::get_BorderStyle, &I::put_BorderStyle),
          Prop(u"HeadBorder", kHeadBorder, &I::get_HeadBorder, &I::put_HeadBorder),
          // Lines and colours.
          Prop(u"HeadLineColor", kHeadLineColor, &I::get_HeadLineColor, &I::put_HeadLineColor),
          Prop(u"LineColor", kLineColor, &I::get_LineColor, &I::put_LineColor),
          Prop(u"EdgeLLineColor", kEdgeLLineColor, &I::get_EdgeLLineColor, &I::put_EdgeLLineColor),
          Prop(u"IndicatorBkColor", kIndicatorBkColor, &I::get_IndicatorBkColor, &I::put_IndicatorBkColor),
          Prop(u"IndicatorColBkColor", kIndicatorColBkColor, &I::get_IndicatorColBkColor,
               &I::put_IndicatorColBkColor),
          Prop(u"EmptyAreaColor", kEmptyAreaColor, &I::get_EmptyAreaColor, &I::put_EmptyAreaColor),
          Prop(u"FixedHeadBgColor", kFixedHeadBgColor, &I::get_FixedHeadBgColor, &I::put_FixedHeadBgColor),
          Prop(u"FixLineColor", kFixLineColor, &I::get_FixLineColor, &I::put_FixLineColor),
          Prop(u"FixLineMode", kFixLineMode, &I::get_FixLineMode, &I::put_FixLineMode),
          Prop(u"MoveFixLineColor", kMoveFixLineColor, &I::get_MoveFixLineColor, &I::put_MoveFixLineColor),
          Prop(u"SelectionColor", kSelectionColor, &I::get_SelectionColor, &I::put_SelectionColor),
          Prop(u"SingleSelectionColor", kSingleSelectionColor, &I::get_SingleSelectionColor,
               &I::put_SingleSelectionColor, {u"UseType"}),
          Prop(u"SelectionColorProp", kSelectionColorProp, &I::get_SelectionColorProp, &I::put_SelectionColorProp,
               {u"UseType", u"Property"}),
          Prop(u"DefaultColor", kDefaultColor, &I::get_DefaultColor, &I::put_DefaultColor, {u"Property"}),
          Prop(u"OutLineColor", kOutLineColor, &I::get_OutLineColor, &I::put_OutLineColor, {u"Option"}),
          Prop(u"IgnoreSelectionColor", kIgnoreSelectionColor, &I::get_IgnoreSelectionColor,
               &I::put_IgnoreSelectionColor)
              .Type(VT_BOOL),
          Prop(u"FocusRect", kFocusRect, &I::get_FocusRect, &I::put_FocusRect).Type(VT_BOOL),
          Prop(u"HeadLeftTopLine", kHeadLeftTopLine, &I::get_HeadLeftTopLine, &I::put_HeadLeftTopLine).Type(VT_BOOL),
          // View switches.
          Prop(u"ViewHeader", kViewHeader, &I::get_ViewHeader, &I::put_ViewHeader).Type(VT_BOOL),
          Prop(u"ViewSummary", kViewSummary, &I::get_ViewSummary, &I::put_ViewSummary),
          Prop(u"ViewMultiSummary", kViewMultiSummary, &I::get_ViewMultiSummary, &I::put_ViewMultiSummary)
              .Type(VT_BOOL),
          Prop(u"ViewUnbind", kViewUnbind, &I::get_ViewUnbind, &I::put_ViewUnbind).Type(VT_BOOL),
          Prop(u"ViewCRLF", kViewCRLF, &I::get_ViewCRLF, &I::put_ViewCRLF).Type(VT_BOOL),
          Prop(u"FillArea", kFillArea, &I::get_FillArea, &I::put_FillArea).Type(VT_BOOL),
          Prop(u"Redraw", kRedraw, &I::get_Redraw, &I::put_Redraw).Type(VT_BOOL),
          Prop(u"Enable", kEnable, &I::get_Enable, &I::put_Enable).Type(VT_BOOL),
          Prop(u"HiddenHScroll", kHiddenHScroll, &I::get_HiddenHScroll, &I::put_HiddenHScroll).Type(VT_BOOL),
          Prop(u"HiddenVScroll", kHiddenVScroll, &I::get_HiddenVScroll, &I::put_HiddenVScroll).Type(VT_BOOL),
          Prop(u"DisableNoVScroll", kDisableNoVScroll, &I::get_DisableNoVScroll, &I::put_DisableNoVScroll)
              .Type(VT_BOOL),
          Prop(u"DisableNoHScroll", kDisableNoHScroll, &I::get_DisableNoHScroll, &I::put_DisableNoHScroll)
              .Type(VT_BOOL),
          Prop(u"ScrollBarStyle", kScrollBarStyle, &I::get_ScrollBarStyle, &I::put_ScrollBarStyle).Type(VT_I2),
          Prop(u"SyncHiddenScroll", kSyncHiddenScroll, &I::get_SyncHiddenScroll, &I::put_SyncHiddenScroll)
              .Type(VT_BOOL),
          Prop(u"EnableFixedColumn", kEnableFixedColumn, &I::get_EnableFixedColumn, &I::put_EnableFixedColumn)
              .Type(VT_BOOL),
          Prop(u"PercentWidthMode", kPercentWidthMode, &I::get_PercentWidthMode, &I::put_PercentWidthMode)
              .Type(VT_BOOL),
          Prop(u"DecRealData", kDecRealData, &I::get_DecRealData, &I::put_DecRealData).Type(VT_BOOL),
          Prop(u"UsePartMask", kUsePartMask, &I::get_UsePartMask, &I::put_UsePartMask).Type(VT_BOOL),
          Prop(u"SuppressOption", kSuppressOption, &I::get_SuppressOption, &I::put_SuppressOption),
          Prop(u"SuppressLineExpr", kSuppressLineExpr, &I::get_SuppressLineExpr, &I::put_SuppressLineExpr),
          // Font.
          Prop(u"FontName", kFontName, &I::get_FontName, &I::put_FontName),
          Prop(u"FontSize", kFontSize, &I::get_FontSize, &I::put_FontSize),
          Prop(u"Language", kLanguage, &I::get_Language, &I::put_Language),
          // Pictures.
          Prop(u"UrlImages", kUrlImages, &I::get_UrlImages, &I::put_UrlImages),
          Prop(u"SingleUrlImage", kSingleUrlImage, &I::get_SingleUrlImage, &I::put_SingleUrlImage, {u"UseType"}),
          Prop(u"UrlImageProp", kUrlImageProp, &I::get_UrlImageProp, &I::put_UrlImageProp,
               {u"UseType", u"Property"}),
          // Sorting.
          Prop(u"SortView", kSortView, &I::get_SortView, &I::put_SortView),
          Prop(u"DescendSortView", kDescendSortView, &I::get_DescendSortView, &I::put_DescendSortView)
              .Type(VT_BOOL),
          Prop(u"MultiSort", kMultiSort, &I::get_MultiSort, &I::put_MultiSort).Type(VT_BOOL),
          Method(u"ResetSortView", kResetSortView, &I::ResetSortView),
          // Editing.
          Prop(u"Editable", kEditable, &I::get_Editable, &I::put_Editable).Type(VT_BOOL),
          Prop(u"AllShowEdit", kAllShowEdit, &I::get_AllShowEdit, &I::put_AllShowEdit).Type(VT_BOOL),
          Prop(u"AutoInsert", kAutoInsert, &I::get_AutoInsert, &I::put_AutoInsert).Type(VT_BOOL),
          Prop(u"InvalidateCell", kInvalidateCell, &I::get_InvalidateCell, &I::put_InvalidateCell).Type(VT_BOOL),
          Prop(u"BlockInvalidateGridForEdit", kBlockInvalidateGridForEdit, &I::get_BlockInvalidateGridForEdit,
               &I::put_BlockInvalidateGridForEdit)
              .Type(VT_BOOL),
          Prop(u"RejectEnterKeyOnPopupStyle", kRejectEnterKeyOnPopupStyle, &I::get_RejectEnterKeyOnPopupStyle,
               &I::put_RejectEnterKeyOnPopupStyle)
              .Type(VT_BOOL),
          Prop(u"TargetEnterkey", kTargetEnterkey, &I::get_TargetEnterkey, &I::put_TargetEnterkey).Type(VT_I2),
          // Selection.
          Prop(u"ColSelect", kColSelect, &I::get_ColSelect, &I::put_ColSelect).Type(VT_BOOL),
          Prop(u"MultiRowSelect", kMultiRowSelect, &I::get_MultiRowSelect, &I::put_MultiRowSelect).Type(VT_BOOL),
          Prop(u"AddSelectRows", kAddSelectRows, &I::get_AddSelectRows, &I::put_AddSelectRows).Type(VT_BOOL),
          Prop(u"BlockSelectMode", kBlockSelectMode, &I::get_BlockSelectMode, &I::put_BlockSelectMode).Type(VT_BOOL),
          Prop(u"IndicatorBlockSelectMode", kIndicatorBlockSelectMode, &I::get_IndicatorBlockSelectMode,
               &I::put_IndicatorBlockSelectMode)
              .Type(VT_BOOL),
          Prop(u"BlockSelectRowUnitMode", kBlockSelectRowUnitMode, &I::get_BlockSelectRowUnitMode,
               &I::put_BlockSelectRowUnitMode)
              .Type(VT_BOOL),
          Prop(u"MultiRowSelectMDragMode", kMultiRowSelectMDragMode, &I::get_MultiRowSelectMDragMode,
               &I::put_MultiRowSelectMDragMode)
              .Type(VT_BOOL),
          Prop(u"SelStartCol", kSelStartCol, &I::get_SelStartCol, &I::put_SelStartCol),
          Prop(u"SelStartRow", kSelStartRow, &I::get_SelStartRow, &I::put_SelStartRow),
          Prop(u"SelEndCol", kSelEndCol, &I::get_SelEndCol, &I::put_SelEndCol),
          Prop(u"SelEndRow", kSelEndRow, &I::get_SelEndRow, &I::put_SelEndRow),
          Method(u"ClearBlockSelect", kClearBlockSelect, &I::ClearBlockSelect),
          // Mouse and keyboard.
          Prop(u"ColSizing", kColSizing, &I::get_ColSizing, &I::put_ColSizing).Type(VT_BOOL),
          Prop(u"FixSizing", kFixSizing, &I::get_FixSizing, &I::put_FixSizing).Type(VT_BOOL),
          Prop(u"AutoResizing", kAutoResizing, &I::get_AutoResizing, &I::put_AutoResizing).Type(VT_BOOL),
          Prop(u"AutoResizingAllCol", kAutoResizingAllCol, &I::get_AutoResizingAllCol, &I::put_AutoResizingAllCol)
              .Type(VT_BOOL),
          Prop(u"AutoResizingWithHeader", kAutoResizingWithHeader, &I::get_AutoResizingWithHeader,
               &I::put_AutoResizingWithHeader)
              .Type(VT_BOOL),
          Prop(u"HeadMoveMode", kHeadMoveMode, &I::get_HeadMoveMode, &I::put_HeadMoveMode),
          Prop(u"UsingOneClick", kUsingOneClick, &I::get_UsingOneClick, &I::put_UsingOneClick),
          Prop(u"TabToss", kTabToss, &I::get_TabToss, &I::put_TabToss).Type(VT_BOOL),
          Prop(u"TranslateKeyDown", kTranslateKeyDown, &I::get_TranslateKeyDown, &I::put_TranslateKeyDown),
          Prop(u"TranslatedKeyDown", kTranslatedKeyDown, &I::get_TranslatedKeyDown, &I::put_TranslatedKeyDown)
              .Type(VT_BOOL),
          PropGet(u"FocusState", kFocusState, &I::get_FocusState),
          Prop(u"MouseWheelCountAtScroll", kMouseWheelCountAtScroll, &I::get_MouseWheelCountAtScroll,
               &I::put_MouseWheelCountAtScroll),
          Prop(u"UseOneColumnScroll", kUseOneColumnScroll, &I::get_UseOneColumnScroll, &I::put_UseOneColumnScroll)
              .Type(VT_BOOL),
          Prop(u"ScrollMoveType", kScrollMoveType, &I::get_ScrollMoveType, &I::put_ScrollMoveType).Type(VT_I2),
          Prop(u"ColIDAdjustMode", kColIDAdjustMode, &I::get_ColIDAdjustMode, &I::put_ColIDAdjustMode).Type(VT_BOOL),
          Method(u"EnableTabKey", kEnableTabKey, &I::EnableTabKey, {Param(u"newVal", VT_BOOL)}),
          Method(u"IsChangeTabKeyIndex", kIsChangeTabKeyIndex, &I::IsChangeTabKeyIndex).Type(VT_BOOL),
          Method(u"GetCtrlKeyPress", kGetCtrlKeyPress, &I::GetCtrlKeyPress),
          Method(u"GetVorlaKeyPress", kGetVorlaKeyPress, &I::GetVorlaKeyPress),
          // Clipboard and drag-and-drop.
          Prop(u"BlockPasteMode", kBlockPasteMode, &I::get_BlockPasteMode, &I::put_BlockPasteMode).Type(VT_BOOL),
          Prop(u"DragDropEnable", kDragDropEnable, &I::get_DragDropEnable, &I::put_DragDropEnable).Type(VT_BOOL),
          Prop(u"DragDropImg", kDragDropImg, &I::get_DragDropImg, &I::put_DragDropImg).Type(VT_I2),
          Prop(u"DragMode", kDragMode, &I::get_DragMode, &I::put_DragMode).Type(VT_BOOL),
          Prop(u"DropMode", kDropMode, &I::get_DropMode, &I::put_DropMode).Type(VT_BOOL),
          Prop(u"DropEffectMove", kDropEffectMove, &I::get_DropEffectMove, &I::put_DropEffectMove).Type(VT_BOOL),
          Prop(u"DropCharFilter", kDropCharFilter, &I::get_DropCharFilter, &I::put_DropCharFilter),
          Prop(u"ClipData", kClipData, &I::get_ClipData, &I::put_ClipData, {u"bstrType"}),
          Method(u"SetDragData", kSetDragData, &I::SetDragData, {u"bstrData"}),
          // Tool tip, menu and commands.
          Prop(u"ToolTip", kToolTip, &I::get_ToolTip, &I::put_ToolTip),
          Prop(u"ToolTipMarkShow", kToolTipMarkShow, &I::get_ToolTipMarkShow, &I::put_ToolTipMarkShow).Type(VT_BOOL),
          Prop(u"MenuData", kMenuData, &I::get_MenuData, &I::put_MenuData),
          Method(u"TrackPopupMenu", kTrackPopupMenu, &I::TrackPopupMenu, {u"x", u"y"}),
          Method(u"DoMethod", kDoMethod, &I::DoMethod, {u"command", u"parameter"}),
          Method(u"GetHdrDispName", kGetHdrDispName, &I::GetHdrDispName, {u"band", u"colid"}),
          Method(u"GetHdrDispNameByPos", kGetHdrDispNameByPos, &I::GetHdrDispNameByPos, {u"x", u"y"}),
          // Exports.
          Prop(u"OpenSaveAsDlg", kOpenSaveAsDlg, &I::get_OpenSaveAsDlg, &I::put_OpenSaveAsDlg).Type(VT_BOOL),
          Prop(u"ZedUzovaOption", kZedUzovaOption, &I::get_ZedUzovaOption, &I::put_ZedUzovaOption),
          Prop(u"PercentToExcel", kPercentToExcel, &I::get_PercentToExcel, &I::put_PercentToExcel).Type(VT_BOOL),
          Prop(u"ExcelToPrintTopMargin", kExcelToPrintTopMargin, &I::get_ExcelToPrintTopMargin,
               &I::put_ExcelToPrintTopMargin),
          Prop(u"ExcelToPrintRightMargin", kExcelToPrintRightMargin, &I::get_ExcelToPrintRightMargin,
               &I::put_ExcelToPrintRightMargin),
          Prop(u"ExcelToPrintBottomMargin", kExcelToPrintBottomMargin, &I::get_ExcelToPrintBottomMargin,
               &I::put_ExcelToPrintBottomMargin),
          Prop(u"ExcelToPrintLeftMargin", kExcelToPrintLeftMargin, &I::get_ExcelToPrintLeftMargin,
               &I::put_ExcelToPrintLeftMargin),
          Prop(u"ExcelToPrintLandScape", kExcelToPrintLandScape, &I::get_ExcelToPrintLandScape,
               &I::put_ExcelToPrintLandScape),
          Prop(u"ExcelToAutoPrint", kExcelToAutoPrint, &I::get_ExcelToAutoPrint, &I::put_ExcelToAutoPrint)
              .Type(VT_BOOL),
          Method(u"SetExcelTitle", kSetExcelTitle, &I::SetExcelTitle, {u"lOption", u"bstrValue"}),
          Method(u"SetVirozaTitle", kSetVirozaTitle, &I::SetVirozaTitle, {u"lOption", u"bstrValue"}),
          Method(u"SetVirozaExTitle", kSetVirozaExTitle, &I::SetVirozaExTitle, {u"lOption", u"bstrValue"}),
          Prop(u"GridToExcelExtProp", kGridToExcelExtProp, &I::get_GridToExcelExtProp, &I::put_GridToExcelExtProp,
               {u"Parameter"}),
          Method(u"GetVURSaveFileName", kGetVURSaveFileName, &I::GetVURSaveFileName),
          Method(u"ExportFile", kExportFile, &I::ExportFile, {u"filename", Param(u"exporthide", VT_BOOL)}),
          // Cell texts and the text file export.
          PropGet(u"VirtualString", kVirtualString, &I::get_VirtualString, {u"row", u"colid"}),
          PropGet(u"VirtualString2", kVirtualString2, &I::get_VirtualString2, {u"row", u"colid", u"nOption"}),
          PropGet(u"SummaryString", kSummaryString, &I::get_SummaryString, {u"colid", u"nOption"}),
          Method(u"ExportFileEx", kExportFileEx, &I::ExportFileEx,
                 {u"filename", Param(u"exporthide", VT_BOOL), Optional(u"nFileType"), Optional(u"bFileAppend")}),
          Method(u"ExportFile2", kExportFile2, &I::ExportFile2, {u"filename", u"Delimeter", u"OptionFlag"}),
          // Spreadsheet exports written cell by cell.
          Method(u"ZedUzova", kZedUzova, &I::ZedUzova, {u"docname"}),
          Method(u"ZedUzovaSheet", kZedUzovaSheet, &I::ZedUzovaSheet, {u"docname"}),
          Method(u"ZedUzovaEx", kZedUzovaEx, &I::ZedUzovaEx,
                 {u"bstrDocName", Param(u"bSuppress", VT_BOOL), Param(u"bSuppressEdge", VT_BOOL)}),
          Method(u"ZedUzovaSheetEx", kZedUzovaSheetEx, &I::ZedUzovaSheetEx,
                 {u"bstrDocName", Param(u"bSuppress", VT_BOOL), Param(u"bSuppressEdge", VT_BOOL)}),
          Method(u"SaveExcel", kSaveExcel, &I::SaveExcel,
                 {u"bstrDocName", Param(u"bSuppress", VT_BOOL), Param(u"bSuppressEdge", VT_BOOL),
                  Param(u"bShowSaveDlg", VT_BOOL), u"bstrFullPath"}),
          Method(u"ExportDBF", kExportDBF, &I::ExportDBF,
                 {u"strfilename", Param(u"bShowSaveDlg", VT_BOOL), u"strDBFType"}),
          // Spreadsheet exports run behind a progress dialog.
          Method(u"GridToExcel", kGridToExcel, &I::GridToExcel, {u"bstrSheetName", u"bstrPath", u"lOptionFlag"})
              .Type(VT_BSTR),
          Method(u"GridToExcel97", kGridToExcel97, &I::GridToExcel97, {u"bstrSheetName", u"bstrPath", u"lOptionFlag"})
              .Type(VT_BSTR),
          Method(u"GridToViroza", kGridToViroza, &I::GridToViroza, {u"bstrPath", u"lOptionFlag"}),
          Method(u"GridToVirozaEx", kGridToVirozaEx, &I::GridToVirozaEx,
                 {u"bstrSheetName", u"bstrPath", u"lOptionFlag"})
              .Type(VT_BSTR),
          Method(u"GridToOffice", kGridToOffice, &I::GridToOffice,
                 {u"bstrSheetName", u"bstrPath", u"lOptionFlag", u"lOpenType"})
              .Type(VT_BSTR),
          // Errors and the rest.
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          Prop(u"Cargo", kCargo, &I::get_Cargo, &I::put_Cargo),
          PropGet(u"Version", kVersion, &I::get_Version),
          // Columns and focus.
          Method(u"GetColumnIndex", kGetColumnIndex, &I::GetColumnIndex, {u"bstrColID"}),
          Method(u"GetColumn", kGetColumn, &I::GetColumn),
          Method(u"SetColumn", kSetColumn, &I::SetColumn, {u"colid"}),
          Method(u"Focus", kFocus, &I::Focus, {Optional(u"bSelect")}),
          Method(u"Rearrange", kRearrange, &I::Rearrange, {u"NewOrder"}).Type(VT_BOOL),
          Method(u"AutoResizeAllCol", kAutoResizeAllCol, &I::AutoResizeAllCol, {Param(u"bFitCol", VT_BOOL)}),
          Method(u"SetAutoResizing", kSetAutoResizing, &I::SetAutoResizing, {u"colList"}),
          Method(u"ShowSearchCol", kShowSearchCol, &I::ShowSearchCol),
          Method(u"GetEditText", kGetEditText, &I::GetEditText),
          Method(u"ShowDropDownList", kShowDropDownList, &I::ShowDropDownList, {u"row", u"colid"}),
          Method(u"IsEditableCell", kIsEditableCell, &I::IsEditableCell, {u"nRow", u"nCol"}).Type(VT_BOOL),
          Method(u"SetInvalidateCell", kSetInvalidateCell, &I::SetInvalidateCell, {Param(u"newVal", VT_BOOL)}),
      });
  return table;
}

const com::DispatchTable& GridEventsTable() {
  using namespace event;
  using com::Event;
  const Param row(u"row", VT_I4);
  const Param colid(u"colid", VT_BSTR);
  const Param x(u"xpos", VT_I4);
  const Param y(u"ypos", VT_I4);
  static const com::DispatchTable table(
      DIID__IGridEvents, u"_IGridEvents",
      {
          Event(u"OnClick", kOnClick, {row, colid}),
          Event(u"OnDblClick", kOnDblClick, {row, colid}),
          Event(u"OnReturn", kOnReturn, {row, colid}),
          Event(u"OnEnter", kOnEnter, {row, colid}),
          Event(u"OnExit", kOnExit, {row, colid, Param(u"olddata", VT_BSTR)}),
          Event(u"OnPopup", kOnPopup, {row, colid, Param(u"data", VT_BSTR), x, y}),
          Event(u"OnRButtonDown", kOnRButtonDown, {row, colid, x, y}),
          Event(u"OnError", kOnError),
          Event(u"OnUserColor", kOnUserColor, {row, colid}).Type(VT_BSTR),
          Event(u"OnLastDown", kOnLastDown),
          Event(u"OnKillFocus", kOnKillFocus).Type(VT_BOOL),
          Event(u"OnKeyPress", kOnKeyPress, {Param(u"keycode", VT_I4)}),
          Event(u"CanColumnPosChange", kCanColumnPosChange, {row, colid}).Type(VT_BOOL),
          Event(u"OnColumnPosChanged", kOnColumnPosChanged, {row, colid}),
          Event(u"OnDropDown", kOnDropDown, {row, colid}),
          Event(u"OnCloseUp", kOnCloseUp, {row, colid}),
          Event(u"OnCommand", kOnCommand, {Param(u"command", VT_I4), Param(u"commandstr", VT_BSTR)}),
          Event(u"OnFirstUp", kOnFirstUp),
          Event(u"OnSetFocus", kOnSetFocus),
          Event(u"OnScrolling", kOnScrolling,
                {row, Param(u"col", VT_I4), Param(u"fromSetScrolling", VT_BOOL)}),
          Event(u"OnColIndexChanged", kOnColIndexChanged, {Param(u"srcIndex", VT_I4), Param(u"destIndex", VT_I4)}),
          Event(u"OnColSizing", kOnColSizing,
                {Param(u"nColIndex", VT_I4), Param(u"nColOrgWidth", VT_I4), Param(u"nColRstWidth", VT_I4)}),
          Event(u"OnLButtonDown", kOnLButtonDown, {row, colid, x, y}),
          Event(u"OnLButtonUp", kOnLButtonUp, {row, colid, x, y}),
          Event(u"OnRButtonUp", kOnRButtonUp, {row, colid, x, y}),
          Event(u"OnLButtonDblClk", kOnLButtonDblClk, {row, colid, x, y}),
          Event(u"OnRButtonDblClk", kOnRButtonDblClk, {row, colid, x, y}),
          Event(u"OnToolTip", kOnToolTip, {row, Param(u"col", VT_I4), Param(u"id", VT_BSTR)}).Type(VT_BSTR),
          Event(u"OnHeadCheckClick", kOnHeadCheckClick,
                {Param(u"col", VT_I4), colid, Param(u"bCheck", VT_BOOL)}),
          Event(u"OnCheckClick", kOnCheckClick, {Param(u"col", VT_I4), colid, Param(u"bCheck", VT_BOOL)}),
          Event(u"OnScrolling2", kOnScrolling2,
                {row, Param(u"scrollpos", VT_I4), Param(u"fromSetScrolling", VT_BOOL)}),
          Event(u"OnDataDragBefore", kOnDataDragBefore, {row, colid}).Type(VT_I2),
          Event(u"OnDataDragging", kOnDataDragging, {row, colid}).Type(VT_BOOL),
          Event(u"OnDataDropAfter", kOnDataDropAfter, {row, colid, Param(u"data", VT_BSTR)}),
          Event(u"OnAllColSizing", kOnAllColSizing, {Param(u"colcnt", VT_I4)}),
          Event(u"OnPaste", kOnPaste, {row, colid}),
          Event(u"OnCopy", kOnCopy,
                {Param(u"lStarRow", VT_I4), Param(u"bstrStartColId", VT_BSTR), Param(u"lEndRow", VT_I4),
                 Param(u"bstrEndColId", VT_BSTR)}),
          Event(u"OnValidateCheck", kOnValidateCheck, {row, colid, Param(u"bstrEdit", VT_BSTR)}).Type(VT_BOOL),
          // SortType travels as a 32-bit integer.
          Event(u"OnSort", kOnSort, {Param(u"columnID", VT_BSTR), Param(u"SortType", VT_I4)}),
          Event(u"OnToolTipText", kOnToolTipText, {row, Param(u"col", VT_I4), Param(u"id", VT_BSTR)}).Type(VT_BSTR),
          Event(u"OnGridToExcelSuccess", kOnGridToExcelSuccess, {Param(u"path", VT_BSTR)}).Type(VT_I4),
          Event(u"OnKeyUp", kOnKeyUp, {row, colid, Param(u"data", VT_I4)}),
          Event(u"OnListSelect", kOnListSelect, {Param(u"nIndex", VT_I4)}),
          Event(u"OnExportFileSuccess", kOnExportFileSuccess, {Param(u"FilePath", VT_BSTR)}).Type(VT_I4),
          Event(u"OnMouseMove", kOnMouseMove, {row, colid, x, y}),
      },
      com::DispatchTable::Kind::Dispinterface);
  return table;
}

const com::ControlClass& GridClass() {
  using com::Persisted;
  using com::PropertyEntry;
  static const com::ControlClass cls{
      .coclass = {CLSID_QvGrid,
                  u"QvGrid",
                  {{&GridTable, IMPLTYPEFLAG_FDEFAULT},
                   {&GridEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      // PARAM tags, in the order they are read: the saved properties first,
      // in the order they are saved, then every other property a page may
      // give.
      .properties = {{{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX},
                      {u"_cy", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentY},
                      // The pages, the column-format page first.
                      com::PageEntry(CLSID_QvGridColumnPropPg),
                      com::PageEntry(CLSID_QvGridPropertyPg),
                      Persisted(u"OpenSaveAsDlg", kOpenSaveAsDlg, CLSID_QvGridPropertyPg),
                      Persisted(u"Enable", kEnable, CLSID_QvGridPropertyPg),
                      Persisted(u"Redraw", kRedraw, CLSID_QvGridPropertyPg),
                      Persisted(u"MultiRowSelect", kMultiRowSelect, CLSID_QvGridPropertyPg),
                      Persisted(u"AutoInsert", kAutoInsert),
                      Persisted(u"ViewSummary", kViewSummary, CLSID_QvGridColumnPropPg),
                      Persisted(u"ViewHeader", kViewHeader, CLSID_QvGridPropertyPg),
                      Persisted(u"AllShowEdit", kAllShowEdit, CLSID_QvGridPropertyPg),
                      Persisted(u"Editable", kEditable, CLSID_QvGridColumnPropPg),
                      Persisted(u"ViewUnbind", kViewUnbind, CLSID_QvGridPropertyPg),
                      Persisted(u"FillArea", kFillArea, CLSID_QvGridPropertyPg),
                      Persisted(u"FixSizing", kFixSizing, CLSID_QvGridPropertyPg),
                      Persisted(u"ColSizing", kColSizing, CLSID_QvGridPropertyPg),
                      Persisted(u"ColSelect", kColSelect, CLSID_QvGridPropertyPg),
                      Persisted(u"TitleHeight", kTitleHeight, CLSID_QvGridPropertyPg),
                      Persisted(u"LineColor", kLineColor),
                      Persisted(u"HeadLineColor", kHeadLineColor),
                      Persisted(u"HeadBorder", kHeadBorder, CLSID_QvGridPropertyPg),
                      Persisted(u"IndWidth", kIndWidth, CLSID_QvGridPropertyPg),
                      Persisted(u"RowHeight", kRowHeight, CLSID_QvGridPropertyPg),
                      Persisted(u"Format", kFormat, CLSID_QvGridColumnPropPg),
                      Persisted(u"DataID", kDataID, CLSID_QvGridColumnPropPg),
                      Persisted(u"HiddenVScroll", kHiddenVScroll, CLSID_QvGridPropertyPg),
                      Persisted(u"HiddenHScroll", kHiddenHScroll, CLSID_QvGridPropertyPg),
                      Persisted(u"BorderStyle", kBorderStyle, CLSID_QvGridPropertyPg),
                      Persisted(u"Language", kLanguage, CLSID_QvGridPropertyPg),
                      Persisted(u"SortView", kSortView, CLSID_QvGridPropertyPg),
                      Persisted(u"ScrollMoveType", kScrollMoveType),
                      Persisted(u"ImgDataID", kImgDataID),
                      Persisted(u"XTitleHeight", kXTitleHeight),
                      Persisted(u"GTitleHeight", kGTitleHeight),
                      Persisted(u"SummaryHeight", kSummaryHeight, CLSID_QvGridPropertyPg),
                      Persisted(u"HeaderLineSpace", kHeaderLineSpace),
                      Persisted(u"EdgeLLineColor", kEdgeLLineColor),
                      Persisted(u"IndicatorBkColor", kIndicatorBkColor, CLSID_QvGridPropertyPg),
                      Persisted(u"IndicatorColBkColor", kIndicatorColBkColor, CLSID_QvGridPropertyPg),
                      Persisted(u"EmptyAreaColor", kEmptyAreaColor, CLSID_QvGridPropertyPg),
                      Persisted(u"FixedHeadBgColor", kFixedHeadBgColor),
                      Persisted(u"FixLineColor", kFixLineColor),
                      Persisted(u"FixLineMode", kFixLineMode),
                      Persisted(u"MoveFixLineColor", kMoveFixLineColor),
                      Persisted(u"SelectionColor", kSelectionColor, CLSID_QvGridPropertyPg),
                      Persisted(u"IgnoreSelectionColor", kIgnoreSelectionColor),
                      Persisted(u"FocusRect", kFocusRect),
                      Persisted(u"HeadLeftTopLine", kHeadLeftTopLine),
                      Persisted(u"ViewMultiSummary", kViewMultiSummary),
                      Persisted(u"ViewCRLF", kViewCRLF),
                      Persisted(u"DisableNoVScroll", kDisableNoVScroll),
                      Persisted(u"DisableNoHScroll", kDisableNoHScroll),
                      Persisted(u"ScrollBarStyle", kScrollBarStyle),
                      Persisted(u"SyncHiddenScroll", kSyncHiddenScroll),
                      Persisted(u"EnableFixedColumn", kEnableFixedColumn),
                      Persisted(u"PercentWidthMode", kPercentWidthMode),
                      Persisted(u"DecRealData", kDecRealData),
                      Persisted(u"UsePartMask", kUsePartMask),
                      Persisted(u"SuppressOption", kSuppressOption),
                      Persisted(u"SuppressLineExpr", kSuppressLineExpr),
                      Persisted(u"FontName", kFontName),
                      Persisted(u"FontSize", kFontSize),
                      Persisted(u"UrlImages", kUrlImages, CLSID_QvGridPropertyPg),
                      Persisted(u"DescendSortView", kDescendSortView),
                      Persisted(u"MultiSort", kMultiSort),
                      Persisted(u"InvalidateCell", kInvalidateCell),
                      Persisted(u"BlockInvalidateGridForEdit", kBlockInvalidateGridForEdit),
                      Persisted(u"RejectEnterKeyOnPopupStyle", kRejectEnterKeyOnPopupStyle),
                      Persisted(u"TargetEnterkey", kTargetEnterkey),
                      Persisted(u"AddSelectRows", kAddSelectRows),
                      Persisted(u"BlockSelectMode", kBlockSelectMode),
                      Persisted(u"IndicatorBlockSelectMode", kIndicatorBlockSelectMode),
                      Persisted(u"BlockSelectRowUnitMode", kBlockSelectRowUnitMode),
                      Persisted(u"MultiRowSelectMDragMode", kMultiRowSelectMDragMode),
                      Persisted(u"SelStartCol", kSelStartCol),
                      Persisted(u"SelStartRow", kSelStartRow),
                      Persisted(u"SelEndCol", kSelEndCol),
                      Persisted(u"SelEndRow", kSelEndRow),
                      Persisted(u"AutoResizing", kAutoResizing),
                      Persisted(u"AutoResizingAllCol", kAutoResizingAllCol),
                      Persisted(u"AutoResizingWithHeader", kAutoResizingWithHeader),
                      Persisted(u"HeadMoveMode", kHeadMoveMode),
                      Persisted(u"UsingOneClick", kUsingOneClick),
                      Persisted(u"TabToss", kTabToss),
                      Persisted(u"TranslateKeyDown", kTranslateKeyDown),
                      Persisted(u"TranslatedKeyDown", kTranslatedKeyDown),
                      Persisted(u"MouseWheelCountAtScroll", kMouseWheelCountAtScroll),
                      Persisted(u"UseOneColumnScroll", kUseOneColumnScroll),
                      Persisted(u"ColIDAdjustMode", kColIDAdjustMode),
                      Persisted(u"BlockPasteMode", kBlockPasteMode),
                      Persisted(u"DragDropEnable", kDragDropEnable),
                      Persisted(u"DragDropImg", kDragDropImg),
                      Persisted(u"DragMode", kDragMode),
                      Persisted(u"DropMode", kDropMode),
                      Persisted(u"DropEffectMove", kDropEffectMove),
                      Persisted(u"DropCharFilter", kDropCharFilter),
                      Persisted(u"ToolTip", kToolTip),
                      Persisted(u"ToolTipMarkShow", kToolTipMarkShow),
                      Persisted(u"MenuData", kMenuData),
                      Persisted(u"ZedUzovaOption", kZedUzovaOption),
                      Persisted(u"PercentToExcel", kPercentToExcel),
                      Persisted(u"ExcelToPrintTopMargin", kExcelToPrintTopMargin),
                      Persisted(u"ExcelToPrintRightMargin", kExcelToPrintRightMargin),
                      Persisted(u"ExcelToPrintBottomMargin", kExcelToPrintBottomMargin),
                      Persisted(u"ExcelToPrintLeftMargin", kExcelToPrintLeftMargin),
                      Persisted(u"ExcelToPrintLandScape", kExcelToPrintLandScape),
                      Persisted(u"ExcelToAutoPrint", kExcelToAutoPrint),
                      Persisted(u"Cargo", kCargo)},
                     {}},
      .miscStatus = com::kMiscStatusControl,
      .defaultExtent = {400, 200},
  };
  return cls;
}

com::ClassRegistration GridRegistration() {
  com::ClassRegistration r;
  r.clsid = CLSID_QvGrid;
  r.description = u"QvGrid Class";
  r.progId = u"Grid.QvGrid.1";
  r.versionIndependentProgId = u"Grid.QvGrid";
  r.threadingModel = u"Apartment";
  r.programmable = true;
  r.control = true;
  r.miscStatus = com::kMiscStatusControl;
  r.typeLib = LIBID_QVGRIDLib;
  r.typeLibVersion = u"1.0";
  return r;
}

}  // namespace folio::grid
