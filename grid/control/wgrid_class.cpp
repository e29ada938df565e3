// What QvGrid says about itself: the IGrid member table, the script events,
// the property map, the class information and the registration.
#include "wgrid.h"

#include "com/misc_status.h"

namespace folio::grid {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::FieldPropGet;
using com::Method;
using com::OnPut;
using com::Optional;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IGrid;

const com::DispatchTable& GridTable() {
  const CLSID& page = CLSID_QvGridPropertyPg;
  const CLSID& columnPage = CLSID_QvGridColumnPropPg;
  static const com::DispatchTable table(
      I::iid, u"IGrid",
      {
          Prop(u"OpenSaveAsDlg", kOpenSaveAsDlg, &I::get_OpenSaveAsDlg, &I::put_OpenSaveAsDlg)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"Enable", kEnable, FieldOf<&CPaxelWGrid::m_enable>, &I::put_Enable).Type(VT_BOOL).Saved(page),
          Method(u"UpdateImageSet", kUpdateImageSet, &I::UpdateImageSet),
          FieldProp<I>(u"Redraw", kRedraw, FieldOf<&CPaxelWGrid::m_redraw>).Type(VT_BOOL).Saved(page),
          Prop(u"ColumnProp", kColumnProp, &I::get_ColumnProp, &I::put_ColumnProp, {u"colid", u"propid"}),
          PropGet(u"CountColumn", kCountColumn, &I::get_CountColumn),
          FieldProp<I>(u"MultiRowSelect", kMultiRowSelect, FieldOf<&CPaxelWGrid::m_multiRowSelect>,
                       &I::put_MultiRowSelect)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"AutoInsert", kAutoInsert, FieldOf<&CPaxelWGrid::m_autoInsert>).Type(VT_BOOL).Saved(),
          FieldProp<I>(u"ViewSummary", kViewSummary, FieldOf<&CPaxelWGrid::m_viewSummary>, &I::put_ViewSummary)
              .Saved(columnPage),
          FieldProp<I>(u"ViewHeader", kViewHeader, FieldOf<&CPaxelWGrid::m_viewHeader>, &I::put_ViewHeader)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"AllShowEdit", kAllShowEdit, FieldOf<&CPaxelWGrid::m_allShowEdit>).Type(VT_BOOL).Saved(page),
          FieldProp<I>(u"Editable", kEditable, FieldOf<&CPaxelWGrid::m_editable>, &I::put_Editable)
              .Type(VT_BOOL)
              .Saved(columnPage),
          FieldProp<I>(u"ViewUnbind", kViewUnbind, FieldOf<&CPaxelWGrid::m_viewUnbind>, &I::put_ViewUnbind)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"FillArea", kFillArea, FieldOf<&CPaxelWGrid::m_fillArea>).Type(VT_BOOL).Saved(page),
          FieldProp<I>(u"FixSizing", kFixSizing, FieldOf<&CPaxelWGrid::m_fixSizing>).Type(VT_BOOL).Saved(page),
          FieldProp<I>(u"ColSizing", kColSizing, FieldOf<&CPaxelWGrid::m_colSizing>).Type(VT_BOOL).Saved(page),
          FieldProp<I>(u"ColSelect", kColSelect, FieldOf<&CPaxelWGrid::m_colSelect>, &I::put_ColSelect)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"TitleHeight", kTitleHeight, &I::get_TitleHeight, &I::put_TitleHeight).Saved(page),
          Prop(u"LineColor", kLineColor, &I::get_LineColor, &I::put_LineColor).Saved(),
          // Lines and colours.
          Prop(u"HeadLineColor", kHeadLineColor, &I::get_HeadLineColor, &I::put_HeadLineColor).Saved(),
          FieldProp<I>(u"HeadBorder", kHeadBorder, FieldOf<&CPaxelWGrid::m_headBorder>, &I::put_HeadBorder).Saved(page),
          FieldProp<I>(u"IndWidth", kIndWidth, FieldOf<&CPaxelWGrid::m_indWidth>, &I::put_IndWidth).Saved(page),
          FieldProp<I>(u"RowHeight", kRowHeight, FieldOf<&CPaxelWGrid::m_rowHeight>, &I::put_RowHeight).Saved(page),
          FieldProp<I>(u"Format", kFormat, FieldOf<&CPaxelWGrid::m_format>, &I::put_Format).Saved(columnPage),
          FieldProp<I>(u"DataID", kDataID, FieldOf<&CPaxelWGrid::m_dataId>, &I::put_DataID).Saved(columnPage),
          FieldProp<I>(u"HiddenVScroll", kHiddenVScroll, FieldOf<&CPaxelWGrid::m_hiddenVScroll>, &I::put_HiddenVScroll)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"SingleSelectionColor", kSingleSelectionColor, &I::get_SingleSelectionColor,
               &I::put_SingleSelectionColor, {u"UseType"}),
          Prop(u"SelectionColorProp", kSelectionColorProp, &I::get_SelectionColorProp, &I::put_SelectionColorProp,
               {u"UseType", u"Property"}),
          Prop(u"DefaultColor", kDefaultColor, &I::get_DefaultColor, &I::put_DefaultColor, {u"Property"}),
          Prop(u"OutLineColor", kOutLineColor, &I::get_OutLineColor, &I::put_OutLineColor, {u"Option"}),
          FieldProp<I>(u"HiddenHScroll", kHiddenHScroll, FieldOf<&CPaxelWGrid::m_hiddenHScroll>, &I::put_HiddenHScroll)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"BorderStyle", kBorderStyle, FieldOf<&CPaxelWGrid::m_borderStyle>, &I::put_BorderStyle)
              .Saved(page),
          FieldProp<I>(u"Language", kLanguage, FieldOf<&CPaxelWGrid::m_language>, &I::put_Language).Saved(page),
          FieldProp<I>(u"SortView", kSortView, FieldOf<&CPaxelWGrid::m_sortView>, &I::put_SortView).Saved(page),
          FieldProp<I>(u"ScrollMoveType", kScrollMoveType, FieldOf<&CPaxelWGrid::m_scrollMoveType>).Type(VT_I2).Saved(),
          FieldProp<I>(u"ImgDataID", kImgDataID, FieldOf<&CPaxelWGrid::m_imgDataId>, &I::put_ImgDataID).Saved(),
          FieldProp<I>(u"XTitleHeight", kXTitleHeight, FieldOf<&CPaxelWGrid::m_xTitleHeight>, &I::put_XTitleHeight)
              .Saved(),
          FieldProp<I>(u"GTitleHeight", kGTitleHeight, FieldOf<&CPaxelWGrid::m_gTitleHeight>, &I::put_GTitleHeight)
              .Saved(),
          FieldProp<I>(u"SummaryHeight", kSummaryHeight, FieldOf<&CPaxelWGrid::m_summaryHeight>).Saved(page),
          FieldProp<I>(u"HeaderLineSpace", kHeaderLineSpace, FieldOf<&CPaxelWGrid::m_headerLineSpace>,
                       &I::put_HeaderLineSpace)
              .Saved(),
          Prop(u"EdgeLLineColor", kEdgeLLineColor, &I::get_EdgeLLineColor, &I::put_EdgeLLineColor).Saved(),
          Prop(u"IndicatorBkColor", kIndicatorBkColor, &I::get_IndicatorBkColor, &I::put_IndicatorBkColor).Saved(page),
          Prop(u"IndicatorColBkColor", kIndicatorColBkColor, &I::get_IndicatorColBkColor, &I::put_IndicatorColBkColor)
              .Saved(page),
          Prop(u"EmptyAreaColor", kEmptyAreaColor, &I::get_EmptyAreaColor, &I::put_EmptyAreaColor).Saved(page),
          Prop(u"FixedHeadBgColor", kFixedHeadBgColor, &I::get_FixedHeadBgColor, &I::put_FixedHeadBgColor).Saved(),
          Prop(u"FixLineColor", kFixLineColor, &I::get_FixLineColor, &I::put_FixLineColor).Saved(),
          Prop(u"FixLineMode", kFixLineMode, &I::get_FixLineMode, &I::put_FixLineMode).Saved(),
          Prop(u"MoveFixLineColor", kMoveFixLineColor, &I::get_MoveFixLineColor, &I::put_MoveFixLineColor).Saved(),
          Prop(u"SelectionColor", kSelectionColor, &I::get_SelectionColor, &I::put_SelectionColor).Saved(page),
          Prop(u"IgnoreSelectionColor", kIgnoreSelectionColor, &I::get_IgnoreSelectionColor,
               &I::put_IgnoreSelectionColor)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"FocusRect", kFocusRect, &I::get_FocusRect, &I::put_FocusRect).Type(VT_BOOL).Saved(),
          Prop(u"HeadLeftTopLine", kHeadLeftTopLine, &I::get_HeadLeftTopLine, &I::put_HeadLeftTopLine)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"ViewMultiSummary", kViewMultiSummary, &I::get_ViewMultiSummary, &I::put_ViewMultiSummary)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"ViewCRLF", kViewCRLF, FieldOf<&CPaxelWGrid::m_viewCRLF>, &I::put_ViewCRLF)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"DisableNoVScroll", kDisableNoVScroll, FieldOf<&CPaxelWGrid::m_disableNoVScroll>,
                       &I::put_DisableNoVScroll)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"DisableNoHScroll", kDisableNoHScroll, FieldOf<&CPaxelWGrid::m_disableNoHScroll>,
                       &I::put_DisableNoHScroll)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"ScrollBarStyle", kScrollBarStyle, FieldOf<&CPaxelWGrid::m_scrollBarStyle>,
                       &I::put_ScrollBarStyle)
              .Type(VT_I2)
              .Saved(),
          Prop(u"SingleUrlImage", kSingleUrlImage, &I::get_SingleUrlImage, &I::put_SingleUrlImage, {u"UseType"}),
          Prop(u"UrlImageProp", kUrlImageProp, &I::get_UrlImageProp, &I::put_UrlImageProp, {u"UseType", u"Property"}),
          Prop(u"SyncHiddenScroll", kSyncHiddenScroll, &I::get_SyncHiddenScroll, &I::put_SyncHiddenScroll)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"EnableFixedColumn", kEnableFixedColumn, &I::get_EnableFixedColumn, &I::put_EnableFixedColumn)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"PercentWidthMode", kPercentWidthMode, &I::get_PercentWidthMode, &I::put_PercentWidthMode)
              .Type(VT_BOOL)
              .Saved(),
          Method(u"ResetSortView", kResetSortView, &I::ResetSortView),
          FieldProp<I>(u"DecRealData", kDecRealData, FieldOf<&CPaxelWGrid::m_decRealData>).Type(VT_BOOL).Saved(),
          FieldProp<I>(u"UsePartMask", kUsePartMask, FieldOf<&CPaxelWGrid::m_usePartMask>).Type(VT_BOOL).Saved(),
          Prop(u"SuppressOption", kSuppressOption, &I::get_SuppressOption, &I::put_SuppressOption).Saved(),
          FieldProp<I>(u"SuppressLineExpr", kSuppressLineExpr, FieldOf<&CPaxelWGrid::m_suppressLineExpr>,
                       &I::put_SuppressLineExpr)
              .Saved(),
          // Font.
          Prop(u"FontName", kFontName, &I::get_FontName, &I::put_FontName).Saved(),
          Prop(u"FontSize", kFontSize, &I::get_FontSize, &I::put_FontSize).Saved(),
          // Pictures.
          FieldProp<I>(u"UrlImages", kUrlImages, FieldOf<&CPaxelWGrid::m_urlImages>, &I::put_UrlImages).Saved(page),
          Prop(u"DescendSortView", kDescendSortView, &I::get_DescendSortView, &I::put_DescendSortView)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"MultiSort", kMultiSort, &I::get_MultiSort, &I::put_MultiSort).Type(VT_BOOL).Saved(),
          FieldProp<I>(u"InvalidateCell", kInvalidateCell, FieldOf<&CPaxelWGrid::m_invalidateCell>)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"BlockInvalidateGridForEdit", kBlockInvalidateGridForEdit, &I::get_BlockInvalidateGridForEdit,
               &I::put_BlockInvalidateGridForEdit)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"RejectEnterKeyOnPopupStyle", kRejectEnterKeyOnPopupStyle, &I::get_RejectEnterKeyOnPopupStyle,
               &I::put_RejectEnterKeyOnPopupStyle)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"TargetEnterkey", kTargetEnterkey, FieldOf<&CPaxelWGrid::m_targetEnterKey>,
                       &I::put_TargetEnterkey)
              .Type(VT_I2)
              .Saved(),
          FieldProp<I>(u"AddSelectRows", kAddSelectRows, FieldOf<&CPaxelWGrid::m_addSelectRows>).Type(VT_BOOL).Saved(),
          FieldProp<I>(u"BlockSelectMode", kBlockSelectMode, FieldOf<&CPaxelWGrid::m_blockSelectMode>,
                       &I::put_BlockSelectMode)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"IndicatorBlockSelectMode", kIndicatorBlockSelectMode, &I::get_IndicatorBlockSelectMode,
               &I::put_IndicatorBlockSelectMode)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"BlockSelectRowUnitMode", kBlockSelectRowUnitMode, &I::get_BlockSelectRowUnitMode,
               &I::put_BlockSelectRowUnitMode)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"MultiRowSelectMDragMode", kMultiRowSelectMDragMode, &I::get_MultiRowSelectMDragMode,
               &I::put_MultiRowSelectMDragMode)
              .Type(VT_BOOL)
              .Saved(),
          Method(u"ClearBlockSelect", kClearBlockSelect, &I::ClearBlockSelect),
          Prop(u"SelStartCol", kSelStartCol, &I::get_SelStartCol, &I::put_SelStartCol).Saved(),
          Prop(u"SelStartRow", kSelStartRow, &I::get_SelStartRow, &I::put_SelStartRow).Saved(),
          Prop(u"SelEndCol", kSelEndCol, &I::get_SelEndCol, &I::put_SelEndCol).Saved(),
          Prop(u"SelEndRow", kSelEndRow, &I::get_SelEndRow, &I::put_SelEndRow).Saved(),
          Prop(u"AutoResizing", kAutoResizing, &I::get_AutoResizing, &I::put_AutoResizing).Type(VT_BOOL).Saved(),
          FieldProp<I>(u"AutoResizingAllCol", kAutoResizingAllCol, FieldOf<&CPaxelWGrid::m_autoResizingAllCol>,
                       &I::put_AutoResizingAllCol)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"AutoResizingWithHeader", kAutoResizingWithHeader,
                       FieldOf<&CPaxelWGrid::m_autoResizingWithHeader>, &I::put_AutoResizingWithHeader)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"HeadMoveMode", kHeadMoveMode, FieldOf<&CPaxelWGrid::m_headMoveMode>, &I::put_HeadMoveMode)
              .Saved(),
          FieldProp<I>(u"UsingOneClick", kUsingOneClick, FieldOf<&CPaxelWGrid::m_usingOneClick>).Saved(),
          FieldProp<I>(u"TabToss", kTabToss, FieldOf<&CPaxelWGrid::m_tabToss>).Type(VT_BOOL).Saved(),
          PropGet(u"FocusState", kFocusState, &I::get_FocusState),
          FieldProp<I>(u"TranslateKeyDown", kTranslateKeyDown, FieldOf<&CPaxelWGrid::m_translateKeyDown>).Saved(),
          Prop(u"TranslatedKeyDown", kTranslatedKeyDown, &I::get_TranslatedKeyDown, &I::put_TranslatedKeyDown)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"MouseWheelCountAtScroll", kMouseWheelCountAtScroll,
                       FieldOf<&CPaxelWGrid::m_mouseWheelCountAtScroll>)
              .Saved(),
          Prop(u"UseOneColumnScroll", kUseOneColumnScroll, &I::get_UseOneColumnScroll, &I::put_UseOneColumnScroll)
              .Type(VT_BOOL)
              .Saved(),
          Method(u"EnableTabKey", kEnableTabKey, &I::EnableTabKey, {Param(u"newVal", VT_BOOL)}),
          Method(u"IsChangeTabKeyIndex", kIsChangeTabKeyIndex, &I::IsChangeTabKeyIndex).Type(VT_BOOL),
          Method(u"GetCtrlKeyPress", kGetCtrlKeyPress, &I::GetCtrlKeyPress),
          Method(u"GetVorlaKeyPress", kGetVorlaKeyPress, &I::GetVorlaKeyPress),
          Prop(u"ColIDAdjustMode", kColIDAdjustMode, &I::get_ColIDAdjustMode, &I::put_ColIDAdjustMode)
              .Type(VT_BOOL)
              .Saved(),
          // Clipboard and drag-and-drop.
          FieldProp<I>(u"BlockPasteMode", kBlockPasteMode, FieldOf<&CPaxelWGrid::m_blockPasteMode>)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"DragDropEnable", kDragDropEnable, FieldOf<&CPaxelWGrid::m_dragDropEnable>)
              .Type(VT_BOOL)
              .Saved(),
          FieldProp<I>(u"DragDropImg", kDragDropImg, FieldOf<&CPaxelWGrid::m_dragDropImg>).Type(VT_I2).Saved(),
          FieldProp<I>(u"DragMode", kDragMode, FieldOf<&CPaxelWGrid::m_dragMode>).Type(VT_BOOL).Saved(),
          FieldProp<I>(u"DropMode", kDropMode, FieldOf<&CPaxelWGrid::m_dropMode>).Type(VT_BOOL).Saved(),
          FieldProp<I>(u"DropEffectMove", kDropEffectMove, FieldOf<&CPaxelWGrid::m_dropEffectMove>)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"ClipData", kClipData, &I::get_ClipData, &I::put_ClipData, {u"bstrType"}),
          Method(u"SetDragData", kSetDragData, &I::SetDragData, {u"bstrData"}),
          FieldProp<I>(u"DropCharFilter", kDropCharFilter, FieldOf<&CPaxelWGrid::m_dropCharFilter>).Saved(),
          // Tool tip, menu and commands.
          FieldProp<I>(u"ToolTip", kToolTip, FieldOf<&CPaxelWGrid::m_toolTip>, &I::put_ToolTip).Saved(),
          FieldProp<I>(u"ToolTipMarkShow", kToolTipMarkShow, FieldOf<&CPaxelWGrid::m_toolTipMarkShow>)
              .Type(VT_BOOL)
              .Saved(),
          Method(u"TrackPopupMenu", kTrackPopupMenu, &I::TrackPopupMenu, {u"x", u"y"}),
          Method(u"DoMethod", kDoMethod, &I::DoMethod, {u"command", u"parameter"}),
          Method(u"GetHdrDispName", kGetHdrDispName, &I::GetHdrDispName, {u"band", u"colid"}),
          Method(u"GetHdrDispNameByPos", kGetHdrDispNameByPos, &I::GetHdrDispNameByPos, {u"x", u"y"}),
          FieldProp<I>(u"MenuData", kMenuData, FieldOf<&CPaxelWGrid::m_menuData>).Saved(),
          Prop(u"ZedUzovaOption", kZedUzovaOption, &I::get_ZedUzovaOption, &I::put_ZedUzovaOption).Saved(),
          Prop(u"PercentToExcel", kPercentToExcel, &I::get_PercentToExcel, &I::put_PercentToExcel)
              .Type(VT_BOOL)
              .Saved(),
          Prop(u"ExcelToPrintTopMargin", kExcelToPrintTopMargin, &I::get_ExcelToPrintTopMargin,
               &I::put_ExcelToPrintTopMargin)
              .Saved(),
          Prop(u"ExcelToPrintRightMargin", kExcelToPrintRightMargin, &I::get_ExcelToPrintRightMargin,
               &I::put_ExcelToPrintRightMargin)
              .Saved(),
          Prop(u"ExcelToPrintBottomMargin", kExcelToPrintBottomMargin, &I::get_ExcelToPrintBottomMargin,
               &I::put_ExcelToPrintBottomMargin)
              .Saved(),
          Prop(u"ExcelToPrintLeftMargin", kExcelToPrintLeftMargin, &I::get_ExcelToPrintLeftMargin,
               &I::put_ExcelToPrintLeftMargin)
              .Saved(),
          Prop(u"ExcelToPrintLandScape", kExcelToPrintLandScape, &I::get_ExcelToPrintLandScape,
               &I::put_ExcelToPrintLandScape)
              .Saved(),
          Prop(u"ExcelToAutoPrint", kExcelToAutoPrint, &I::get_ExcelToAutoPrint, &I::put_ExcelToAutoPrint)
              .Type(VT_BOOL)
              .Saved(),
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
          FieldPropGet<I>(u"ErrorCode", kErrorCode, FieldOf<&CPaxelWGrid::m_errorCode>),
          FieldPropGet<I>(u"ErrorMsg", kErrorMsg, FieldOf<&CPaxelWGrid::m_errorMsg>),
          FieldProp<I>(u"Cargo", kCargo, FieldOf<&CPaxelWGrid::m_cargo>).Saved(),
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
          Event(u"OnScrolling", kOnScrolling, {row, Param(u"col", VT_I4), Param(u"fromSetScrolling", VT_BOOL)}),
          Event(u"OnColIndexChanged", kOnColIndexChanged, {Param(u"srcIndex", VT_I4), Param(u"destIndex", VT_I4)}),
          Event(u"OnColSizing", kOnColSizing,
                {Param(u"nColIndex", VT_I4), Param(u"nColOrgWidth", VT_I4), Param(u"nColRstWidth", VT_I4)}),
          Event(u"OnLButtonDown", kOnLButtonDown, {row, colid, x, y}),
          Event(u"OnLButtonUp", kOnLButtonUp, {row, colid, x, y}),
          Event(u"OnRButtonUp", kOnRButtonUp, {row, colid, x, y}),
          Event(u"OnLButtonDblClk", kOnLButtonDblClk, {row, colid, x, y}),
          Event(u"OnRButtonDblClk", kOnRButtonDblClk, {row, colid, x, y}),
          Event(u"OnToolTip", kOnToolTip, {row, Param(u"col", VT_I4), Param(u"id", VT_BSTR)}).Type(VT_BSTR),
          Event(u"OnHeadCheckClick", kOnHeadCheckClick, {Param(u"col", VT_I4), colid, Param(u"bCheck", VT_BOOL)}),
          Event(u"OnCheckClick", kOnCheckClick, {Param(u"col", VT_I4), colid, Param(u"bCheck", VT_BOOL)}),
          Event(u"OnScrolling2", kOnScrolling2, {row, Param(u"scrollpos", VT_I4), Param(u"fromSetScrolling", VT_BOOL)}),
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
  using com::PropertyEntry;
  static const com::ControlClass cls{
      .coclass = {CLSID_QvGrid,
                  u"QvGrid",
                  {{&GridTable, IMPLTYPEFLAG_FDEFAULT},
                   {&GridEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      // PARAM tags: the extent, the pages (the column-format page first),
      // then the saved properties in the table's order, which is the order
      // they are read and written in.
      .properties = com::SavedProperties(GridTable(), {{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX},
                                                       {u"_cy", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentY},
                                                       com::PageEntry(CLSID_QvGridColumnPropPg),
                                                       com::PageEntry(CLSID_QvGridPropertyPg)}),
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
