// CPaxelWGrid: the grid as a page sees it, the COM face of QvGrid over the
// column model. Scripts call IGrid and receive _IGridEvents; the bound data
// set calls the grid's handlers through its notification sink.
//
// Layout: every member of IGrid is declared here once; its body lives in
// the source file of the concern it belongs to (wgrid_<concern>.cpp), and
// the state each concern keeps sits in its own block below.
// The parts the grid is made of (grid/view, grid/input, grid/cells,
// grid/export) own their state; the grid holds each by pointer, made in
// wgrid_object.cpp, and answers what they ask through the host interfaces
// it implements. This header names the parts only: their headers are
// included by the files that use them, and what the grid passes on to a
// part is in wgrid_parts.cpp.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "common/dataset_sink.h"
#include "common/drag_objects.h"
#include "common/imageset_sink.h"
#include "common/text_array.h"
#include "core/bstr.h"
#include "core/clock.h"
#include "core/variant.h"
#include "gdi/gdi_types.h"
#include "grid/cells/cell_host.h"
#include "grid/cells/data_follow_host.h"
#include "grid/cells/picture_host.h"
#include "grid/column_prop.h"
#include "grid/export/export_grid_view.h"
#include "grid/export/export_run_host.h"
#include "grid/export/export_settings.h"
#include "grid/grid_interfaces.h"
#include "grid/grid_keywords.h"
#include "grid/grid_model.h"
#include "grid/input/grid_selection.h"
#include "grid/input/input_host.h"
#include "grid/tool_tip_settings.h"
#include "grid/view/grid_appearance.h"
#include "grid/view/grid_geometry.h"
#include "grid/view/paint_host.h"
#include "grid/view/scroll_host.h"
#include "grid/view/tip_host.h"
#include "win/windowed_control.h"

namespace folio::grid {

// The grid's parts and the types only their headers give.
class CellClipboard;
class CellDrop;
class CellEditing;
class CellExportValues;
class CellPresenter;
class CPaxelEditCtrl;
class CPaxelEditList;
class CToolTip;
class CUrlImageBindStatusCallback;
class CurrentCell;
class DataSetFollower;
class GridBodyPainter;
class GridExports;
class GridKeys;
class GridMouse;
class GridPaintCycle;
class GridPictures;
class GridScroller;
class GridSummaries;
class GridTipText;
class HeadMoveButton;
class HeaderDrag;
class HeaderMouse;
class PictureCache;
class SelectionDrag;
struct GRID_TIP_REQUEST;

// The tables that describe the class (wgrid_class.cpp).
const com::DispatchTable& GridTable();
const com::DispatchTable& GridEventsTable();
const com::ControlClass& GridClass();
com::ClassRegistration GridRegistration();

// The grid's private window messages: the protocol of its keyboard hook,
// drop target and editors (the tool tip's is in grid/view/tip_window.h).
inline constexpr UINT WM_GRID_REPAINT = 0x860;
inline constexpr UINT WM_GRID_SETCURCELL = 0x861;
using common::WM_GRID_DRAGENTER;
using common::WM_GRID_DRAGLEAVE;
using common::WM_GRID_DRAGOVER;
using common::WM_GRID_DROP;

using common::GRID_DROP_INFO;

// Grid windows of the process and the one keyboard hook they share.
int GridWindowCount();
bool GridKeyboardHookInstalled();

class CPaxelWGrid final : public com::Object<com::DispatchImpl<IGrid, GridTable>, win::WindowedControl<GridClass>,
                                             com::SupportErrorInfoImpl<IGrid>>,
                          public common::CPaxelDataNotifyImpl,
                          public common::CPaxelImgDataNotifyImpl,
                          public GridFormatHost,
                          public ExportRunHost,
                          public ExportGridView,
                          public RowMarks,
                          public GridPaintHost,
                          public CellHost,
                          public PictureHost,
                          public DataFollowHost,
                          public GridInputHost,
                          public GridScrollHost,
                          public GridTipHost {
 public:
  CPaxelWGrid();

  // ---- Binding and format (wgrid_binding.cpp) ---------------------------------
  HRESULT put_DataID(BSTR newVal) override;
  HRESULT put_ImgDataID(BSTR newVal) override;
  HRESULT UpdateImageSet() override;
  HRESULT put_Format(BSTR newVal) override;
  HRESULT get_ColumnProp(BSTR colid, BSTR propid, VARIANT* pVal) override;
  HRESULT put_ColumnProp(BSTR colid, BSTR propid, VARIANT newVal) override;
  HRESULT get_CountColumn(LONG* pVal) override;

  // ---- Sizes (wgrid_sizes.cpp) -------------------------------------------------
  HRESULT put_RowHeight(LONG newVal) override;
  HRESULT get_TitleHeight(LONG* pVal) override;
  HRESULT put_TitleHeight(LONG newVal) override;
  HRESULT put_XTitleHeight(LONG newVal) override;
  HRESULT put_GTitleHeight(LONG newVal) override;
  HRESULT put_IndWidth(LONG newVal) override;
  HRESULT put_HeaderLineSpace(LONG newVal) override;
  HRESULT put_BorderStyle(LONG newVal) override;
  HRESULT put_HeadBorder(LONG newVal) override;

  // ---- Lines and colours (wgrid_colors.cpp) ------------------------------------
  HRESULT get_HeadLineColor(BSTR* pVal) override;
  HRESULT put_HeadLineColor(BSTR newVal) override;
  HRESULT get_LineColor(BSTR* pVal) override;
  HRESULT put_LineColor(BSTR newVal) override;
  HRESULT get_EdgeLLineColor(BSTR* pVal) override;
  HRESULT put_EdgeLLineColor(BSTR newVal) override;
  HRESULT get_IndicatorBkColor(BSTR* pVal) override;
  HRESULT put_IndicatorBkColor(BSTR newVal) override;
  HRESULT get_IndicatorColBkColor(BSTR* pVal) override;
  HRESULT put_IndicatorColBkColor(BSTR newVal) override;
  HRESULT get_EmptyAreaColor(BSTR* pVal) override;
  HRESULT put_EmptyAreaColor(BSTR newVal) override;
  HRESULT get_FixedHeadBgColor(BSTR* pVal) override;
  HRESULT put_FixedHeadBgColor(BSTR newVal) override;
  HRESULT get_FixLineColor(BSTR* pVal) override;
  HRESULT put_FixLineColor(BSTR newVal) override;
  HRESULT get_FixLineMode(LONG* pVal) override;
  HRESULT put_FixLineMode(LONG newVal) override;
  HRESULT get_MoveFixLineColor(BSTR* pVal) override;
  HRESULT put_MoveFixLineColor(BSTR newVal) override;
  HRESULT get_SelectionColor(BSTR* pVal) override;
  HRESULT put_SelectionColor(BSTR newVal) override;
  HRESULT get_SingleSelectionColor(BSTR useType, BSTR* pVal) override;
  HRESULT put_SingleSelectionColor(BSTR useType, BSTR newVal) override;
  HRESULT get_SelectionColorProp(BSTR useType, BSTR property, BSTR* pVal) override;
  HRESULT put_SelectionColorProp(BSTR useType, BSTR property, BSTR newVal) override;
  HRESULT get_DefaultColor(BSTR property, BSTR* pVal) override;
  HRESULT put_DefaultColor(BSTR property, BSTR newVal) override;
  HRESULT get_OutLineColor(BSTR option, BSTR* pVal) override;
  HRESULT put_OutLineColor(BSTR option, BSTR newVal) override;
  HRESULT get_IgnoreSelectionColor(VARIANT_BOOL* pVal) override;
  HRESULT put_IgnoreSelectionColor(VARIANT_BOOL newVal) override;
  HRESULT get_FocusRect(VARIANT_BOOL* pVal) override;
  HRESULT put_FocusRect(VARIANT_BOOL newVal) override;
  HRESULT get_HeadLeftTopLine(VARIANT_BOOL* pVal) override;
  HRESULT put_HeadLeftTopLine(VARIANT_BOOL newVal) override;

  // ---- View switches (wgrid_view.cpp) ------------------------------------------
  HRESULT put_ViewHeader(VARIANT_BOOL newVal) override;
  HRESULT put_ViewSummary(LONG newVal) override;
  HRESULT get_ViewMultiSummary(VARIANT_BOOL* pVal) override;
  HRESULT put_ViewMultiSummary(VARIANT_BOOL newVal) override;
  HRESULT put_ViewUnbind(VARIANT_BOOL newVal) override;
  HRESULT put_ViewCRLF(VARIANT_BOOL newVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT put_HiddenHScroll(VARIANT_BOOL newVal) override;
  HRESULT put_HiddenVScroll(VARIANT_BOOL newVal) override;
  HRESULT put_DisableNoVScroll(VARIANT_BOOL newVal) override;
  HRESULT put_DisableNoHScroll(VARIANT_BOOL newVal) override;
  HRESULT put_ScrollBarStyle(SHORT newVal) override;
  HRESULT get_SyncHiddenScroll(VARIANT_BOOL* pVal) override;
  HRESULT put_SyncHiddenScroll(VARIANT_BOOL newVal) override;
  HRESULT get_EnableFixedColumn(VARIANT_BOOL* pVal) override;
  HRESULT put_EnableFixedColumn(VARIANT_BOOL newVal) override;
  HRESULT get_PercentWidthMode(VARIANT_BOOL* pVal) override;
  HRESULT put_PercentWidthMode(VARIANT_BOOL newVal) override;
  HRESULT get_SuppressOption(LONG* pVal) override;
  HRESULT put_SuppressOption(LONG newVal) override;
  HRESULT put_SuppressLineExpr(BSTR newVal) override;

  // ---- Font (wgrid_font.cpp) ---------------------------------------------------
  HRESULT get_FontName(BSTR* pVal) override;
  HRESULT put_FontName(BSTR newVal) override;
  HRESULT get_FontSize(float* pVal) override;
  HRESULT put_FontSize(float newVal) override;
  HRESULT put_Language(LONG newVal) override;

  // ---- Pictures (wgrid_pictures.cpp) -------------------------------------------
  HRESULT put_UrlImages(BSTR newVal) override;
  HRESULT get_SingleUrlImage(BSTR useType, BSTR* pVal) override;
  HRESULT put_SingleUrlImage(BSTR useType, BSTR newVal) override;
  HRESULT get_UrlImageProp(BSTR useType, BSTR property, BSTR* pVal) override;
  HRESULT put_UrlImageProp(BSTR useType, BSTR property, BSTR newVal) override;

  // ---- Sorting (wgrid_sorting.cpp) ---------------------------------------------
  HRESULT put_SortView(BSTR newVal) override;
  HRESULT get_DescendSortView(VARIANT_BOOL* pVal) override;
  HRESULT put_DescendSortView(VARIANT_BOOL newVal) override;
  HRESULT get_MultiSort(VARIANT_BOOL* pVal) override;
  HRESULT put_MultiSort(VARIANT_BOOL newVal) override;
  HRESULT ResetSortView() override;

  // ---- Editing switches (wgrid_switches.cpp) -----------------------------------
  HRESULT put_Editable(VARIANT_BOOL newVal) override;
  HRESULT get_BlockInvalidateGridForEdit(VARIANT_BOOL* pVal) override;
  HRESULT put_BlockInvalidateGridForEdit(VARIANT_BOOL newVal) override;
  HRESULT get_RejectEnterKeyOnPopupStyle(VARIANT_BOOL* pVal) override;
  HRESULT put_RejectEnterKeyOnPopupStyle(VARIANT_BOOL newVal) override;
  HRESULT put_TargetEnterkey(SHORT newVal) override;

  // ---- Selection (wgrid_selection.cpp) -----------------------------------------
  HRESULT put_ColSelect(VARIANT_BOOL newVal) override;
  HRESULT put_MultiRowSelect(VARIANT_BOOL newVal) override;
  HRESULT put_BlockSelectMode(VARIANT_BOOL newVal) override;
  HRESULT get_IndicatorBlockSelectMode(VARIANT_BOOL* pVal) override;
  HRESULT put_IndicatorBlockSelectMode(VARIANT_BOOL newVal) override;
  HRESULT get_BlockSelectRowUnitMode(VARIANT_BOOL* pVal) override;
  HRESULT put_BlockSelectRowUnitMode(VARIANT_BOOL newVal) override;
  HRESULT get_MultiRowSelectMDragMode(VARIANT_BOOL* pVal) override;
  HRESULT put_MultiRowSelectMDragMode(VARIANT_BOOL newVal) override;
  HRESULT get_SelStartCol(BSTR* pVal) override;
  HRESULT put_SelStartCol(BSTR newVal) override;
  HRESULT get_SelStartRow(LONG* pVal) override;
  HRESULT put_SelStartRow(LONG newVal) override;
  HRESULT get_SelEndCol(BSTR* pVal) override;
  HRESULT put_SelEndCol(BSTR newVal) override;
  HRESULT get_SelEndRow(LONG* pVal) override;
  HRESULT put_SelEndRow(LONG newVal) override;
  HRESULT ClearBlockSelect() override;

  // ---- Mouse and keyboard switches (wgrid_switches.cpp) ------------------------
  HRESULT get_AutoResizing(VARIANT_BOOL* pVal) override;
  HRESULT put_AutoResizing(VARIANT_BOOL newVal) override;
  HRESULT put_AutoResizingAllCol(VARIANT_BOOL newVal) override;
  HRESULT put_AutoResizingWithHeader(VARIANT_BOOL newVal) override;
  HRESULT put_HeadMoveMode(LONG newVal) override;
  HRESULT get_TranslatedKeyDown(VARIANT_BOOL* pVal) override;
  HRESULT put_TranslatedKeyDown(VARIANT_BOOL newVal) override;
  HRESULT get_FocusState(LONG* pVal) override;
  HRESULT get_UseOneColumnScroll(VARIANT_BOOL* pVal) override;
  HRESULT put_UseOneColumnScroll(VARIANT_BOOL newVal) override;
  HRESULT get_ColIDAdjustMode(VARIANT_BOOL* pVal) override;
  HRESULT put_ColIDAdjustMode(VARIANT_BOOL newVal) override;
  HRESULT EnableTabKey(VARIANT_BOOL newVal) override;
  HRESULT IsChangeTabKeyIndex(VARIANT_BOOL* isChanged) override;
  HRESULT GetCtrlKeyPress(LONG* pVal) override;
  HRESULT GetVorlaKeyPress(LONG* pVal) override;

  // ---- Clipboard and drag-and-drop switches (wgrid_switches.cpp) ---------------
  HRESULT get_ClipData(BSTR type, VARIANT* pVal) override;
  HRESULT put_ClipData(BSTR type, VARIANT newVal) override;
  HRESULT SetDragData(BSTR data) override;

  // ---- Tool tip, menu and commands (wgrid_commands.cpp) ------------------------
  HRESULT put_ToolTip(BSTR newVal) override;
  HRESULT TrackPopupMenu(LONG x, LONG y) override;
  HRESULT DoMethod(BSTR command, BSTR parameter, BSTR* result) override;
  HRESULT GetHdrDispName(LONG band, BSTR colid, BSTR* text) override;
  HRESULT GetHdrDispNameByPos(LONG x, LONG y, BSTR* text) override;

  // ---- Export settings (wgrid_export.cpp) --------------------------------------
  HRESULT get_OpenSaveAsDlg(VARIANT_BOOL* pVal) override;
  HRESULT put_OpenSaveAsDlg(VARIANT_BOOL newVal) override;
  HRESULT get_ZedUzovaOption(LONG* pVal) override;
  HRESULT put_ZedUzovaOption(LONG newVal) override;
  HRESULT get_PercentToExcel(VARIANT_BOOL* pVal) override;
  HRESULT put_PercentToExcel(VARIANT_BOOL newVal) override;
  HRESULT get_ExcelToPrintTopMargin(LONG* pVal) override;
  HRESULT put_ExcelToPrintTopMargin(LONG newVal) override;
  HRESULT get_ExcelToPrintRightMargin(LONG* pVal) override;
  HRESULT put_ExcelToPrintRightMargin(LONG newVal) override;
  HRESULT get_ExcelToPrintBottomMargin(LONG* pVal) override;
  HRESULT put_ExcelToPrintBottomMargin(LONG newVal) override;
  HRESULT get_ExcelToPrintLeftMargin(LONG* pVal) override;
  HRESULT put_ExcelToPrintLeftMargin(LONG newVal) override;
  HRESULT get_ExcelToPrintLandScape(LONG* pVal) override;
  HRESULT put_ExcelToPrintLandScape(LONG newVal) override;
  HRESULT get_ExcelToAutoPrint(VARIANT_BOOL* pVal) override;
  HRESULT put_ExcelToAutoPrint(VARIANT_BOOL newVal) override;
  HRESULT SetExcelTitle(LONG option, BSTR value) override;
  HRESULT SetVirozaTitle(LONG option, BSTR value) override;
  HRESULT SetVirozaExTitle(LONG option, BSTR value) override;
  HRESULT get_GridToExcelExtProp(BSTR parameter, BSTR* pVal) override;
  HRESULT put_GridToExcelExtProp(BSTR parameter, BSTR newVal) override;
  HRESULT GetVURSaveFileName(BSTR* fileName) override;
  HRESULT ExportFile(BSTR fileName, VARIANT_BOOL exportHide) override;

  // ---- Cell texts for scripts and exports (export_cell_text.cpp) ----------------
  HRESULT get_VirtualString(LONG row, BSTR colid, BSTR* pVal) override;
  HRESULT get_VirtualString2(LONG row, BSTR colid, LONG option, BSTR* pVal) override;
  HRESULT get_SummaryString(BSTR colid, LONG option, BSTR* pVal) override;
  // Pixels from the top of the client area to the bottom of the last row
  // the grid paints.
  int GetContentHeight() const { return Geometry().ContentHeight(); }

  // ---- The text file export (wgrid_export.cpp; the file in grid/export) --------------
  HRESULT ExportFileEx(BSTR filename, VARIANT_BOOL exportHide, VARIANT fileType, VARIANT append) override;
  HRESULT ExportFile2(BSTR filename, BSTR delimiter, LONG option) override;
  // What the exports read of the grid (wgrid_export.cpp).
  const CGridModel& ExportModel() const override { return m_model; }
  bool ExportHasData() const override { return m_dataSet != nullptr; }
  LONG ExportRowCount() const override { return GetRowCount(); }
  bool ExportColumnShown(int column, bool checkShow) const override { return IsColumnVisible(column, checkShow); }
  LONG ExportColumnSize(LONG dataColumn) const override;
  void ExportValue(int row, int column, VARIANT* value) override;
  void ExportValueAt(int row, int column, LONG level, VARIANT* value) override;
  LONG ExportRowLevel(int row) const override { return GetRowLevel(row); }
  int ExportSummaryValue(int column, int which, bool byColumnId, VARIANT* value) override;
  int ExportColumnDecimals(int row, int column) override { return GetColumnDecimals(row, column); }
  std::u16string ExportMaskedText(std::u16string_view text, int column, int row) const override;
  std::u16string ExportTitleText(int kind, const std::u16string& title, int expression, const std::u16string& mask,
                                 int row) const override {
    return TitleText(kind, title, expression, mask, row);
  }
  void ExportSourceValue(int row, int kind, int expression, const std::u16string& literal,
                         VARIANT* value) const override;
  void ExportCellColors(int level, int row, int column, const VARIANT& value, COLORREF* back, COLORREF* fore) override {
    GetCellColors(level, row, column, value, back, fore);
  }
  bool ExportCellChecked(int row, int column) const override { return IsCellChecked(row, column); }
  bool ExportPasswordCell(int row, int column) const override { return IsPasswordCell(row, column); }
  bool ExportRepeatsRowAbove(int row, int column) const override { return RepeatsRowAbove(row, column); }
  bool ExportFontConditionHolds(int row, int column) const override { return FontConditionHolds(row, column); }
  bool ExportViewHeader() const override { return m_viewHeader != VARIANT_FALSE; }
  LONG ExportViewSummary() const override { return m_viewSummary; }
  bool ExportViewMultiSummary() const override { return m_viewMultiSummary != VARIANT_FALSE; }
  bool ExportUsePartMask() const override { return m_usePartMask != 0; }
  std::u16string ExportLineColor() const override { return std::u16string(m_appearance.line.text.view()); }
  void ExportFont(std::u16string* face, int* points) const override;
  int ExportCharWidth() const override { return m_charWidth; }
  void ExportBookPasswords(std::u16string* writeReserve, std::u16string* open) const override;
  ExportSaveSwitches& ExportSwitches() override { return m_saveSwitches; }
  std::u16string ExportPageUrl() override;
  HWND ExportOwner() const override { return ControlWindow(); }
  void ExportFileWritten(const std::u16string& path) override;
  void ExportError(LONG code, std::optional<std::u16string_view> detail, bool fire) override {
    SetGridError(code, detail, fire);
  }
  void ExportErrorWithReason(LONG code, std::u16string_view reason) override { SetGridErrorWithReason(code, reason); }
  void ExportClearError() override;
  void ExportSucceeded(const std::u16string& path) override;
  void ExportSetCargo(const std::u16string& cargo) override;

  // ---- The spreadsheet exports (wgrid_export.cpp; the exports in grid/export) ------
  HRESULT ZedUzova(BSTR docName) override;
  HRESULT ZedUzovaSheet(BSTR docName) override;
  HRESULT ZedUzovaEx(BSTR docName, VARIANT_BOOL suppress, VARIANT_BOOL suppressEdge) override;
  HRESULT ZedUzovaSheetEx(BSTR docName, VARIANT_BOOL suppress, VARIANT_BOOL suppressEdge) override;
  HRESULT SaveExcel(BSTR docName, VARIANT_BOOL suppress, VARIANT_BOOL suppressEdge, VARIANT_BOOL showSaveDlg,
                    BSTR fullPath) override;
  HRESULT ExportDBF(BSTR fileName, VARIANT_BOOL showSaveDlg, BSTR dbfType) override;
  HRESULT GridToExcel(BSTR sheetName, BSTR path, LONG options, BSTR* pVal) override;
  HRESULT GridToExcel97(BSTR sheetName, BSTR path, LONG options, BSTR* pVal) override;
  HRESULT GridToOffice(BSTR sheetName, BSTR path, LONG options, LONG openType, BSTR* pVal) override;
  HRESULT GridToViroza(BSTR path, LONG options) override;
  HRESULT GridToVirozaEx(BSTR sheetName, BSTR path, LONG options, BSTR* pVal) override;
  // The exports themselves, for tests.
  GridExports& Exports() { return *m_exports; }

  // ---- Errors and the object (wgrid_object.cpp) --------------------------------
  HRESULT get_Version(BSTR* pVal) override;

  // ---- Columns and focus (wgrid_columns.cpp) -----------------------------------
  HRESULT GetColumnIndex(BSTR colid, LONG* index) override;
  HRESULT GetColumn(BSTR* colid) override;
  HRESULT SetColumn(BSTR colid) override;
  HRESULT Focus(VARIANT select) override;
  HRESULT Rearrange(BSTR newOrder, VARIANT_BOOL* isChanged) override;
  HRESULT AutoResizeAllCol(VARIANT_BOOL fitColumns) override;
  HRESULT SetAutoResizing(BSTR colList) override;
  HRESULT ShowSearchCol() override;
  HRESULT GetEditText(BSTR* text) override;
  HRESULT ShowDropDownList(LONG row, BSTR colid) override;
  HRESULT IsEditableCell(LONG row, LONG column, VARIANT_BOOL* editable) override;
  HRESULT SetInvalidateCell(VARIANT_BOOL newVal) override;

  // ---- Persistence (wgrid_persist.cpp) -----------------------------------------
  // The grid writes its own entries, in its own order and on its own
  // conditions; the stream form stays the platform's.
  using com::PersistImpl::Save;
  HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

  // ---- Services the grid's parts share (wgrid_services.cpp) --------------------
  // The expression pool of the column model.
  int FindOrAddExpression(std::u16string_view text) { return m_model.FindOrAddExpression(text); }
  // The decimal count of a cell (0-based row); -1 without a decimal setting.
  int GetColumnDecimals(int row, int column) { return m_model.ColumnDecimals(row, column); }
  // 0 outside the columns, for an unbound column while ViewUnbind is off,
  // and, with checkShow, for a hidden column or one in a hidden group.
  bool IsColumnVisible(int column, bool checkShow) const {
    return GridGeometry::IsColumnVisible(m_model, m_viewUnbind != VARIANT_FALSE, column, checkShow);
  }
  // The data set through 0-based rows; neutral answers without a data set.
  LONG GetRowLevel(int row) const;
  void GetColumnValue(int row, int column, VARIANT* value) const;
  void GetSum(int column, int first, int last, VARIANT* value) const;
  void GetMax(int column, int first, int last, VARIANT* value) const;
  void GetMin(int column, int first, int last, VARIANT* value) const;
  double GetAvg(int column, int first, int last) const;
  LONG GetRealCount(int first, int last) const;
  LONG GetRowCount() const override;
  LONG GetRowPosition() const override;
  HRESULT SetRowPosition(int row);
  LONG GetRowMark(int row) const override;
  HRESULT SetRowMark(int row, LONG mark) override;
  HRESULT MarkRows(int first, int last) override;
  HRESULT ClearAllMarks() override;

  // ---- Notifications of the data set (sink index 1) and the image set (2),
  // which share the load handlers (wgrid_notify.cpp) ----------------------------
  HRESULT OnLoadStarted(LONG index) override;
  HRESULT OnLayoutChanged(LONG index, LONG columncount) override;
  HRESULT OnLoadProcess(LONG index, LONG rowcount) override;
  HRESULT OnLoadCompleted(LONG index, LONG rowcount) override;
  HRESULT CanRowPosChange(LONG index, LONG row, VARIANT_BOOL* change) override;
  HRESULT OnRowPosChanged(LONG index, LONG row) override;
  HRESULT OnRowsetChanged(LONG index) override;
  HRESULT OnRowStatChanged(LONG index, LONG row) override;
  HRESULT OnRowInserted(LONG index, LONG row) override;
  HRESULT OnRowDeleted(LONG index, LONG row) override;
  HRESULT OnColumnChanged(LONG index, LONG row, LONG col) override;
  // The image set failed to load: the grid lets it go.
  HRESULT OnLoadError(LONG index) override;
  // What the data-set follower (grid/cells) asks of the grid.
  bool RedrawOn() const override { return m_redraw != VARIANT_FALSE; }
  SelectionModes FollowModes() const override { return CurrentSelectionModes(); }
  std::u16string_view FormatText() const override { return m_format.view(); }
  bool PointerPressed() const override;
  void CountPendingKeyColumns() override {
    if (m_model.formatChanged && !m_keyColumnsUnresolved) CountKeyColumns(false);
  }
  void ReloadColumnPictures() override;
  void ReloadCellPicture(int row, int dataColumn) override;

  // ---- Errors (wgrid_errors.cpp) ---------------------------------------------------
  // "[GRID-n] " and the catalogue text in the page's language; a detail
  // goes into the text's first "%s" (other "%" stay as they are). Sets
  // ErrorCode and ErrorMsg (at most 2047 characters) and fires OnError.
  // `fire` false sets the error without the event.
  void SetGridError(LONG code, std::optional<std::u16string_view> detail = std::nullopt, bool fire = true);
  // The same with a reason that the text has no place for: on a line of
  // its own below the text.
  void SetGridErrorWithReason(LONG code, std::u16string_view reason);
  // "[TREE-n] " and the catalogue text; a detail follows on a line of its
  // own.
  void SetTreeError(LONG code, std::optional<std::u16string_view> detail = std::nullopt);
  // SetTreeError with the detail made from `format`, its "%s" replaced by
  // `argument`, cut at 2047 characters.
  void SetTreeErrorF(LONG code, std::u16string_view format, std::u16string_view argument);

  // ---- Events (wgrid_events.cpp) ---------------------------------------------------
  // To every connected sink in connection order; the answer of the last.
  core::Variant FireEvent(DISPID id, std::initializer_list<core::Variant> args = {}) override;
  // OnUserColor, OnToolTip, OnToolTipText: the text answered, else empty.
  // OnUserColor on the running export worker goes to the sink marshalled
  // for it alone.
  std::u16string FireTextEvent(DISPID id, std::initializer_list<core::Variant> args) override;
  // FALSE only when the last sink answered an explicit zero.
  bool FireCanColumnPosChange(LONG row, std::u16string_view colid) override;
  // OnKillFocus, OnValidateCheck: TRUE without an answer, else its 16 bits.
  VARIANT_BOOL FireBoolEvent(DISPID id, std::initializer_list<core::Variant> args = {}) override;
  // OnDataDragBefore, OnDataDragging: the answer's 16 bits, none without
  // an answer (the grid decides then), and as FireDragEvent 0.
  std::optional<SHORT> FireDragQuestion(DISPID id, LONG row, std::u16string_view colid) override;
  SHORT FireDragEvent(DISPID id, LONG row, std::u16string_view colid) {
    return FireDragQuestion(id, row, colid).value_or(0);
  }
  // An export worker's thread: before it starts the page thread marshals
  // the sinks; the worker takes the first for itself (UnmarshalSinks) and
  // lets it go before it ends (ReleaseWorkerSink); the page thread frees
  // what is left once the worker has ended (FreeMarshalledSinks).
  HRESULT MarshalSinksForWorker(DWORD workerThread);
  void UnmarshalSinks();
  void ReleaseWorkerSink();
  void FreeMarshalledSinks();

  // ---- Long exports (wgrid_long_export.cpp) -----------------------------------------
  // Runs `worker` on a thread of its own under the family's progress
  // dialog, modal over the grid's window; returns once the worker has ended.
  ExportOutcome RunLongExport(ExportFamily family, const ExportRunArgs& args,
                              std::function<int(ExportRun&)> worker) override;
  // The records of rows [first, first + count) over the run's columns, on
  // the grid's thread.
  void FillExportRows(const ExportRun& run, int first, int count, std::vector<ExportRowRecord>* rows) override;
  // The run's worker thread and the sinks marshalled for it.
  void WorkerStarted(DWORD threadId) override;
  void WorkerBegins() override;
  void WorkerEnds() override;

  // ---- Window (wgrid_window.cpp) ---------------------------------------------------
  // Creation: font, styles by BorderStyle, scroll bars, the window count
  // and the keyboard hook, the first layout.
  LRESULT OnCreate(HWND hwnd);
  // The window's border styles as BorderStyle says.
  void ApplyBorderStyle(HWND hwnd, bool replace);
  // Undoes creation in order, then the default procedure.
  LRESULT OnDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void OnSetFocus(HWND previous);
  void RepaintFocus();
  void OnKillFocus(HWND next);
  // The pointer over the frame, relative to the window's top-left corner.
  void OnNcMouseMove(LPARAM lParam);
  POINT NcMousePoint() const { return m_ncMousePoint; }
  // Line (or page) scroll messages to the grid itself, horizontal with
  // Ctrl alone held; small deltas add up to a notch.
  void OnMouseWheel(WPARAM wParam);
  // A new grid font after FontName or FontSize changed, given to the
  // window and its editor; the old one deleted. Nothing without a window.
  void RemakeGridFont();

  // ---- Layout (wgrid_layout.cpp; the layout and the scrolling in grid/view) ---------
  // The layout figures for the window's size; true when a scroll bar was
  // shown or hidden. Nothing without a window.
  bool RecalcLayout() override;
  // Scroll bars shown, hidden or disabled as the layout needs.
  void UpdateScrollBars() override;
  void SetVScrollInfo(bool redraw) override;
  void SetHScrollInfo(bool redraw) override;
  // What the scroller asks of the grid.
  GridViewState ViewSettings() const override;
  bool ScrollShowsCurrentWhole() const override;
  bool SuspendEdit() override;
  void ResumeEdit() override { StartEdit(true, true); }
  // The geometry (grid/view) over the column model, the layout and the
  // view properties as they stand now, and what the painters and hit tests
  // ask of it.
  GridViewState ViewState() const;
  GridGeometry Geometry() const;
  int IndicatorWidth() const { return Geometry().IndicatorWidth(); }
  int SummaryAreaHeight() const { return Geometry().SummaryAreaHeight(); }
  int BodyTop() const { return Geometry().BodyTop(); }
  int BodyBottom() const { return Geometry().BodyBottom(); }
  int RowTop(int visibleRow) const { return Geometry().RowTop(visibleRow); }
  int DrawResizeLine(int x) override;
  void DrawOutline();
  // A bitmap of the library and its mask, centred in the rectangle.
  static void DrawBitmapPair(HDC dc, int image, int mask, const RECT& rect);

  // ---- Painting (wgrid_paint.cpp) --------------------------------------------------
  // The look the painters of grid/view draw with, and what they ask of the
  // grid.
  GridLook Look() const;
  std::u16string HeaderTitleText(int kind, const std::u16string& title, int expression, const std::u16string& mask,
                                 int row) const override {
    return TitleText(kind, title, expression, mask, row);
  }
  HFONT StyleFont(int style) override { return draw::StyleFont(m_font, style); }
  void PaintIndicator(HDC dc, int which) override;
  int HeaderSortMark(int column) const override { return SortMarkType(column); }
  int HeaderSortMarkStrip(HDC dc, int column) const override { return SortMarkStrip(dc, column); }
  bool DrawPagePicture(int slot, HDC dc, const RECT& rect, int align) const override;
  void DrawLibraryBitmap(HDC dc, int image, int mask, const RECT& rect) const override {
    DrawBitmapPair(dc, image, mask, rect);
  }
  SIZE LibraryBitmapSize(int id) const override;
  LONG RowLevel(int row) const override { return GetRowLevel(row); }
  void RunCellValue(int row, int column, int paintedColumn, const VARIANT& painted, VARIANT* value) const override;
  bool CellShown(int row, int column) const override;
  void CellColors(int level, int row, int column, const VARIANT& value, COLORREF* back, COLORREF* fore) override {
    GetCellColors(level, row, column, value, back, fore);
  }
  void SelectionColors(int row, int column, COLORREF* back, COLORREF* fore) override {
    ApplyCellSelectionColors(row, column, back, fore);
  }
  int CellAlign(int row, int column, const VARIANT& value) const override { return CellAlignment(row, column, value); }
  std::u16string BodyCellText(int level, int row, int column, const VARIANT& value) override {
    return CellDisplayText(level, row, column, value);
  }
  HFONT CellFont(int row, int column) override { return BodyFont(row, column); }
  COLORREF CheckBoxColor(int kind, int color, int row) override;
  IPicture* CellPicture(const VARIANT& value) const override;
  bool CellHasTip(int row, const std::u16string& tipColumn) const override;
  LONG RowStatus(int row) const override;
  LONG DataColumnCount() const override;
  bool WindowHasFocus() const override { return GridHasFocus(); }
  bool FocusWithinGrid() const override { return FocusInGrid(); }
  HDC OwnWindowDC() const override;
  void ReleaseOwnWindowDC(HDC dc) const override;
  // The body's painter and the paint cycle over the geometry and the look
  // as they stand now.
  GridBodyPainter BodyPainter();
  GridPaintCycle PaintCycle();
  // Everything, area by area, straight onto the DC.
  void PaintControl(HDC dc, const RECT& bounds);
  // Through a DC of the window: the header when asked, the summary rows,
  // `count` body rows from visible row `first`; a negative `first` paints
  // only the indicator's header corner.
  void RepaintRows(bool header, int first, int count) override;
  void RepaintAll(bool header) override;
  void DrawFixLine(int column, bool solid);
  // The width of "0" in the grid font.
  int CharWidth() const { return m_charWidth; }
  // The visible columns across the window (GridGeometry::WalkColumns).
  template <class Paint, class Part>
  int WalkColumns(int x, Paint paint, Part part) {
    return Geometry().WalkColumns(x, paint, part);
  }
  template <class Paint>
  int WalkColumns(int x, Paint paint) {
    return Geometry().WalkColumns(x, paint);
  }

  // ---- Body cells' fonts (wgrid_cells.cpp; the painter in grid/view) ----------------
  // The body font of a cell: the column's derived font (with its font
  // expression choosing per row), else the grid font.
  HFONT BodyFont(int row, int column);
  // Where a cell's check box lies by its alignment (1 left, 2 centre, 3 right).
  static RECT CheckBoxRect(const RECT& cell, int align);

  // ---- Header (wgrid_header.cpp) ---------------------------------------------------
  int TitleBandHeight() const { return Geometry().TitleBandHeight(); }
  int Level1BandHeight() const { return Geometry().Level1BandHeight(); }
  int Level2BandHeight() const { return Geometry().Level2BandHeight(); }
  // -3 the column's title, -4 its level-2 group's, -5 its level-1 group's.
  std::u16string GetHeaderDisplayText(int which, int column) const override;
  // The sort mark a column shows (12 sortable, 13 ascending, 14
  // descending) and the width of the strip it takes.
  int SortMarkType(int column) const;
  int SortMarkStrip(HDC dc, int column) const;

  // ---- Summary rows (grid/cells) ---------------------------------------------------
  GridSummaryText SummaryText(int column, int which) override;
  // The first summary text of a column as a tip or a fitted width reads it
  // (its own data column, no appended text); empty while the summary row is
  // not shown or the column is hidden.
  std::u16string GetSummaryText(int column);
  // Summary values are computed once per data-set change.
  void ForgetSummaries();

  // ---- Cell values, colours and texts (grid/cells; the host in wgrid_cell_values.cpp)
  // What a cell shows is the presenter's (CellPresenter); these pass its
  // readers on to the editors and the tests.
  void GetCellColors(int level, int row, int column, const VARIANT& value, COLORREF* back, COLORREF* fore);
  void ApplyCellSelectionColors(int row, int column, COLORREF* back, COLORREF* fore);
  int CellAlignment(int row, int column, const VARIANT& value) const;
  std::u16string CellDisplayText(int level, int row, int column, const VARIANT& value);
  bool GetExportCellText(const VARIANT& value, int row, int column, bool drawValue, int level, std::u16string* text);
  // What the cell readers ask of the grid.
  CellSettings CellLook() const override;
  CellSelectionState CellSelection() const override;
  LONG CellRowLevel(int row) const override { return GetRowLevel(row); }
  LONG CellRowMark(int row) const override { return GetRowMark(row); }
  LONG CellRowCount() const override { return GetRowCount(); }
  std::u16string CellUserColor(int row, std::u16string_view key) override;
  com::ComPtr<IUnknown> CellPageObject(std::u16string_view id) override;
  // The keyboard focus is on the grid's window (GridHasFocus), or on it, its
  // editor or its list (FocusInGrid). Both are false while the grid hears
  // that the focus leaves it, so that what it repaints then shows it gone.
  bool GridHasFocus() const override;
  bool FocusInGrid() const;
  // The page hears OnKillFocus (wgrid_window.cpp), not again from inside
  // its handler; an answer of FALSE brings the focus back.
  void FocusLeft() override;

  // ---- Hit tests (wgrid_hittest.cpp) -----------------------------------------------
  // The column under x: -1 left of the indicator's right edge, the column
  // count when none.
  int ColumnAt(int x) const { return Geometry().ColumnAt(x); }
  GridHit CellHitTest(int x, int y) const { return Geometry().CellHitTest(x, y); }
  GridEventHit EventHitTest(int x, int y) const { return Geometry().EventHitTest(x, y); }

  // ---- Mouse (the handler in grid/input; the grid's side in wgrid_input.cpp) ----------
  // The moving fixed line over the divider under the pointer (-1: none).
  void HighlightDivider(int column) override;

  // ---- Measuring (wgrid_measure.cpp) ---------------------------------------------------
 public:
  // The width of a cell's display text as painted (16 more for a check-box
  // column) and of a column's header content (check box, sort mark, title).
  int MeasureCellText(HDC dc, int row, int column);
  int MeasureHeaderText(HDC dc, int column);
  // The widest of a column's cell texts, its summary text and its header
  // (as asked), each plus 8 pixels, on a DC with the grid font.
  int FittedWidth(HDC dc, int column, bool withSummary, bool withHeader) override;
  // A check-box cell's state from its data-set value (unchecked only for 0
  // and texts beginning with 'F').
  bool IsCellChecked(int row, int column) const;

 private:
  // Flips a check-box cell's value in the data set; true when it is now set.
  bool ToggleCheckBox(int row, int column) override;
  // Whether x falls on the check box of a check-box cell drawn at `left`.
  bool HitsCheckBox(int x, int y, int row, int column) override;
  core::Variant ExpressionValue(int row, int expression) override;
  // The area-reporting mode of mouse events (DoMethod "GetClickGridArea").
  void SetAreaReporting(bool on) { m_areaReporting = on; }

  // ---- Moving columns and groups by the head-move button (wgrid_header_move.cpp) -------
  // The head-move button under a press: the list of places opened; true
  // when the press was on a button (grid/input's HeadMoveButton).
  bool HeadMoveButtonPress(int x, int y) override;
  // After columns changed places: the groups renumbered, the last sorted
  // column found again, the layout, the first allowed columns (or kept in
  // range), the scroll bars and everything repainted.
  void AfterColumnOrderChange(const CGridColumn* sorted, bool backToFirst) override;

  // ---- Tool tips (wgrid_tips.cpp) ------------------------------------------------------
  // The pointer moved to a client point: the tip follows while it is on and
  // the grid's top-level window is active.
  void MoveToolTip(int x, int y) override;
  // WM_GRID_TIPTEXT: the text for the request's point, from the page's
  // events or the cell, header, group or summary under it (grid/view).
  void OnToolTipRequest(GRID_TIP_REQUEST* request);
  // What the tip's text asks of the grid.
  ToolTipSettings& TipSettings() override { return m_toolTipSettings; }
  bool TipsOn() const override { return m_toolTipUse; }
  void OverrideTipLook() override;
  std::u16string SummaryTipText(int column) override { return GetSummaryText(column); }
  std::u16string CellTipText(int row, int column) override;
  std::u16string DataSetText(int row, const std::u16string& column) override;

  // ---- Current cell and selection (wgrid_move.cpp) ------------------------------------
  // Moves the current cell: CanColumnPosChange for an editable current
  // cell, then the data set's row position; false when refused (the cell,
  // the marks and the view stay).
  bool MoveCurrentCell(int row, int column) override;
  // The marked-row list's rows unmarked, the current row marked.
  void ResetRowMarks() override;
  // The block shrunk to the current cell.
  void CollapseBlock() override;
  // The selection switches as the properties set them now.
  SelectionModes CurrentSelectionModes() const;
  bool EnsureRowVisible(int row) override;
  void EnsureColumnVisible(int column, bool byKey) override;
  bool CurrentCellEditable() const override;

  // ---- Input (wgrid_input.cpp; the handlers in grid/input) -------------------------
  // What the input handlers ask of the grid.
  InputSwitches InputSettings() const override;
  GridSelection& Selection() override { return m_selection; }
  void MoveRowPosition(int row) override;
  bool CellEditable(int row, int column) const override;
  void OpenSearchList() override;
  void NoteInput() override { m_inputSeen = true; }
  bool InputSeen() const override { return m_inputSeen; }
  void WithRedrawHeld(const std::function<void()>& body) override {
    RedrawHold hold(*this);
    body();
  }
  void NoteUserResized() override { m_userResized = true; }
  void SetLibraryCursor(int id) override;
  HBITMAP LibraryBitmap(int id) const override;
  bool HeadMoveListShown() const override;
  void ForgetClosedHeadMoveList() override;
  POINT PressPoint() const override;
  // The input method's mode for the current column.
  void SetImeMode() override;

 public:
  HRESULT TranslateAccelerator(LPMSG msg) override;

  // ---- Scrolling (wgrid_scroll.cpp) -------------------------------------------------
  // The scripting forms of scrolling (the dispatch table has no entry for
  // them yet: their numbers are not fixed).
  bool ScrollColumns(int delta, bool fromScript, bool force) override;
  void FinishScrollMessage(bool wasEditing);
  void FinishStillScroll();
  void OnVScroll(WPARAM wParam);
  void OnHScroll(WPARAM wParam);
  HRESULT SetScrolling(LONG row, LONG col);
  HRESULT SetVScrolling(LONG row);
  HRESULT SetHScrolling(LONG col);
  HRESULT SetScrolling2(LONG row, LONG hscrollpos);
  HRESULT SetHScrolling2(LONG scrollpos);
  HRESULT SetColSizing(LONG lColIndex, LONG lColOrgWidth, LONG lColRstWidth) override;
  // Shares the space left over among the columns with a `widthpercent`.
  void ApplyPercentWidths();

  // ---- In-cell editing (wgrid_edit.cpp; the editing in grid/input) --------------------
  // The three edit windows, made when the grid becomes Editable with a
  // window, and dropped with it.
  void CreateEditors();
  void DestroyEditors();
  bool HasEditors() const override;
  bool EditorVisible() const override;
  HWND EditorWindow() const override;
  HWND ListWindow() const override;
  const CPaxelEditCtrl& Editor() const;
  const CPaxelEditList& DropList() const;
  void StartEdit(bool selectAll, bool fireEnter) override;
  void CommitEdit(int resume, bool force, bool fireExit) override;
  void OpenPopup(bool usePress) override;
  int OpenDropDownList() override;
  void SetResumeEdit(int resume) override { m_resumeEdit = resume; }
  int CharHeight() const override { return m_charHeight; }
  IDataSet* LookupSet(int column) override;
  bool LookupText(int column, const std::u16string& code, int row, std::u16string* text) override;
  void TakeHeadMoveChoice() override;

  // ---- Clipboard and drag and drop (wgrid_clipboard.cpp) ---------------------------
  // Ctrl+C in cell mode.
  void CopyCell() override;
  std::u16string CellDisplayText(int row, int column) override;
  // Messages 0x85F and 0x85E: OnCopy with the block, OnPaste with the cell.
  // After a press: whether (and with which text) a move will drag the cell.
  void PrepareDataDrag(int x, int y) override;
  // True when the move started (and ended) a drag.
  bool StartDataDrag(int x, int y) override;
  void ForgetDataDrag() override { m_dragKind = 0; }
  // Text dropped on the cells (grid/input's CellDrop).
  int DataDragKind() const override { return m_dragKind; }
  void DroppedOnCell(LONG row, std::u16string_view column) override;
  std::u16string DropCharFilter() const override { return std::u16string(m_dropCharFilter.view()); }
  // The drop frame as last drawn, while it shows.
  bool DropFrameShown() const;
  const RECT& DropFrame() const;
  int DragKind() const { return m_dragKind; }

  // ---- Refresh (wgrid_refresh.cpp) -------------------------------------------------
  // After changes of rows, columns or widths.
  void RefreshLayout(bool bringCurrentIntoView) override;
  // What a ColumnProp write asks for after storing (wgrid_column_prop.cpp).
  void RefreshAfterColumnProp(PropRefresh refresh);
  // Scrolls the rows by delta: true when the top row changed.
  bool ScrollRows(int delta, bool fromScript, bool force) override;
  // Relayout and repaint after a size property changed.
  void RelayoutAndRepaint();
  // All visible rows again after a display property changed, with or
  // without the header; `ifRedraw`: only while Redraw is on.
  // Redraw reads FALSE while a repaint made because it is on runs.
  void Repaint(bool header, bool ifRedraw) override {
    if (!HasWindow()) return;
    if (!ifRedraw) {
      RepaintAll(header);
    } else if (m_redraw) {
      RedrawHold hold(*this);
      RepaintAll(header);
    }
  }
  // The scroll bars after DisableNoVScroll or DisableNoHScroll changed.
  void ShowDisabledBars();
  // Repaint with header when Redraw is on and the page runs.
  void RepaintInRunMode();
  // Relayout after a change of the border or the scroll bars: the first
  // allowed columns, the bars, and the keyboard focus to the grid; the
  // window repaints when the system asks it to.
  void RelayoutAndRefocus();
  // The shorter relayout of an indicator width change.
  void RelayoutIndicator();

  // ---- Pictures (grid/cells; the grid's side in wgrid_pictures.cpp) ------------------
  // The slot's URL picture once it can be drawn, else null.
  const CUrlImageBindStatusCallback* ReadyUrlImage(int slot) const;
  // What the pictures ask of the grid.
  IOleClientSite* PictureSite() override { return ClientSite(); }
  void UrlPictureArrived() override;
  IImageSet* LoadedImageSet() const override;
  void PictureColumnCountFailed(std::u16string_view message) override;

  // ---- GridFormatHost -----------------------------------------------------------
  bool HasWindow() override;
  void RelayoutAfterFormat() override;
  bool IsSortViewOn() override { return m_sortMarkMode != 0; }
  UINT CodePage() override { return m_codePage; }

  // ---- Read by tests and the property pages ----------------------------------------
  const GridLayout& Layout() const;
  HWND Window() const override { return ControlWindow(); }
  const CGridModel& Model() const { return m_model; }
  CGridModel& Model() override { return m_model; }
  HFONT GridFont() const override { return m_font; }
  const ToolTipSettings& ToolTipLook() const { return m_toolTipSettings; }
  const CToolTip& TipWindow() const { return *m_tipWindow; }
  // The items of the head-move list last opened.
  const std::vector<std::u16string>& HeadMoveItems() const;
  bool ToolTipOn() const { return m_toolTipUse; }
  const std::vector<SuppressLine>& SuppressLines() const { return m_suppressLines; }
  const PictureCache& Pictures() const;
  IDataSet* DataSet() const override { return m_dataSet.get(); }
  IImageSet* ImageSet() const { return m_imageSet.get(); }
  int CurrentRow() const;
  int CurrentColumn() const { return m_model.currentColumn; }
  int TopRow() const;
  int SortColumn() const { return m_model.sortColumn; }
  bool SortAscending() const { return m_model.sortAscending; }
  bool KeyColumnsPending() const { return m_model.formatChanged != 0; }
  const std::vector<int>& MarkedRows() const { return m_selection.MarkedRows(); }
  COLORREF SelectionColorAt(int index) const { return m_appearance.selection[index]; }
  int SortMarkMode() const { return m_sortMarkMode; }
  // Records the four modifier keys, as the keyboard pre-translation does
  // for every message it sees.
  void RecordModifierKeys() override;

 protected:
  IOleClientSite* NotifySite() override { return ClientSite(); }
  IOleClientSite* ImageNotifySite() override { return ClientSite(); }
  void OnClientSiteChanged() override;
  void OnAmbientChanged(DISPID dispid) override;
  HRESULT OnDraw(HDC dc, const RECT& bounds) override {
    PaintControl(dc, bounds);
    return S_OK;
  }
  // The grid's own table of window messages.
  bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  ~CPaxelWGrid() override;

  // Font (wgrid_font.cpp): the grid font by the rules of the page's code
  // page, FontName, FontSize and the ambient font; null when none could be
  // made.
  HFONT MakeGridFont();
  bool InRunMode();

  // Binding (wgrid_binding.cpp): the edit-none count grows by the key-value
  // columns of the data set that are editable.
  void CountKeyColumns(bool fromDataId);
  void ReadSortColumn() override;
  void FireColumnPosChanged() override;
  // Keeps Redraw off while the grid repaints itself, so that notifications
  // its own calls of the data set raise meanwhile do nothing.
  struct RedrawHold {
    explicit RedrawHold(CPaxelWGrid& grid) : grid(grid), kept(grid.m_redraw) { grid.m_redraw = VARIANT_FALSE; }
    ~RedrawHold() { grid.m_redraw = kept; }
    CPaxelWGrid& grid;
    VARIANT_BOOL kept;
  };

 public:
  // Whether a row holds the values of the row above over the column's
  // suppress run (the columns merged with it), values alone compared.
  bool RepeatsRowAbove(int row, int column) const;
  // Whether the column's font condition (fontexpr) holds for the row: a
  // non-zero number or the text "true".
  bool FontConditionHolds(int row, int column) const;

 private:
  // Header texts (wgrid_header.cpp).
  std::u16string TitleText(int kind, const std::u16string& title, int expression, const std::u16string& mask,
                           int row) const;
  // Cell values (grid/cells).
  bool IsPasswordCell(int row, int column) const override;
  // What a cell shows, and what the exports and the script getters take
  // of the cells.
  std::unique_ptr<CellPresenter> m_cells;
  std::unique_ptr<CellExportValues> m_cellExports;
  // The summary rows' texts, kept between data-set changes.
  std::unique_ptr<GridSummaries> m_summaries;

  // The table binds the plain properties to their fields.
  friend const com::DispatchTable& GridTable();

  // ---- Binding and the column model ---------------------------------------------
  CGridModel m_model;
  core::Bstr m_dataId{u""};
  core::Bstr m_imgDataId{u""};
  core::Bstr m_format{u""};
  com::ComPtr<IDataSet> m_dataSet;
  com::ComPtr<common::CPaxelDataset> m_dataSink;
  com::ComPtr<IImageSet> m_imageSet;
  // Dropped after an image-set load error; a later ImgDataID makes a new one.
  com::ComPtr<common::CPaxelImgDataset> m_imageSink;
  UINT m_codePage = 0;  // the page's, once sited
  // The layout figures and where the view stands, applied to the window,
  // the scroll bars and the scrolling.
  std::unique_ptr<GridScroller> m_scroller;
  // What the data set's and image set's notifications do, and the loads'
  // bookkeeping.
  std::unique_ptr<DataSetFollower> m_follower;
  int m_keyColumnsUnresolved = 1;
  // The URL pictures of the grid's states and the cell pictures.
  std::unique_ptr<GridPictures> m_pictures;

  // ---- Events and errors ----------------------------------------------------------
  DWORD m_exportWorkerThread = 0;
  std::vector<IStream*> m_workerStreams;
  com::ComPtr<IDispatch> m_workerSink;

  // ---- Window and layout ----------------------------------------------------------
  POINT m_ncMousePoint{0, 0};
  int m_wheelRest = 0;  // wheel delta short of a notch
  // One turn of the wheel sends its lines as scroll messages; while they
  // run, what each would do after its scroll waits for the end of the turn,
  // so an edit ends once and its editor comes back once.
  struct WheelTurn {
    bool active = false;
    bool moved = false;       // a line scrolled
    bool still = false;       // a line moved nothing
    bool wasEditing = false;  // a line that scrolled ended an edit
  };
  WheelTurn m_wheelTurn;
  int m_charHeight = 9;  // "0" in the grid font, measured by each paint
  int m_charWidth = 9;
  int m_fixLineColumn = -1;  // where the moving fixed line is shown
  bool m_fixLineShown = false;
  bool m_inputSeen = false;
  bool m_inKillFocus = false;
  bool m_focusLeaving = false;  // while WM_KILLFOCUS repaints the focus away
  // Mouse events report the summary and the area past the rows as such.
  bool m_areaReporting = false;
  int m_resumeEdit = 1;
  bool m_countedWindow = false;  // this grid's window is in the process count

  // ---- Sizes ----------------------------------------------------------------------
  LONG m_rowHeight = 20;
  LONG m_titleHeight = 0;
  LONG m_xTitleHeight = 0;
  LONG m_gTitleHeight = 0;
  LONG m_indWidth = 16;
  LONG m_summaryHeight = -1;
  LONG m_headerLineSpace = 0;
  LONG m_borderStyle = 2;
  LONG m_headBorder = 0;

  // ---- Lines and colours (grid/view) -----------------------------------------------
  GridAppearance m_appearance;

  // ---- View switches --------------------------------------------------------------
  VARIANT_BOOL m_viewHeader = VARIANT_TRUE;
  LONG m_viewSummary = 0;
  VARIANT_BOOL m_viewMultiSummary = VARIANT_FALSE;
  VARIANT_BOOL m_viewUnbind = VARIANT_TRUE;
  VARIANT_BOOL m_viewCRLF = VARIANT_TRUE;
  VARIANT_BOOL m_fillArea = VARIANT_FALSE;
  VARIANT_BOOL m_redraw = VARIANT_TRUE;
  VARIANT_BOOL m_enable = VARIANT_TRUE;
  VARIANT_BOOL m_hiddenHScroll = VARIANT_FALSE;
  VARIANT_BOOL m_hiddenVScroll = VARIANT_FALSE;
  VARIANT_BOOL m_disableNoVScroll = VARIANT_FALSE;
  VARIANT_BOOL m_disableNoHScroll = VARIANT_FALSE;
  SHORT m_scrollBarStyle = 0;
  int m_syncHiddenScroll = 0;  // strict
  VARIANT_BOOL m_enableFixedColumn = VARIANT_FALSE;
  VARIANT_BOOL m_percentWidthMode = VARIANT_FALSE;
  VARIANT_BOOL m_decRealData = VARIANT_FALSE;
  VARIANT_BOOL m_usePartMask = VARIANT_FALSE;
  // SuppressOption: value 1 sets the first flag; value 2 clears the second
  // (kept inverted).
  bool m_suppressFirst = false;
  bool m_suppressSecond = true;
  core::Bstr m_suppressLineExpr{u""};
  std::vector<SuppressLine> m_suppressLines;

  // ---- Font -------------------------------------------------------------------------
  LONG m_language = -1;
  HFONT m_font = nullptr;

  // ---- Pictures ---------------------------------------------------------------------
  core::Bstr m_urlImages{u""};

  // ---- Sorting ----------------------------------------------------------------------
  core::Bstr m_sortView{u""};
  int m_sortMarkMode = 0;     // 0 off, 1 left, 2 right, 3 hidden
  int m_descendSortView = 0;  // strict
  int m_multiSort = 0;        // strict

  // ---- Editing switches -----------------------------------------------------------
  VARIANT_BOOL m_editable = VARIANT_FALSE;
  VARIANT_BOOL m_allShowEdit = VARIANT_FALSE;
  VARIANT_BOOL m_autoInsert = VARIANT_FALSE;
  VARIANT_BOOL m_invalidateCell = VARIANT_FALSE;
  int m_blockInvalidateGridForEdit = 0;  // strict
  int m_rejectEnterKeyOnPopupStyle = 0;  // strict
  SHORT m_targetEnterKey = 0;
  bool m_targetEnterKeySet = false;  // given by the page

  // ---- Selection ----------------------------------------------------------------------
  VARIANT_BOOL m_colSelect = VARIANT_FALSE;
  VARIANT_BOOL m_multiRowSelect = VARIANT_FALSE;
  VARIANT_BOOL m_addSelectRows = VARIANT_FALSE;
  VARIANT_BOOL m_blockSelectMode = VARIANT_FALSE;
  int m_indicatorBlockSelectMode = 0;  // strict
  int m_blockSelectRowUnitMode = 0;    // strict
  int m_multiRowSelectMDragMode = 0;   // strict
  // The cell cursor: ColSelect or Editable.
  bool m_cellMode = false;
  // The block, the grid's marks and what the pressed pointer selects.
  GridSelection m_selection{*this};

  // ---- Mouse and keyboard switches ------------------------------------------------
  VARIANT_BOOL m_colSizing = VARIANT_FALSE;
  VARIANT_BOOL m_fixSizing = VARIANT_FALSE;
  int m_autoResizing = 0;                                 // strict
  VARIANT_BOOL m_autoResizingAllCol = VARIANT_FALSE;      // normalised
  VARIANT_BOOL m_autoResizingWithHeader = VARIANT_FALSE;  // normalised
  LONG m_headMoveMode = 0;
  LONG m_usingOneClick = 0;
  VARIANT_BOOL m_tabToss = VARIANT_TRUE;
  LONG m_translateKeyDown = 0;
  LONG m_mouseWheelCountAtScroll = -1;
  int m_useOneColumnScroll = 0;  // strict
  SHORT m_scrollMoveType = 0;
  int m_colIdAdjustMode = 0;  // strict
  // The modifier keys as last recorded.
  bool m_leftControl = false, m_rightControl = false, m_leftShift = false, m_rightShift = false;

  // ---- Clipboard and drag-and-drop ------------------------------------------------
  VARIANT_BOOL m_blockPasteMode = VARIANT_FALSE;
  VARIANT_BOOL m_dragDropEnable = VARIANT_FALSE;
  SHORT m_dragDropImg = 0;
  VARIANT_BOOL m_dragMode = VARIANT_FALSE;
  VARIANT_BOOL m_dropMode = VARIANT_FALSE;
  VARIANT_BOOL m_dropEffectMove = VARIANT_FALSE;
  core::Bstr m_dropCharFilter{u""};
  core::Bstr m_dragData{u""};
  // The drag a press prepared: 0 none, 1 a cell's text, 2 a picture
  // column's value; the source cell (1-based row, -1 once dropped on
  // itself) a move empties.
  int m_dragKind = 0;
  LONG m_dragSourceRow = -1;
  std::u16string m_dragSourceColumn;
  // Where dropped text lands, and the frame it draws there.
  std::unique_ptr<CellDrop> m_cellDrop;
  std::unique_ptr<common::CDropTarget> m_dropTarget;

  // ---- Tool tip and menu ------------------------------------------------------------
  core::Bstr m_toolTip{u""};
  bool m_toolTipUse = false;
  ToolTipSettings m_toolTipSettings;
  std::unique_ptr<CToolTip> m_tipWindow;
  std::unique_ptr<GridTipText> m_tipText;
  VARIANT_BOOL m_toolTipMarkShow = VARIANT_FALSE;
  core::Bstr m_menuData{u""};

  // ---- Exports ----------------------------------------------------------------------
  ExportSaveSwitches m_saveSwitches;
  // The export properties, and the spreadsheet exports that follow them.
  ExportSettings m_exportSettings;
  std::unique_ptr<GridExports> m_exports;

  // ---- Errors and the rest ----------------------------------------------------------
  LONG m_errorCode = 0;
  core::Bstr m_errorMsg{u""};
  core::Bstr m_cargo{u""};

  // ---- In-cell editing ----------------------------------------------------------------
  // The editor windows, the drop-down list and the edit under way.
  std::unique_ptr<CellEditing> m_editing;
  bool m_inShowDropDownList = false;
  bool m_limitDecimals = false;
  bool m_acceptSingleMatch = false;
  core::Bstr m_excelPassword{u""};
  core::Bstr m_excelPassword2{u""};
  // ---- Pointer and selection state --------------------------------------------------
  bool m_userResized = false;
  // Moving header units by the head-move button's list.
  std::unique_ptr<HeadMoveButton> m_headMove;
  // DoMethod switches read by the keys.
  bool m_rejectHomeEnd = false;
  bool m_cellMoveLeftRight = false;
  // The keyboard, the header under the mouse and a header unit dragged
  // (grid/input).
  std::unique_ptr<GridKeys> m_keys;
  std::unique_ptr<HeaderDrag> m_headerDrag;
  std::unique_ptr<HeaderMouse> m_headerMouse;
  std::unique_ptr<SelectionDrag> m_selectionDrag;
  std::unique_ptr<GridMouse> m_mouse;
  std::unique_ptr<CurrentCell> m_currentCell;
  std::unique_ptr<CellClipboard> m_cellClipboard;
};

}  // namespace folio::grid
