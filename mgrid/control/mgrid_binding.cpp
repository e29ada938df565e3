// The data set and image set the grid shows, the layout rebuild, the page of
// shown rows around the current row, and what the grid does on each of the
// data set's notifications.
#include "core/wtext.h"
#include "mgrid.h"
#include "win/position.h"

namespace folio::mgrid {

namespace {

std::u16string_view Text(const common::CWideString& text) {
  return text.c_str() ? std::u16string_view(text.c_str()) : std::u16string_view();
}

}  // namespace

// ---- Binding ------------------------------------------------------------------------

void CMGrid::BindDataSet() {
  if (FAILED(m_dataSink->Connect(this, m_dataID.get(), 1, 1))) {
    m_dataSet = nullptr;
  } else {
    m_dataSet = com::ComPtr<IDataSet>(m_dataSink->Source());
  }
  m_rows.SetDataSet(m_dataSet.get());
  m_expressions.SetDataSet(m_dataSet.get());
  // A grid bound before it has a layout waits for it (as the window's
  // creation and a load's start do) instead of reporting an empty layout.
  if (m_dataSet && ControlWindow() && m_columnInfo.Length() > 0) Rebuild();
}

void CMGrid::BindImageSet() {
  // After a load error dropped the sink, a new one follows the new id.
  if (!m_imageSink) m_imageSink = com::Make<common::CPaxelImgDataset>();
  if (FAILED(m_imageSink->Connect(this, m_imageDataID.get(), 2))) {
    m_imageSet = nullptr;
    return;
  }
  m_imageSet = com::ComPtr<IImageSet>(m_imageSink->Source());
  if (!ControlWindow()) return;
  LoadImageCells();
  Redraw();
}

// The image set failed to load: the grid lets go of it. The sink is inside
// the image set's call, so it leaves the image set once that call is over.
HRESULT CMGrid::OnLoadError(LONG) {
  m_loading = false;
  if (!m_imageSink) return S_OK;
  m_imageSink->DisconnectLater();
  m_imageSink = nullptr;
  m_imageSet = nullptr;
  return S_OK;
}

// ---- Position state -----------------------------------------------------------------

const CMColumn* CMGrid::CurrentColumn() const {
  return m_currentColumn >= 0 && static_cast<size_t>(m_currentColumn) < m_columns.size()
             ? &m_columns[static_cast<size_t>(m_currentColumn)]
             : nullptr;
}

CBandView CMGrid::BandView() const {
  CBandView view;
  if (HWND window = ControlWindow()) {
    view.hasWindow = true;
    GetClientRect(window, &view.client);
  }
  view.viewHeader = m_viewHeader != 0;
  view.viewSummary = m_viewSummary;
  view.indicatorWidth = m_indicator.width > 0 ? m_indicator.width : 0;
  return view;
}

HRESULT CMGrid::get_RowPosition(LONG* pVal) {
  if (!pVal) return E_POINTER;
  const RowNode* node = CellMode() ? m_currentRow : (m_rows.selectedRows.empty() ? nullptr : m_rows.selectedRows[0]);
  *pVal = node ? node->row : -1;
  return S_OK;
}

HRESULT CMGrid::get_ColumnPosition(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  const CMColumn* column = CellMode() ? CurrentColumn() : nullptr;
  const std::u16string_view id = column ? Text(column->id) : std::u16string_view();
  *pVal = SysAllocStringLen(id.data(), static_cast<UINT>(id.size()));
  return S_OK;
}

void CMGrid::SetTopRowTo(RowNode* node, bool fire) {
  m_topRow = m_rows.DisplayPositionOf(node);
  if (fire) m_events.Fire_OnScrolling(m_topRow, m_geometry.hScrollPos, 0);
}

// ---- Rebuild ------------------------------------------------------------------------

void CMGrid::ResolveSuppressRefs() {
  for (CMColumn& column : m_columns) {
    if (column.suppress.empty()) continue;
    bool self = false;
    for (const CSuppressRef& ref : column.suppress) self = self || Text(ref.refcolid) == Text(column.id);
    if (!self) {
      CSuppressRef own;
      own.refcolid = column.id;
      column.suppress.push_back(own);
    }
  }
  for (CMColumn& column : m_columns) {
    std::vector<CSuppressRef> kept;
    for (CSuppressRef& ref : column.suppress) {
      ref.column = nullptr;
      for (const CMColumn& other : m_columns)
        if (core::WcsIEqualAscii(Text(other.id), Text(ref.refcolid))) {
          ref.column = &other;
          break;
        }
      LONG index = 0;
      if (ref.column && m_dataSet) m_dataSet->get_ColumnIndex(core::Bstr(Text(ref.refcolid)).get(), &index);
      ref.dataColumn = index;
      if (ref.column && index > 0) kept.push_back(ref);
    }
    column.suppress = std::move(kept);
  }
}

void CMGrid::Rebuild() {
  ClearBlock();
  if (m_columnResize.active) EndColumnResize();
  ReleaseHeader();
  // A drag under way loses its target with the columns and rows.
  m_drag.targetColumn = nullptr;
  m_drag.targetRowNode = nullptr;
  m_columns.clear();
  m_rows.visibleRows.clear();
  m_rows.selectedRows.clear();
  m_currentRow = nullptr;
  m_currentColumn = -1;
  m_expressions.LoadExpressionColumns();
  if (!ReadColumns()) {
    // The grid shows nothing of a layout it could not read.
    FreeColumns();
    m_geometry.rowHeight = -1;
    m_rows.Tree().Reset();
    Redraw();
    return;
  }
  m_geometry.Build(m_indicator.width);
  // The cells' styles from the data set, the page and the background, and
  // the pictures of the image cells, before the rows.
  ApplyColumnDecimals();
  ApplyAmbientFont();
  ApplySortImages();
  ApplyBackgroundImage();
  LoadImageCells();
  SetupRowsAndRefs();
  if (!ControlWindow()) return;
  if (m_rows.CountRow() > 0) ResetCurrent(false);
  ApplyWindowBorder();
  UpdateScrollBars(3);
  Redraw();
}

// The rows of the row model; the tree column may move to the head, so the
// merge lists are resolved after it.
void CMGrid::SetupRowsAndRefs() {
  m_rows.SetupRows();
  ResolveSuppressRefs();
}

void CMGrid::ResetCurrent(bool keepColumn) {
  m_rows.visibleRows.clear();
  m_rows.selectedRows.clear();
  m_currentRow = nullptr;
  if (!m_dataSet || m_rows.CountRow() <= 0 || m_columns.empty()) return;
  long start = m_rows.DataSetRowPosition();
  if (start == 0) start = 1;
  RowNode* node = m_rows.NodeOfRow(start);
  if (!node) return;
  m_rows.Tree().ExpandAncestors(node);
  m_rows.FillAround(node, std::max(RowsPerPage(), 1));
  if (!m_rows.visibleRows.empty()) SetTopRowTo(m_rows.visibleRows.front(), false);
  if (!CellMode()) {
    for (long row = 1, count = m_rows.CountRow(); row <= count; ++row) {
      LONG mark = 0;
      if (SUCCEEDED(m_dataSet->get_RowMark(row, &mark)) && mark == 1)
        if (RowNode* marked = m_rows.NodeOfRow(row)) m_rows.selectedRows.push_back(marked);
    }
    const auto current = std::find(m_rows.selectedRows.begin(), m_rows.selectedRows.end(), node);
    if (current != m_rows.selectedRows.end()) m_rows.selectedRows.erase(current);
    m_rows.selectedRows.insert(m_rows.selectedRows.begin(), node);
    ShowRow(node);
    return;
  }
  m_currentRow = node;
  if (keepColumn || !m_rememberedColumn.empty()) {
    // The cell goes back to the remembered data column, or stays in its own.
    for (size_t i = 0; i < m_columns.size() && !m_rememberedColumn.empty(); ++i)
      if (m_columns[i].visible && Text(m_columns[i].referencecolumnid) == m_rememberedColumn) {
        m_currentColumn = static_cast<long>(i);
        m_horizontalPosition = m_columns[i].view.left;
        return;
      }
    if (CurrentColumn()) return;
  }
  // The first cell of the record's first band row.
  m_bandRow = 0;
  const int top = m_geometry.bandTops.empty() ? 0 : m_geometry.bandTops[0];
  for (size_t i = 0; i < m_columns.size(); ++i) {
    const CViewCell& cell = m_columns[i].view;
    if (!m_columns[i].visible || cell.top > top || top >= cell.bottom) continue;
    if (m_currentColumn < 0 || cell.left <= m_columns[static_cast<size_t>(m_currentColumn)].view.left)
      m_currentColumn = static_cast<long>(i);
  }
  if (const CMColumn* column = CurrentColumn()) m_horizontalPosition = column->view.left;
}

void CMGrid::FillVisibleFrom(RowNode* node) {
  m_rows.FillFrom(node, std::max(RowsPerPage(), 1));
  if (!m_rows.visibleRows.empty()) SetTopRowTo(m_rows.visibleRows.front(), false);
}

void CMGrid::ShowRow(RowNode* node) {
  if (m_rows.ShowRow(node, std::max(RowsPerPage(), 1)) && !m_rows.visibleRows.empty())
    SetTopRowTo(m_rows.visibleRows.front(), true);
}

// ---- Notifications ------------------------------------------------------------------

HRESULT CMGrid::OnLoadStarted(LONG) {
  if (!m_columnInfo.view().empty()) Rebuild();
  m_loading = true;
  return S_OK;
}

HRESULT CMGrid::OnLayoutChanged(LONG, LONG) {
  if (!m_loading && ControlWindow()) Rebuild();
  return S_OK;
}

HRESULT CMGrid::OnLoadProcess(LONG, LONG rowcount) {
  m_loading = true;
  if (!ControlWindow()) return S_OK;
  switch (m_rows.Tree().Settings().type) {
    case CTreeSettings::kPlain:
      m_rows.BuildPlainRows(m_rows.nodeCount + 1, rowcount);
      m_rows.nodeCount = std::max<long>(m_rows.nodeCount, rowcount);
      // The first chunk places the current cell; later ones only extend
      // the rows.
      if (m_rows.visibleRows.empty()) {
        ResetCurrent(false);
        Redraw();
      }
      break;
    case CTreeSettings::kLevel:
      if (m_rows.Tree().NodeCount() == 0) {
        m_rows.SetupLevelRows();
        ResolveSuppressRefs();
        ResetCurrent(false);
        Redraw();
      } else {
        m_rows.BuildLevelTree(rowcount);
      }
      break;
    default: break;
  }
  UpdateScrollBars(3);
  return S_OK;
}

HRESULT CMGrid::OnLoadCompleted(LONG, LONG) {
  Rebuild();
  m_loading = false;
  return S_OK;
}

HRESULT CMGrid::CanRowPosChange(LONG, LONG, VARIANT_BOOL* change) {
  if (change) *change = VARIANT_TRUE;
  return S_OK;
}

HRESULT CMGrid::OnRowPosChanged(LONG index, LONG row) {
  if (m_rows.suppressRowPosEcho || !ControlWindow()) return S_OK;
  const bool fromDataSet = index != -1;
  // The data set's row went elsewhere: an open edit ends.
  if (fromDataSet && EditorOpen() && m_currentRow && m_currentRow->row != row) FinishEdit(2);
  RowNode* node = m_rows.NodeOfRow(row);
  if (!node) {
    m_currentRow = nullptr;
    m_rows.selectedRows.clear();
    if (!fromDataSet) Redraw();
    return S_OK;
  }
  m_rows.Tree().ExpandAncestors(node);
  if (CellMode()) {
    if (m_currentRow && CurrentColumn() && m_currentRow->row == row && fromDataSet) return S_OK;
    m_currentRow = node;
  } else {
    std::vector<RowNode*>& selected = m_rows.selectedRows;
    if (!selected.empty() && selected[0]->row == row && fromDataSet) return S_OK;
    if (!selected.empty()) selected.erase(selected.begin());
    const auto elsewhere = std::find(selected.begin(), selected.end(), node);
    if (elsewhere != selected.end()) selected.erase(elsewhere);
    selected.insert(selected.begin(), node);
  }
  m_rows.BringIntoPage(node, std::max(RowsPerPage(), 1));
  if (!m_rows.visibleRows.empty()) SetTopRowTo(m_rows.visibleRows.front(), false);
  Redraw();
  return S_OK;
}

HRESULT CMGrid::OnRowsetChanged(LONG) {
  if (m_rows.suppressRowPosEcho || !ControlWindow()) return S_OK;
  SetupRowsAndRefs();
  ResetCurrent(true);
  ClearBlock();
  UpdateScrollBars(3);
  Redraw();
  return S_OK;
}

HRESULT CMGrid::OnRowStatChanged(LONG, LONG) { return S_OK; }

HRESULT CMGrid::OnRowInserted(LONG, LONG row) {
  if (m_rows.suppressRowPosEcho || !ControlWindow()) return S_OK;
  if (m_rows.Tree().Settings().type == CTreeSettings::kPlain && m_dataSet) {
    // The plain model's nodes stand for the positions 1..n.
    m_rows.Tree().Insert(RowTree::kLastChild, m_rows.Tree().Root(), ++m_rows.nodeCount);
    if (row < m_topRow) ++m_topRow;
    RowNode* node = m_rows.NodeOfRow(m_rows.DataSetRowPosition());
    if (CellMode()) {
      m_currentRow = node;
      if (!CurrentColumn() && !m_columns.empty()) m_currentColumn = 0;
    } else if (node) {
      std::vector<RowNode*>& selected = m_rows.selectedRows;
      if (!selected.empty()) selected.erase(selected.begin());
      const auto elsewhere = std::find(selected.begin(), selected.end(), node);
      if (elsewhere != selected.end()) selected.erase(elsewhere);
      selected.insert(selected.begin(), node);
    }
    if (node) {
      if (m_rows.visibleRows.empty()) m_rows.visibleRows.push_back(node);
      FillVisibleFrom(m_rows.visibleRows.front());
      ShowRow(node);
    }
  }
  ClearBlock();
  UpdateScrollBars(3);
  Redraw();
  return S_OK;
}

HRESULT CMGrid::OnRowDeleted(LONG, LONG row) {
  if (m_rows.suppressRowPosEcho || !ControlWindow()) return S_OK;
  if (m_rows.Tree().Settings().type == CTreeSettings::kPlain && m_dataSet) {
    VARIANT_BOOL viewDeleted = VARIANT_FALSE;
    m_dataSet->get_ViewDeletedRow(&viewDeleted);
    // A deleted row that stays in view changes nothing but the picture.
    if (!viewDeleted || m_rows.CountRow() != m_rows.nodeCount) {
      if (RowNode* last = m_rows.Tree().Root()->lastChild) {
        const auto shown = std::find(m_rows.visibleRows.begin(), m_rows.visibleRows.end(), last);
        if (shown != m_rows.visibleRows.end()) m_rows.visibleRows.erase(shown);
        if (m_currentRow == last) m_currentRow = nullptr;
        std::erase(m_rows.selectedRows, last);
        m_rows.Tree().Remove(last);
        --m_rows.nodeCount;
      }
      if (row < m_topRow && m_topRow > 1) --m_topRow;
      RowNode* node = m_rows.NodeOfRow(m_rows.DataSetRowPosition());
      if (!node) {
        m_currentRow = nullptr;
        m_rows.selectedRows.clear();
        m_rows.visibleRows.clear();
      } else {
        if (CellMode()) {
          m_currentRow = node;
        } else {
          m_rows.selectedRows.clear();
          for (long r = 1, count = m_rows.CountRow(); r <= count; ++r) {
            LONG mark = 0;
            if (SUCCEEDED(m_dataSet->get_RowMark(r, &mark)) && mark == 1)
              if (RowNode* marked = m_rows.NodeOfRow(r)) m_rows.selectedRows.push_back(marked);
          }
        }
        FillVisibleFrom(m_rows.visibleRows.empty() ? node : m_rows.visibleRows.front());
        ShowRow(node);
      }
    }
  }
  ClearBlock();
  UpdateScrollBars(3);
  Redraw();
  return S_OK;
}

HRESULT CMGrid::OnColumnChanged(LONG, LONG row, LONG column) {
  if (m_rows.suppressRowPosEcho || !ControlWindow()) return S_OK;
  LoadImageCell(column, row);
  Redraw();
  return S_OK;
}

}  // namespace folio::mgrid
