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
#include "common/drag_objects.h"
#include "common/imageset_sink.h"
#include "common/text_array.h"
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
#include "mgrid_editor.h"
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

class CMGrid final
    : public com::Object<com::DispatchImpl<IMGrid, MGridTable>, common::ControlFrame<MGridClass, MGridFrame>,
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
  HRESULT put_Draw(VARIANT_BOOL newVal) override;
  HRESULT get_ColumnInfo(BSTR* pVal) override;
  HRESULT put_ColumnInfo(BSTR newVal) override;
  HRESULT get_IndicatorInfo(BSTR* pVal) override;
  HRESULT put_IndicatorInfo(BSTR newVal) override;
  HRESULT get_BackgroundInfo(BSTR* pVal) override;
  HRESULT put_BackgroundInfo(BSTR newVal) override;
  HRESULT put_ViewSummary(LONG newVal) override;
  HRESULT get_SelectedColor(BSTR* pVal) override;
  HRESULT put_SelectedColor(BSTR newVal) override;
  HRESULT put_SelectedColorRate(LONG newVal) override;
  HRESULT get_ExtProp(BSTR PropertyName, VARIANT* pVal) override;
  HRESULT put_ExtProp(BSTR PropertyName, VARIANT newVal) override;
  HRESULT Do(BSTR MethodName, VARIANT Parmeter) override;
  HRESULT get_ImageDataID(BSTR* pVal) override;
  HRESULT put_ImageDataID(BSTR newVal) override;
  HRESULT get_MenuInfo(BSTR* pVal) override;
  HRESULT put_MenuInfo(BSTR newVal) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT get_Temp(VARIANT* pVal) override;
  HRESULT put_Temp(VARIANT newVal) override;
  HRESULT put_DragDrop(LONG newVal) override;
  HRESULT put_FixVScroll(VARIANT_BOOL newVal) override;
  HRESULT put_FixHScroll(VARIANT_BOOL newVal) override;
  HRESULT put_ViewHeader(VARIANT_BOOL newVal) override;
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

  // IOleInPlaceActiveObject: the grid's key hook first (navigation keys
  // reach the window, Tab moves between editable cells and goes on as key
  // 255, Ctrl+C and Ctrl+V fire their events), then the frame's.
  HRESULT TranslateAccelerator(LPMSG msg) override;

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

  // ---- Input (mgrid_input.cpp, mgrid_navigation.cpp, mgrid_scroll.cpp,
  //      mgrid_block.cpp) -----------------------------------------------------------
  // Mouse modes of the gestures.
  enum MouseMode {
    kMouseIdle = 1,
    kMousePressed = 2,
    kMouseOwnDrag = 3,
    kMouseDragCancelled = 4,
    kMouseOuterDrag = 5,
    kMouseBlock = 6
  };
  // Focus states: the control has none, the grid window, the editor, the list.
  enum FocusState { kFocusNone = 1, kFocusGrid = 2, kFocusEditor = 3, kFocusList = 4 };
  // Window timers: the drag's auto-scroll and the mouse block's.
  static constexpr UINT_PTR kDragTimer = 1;
  static constexpr UINT_PTR kBlockTimer = 4;

  // The cell mode's moves (true: something changed or was refused).
  bool MoveCell(int direction);
  bool MoveLeft();
  bool MoveRight();
  bool MoveUp();
  bool MoveDown();
  bool MoveHome(bool ctrl);
  bool MoveEnd(bool ctrl);
  bool PageUp();
  bool PageDown();
  bool EnterKey();
  bool EscapeKey();
  bool SpaceKey();
  void ScrollIntoView(const CMColumn* column, RowNode* node);
  bool SelectAt(int x, int y, bool ctrl, bool extend);
  // In-cell editing (mgrid_editing.cpp).
  bool EditorOpen() const { return m_editor.active; }
  // Ends an open edit for a reason (1 the position moves, 2 the focus or
  // the data set's row went elsewhere, 3 Escape, 4 Enter) as OnExit answers;
  // false when the page keeps the editor open.
  bool FinishEdit(int reason);
  bool EndEdit(bool focusGrid, bool store, bool firePopup, bool drawWhileFocusing = false);
  // The current cell when it is a data row's cell of one of the editor
  // kinds, with its row made the evaluation row; null otherwise.
  CMColumn* CurrentDataCell(int type, int otherType);
  bool OpenEditor(bool firePopup);
  // The drop-down list of a combo or lookup cell over the current cell,
  // with the cell's value chosen; CommitListChoice writes the chosen code
  // (with apply) and gives the grid window the focus back.
  bool OpenDropDown();
  bool CommitListChoice(bool apply);
  // The input method's conversion mode for the current column (its ime,
  // else the grid's IME): native, alphanumeric, or left alone.
  void ApplyImeMode();
  // The editor over the current cell (while it is open).
  void PlaceEditor();
  void OnCommand(WPARAM wParam, LPARAM lParam);
  void OnChar(WPARAM wParam, LPARAM lParam);
  // The in-cell action of a left press; true when it acted.
  bool ClickCell(int x, int y, CMColumn* column, RowNode* node);
  // Check and radio cells (mgrid_cell_acts.cpp): off is "F" in either
  // case, a text beginning with "0" or a numeric zero, as painted; a check
  // cell switches, a radio cell that is off goes on and the column's other
  // data rows off. Values of other kinds stay. True when the cell qualified.
  bool ToggleCheckCell();
  bool ToggleRadioCell();
  bool ToggleAt(CMColumn& column, long row, bool radio);
  // The header press that sorts the data set by one key.
  bool PressHeader(int x, int y, CMColumn* column);
  bool TrackHeaderPress(int x, int y);
  void ReleaseHeader();
  bool SortByHeader(CMColumn* column);
  // The row the data set shows follows the grid's position.
  void SyncDataRowPosition(bool echo = false);
  void ClearRowMarks();
  void SetRowMark(RowNode* node, LONG mark);

  // Scrolling and column sizing.
  bool ScrollDown(long n, bool fromSetScrolling = false);
  bool ScrollUp(long n, bool fromSetScrolling = false);
  int ScrollLeftStep(bool fromSetScrolling = false);
  int ScrollRightStep(bool fromSetScrolling = false);
  void UpdateScrollBars(int which);
  // The bars' thumbs at the grid's scroll; `changedOnly` leaves alone (and
  // does not repaint) a bar already there.
  void SyncScrollPos(bool changedOnly = false);
  CMColumn* FindResizeEdge(int x, int y, bool* onlyFixed = nullptr);
  bool BeginColumnResize(int x, int y);
  bool TrackColumnResize(int x);
  bool EndColumnResize();
  void StretchColumnsAt(int x, int delta, bool onlyFixed);
  int ScrollBarsInUse() const { return m_scrollBars; }

  // Block selection and drag and drop.
  struct CBlockSelection {
    bool active = false;
    POINT pressPoint{}, trackPoint{};
    RECT clipRect{};
    CMColumn* anchorColumn = nullptr;
    CMColumn* blockColumn = nullptr;
    bool anchorFixed = false, blockFixed = false;
    long anchorRow = 0, blockRow = 0;
    int scrollFlags = 0;
    int scrollStep = 1;
  };
  struct CDragState {
    POINT lastPoint{};
    common::CWideString dragColumnId;
    core::Variant dragValue;
    int dragKind = 0;
    long targetRow = -1;
    RowNode* targetRowNode = nullptr;
    CMColumn* targetColumn = nullptr;
    int rightLimit = 0;
    int autoDir = 0;
    int autoPeriod = 1010;
    DWORD effect = 0;
    std::vector<RECT> rects;
    std::vector<HBITMAP> images;
  };
  bool BeginBlock(int x, int y);
  void SetBlockAnchor(CMColumn* column, long row);
  bool TrackBlockDrag(int x, int y);
  void TrackBlockColumn(int x);
  void TrackBlockRow(int y);
  bool EndBlockDrag();
  bool ClearBlock();
  void GetBlockRows(long& first, long& last) const;
  RECT GetBlockRect() const;
  void GetBlockColumns(common::CWideString& first, common::CWideString& last) const;
  bool OnBlockKey(UINT key);
  CMColumn* FirstColumn();
  CMColumn* LastColumn();
  void OnBlockTimer();
  int TestDragStart(int x, int y, bool start);
  bool StartDrag(int x, int y);
  bool TrackDrag(const common::GRID_DROP_INFO& info);
  bool EndDrag();
  void OnDragTimer();
  const CBlockSelection& Block() const { return m_block; }
  const CDragState& Drag() const { return m_drag; }
  int GetMouseMode() const { return m_mouseMode; }
  int GetFocusState() const { return m_focusState; }
  const CEditCtrl& Editor() const { return m_editor; }
  const CListBox& List() const { return m_list; }
  int BandRow() const { return m_bandRow; }
  int HorizontalPosition() const { return m_horizontalPosition; }

  // ---- The script surface (mgrid_queries.cpp, mgrid_row_methods.cpp) -----------------
  // Rows: Delete's run (the echo of the data set's own notifications
  // ignored), one row's subtree deleted and taken out of the tree, or
  // deleted with the rows kept in view but inserted ones.
  void DeleteRows(long index, bool viewDeleted);
  void DeleteRowNode(RowNode* node, int model);
  void DeleteSubtreeShown(RowNode* node, int model);
  // Moves in a level tree (option 0 after the target's subtree, 4 first
  // child) and between subtotal groups; each copies the subtree to its new
  // place and deletes the old rows, answering the copy.
  void MoveInTree(long source, long target, long option);
  void MoveInGroups(long source, long target);
  RowNode* MoveTreeNode(RowNode* node, RowNode* target, int mode);
  RowNode* MoveRowAfter(RowNode* node, RowNode* target);
  // Expands a collapsed row or collapses an expanded one as the page's
  // events allow; false when nothing changed.
  bool ToggleRow(RowNode* node);
  bool ToggleCurrentRow();
  // A press on the tree column's box of a row toggles the row.
  bool ClickTreeButton(int x, int y, const CMColumn* column, RowNode* node);
  // Row mode: the selected rows from the data set's marks, its current row
  // first.
  void SyncSelectionFromMarks();
  bool IsTreeModel() const;
  // LayoutInfo (mgrid_layout_info.cpp): what a put did: the value was
  // refused (nothing more happens), or the stored layout is updated and
  // the grid repainted.
  enum class LayoutPut { kRefused, kDone };
  // The MenuInfo items as a popup menu (submenus built the same way), kept
  // until DestroyPopupMenus.
  HMENU BuildPopupMenu(const std::vector<CMenuItem>& items);
  void DestroyPopupMenus();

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
  void PaintDragFeedback(HDC dc);
  void PaintSelection(HDC dc);
  DWORD WindowStyle() const override { return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  // The whole property map is saved, set or not.
  bool PersistIsMarked(DISPID) const override { return true; }

 private:
  // The table binds the plain properties to their fields.
  friend const com::DispatchTable& MGridTable();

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
  // Input handlers (mgrid_input.cpp).
  void OnSize(LPARAM lParam);
  void OnSetFocusMessage();
  void OnKillFocusMessage();
  void OnKeyDown(UINT key);
  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnLButtonDblClk(int x, int y);
  void OnRButton(UINT message, int x, int y);
  void OnMouseWheel(WPARAM wParam);
  void OnScroll(bool vertical, int request);
  void OnSetCursor();
  void OnDropMessage(UINT message, WPARAM wParam);
  bool OnTabKey(MSG& msg, LONG state, HRESULT& result);
  bool AcceleratorKey(MSG& msg, HRESULT& result);
  // The next (previous) cell Tab reaches: a column with an editor, a data
  // row, not the current cell; a cell over several band rows is reached on
  // the first of them only.
  bool NextEditableCell(CMColumn*& column, RowNode*& node, int& band, bool backward);
  bool ProcessInputMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The drop target while DragDrop has bit 1 and the window exists.
  void ApplyDropTarget();
  void ReleaseDropTarget();
  bool HasEditColumn() const;
  bool IsColumnEditable(const CMColumn& column) const;
  bool IsOnHeaderCheck(const CMColumn& column, int x, int y) const;
  void RunOwnDrag();
  // The keyboard state word of the events: 1 Ctrl, 2 Shift.
  static LONG KeyStateWord();
  core::Bstr ColumnIdOf(const CMColumn* column) const;
  // The move protocol of a cell move: the editor asked to finish, the page
  // asked, then the position, marks, row position and events.
  bool MoveToCell(CMColumn* column, RowNode* node, int band, bool scrollIntoView, bool syncRow, bool setHorizontal);
  // Home and End (to the last cell, with Ctrl the last row), Page Up and
  // Page Down.
  bool MoveToEdge(bool end, bool ctrl);
  bool PageMove(bool down);
  // The row mode's move of its only selected row to `target`.
  bool MoveSelectionTo(RowNode* target, int scroll);
  long ColumnIndexOf(const CMColumn* column) const;
  int BandIndexOfTop(int top) const;
  // The hit test at a client point with the grid's own view.
  CHit Hit(int x, int y);
  int FixedRightEdge() const;
  long HorizontalMax() const { return m_hScrollMax; }
  // Drag images: a capture of the window's pixels and its translucent copy.
  HBITMAP CaptureRect(const RECT& rect);
  void DrawDragImage(HDC dc, HBITMAP bitmap, const RECT& rect);
  void FreeDragImages();
  void StartTimer(UINT_PTR id, UINT period);
  void StopTimer(UINT_PTR id);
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
  VARIANT_BOOL m_sort = 1;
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

  // Input state.
  int m_focusState = kFocusNone;
  int m_mouseMode = kMouseIdle;
  POINT m_pressPoint{};
  int m_scrollBars = 0;
  long m_hScrollMax = 0;  // the horizontal bar's maximum while it is in use
  bool m_updatingBars = false;
  struct CColumnResize {
    bool active = false;
    bool onlyFixed = false;
    int minX = 0, maxX = 0, lastX = 0, edgeX = 0;
  } m_columnResize;
  struct CHeaderPress {
    bool pressed = false;
    long column = -1;
    RECT rect{};
    int border = 0;
  } m_headerPress;
  CEditCtrl m_editor;
  CListBox m_list;
  // The list was closed by a choice (or its cancel), not by the focus
  // going elsewhere.
  bool m_listChoiceMade = false;
  CBlockSelection m_block;
  CDragState m_drag;
  std::unique_ptr<common::CDropTarget> m_dropTarget;

  // LayoutInfo's targets. PutStyleAttribute answers 1 taken (or
  // ignored), 0 refused, -1 not a style attribute.
  void BindLayoutExpression(CCellStyle& style, int slot, const VARIANT& value);
  int PutStyleAttribute(CCellStyle& style, std::u16string_view name, const VARIANT& value, bool alignIgnored);
  bool GetStyleAttribute(const CCellStyle& style, std::u16string_view name, VARIANT* out) const;
  // The value the stored layout takes for a put that was applied.
  core::Variant StoredLayoutValue(BSTR kind, BSTR item, std::u16string_view key, std::u16string_view name,
                                  const VARIANT& value);
  LayoutPut PutBackgroundInfo(std::u16string_view name, const VARIANT& value);
  LayoutPut PutIndicatorInfo(std::u16string_view name, const VARIANT& value);
  LayoutPut PutColumnInfo(CMColumn& column, std::u16string_view key, std::u16string_view name, const VARIANT& value);
  // Section 1 header, 2 data, 3 summary, 4 group cell.
  LayoutPut PutCellAttribute(CMColumn& column, CCellStyle& cell, int section, std::u16string_view name,
                             const VARIANT& value);
  LayoutPut PutChildInfo(CChildInfo& child, std::u16string_view name, const VARIANT& value);
  LayoutPut PutTreeInfo(std::u16string_view name, const VARIANT& value);
  void GetColumnInfo(const CMColumn& column, const common::CTextArray& parts, VARIANT* out) const;
  core::Variant ChildInfoValue(const CChildInfo& child, std::u16string_view name) const;
  // The rows a Move takes: the row, the current row, or the selected rows
  // (nested ones dropped) from the last to the first.
  std::vector<RowNode*> RowsToMove(long source);
  void FinishMove(RowNode* moved);
  // The popup menus of the menu being shown.
  std::vector<HMENU> m_popupMenus;

  // The exports' shared reading: whether the page may name their files, and
  // the checks of a grid changed under a run.
  bool PageMayNameExportFiles();
  void WatchExportGrid(CHtmlExportGrid& grid, IDataSet* bound);
  // The exports' path, options, items and the run's progress (mgrid_export.cpp).
  CExportState m_export;
};

}  // namespace folio::mgrid
