// CMGrid: the multi-row grid as a page sees it, the COM face of QvMGrid.
// It holds the layout records its layout texts are read into, its
// properties and the grid's bitmaps, and reports failures only through
// OnError with its own table of texts. Binding, rows, painting, input and
// the methods of the later parts come with their own sources.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "com/com.h"
#include "common/control_frame.h"
#include "common/dataset_sink.h"
#include "common/imageset_sink.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "gdi/ole_picture.h"
#include "mgrid/export/html_export_run.h"
#include "mgrid/expr/expr_host.h"
#include "mgrid/layout/column.h"
#include "mgrid/layout/item_layouts.h"
#include "mgrid/layout/layout_reader.h"
#include "mgrid/layout/picture_cache.h"
#include "mgrid/mgrid_errors.h"
#include "mgrid/mgrid_interfaces.h"
#include "mgrid/view/band_geometry.h"
#include "mgrid/view/grid_rows.h"
#include "mgrid_events.h"

namespace folio::mgrid {

const com::DispatchTable& MGridTable();
const com::DispatchTable& MGridEventsTable();
const com::ControlClass& MGridClass();
const common::FrameSettings& MGridFrame();
const common::FrameIdentity& MGridIdentity();

// A bitmap of its own (compatible with the screen) copied from a picture's
// handle; an icon gives its colour bitmap. Null for no handle.
HBITMAP CopyPictureBitmap(OLE_HANDLE handle, SHORT type);

// The text OnError sends with a code; empty outside the table.
std::u16string_view MGridErrorText(int code);

// The grid's bitmaps, in the order they are loaded.
inline constexpr int kGridBitmapCount = 17;
extern const std::array<int, kGridBitmapCount> kGridBitmapIds;

class CMGrid final : public com::Object<com::DispatchImpl<IMGrid, MGridTable>, common::ControlFrame<MGridClass, MGridFrame>,
                                        com::SupportErrorInfoImpl<IMGrid>>,
                     public CLayoutHost,
                     public CGridRowsHost,
                     public common::CPaxelDataNotifyImpl,
                     public common::CPaxelImgDataNotifyImpl {
 public:
  CMGrid();

  // ---- IMGrid: properties (mgrid_properties.cpp) -------------------------------
  HRESULT get_DataID(BSTR* pVal) override;
  HRESULT put_DataID(BSTR newVal) override;
  HRESULT get_Draw(VARIANT_BOOL* pVal) override;
  HRESULT put_Draw(VARIANT_BOOL newVal) override;
  HRESULT get_ColumnInfo(BSTR* pVal) override;
  HRESULT put_ColumnInfo(BSTR newVal) override;
  HRESULT get_IndicatorInfo(BSTR* pVal) override;
  HRESULT put_IndicatorInfo(BSTR newVal) override;
  HRESULT get_BackgroundInfo(BSTR* pVal) override;
  HRESULT put_BackgroundInfo(BSTR newVal) override;
  HRESULT get_ViewSummary(LONG* pVal) override;
  HRESULT put_ViewSummary(LONG newVal) override;
  HRESULT get_SelectedColor(BSTR* pVal) override;
  HRESULT put_SelectedColor(BSTR newVal) override;
  HRESULT get_SelectedColorRate(LONG* pVal) override;
  HRESULT put_SelectedColorRate(LONG newVal) override;
  HRESULT get_ExtProp(BSTR PropertyName, VARIANT* pVal) override;
  HRESULT put_ExtProp(BSTR PropertyName, VARIANT newVal) override;
  HRESULT Do(BSTR MethodName, VARIANT Parmeter) override;
  HRESULT get_IME(LONG* pVal) override;
  HRESULT put_IME(LONG newVal) override;
  HRESULT get_ImageDataID(BSTR* pVal) override;
  HRESULT put_ImageDataID(BSTR newVal) override;
  HRESULT get_MenuInfo(BSTR* pVal) override;
  HRESULT put_MenuInfo(BSTR newVal) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT get_Enable(VARIANT_BOOL* pVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT get_Temp(VARIANT* pVal) override;
  HRESULT put_Temp(VARIANT newVal) override;
  HRESULT get_Sort(VARIANT_BOOL* pVal) override;
  HRESULT put_Sort(VARIANT_BOOL newVal) override;
  HRESULT get_DragDrop(LONG* pVal) override;
  HRESULT put_DragDrop(LONG newVal) override;
  HRESULT get_Resize(LONG* pVal) override;
  HRESULT put_Resize(LONG newVal) override;
  HRESULT get_FixVScroll(VARIANT_BOOL* pVal) override;
  HRESULT put_FixVScroll(VARIANT_BOOL newVal) override;
  HRESULT get_FixHScroll(VARIANT_BOOL* pVal) override;
  HRESULT put_FixHScroll(VARIANT_BOOL newVal) override;
  HRESULT get_FocusRect(VARIANT_BOOL* pVal) override;
  HRESULT put_FocusRect(VARIANT_BOOL newVal) override;
  HRESULT get_ViewHeader(VARIANT_BOOL* pVal) override;
  HRESULT put_ViewHeader(VARIANT_BOOL newVal) override;
  HRESULT get_EnableDblClkAtNotEditable(VARIANT_BOOL* pVal) override;
  HRESULT put_EnableDblClkAtNotEditable(VARIANT_BOOL newVal) override;
  HRESULT Focus() override;

  // ---- IMGrid: members of the later parts (mgrid_pending.cpp): E_NOTIMPL -----
  HRESULT get_LayoutInfo(BSTR InfoType, BSTR Item, VARIANT* pVal) override;
  HRESULT put_LayoutInfo(BSTR InfoType, BSTR Item, VARIANT newVal) override;
  HRESULT get_GetText(BSTR colid, LONG index, VARIANT type, BSTR* pVal) override;
  HRESULT TrackPopupMenu(LONG x, LONG y) override;
  HRESULT get_GetEditText(BSTR* pVal) override;
  HRESULT get_RowPosition(LONG* pVal) override;
  HRESULT put_RowPosition(LONG newVal) override;
  HRESULT get_ColumnPosition(BSTR* pVal) override;
  HRESULT put_ColumnPosition(BSTR newVal) override;
  HRESULT ActivateEdit() override;
  HRESULT FitArrange() override;
  HRESULT Expand(LONG row) override;
  HRESULT ExpandAll() override;
  HRESULT Collapse(LONG row) override;
  HRESULT CollapseAll() override;
  HRESULT Insert(LONG index, VARIANT option, VARIANT value) override;
  HRESULT Delete(LONG index) override;
  HRESULT Move(LONG SourceIndex, LONG TargetIndex, VARIANT option) override;
  HRESULT get_GetRefColumnID(BSTR colid, BSTR* pVal) override;
  HRESULT ExportTitle(LONG option, VARIANT value) override;
  HRESULT GridToExcel(BSTR SheetName, BSTR Path, LONG option) override;
  HRESULT ExportFooter(LONG option, VARIANT value) override;
  HRESULT GridToHtml(BSTR Path, LONG option) override;
  HRESULT get_GetColumnID(LONG index, BSTR* pVal) override;
  HRESULT get_CountColumn(LONG type, LONG* pVal) override;
  HRESULT get_BlockSelect(BSTR SubProperty, VARIANT* pVal) override;
  HRESULT put_BlockSelect(BSTR SubProperty, VARIANT newVal) override;
  HRESULT get_SelectedRows(BSTR* pVal) override;
  HRESULT GetVURSaveFileName(BSTR* pVal) override;
  HRESULT SetScrolling(LONG row, LONG col) override;
  HRESULT get_GetColumnID2(LONG index, BSTR* pVal) override;
  // Loads the pictures of the rows [nStartRow, nEndRow) of the data column
  // into the image cache (mgrid_images.cpp).
  HRESULT UpdateImageSet(BSTR refColID, LONG nStartRow, LONG nEndRow) override;

  // IQuickActivate: the frame's code page, with 50001 counted as 0.
  HRESULT QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) override;

  // OnError with the code and its text.
  void FireError(int code) override;
  // Invalidates (all of the client area for null) and updates at once;
  // nothing while Draw is off or without a window.
  void Redraw(const RECT* rect = nullptr);

  // ---- CLayoutHost --------------------------------------------------------------
  UINT GetPageCodePage() override { return PageCodePage(); }
  XExprModule* CompileExpression(LPCWSTR text) override;
  HBITMAP DownloadPicture(LPCWSTR address) override;
  void KeepPicture(HBITMAP picture) override;
  com::ComPtr<IDataSet> FindDataSetById(LPCWSTR id) override;
  HBITMAP GetGridPicture(GridPicture which) override;
  CTreeSettings& GetTreeSettings() override { return m_rows.Tree().Settings(); }

  // ---- Rows (mgrid_binding.cpp) ----------------------------------------------------
  std::vector<CMColumn>& RowColumns() override { return m_columns; }
  void OwnRowPositionChanged(long row) override { OnRowPosChanged(-1, row); }

  // The data set's and the image set's notifications; the image set's load
  // start and end arrive at the data set's handlers of the same names.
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
  HRESULT OnLoadError(LONG index) override;
  IOleClientSite* NotifySite() override { return ClientSite(); }
  IOleClientSite* ImageNotifySite() override { return ClientSite(); }

  // The layout rebuild: columns, geometry and rows from ColumnInfo and the
  // data set.
  void Rebuild();
  // Places the page and the current cell around the data set's current row.
  void ResetCurrent(bool keepColumn);
  // The shown rows from the node down.
  void FillVisibleFrom(RowNode* node);
  // Scrolls as little as needed to show the node.
  void ShowRow(RowNode* node);
  // The first shown row becomes the top row (with OnScrolling when fire).
  void SetTopRowTo(RowNode* node, bool fire);

  // ---- Painting (mgrid_paint.cpp) ---------------------------------------------------
  // The whole picture into dc; false (nothing painted) while drawing is off
  // or there is no layout.
  bool PaintGrid(HDC dc, const RECT& client);
  // The constant alpha of the translucent overlays.
  BYTE SelectionAlpha() const;

  // ---- Image cells (mgrid_images.cpp) -------------------------------------------------
  // The image cache filled again from the image set for every image column.
  void LoadImageCells();
  // The picture of one cell; the row's level for a group row, else 0.
  LONG LoadImageCell(LONG dataColumn, LONG row);
  const CPictureCacheList& ImageCache() const { return m_imageCache; }

  // What tests and the later parts look at.
  CMGridEvents& EventProxy() { return m_events; }
  const std::vector<CMColumn>& Columns() const { return m_columns; }
  CGridRows& Rows() { return m_rows; }
  CBandGeometry& Geometry() { return m_geometry; }
  IDataSet* BoundDataSet() const { return m_dataSet.get(); }
  IImageSet* BoundImageSet() const { return m_imageSet.get(); }
  common::CPaxelImgDataset* ImageSink() const { return m_imageSink.get(); }
  bool Loading() const { return m_loading; }
  long TopRow() const { return m_topRow; }
  RowNode* CurrentRow() const { return m_currentRow; }
  const CMColumn* CurrentColumn() const;
  // The view settings the geometry reads, with the window's client area.
  CBandView BandView() const;
  int RowsPerPage() const { return m_geometry.GetRowsPerPage(BandView()); }
  const CIndicatorStyle& Indicator() const { return m_indicator; }
  const CBackgroundStyle& Background() const { return m_background; }
  const std::vector<CMenuItem>& MenuItems() const { return m_menuItems; }
  int WindowBorder() const { return m_windowBorder; }
  HBITMAP GridBitmap(int id) const;
  int ColumnInfoReadings() const { return m_columnInfoReadings; }

 protected:
  ~CMGrid() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
  // Painting.
  void PaintBackground(HDC dc, const RECT& rect);
  void PaintColumns(HDC dc, const RECT& rect);
  void PaintIndicator(HDC dc, int bottom);
  void PaintCurrentCell(HDC dc, const RECT& rect);
  void TintIndicatorBand(HDC dc, int top, int height, BYTE alpha);
  // A grid button at the right end of the cell, which loses its width.
  void DrawCellButton(HDC dc, RECT& cell, int bitmapId);
  // Where a column's cells are cut on the left: the indicator, or the
  // fixed block for a column that scrolls.
  int ColumnClipLeft(const CMColumn& column) const;
  bool Focused() const;
  // The style preparation of the rebuild.
  void ApplyBackgroundImage();
  void ApplySortImages();
  void ApplyColumnDecimals();
  void ApplyAmbientFont();
  DWORD WindowStyle() const override { return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  // The whole property map is saved, set or not.
  bool PersistIsMarked(DISPID) const override { return true; }

 private:
  // ---- Window (mgrid_window.cpp) -----------------------------------------------
  void OnCreate(HWND window);
  // The background's border word as window styles (the control window's
  // when none is given).
  void ApplyWindowBorder(HWND window = nullptr);
  // Reads ColumnInfo into fresh columns; false (and OnError 0) when it
  // fails.
  bool ReadColumns();
  // Binds the data set (image set) the element id names.
  void BindDataSet();
  void BindImageSet();
  // Resolves the columns' merge lists against the columns and the data set.
  void ResolveSuppressRefs();
  // The rows of the row model, then the merge lists (the tree column may
  // have moved to the head).
  void SetupRowsAndRefs();
  bool CellMode() const { return m_selectionMode != 0; }
  void FreeColumns();
  bool DrawOn() const { return m_draw != 0; }

  // Properties.
  core::Bstr m_dataID, m_columnInfo, m_indicatorInfo, m_backgroundInfo, m_menuInfo, m_imageDataID;
  VARIANT_BOOL m_draw = 1;
  LONG m_viewSummary = 0;
  COLORREF m_selectedColor = 0xFF0000;
  LONG m_selectedColorRate = 20;
  LONG m_ime = 0;
  VARIANT_BOOL m_enable = VARIANT_TRUE;
  core::Variant m_temp;
  LONG m_sort = 1;
  LONG m_dragDrop = 0;
  LONG m_resize = 1;
  VARIANT_BOOL m_fixVScroll = 0, m_fixHScroll = 0;
  VARIANT_BOOL m_focusRect = 1, m_viewHeader = 1, m_enableDblClk = 0;

  // Layout.
  std::vector<CMColumn> m_columns;
  CIndicatorStyle m_indicator;
  CBackgroundStyle m_background;
  std::vector<CMenuItem> m_menuItems;
  int m_windowBorder = kWindowBorderSunken;
  CPictureCacheList m_headerPictures;
  // Pictures of image cells by key, from the image set.
  CPictureCacheList m_imageCache;
  CMGridExprHost m_expressions;
  int m_columnInfoReadings = 0;

  std::array<HBITMAP, kGridBitmapCount> m_bitmaps{};

  // Binding.
  com::ComPtr<common::CPaxelDataset> m_dataSink = com::Make<common::CPaxelDataset>();
  com::ComPtr<common::CPaxelImgDataset> m_imageSink = com::Make<common::CPaxelImgDataset>();
  com::ComPtr<IDataSet> m_dataSet;
  com::ComPtr<IImageSet> m_imageSet;
  bool m_loading = false;

  // Rows, geometry and the position state.
  CGridRows m_rows{*this};
  CBandGeometry m_geometry{m_columns};
  long m_topRow = 1;
  int m_selectionMode = 1;  // 1 cell mode, 0 row selection
  RowNode* m_currentRow = nullptr;
  long m_currentColumn = -1;  // index into m_columns
  int m_horizontalPosition = 0;
  int m_bandRow = 0;
  // The current column's data column when the layout is read again.
  std::u16string m_rememberedColumn;
  CMGridEvents m_events;
  // The exports' path, options, items and the run's progress (mgrid_export.cpp).
  CExportState m_export;
};

}  // namespace folio::mgrid
