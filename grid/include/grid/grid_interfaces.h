// The grid's type library (QVGRIDLib 1.0) as the grid and its property
// pages see it: the dual interface IGrid that page scripts call, and the
// DISPIDs of IGrid and of the event interface _IGridEvents. Declarations
// only; QvGrid implements IGrid (grid/control/wgrid.h).
//
// Rows are 1-based where a script gives or reads them, columns are column
// ids or 0-based positions in the grid's column list as each member says.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

// LIBID of the type library QVGRIDLib, version 1.0.
inline constexpr GUID LIBID_QVGRIDLib = folio::core::MakeGuid("4121B1FB-BE5A-44FE-B6A2-05B69DCD8244");
// The coclass QvGrid ("Grid.QvGrid.1").
inline constexpr CLSID CLSID_QvGrid = folio::core::MakeGuid("EA8B6EE6-3DD8-4534-B4BB-27148CF0042B");
// The grid's property pages: the column-format page ("Grid.QvGridColumnPropPg.1")
// and the general page ("Grid.QvGridPropertyPg.1").
inline constexpr CLSID CLSID_QvGridColumnPropPg = folio::core::MakeGuid("9AAA35DC-D882-4825-8573-5C1248D815E9");
inline constexpr CLSID CLSID_QvGridPropertyPg = folio::core::MakeGuid("2C9AF4A7-71C2-4FEC-B166-FEBCB13FB362");
// The event dispinterface, the grid's default source.
inline constexpr IID DIID__IGridEvents = folio::core::MakeGuid("F892DEB6-B581-4731-9C93-AF11CF0811FF");

namespace folio::grid {

// DISPIDs of IGrid. The numbers the type library gives; members without a
// given number have ours, from 1001 on.
namespace dispid {
// Binding and format.
inline constexpr DISPID kDataID = 1;
inline constexpr DISPID kImgDataID = 50;
inline constexpr DISPID kUpdateImageSet = 1001;
inline constexpr DISPID kFormat = 2;
inline constexpr DISPID kColumnProp = 300;
inline constexpr DISPID kCountColumn = 453;
// Sizes.
inline constexpr DISPID kRowHeight = 3;
inline constexpr DISPID kTitleHeight = 8;
inline constexpr DISPID kXTitleHeight = 448;
inline constexpr DISPID kGTitleHeight = 449;
inline constexpr DISPID kIndWidth = 4;
inline constexpr DISPID kSummaryHeight = 1002;
inline constexpr DISPID kHeaderLineSpace = 490;
inline constexpr DISPID kBorderStyle = -504;
inline constexpr DISPID kHeadBorder = 5;
// Lines and colours.
inline constexpr DISPID kHeadLineColor = 6;
inline constexpr DISPID kLineColor = 7;
inline constexpr DISPID kEdgeLLineColor = 9;
inline constexpr DISPID kIndicatorBkColor = 320;
inline constexpr DISPID kIndicatorColBkColor = 321;
inline constexpr DISPID kEmptyAreaColor = 322;
inline constexpr DISPID kFixedHeadBgColor = 477;
inline constexpr DISPID kFixLineColor = 483;
inline constexpr DISPID kFixLineMode = 484;
inline constexpr DISPID kMoveFixLineColor = 485;
inline constexpr DISPID kSelectionColor = 326;
inline constexpr DISPID kSingleSelectionColor = 327;
inline constexpr DISPID kSelectionColorProp = 328;
inline constexpr DISPID kDefaultColor = 457;
inline constexpr DISPID kOutLineColor = 452;
inline constexpr DISPID kIgnoreSelectionColor = 456;
inline constexpr DISPID kFocusRect = 458;
inline constexpr DISPID kHeadLeftTopLine = 475;
// View switches.
inline constexpr DISPID kViewHeader = 23;
inline constexpr DISPID kViewSummary = 24;
inline constexpr DISPID kViewMultiSummary = 497;
inline constexpr DISPID kViewUnbind = 14;
inline constexpr DISPID kViewCRLF = 451;
inline constexpr DISPID kFillArea = 13;
inline constexpr DISPID kRedraw = 27;
inline constexpr DISPID kEnable = -514;
inline constexpr DISPID kHiddenHScroll = 36;
inline constexpr DISPID kHiddenVScroll = 35;
inline constexpr DISPID kDisableNoVScroll = 257;
inline constexpr DISPID kDisableNoHScroll = 258;
inline constexpr DISPID kScrollBarStyle = 256;
inline constexpr DISPID kSyncHiddenScroll = 1003;
inline constexpr DISPID kEnableFixedColumn = 476;
inline constexpr DISPID kPercentWidthMode = 493;
inline constexpr DISPID kDecRealData = 1004;
inline constexpr DISPID kUsePartMask = 1005;
inline constexpr DISPID kSuppressOption = 400;
inline constexpr DISPID kSuppressLineExpr = 471;
// Font.
inline constexpr DISPID kFontName = 31;
inline constexpr DISPID kFontSize = 32;
inline constexpr DISPID kLanguage = 113;
// Pictures.
inline constexpr DISPID kUrlImages = 323;
inline constexpr DISPID kSingleUrlImage = 1006;
inline constexpr DISPID kUrlImageProp = 1007;
// Sorting.
inline constexpr DISPID kSortView = 114;
inline constexpr DISPID kDescendSortView = 1008;
inline constexpr DISPID kMultiSort = 1009;
inline constexpr DISPID kResetSortView = 450;
// Editing.
inline constexpr DISPID kEditable = 21;
inline constexpr DISPID kAllShowEdit = 22;
inline constexpr DISPID kAutoInsert = 25;
inline constexpr DISPID kInvalidateCell = 1010;
inline constexpr DISPID kBlockInvalidateGridForEdit = 1011;
inline constexpr DISPID kRejectEnterKeyOnPopupStyle = 1012;
inline constexpr DISPID kTargetEnterkey = 1013;
// Selection.
inline constexpr DISPID kColSelect = 11;
inline constexpr DISPID kMultiRowSelect = 26;
inline constexpr DISPID kAddSelectRows = 1014;
inline constexpr DISPID kBlockSelectMode = 461;
inline constexpr DISPID kIndicatorBlockSelectMode = 1015;
inline constexpr DISPID kBlockSelectRowUnitMode = 1016;
inline constexpr DISPID kMultiRowSelectMDragMode = 1017;
inline constexpr DISPID kSelStartCol = 480;
inline constexpr DISPID kSelStartRow = 1018;
inline constexpr DISPID kSelEndCol = 462;
inline constexpr DISPID kSelEndRow = 463;
inline constexpr DISPID kClearBlockSelect = 487;
// Mouse and keyboard.
inline constexpr DISPID kColSizing = 12;
inline constexpr DISPID kFixSizing = 15;
inline constexpr DISPID kAutoResizing = 1019;
inline constexpr DISPID kAutoResizingAllCol = 1020;
inline constexpr DISPID kAutoResizingWithHeader = 1021;
inline constexpr DISPID kHeadMoveMode = 473;
inline constexpr DISPID kUsingOneClick = 1022;
inline constexpr DISPID kTabToss = 1023;
inline constexpr DISPID kTranslateKeyDown = 1024;
inline constexpr DISPID kTranslatedKeyDown = 1025;
inline constexpr DISPID kFocusState = 1026;
inline constexpr DISPID kMouseWheelCountAtScroll = 1027;
inline constexpr DISPID kUseOneColumnScroll = 1028;
inline constexpr DISPID kScrollMoveType = 1029;
inline constexpr DISPID kColIDAdjustMode = 1030;
inline constexpr DISPID kEnableTabKey = 1031;
inline constexpr DISPID kIsChangeTabKeyIndex = 1032;
inline constexpr DISPID kGetCtrlKeyPress = 1033;
inline constexpr DISPID kGetVorlaKeyPress = 1034;
// Clipboard and drag-and-drop.
inline constexpr DISPID kBlockPasteMode = 1035;
inline constexpr DISPID kDragDropEnable = 1036;
inline constexpr DISPID kDragDropImg = 1037;
inline constexpr DISPID kDragMode = 1038;
inline constexpr DISPID kDropMode = 1039;
inline constexpr DISPID kDropEffectMove = 1040;
inline constexpr DISPID kDropCharFilter = 443;
inline constexpr DISPID kClipData = 459;
inline constexpr DISPID kSetDragData = 464;
// Tool tip, menu and commands.
inline constexpr DISPID kToolTip = 370;
inline constexpr DISPID kToolTipMarkShow = 1041;
inline constexpr DISPID kMenuData = 38;
inline constexpr DISPID kTrackPopupMenu = 1042;
inline constexpr DISPID kDoMethod = 1043;
inline constexpr DISPID kGetHdrDispName = 1044;
inline constexpr DISPID kGetHdrDispNameByPos = 1045;
// Exports.
inline constexpr DISPID kOpenSaveAsDlg = 40;
inline constexpr DISPID kZedUzovaOption = 1046;
inline constexpr DISPID kPercentToExcel = 1047;
inline constexpr DISPID kExcelToPrintTopMargin = 1048;
inline constexpr DISPID kExcelToPrintRightMargin = 1049;
inline constexpr DISPID kExcelToPrintBottomMargin = 1050;
inline constexpr DISPID kExcelToPrintLeftMargin = 1051;
inline constexpr DISPID kExcelToPrintLandScape = 1052;
inline constexpr DISPID kExcelToAutoPrint = 1053;
inline constexpr DISPID kSetExcelTitle = 1054;
inline constexpr DISPID kSetVirozaTitle = 1055;
inline constexpr DISPID kSetVirozaExTitle = 909;
inline constexpr DISPID kGridToExcelExtProp = 482;
inline constexpr DISPID kGetVURSaveFileName = 489;
inline constexpr DISPID kExportFile = 1056;
// Cell texts and the text file export.
inline constexpr DISPID kExportFileEx = 153;
inline constexpr DISPID kExportFile2 = 154;
inline constexpr DISPID kVirtualString = 158;
inline constexpr DISPID kVirtualString2 = 159;
inline constexpr DISPID kSummaryString = 900;
// Spreadsheet exports written cell by cell.
inline constexpr DISPID kZedUzova = 1101;
inline constexpr DISPID kZedUzovaSheet = 1102;
inline constexpr DISPID kZedUzovaEx = 1103;
inline constexpr DISPID kZedUzovaSheetEx = 1104;
inline constexpr DISPID kSaveExcel = 1105;
inline constexpr DISPID kExportDBF = 800;
// Spreadsheet exports run behind a progress dialog.
inline constexpr DISPID kGridToExcel = 1110;
inline constexpr DISPID kGridToExcel97 = 1111;
inline constexpr DISPID kGridToViroza = 1112;
inline constexpr DISPID kGridToVirozaEx = 1113;
inline constexpr DISPID kGridToOffice = 505;
// Errors and the rest.
inline constexpr DISPID kErrorCode = 1057;
inline constexpr DISPID kErrorMsg = 1058;
inline constexpr DISPID kCargo = 371;
inline constexpr DISPID kVersion = 700;
// Columns and focus.
inline constexpr DISPID kGetColumnIndex = 447;
inline constexpr DISPID kGetColumn = 112;
inline constexpr DISPID kSetColumn = 111;
inline constexpr DISPID kFocus = 110;
inline constexpr DISPID kRearrange = 361;
inline constexpr DISPID kAutoResizeAllCol = 455;
inline constexpr DISPID kSetAutoResizing = 467;
inline constexpr DISPID kShowSearchCol = 481;
inline constexpr DISPID kGetEditText = 486;
inline constexpr DISPID kShowDropDownList = 488;
inline constexpr DISPID kIsEditableCell = 494;
inline constexpr DISPID kSetInvalidateCell = 1059;
}  // namespace dispid

// DISPIDs of _IGridEvents.
namespace event {
inline constexpr DISPID kOnClick = 1;
inline constexpr DISPID kOnDblClick = 2;
inline constexpr DISPID kOnReturn = 3;
inline constexpr DISPID kOnEnter = 4;
inline constexpr DISPID kOnExit = 5;
inline constexpr DISPID kOnPopup = 6;
inline constexpr DISPID kOnRButtonDown = 7;
inline constexpr DISPID kOnError = 11;
inline constexpr DISPID kOnUserColor = 21;
inline constexpr DISPID kOnLastDown = 31;
inline constexpr DISPID kOnKillFocus = 41;
inline constexpr DISPID kOnKeyPress = 51;
inline constexpr DISPID kCanColumnPosChange = 61;
inline constexpr DISPID kOnColumnPosChanged = 62;
inline constexpr DISPID kOnDropDown = 71;
inline constexpr DISPID kOnCloseUp = 72;
inline constexpr DISPID kOnCommand = 73;
inline constexpr DISPID kOnFirstUp = 74;
inline constexpr DISPID kOnSetFocus = 75;
inline constexpr DISPID kOnScrolling = 76;
inline constexpr DISPID kOnColIndexChanged = 77;
inline constexpr DISPID kOnColSizing = 78;
inline constexpr DISPID kOnLButtonDown = 79;
inline constexpr DISPID kOnLButtonUp = 80;
inline constexpr DISPID kOnRButtonUp = 81;
inline constexpr DISPID kOnLButtonDblClk = 82;
inline constexpr DISPID kOnRButtonDblClk = 83;
inline constexpr DISPID kOnToolTip = 84;
inline constexpr DISPID kOnHeadCheckClick = 85;
inline constexpr DISPID kOnCheckClick = 86;
inline constexpr DISPID kOnScrolling2 = 87;
inline constexpr DISPID kOnDataDragBefore = 88;
inline constexpr DISPID kOnDataDragging = 89;
inline constexpr DISPID kOnDataDropAfter = 90;
inline constexpr DISPID kOnAllColSizing = 91;
inline constexpr DISPID kOnPaste = 92;
inline constexpr DISPID kOnCopy = 93;
inline constexpr DISPID kOnValidateCheck = 95;
inline constexpr DISPID kOnSort = 96;
inline constexpr DISPID kOnToolTipText = 97;
inline constexpr DISPID kOnGridToExcelSuccess = 98;
inline constexpr DISPID kOnKeyUp = 99;
inline constexpr DISPID kOnListSelect = 100;
inline constexpr DISPID kOnExportFileSuccess = 101;
inline constexpr DISPID kOnMouseMove = 102;
}  // namespace event

}  // namespace folio::grid

// The grid's dual interface, in slot order. Every member answers S_OK
// unless it says otherwise; puts report no error to the script.
struct IGrid : IDispatch {
  FOLIO_IID("2BFC7CC9-1E58-47C3-8CAB-42CA0AC264C2");
  // Binding and format.
  virtual HRESULT put_DataID(BSTR newVal) = 0;
  virtual HRESULT put_ImgDataID(BSTR newVal) = 0;
  virtual HRESULT UpdateImageSet() = 0;
  virtual HRESULT put_Format(BSTR newVal) = 0;
  virtual HRESULT get_ColumnProp(BSTR colid, BSTR propid, VARIANT* pVal) = 0;
  virtual HRESULT put_ColumnProp(BSTR colid, BSTR propid, VARIANT newVal) = 0;
  virtual HRESULT get_CountColumn(LONG* pVal) = 0;
  // Sizes.
  virtual HRESULT put_RowHeight(LONG newVal) = 0;
  virtual HRESULT get_TitleHeight(LONG* pVal) = 0;
  virtual HRESULT put_TitleHeight(LONG newVal) = 0;
  virtual HRESULT put_XTitleHeight(LONG newVal) = 0;
  virtual HRESULT put_GTitleHeight(LONG newVal) = 0;
  virtual HRESULT put_IndWidth(LONG newVal) = 0;
  virtual HRESULT put_HeaderLineSpace(LONG newVal) = 0;
  virtual HRESULT put_BorderStyle(LONG newVal) = 0;
  virtual HRESULT put_HeadBorder(LONG newVal) = 0;
  // Lines and colours.
  virtual HRESULT get_HeadLineColor(BSTR* pVal) = 0;
  virtual HRESULT put_HeadLineColor(BSTR newVal) = 0;
  virtual HRESULT get_LineColor(BSTR* pVal) = 0;
  virtual HRESULT put_LineColor(BSTR newVal) = 0;
  virtual HRESULT get_EdgeLLineColor(BSTR* pVal) = 0;
  virtual HRESULT put_EdgeLLineColor(BSTR newVal) = 0;
  virtual HRESULT get_IndicatorBkColor(BSTR* pVal) = 0;
  virtual HRESULT put_IndicatorBkColor(BSTR newVal) = 0;
  virtual HRESULT get_IndicatorColBkColor(BSTR* pVal) = 0;
  virtual HRESULT put_IndicatorColBkColor(BSTR newVal) = 0;
  virtual HRESULT get_EmptyAreaColor(BSTR* pVal) = 0;
  virtual HRESULT put_EmptyAreaColor(BSTR newVal) = 0;
  virtual HRESULT get_FixedHeadBgColor(BSTR* pVal) = 0;
  virtual HRESULT put_FixedHeadBgColor(BSTR newVal) = 0;
  virtual HRESULT get_FixLineColor(BSTR* pVal) = 0;
  virtual HRESULT put_FixLineColor(BSTR newVal) = 0;
  virtual HRESULT get_FixLineMode(LONG* pVal) = 0;
  virtual HRESULT put_FixLineMode(LONG newVal) = 0;
  virtual HRESULT get_MoveFixLineColor(BSTR* pVal) = 0;
  virtual HRESULT put_MoveFixLineColor(BSTR newVal) = 0;
  virtual HRESULT get_SelectionColor(BSTR* pVal) = 0;
  virtual HRESULT put_SelectionColor(BSTR newVal) = 0;
  virtual HRESULT get_SingleSelectionColor(BSTR useType, BSTR* pVal) = 0;
  virtual HRESULT put_SingleSelectionColor(BSTR useType, BSTR newVal) = 0;
  virtual HRESULT get_SelectionColorProp(BSTR useType, BSTR property, BSTR* pVal) = 0;
  virtual HRESULT put_SelectionColorProp(BSTR useType, BSTR property, BSTR newVal) = 0;
  virtual HRESULT get_DefaultColor(BSTR property, BSTR* pVal) = 0;
  virtual HRESULT put_DefaultColor(BSTR property, BSTR newVal) = 0;
  virtual HRESULT get_OutLineColor(BSTR option, BSTR* pVal) = 0;
  virtual HRESULT put_OutLineColor(BSTR option, BSTR newVal) = 0;
  virtual HRESULT get_IgnoreSelectionColor(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_IgnoreSelectionColor(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_FocusRect(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_FocusRect(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_HeadLeftTopLine(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_HeadLeftTopLine(VARIANT_BOOL newVal) = 0;
  // View switches.
  virtual HRESULT put_ViewHeader(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ViewSummary(LONG newVal) = 0;
  virtual HRESULT get_ViewMultiSummary(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_ViewMultiSummary(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ViewUnbind(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ViewCRLF(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_Enable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_HiddenHScroll(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_HiddenVScroll(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_DisableNoVScroll(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_DisableNoHScroll(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_ScrollBarStyle(SHORT newVal) = 0;
  virtual HRESULT get_SyncHiddenScroll(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_SyncHiddenScroll(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_EnableFixedColumn(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_EnableFixedColumn(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_PercentWidthMode(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_PercentWidthMode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_SuppressOption(LONG* pVal) = 0;
  virtual HRESULT put_SuppressOption(LONG newVal) = 0;
  virtual HRESULT put_SuppressLineExpr(BSTR newVal) = 0;
  // Font.
  virtual HRESULT get_FontName(BSTR* pVal) = 0;
  virtual HRESULT put_FontName(BSTR newVal) = 0;
  virtual HRESULT get_FontSize(float* pVal) = 0;
  virtual HRESULT put_FontSize(float newVal) = 0;
  virtual HRESULT put_Language(LONG newVal) = 0;
  // Pictures.
  virtual HRESULT put_UrlImages(BSTR newVal) = 0;
  virtual HRESULT get_SingleUrlImage(BSTR useType, BSTR* pVal) = 0;
  virtual HRESULT put_SingleUrlImage(BSTR useType, BSTR newVal) = 0;
  virtual HRESULT get_UrlImageProp(BSTR useType, BSTR property, BSTR* pVal) = 0;
  virtual HRESULT put_UrlImageProp(BSTR useType, BSTR property, BSTR newVal) = 0;
  // Sorting.
  virtual HRESULT put_SortView(BSTR newVal) = 0;
  virtual HRESULT get_DescendSortView(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_DescendSortView(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_MultiSort(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_MultiSort(VARIANT_BOOL newVal) = 0;
  virtual HRESULT ResetSortView() = 0;
  // Editing.
  virtual HRESULT put_Editable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_BlockInvalidateGridForEdit(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_BlockInvalidateGridForEdit(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_RejectEnterKeyOnPopupStyle(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_RejectEnterKeyOnPopupStyle(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_TargetEnterkey(SHORT newVal) = 0;
  // Selection.
  virtual HRESULT put_ColSelect(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_MultiRowSelect(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_BlockSelectMode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_IndicatorBlockSelectMode(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_IndicatorBlockSelectMode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_BlockSelectRowUnitMode(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_BlockSelectRowUnitMode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_MultiRowSelectMDragMode(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_MultiRowSelectMDragMode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_SelStartCol(BSTR* pVal) = 0;
  virtual HRESULT put_SelStartCol(BSTR newVal) = 0;
  virtual HRESULT get_SelStartRow(LONG* pVal) = 0;
  virtual HRESULT put_SelStartRow(LONG newVal) = 0;
  virtual HRESULT get_SelEndCol(BSTR* pVal) = 0;
  virtual HRESULT put_SelEndCol(BSTR newVal) = 0;
  virtual HRESULT get_SelEndRow(LONG* pVal) = 0;
  virtual HRESULT put_SelEndRow(LONG newVal) = 0;
  virtual HRESULT ClearBlockSelect() = 0;
  // Mouse and keyboard.
  virtual HRESULT get_AutoResizing(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_AutoResizing(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_AutoResizingAllCol(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_AutoResizingWithHeader(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_HeadMoveMode(LONG newVal) = 0;
  virtual HRESULT get_TranslatedKeyDown(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_TranslatedKeyDown(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_FocusState(LONG* pVal) = 0;
  virtual HRESULT get_UseOneColumnScroll(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_UseOneColumnScroll(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ColIDAdjustMode(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_ColIDAdjustMode(VARIANT_BOOL newVal) = 0;
  virtual HRESULT EnableTabKey(VARIANT_BOOL newVal) = 0;
  virtual HRESULT IsChangeTabKeyIndex(VARIANT_BOOL* isChanged) = 0;
  virtual HRESULT GetCtrlKeyPress(LONG* pVal) = 0;
  virtual HRESULT GetVorlaKeyPress(LONG* pVal) = 0;
  // Clipboard and drag-and-drop.
  virtual HRESULT get_ClipData(BSTR type, VARIANT* pVal) = 0;
  virtual HRESULT put_ClipData(BSTR type, VARIANT newVal) = 0;
  virtual HRESULT SetDragData(BSTR data) = 0;
  // Tool tip, menu and commands.
  virtual HRESULT put_ToolTip(BSTR newVal) = 0;
  virtual HRESULT TrackPopupMenu(LONG x, LONG y) = 0;
  virtual HRESULT DoMethod(BSTR command, BSTR parameter, BSTR* result) = 0;
  virtual HRESULT GetHdrDispName(LONG band, BSTR colid, BSTR* text) = 0;
  virtual HRESULT GetHdrDispNameByPos(LONG x, LONG y, BSTR* text) = 0;
  // Exports.
  virtual HRESULT get_OpenSaveAsDlg(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_OpenSaveAsDlg(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ZedUzovaOption(LONG* pVal) = 0;
  virtual HRESULT put_ZedUzovaOption(LONG newVal) = 0;
  virtual HRESULT get_PercentToExcel(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_PercentToExcel(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ExcelToPrintTopMargin(LONG* pVal) = 0;
  virtual HRESULT put_ExcelToPrintTopMargin(LONG newVal) = 0;
  virtual HRESULT get_ExcelToPrintRightMargin(LONG* pVal) = 0;
  virtual HRESULT put_ExcelToPrintRightMargin(LONG newVal) = 0;
  virtual HRESULT get_ExcelToPrintBottomMargin(LONG* pVal) = 0;
  virtual HRESULT put_ExcelToPrintBottomMargin(LONG newVal) = 0;
  virtual HRESULT get_ExcelToPrintLeftMargin(LONG* pVal) = 0;
  virtual HRESULT put_ExcelToPrintLeftMargin(LONG newVal) = 0;
  virtual HRESULT get_ExcelToPrintLandScape(LONG* pVal) = 0;
  virtual HRESULT put_ExcelToPrintLandScape(LONG newVal) = 0;
  virtual HRESULT get_ExcelToAutoPrint(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_ExcelToAutoPrint(VARIANT_BOOL newVal) = 0;
  virtual HRESULT SetExcelTitle(LONG option, BSTR value) = 0;
  virtual HRESULT SetVirozaTitle(LONG option, BSTR value) = 0;
  virtual HRESULT SetVirozaExTitle(LONG option, BSTR value) = 0;
  virtual HRESULT get_GridToExcelExtProp(BSTR parameter, BSTR* pVal) = 0;
  virtual HRESULT put_GridToExcelExtProp(BSTR parameter, BSTR newVal) = 0;
  virtual HRESULT GetVURSaveFileName(BSTR* fileName) = 0;
  virtual HRESULT ExportFile(BSTR fileName, VARIANT_BOOL exportHide) = 0;
  // Cell texts and the text file export.
  virtual HRESULT get_VirtualString(LONG row, BSTR colid, BSTR* pVal) = 0;
  virtual HRESULT get_VirtualString2(LONG row, BSTR colid, LONG option, BSTR* pVal) = 0;
  virtual HRESULT get_SummaryString(BSTR colid, LONG option, BSTR* pVal) = 0;
  virtual HRESULT ExportFileEx(BSTR filename, VARIANT_BOOL exportHide, VARIANT fileType, VARIANT append) = 0;
  virtual HRESULT ExportFile2(BSTR filename, BSTR delimiter, LONG option) = 0;
  // Spreadsheet exports written cell by cell.
  virtual HRESULT ZedUzova(BSTR docName) = 0;
  virtual HRESULT ZedUzovaSheet(BSTR docName) = 0;
  virtual HRESULT ZedUzovaEx(BSTR docName, VARIANT_BOOL suppress, VARIANT_BOOL suppressEdge) = 0;
  virtual HRESULT ZedUzovaSheetEx(BSTR docName, VARIANT_BOOL suppress, VARIANT_BOOL suppressEdge) = 0;
  virtual HRESULT SaveExcel(BSTR docName, VARIANT_BOOL suppress, VARIANT_BOOL suppressEdge, VARIANT_BOOL showSaveDlg,
                            BSTR fullPath) = 0;
  virtual HRESULT ExportDBF(BSTR fileName, VARIANT_BOOL showSaveDlg, BSTR dbfType) = 0;
  // Spreadsheet exports run behind a progress dialog.
  virtual HRESULT GridToExcel(BSTR sheetName, BSTR path, LONG options, BSTR* pVal) = 0;
  virtual HRESULT GridToExcel97(BSTR sheetName, BSTR path, LONG options, BSTR* pVal) = 0;
  virtual HRESULT GridToViroza(BSTR path, LONG options) = 0;
  virtual HRESULT GridToVirozaEx(BSTR sheetName, BSTR path, LONG options, BSTR* pVal) = 0;
  virtual HRESULT GridToOffice(BSTR sheetName, BSTR path, LONG options, LONG openType, BSTR* pVal) = 0;
  // Errors and the rest.
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  // Columns and focus.
  virtual HRESULT GetColumnIndex(BSTR colid, LONG* index) = 0;
  virtual HRESULT GetColumn(BSTR* colid) = 0;
  virtual HRESULT SetColumn(BSTR colid) = 0;
  virtual HRESULT Focus(VARIANT select) = 0;
  virtual HRESULT Rearrange(BSTR newOrder, VARIANT_BOOL* isChanged) = 0;
  virtual HRESULT AutoResizeAllCol(VARIANT_BOOL fitColumns) = 0;
  virtual HRESULT SetAutoResizing(BSTR colList) = 0;
  virtual HRESULT ShowSearchCol() = 0;
  virtual HRESULT GetEditText(BSTR* text) = 0;
  virtual HRESULT ShowDropDownList(LONG row, BSTR colid) = 0;
  virtual HRESULT IsEditableCell(LONG row, LONG column, VARIANT_BOOL* editable) = 0;
  virtual HRESULT SetInvalidateCell(VARIANT_BOOL newVal) = 0;

 protected:
  ~IGrid() = default;
};
