// The tree and its data: binding to the data set and the image set, the
// data set's notifications, and the link between the selected node and the
// data set's row position.
#include "core/property_answer.h"
#include "core/wtext.h"
#include "tree/tree_messages.h"
#include "win/cursor.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"
#include "wtree.h"

namespace folio::tree {

using core::Answer;
using core::BstrView;

// ---- Binding -------------------------------------------------------------------

HRESULT CPaxelWTree::get_DataID(BSTR* pVal) { return Answer(pVal, m_bstrDataID); }
// The same id in another letter case changes nothing. Binding does not
// rebuild: the data set's notifications and window creation do.
HRESULT CPaxelWTree::put_DataID(BSTR newVal) {
  Saved().Mark(dispid::kDataID);
  if (core::WcsIEqualAscii(m_bstrDataID.view(), BstrView(newVal))) return S_OK;
  m_bstrDataID = core::Bstr(BstrView(newVal));
  m_bDataIDAssigned = true;
  m_pDataSet = nullptr;
  if (FAILED(m_pDataSink->Connect(this, m_bstrDataID.get(), 7, 1))) return S_OK;
  m_pDataSet = m_pDataSink->Source();
  if (!m_pDataSet) SetError(kErrNotFound, u"Dataset=NULL");
  return S_OK;
}

HRESULT CPaxelWTree::put_ImgDataID(BSTR newVal) {
  Saved().Mark(dispid::kImgDataID);
  if (core::WcsIEqualAscii(m_bstrImgDataID.view(), BstrView(newVal))) return S_OK;
  m_bstrImgDataID = core::Bstr(BstrView(newVal));
  m_pImgSink->Connect(this, m_bstrImgDataID.get(), 2);
  m_pImageSet = m_pImgSink->Source();
  if (m_pImageSet)
    m_bImgDataSetMode = true;
  else
    SetError(kErrNotFound, u"ImgDataset=NULL");
  return S_OK;
}

void CPaxelWTree::CheckImageColumn(const core::Bstr& column, int code, const char16_t* name) {
  if (column.view().empty() || !m_hTree || !m_pDataSet) return;
  LONG index = 0;
  m_pDataSet->get_ColumnIndex(const_cast<BSTR>(column.get()), &index);
  if (index < 1) SetError(code, std::u16string(name) + u":" + std::u16string(column.view()));
}

HRESULT CPaxelWTree::put_ImgDColumn(BSTR newVal) {
  Saved().Mark(dispid::kImgDColumn);
  m_bstrImgDColumn = core::Bstr(BstrView(newVal));
  CheckImageColumn(m_bstrImgDColumn, kErrImgDColumn, u"ImgDColumn");
  return S_OK;
}
HRESULT CPaxelWTree::put_ImgOColumn(BSTR newVal) {
  Saved().Mark(dispid::kImgOColumn);
  m_bstrImgOColumn = core::Bstr(BstrView(newVal));
  CheckImageColumn(m_bstrImgOColumn, kErrImgOColumn, u"ImgOColumn");
  return S_OK;
}
HRESULT CPaxelWTree::put_ImgCColumn(BSTR newVal) {
  Saved().Mark(dispid::kImgCColumn);
  m_bstrImgCColumn = core::Bstr(BstrView(newVal));
  CheckImageColumn(m_bstrImgCColumn, kErrImgCColumn, u"ImgCColumn");
  return S_OK;
}

// ---- Selection and row position ------------------------------------------------

// The user (or the control) selected a node: the data set moves to its row;
// when another bound control refuses the move the old node is selected
// again.
void CPaxelWTree::OnTreeSelChanged(HTREEITEM oldNode, HTREEITEM newNode) {
  if (!m_bSelChangeEnabled) return;
  if (!IsWindow(m_hTree)) {
    SetError(kErrWindow, u"Tree Windows handle=" + core::FormatInt(static_cast<long long>(reinterpret_cast<uintptr_t>(m_hTree))));
    return;
  }
  const TREE_ITEM_DATA* record = Record(newNode);
  if (!record || record->nRow <= 0) return;
  const LONG row = record->nRow;
  if (!m_pDataSet) {
    m_hCurItem = newNode;
    FireEvent(event::kOnSelChanged);
    return;
  }
  m_bRowMoving = true;
  LONG now = 0;
  if (SUCCEEDED(m_pDataSet->put_RowPosition(row)) && SUCCEEDED(m_pDataSet->get_RowPosition(&now)) && now == row) {
    m_hCurItem = newNode;
    m_nLastRow = row;
    m_bRowMoving = false;
    FireEvent(event::kOnSelChanged);
    return;
  }
  m_bSelChangeEnabled = false;
  SendMessageW(m_hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(oldNode));
  m_bSelChangeEnabled = true;
  m_bRowMoving = false;
}

bool CPaxelWTree::ReadCount(LONG& count) { return m_pDataSet && SUCCEEDED(m_pDataSet->get_CountRow(&count)); }

HRESULT CPaxelWTree::OnRowPosChanged(LONG, LONG row) {
  if (m_bReDraw == VARIANT_FALSE) return S_OK;
  // The data set reports its position once more after the tree was built.
  if (!m_bFirstRowChanged) {
    m_bFirstRowChanged = true;
    return S_OK;
  }
  if (!m_bSelChangeEnabled || row <= 0) return E_FAIL;
  if (!m_hTree || !IsWindow(m_hTree)) {
    SetError(kErrWindow, u"handle=" + core::FormatInt(static_cast<long long>(reinterpret_cast<uintptr_t>(m_hTree))));
    return E_FAIL;
  }
  if (row > CountNodes()) return E_FAIL;
  SelectRowNode(row, false);
  DesignRepaint();
  return S_OK;
}

// ---- Other notifications -------------------------------------------------------

HRESULT CPaxelWTree::OnLoadStarted(LONG) { return S_OK; }
HRESULT CPaxelWTree::OnLayoutChanged(LONG, LONG) { return S_OK; }
HRESULT CPaxelWTree::OnLoadProcess(LONG, LONG) { return S_OK; }

// With ReDraw FALSE a load leaves the tree as it is, as every other
// notification does; setting ReDraw TRUE rebuilds it.
HRESULT CPaxelWTree::OnLoadCompleted(LONG, LONG) {
  if (m_bReDraw == VARIANT_FALSE) return S_OK;
  RefreshData();
  return S_OK;
}

HRESULT CPaxelWTree::CanRowPosChange(LONG, LONG, VARIANT_BOOL* change) {
  if (change) *change = VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWTree::OnRowsetChanged(LONG) {
  LONG count = 0;
  if (m_bReDraw == VARIANT_FALSE || !ReadCount(count) || count < 0 || m_bRowMoving) return S_OK;
  Rebuild(count);
  return S_OK;
}

HRESULT CPaxelWTree::OnRowInserted(LONG, LONG row) {
  if (m_bReDraw == VARIANT_FALSE || !m_pDataSet) return S_OK;
  if (!m_bSelChangeEnabled || row <= 0) return E_FAIL;
  const TREE_ITEM_DATA* current = Record(m_hCurItem);
  LONG noted = current ? current->nRow : 1;
  LONG count = 0;
  if (!ReadCount(count)) return S_OK;
  if (count >= 0) Rebuild(count);
  if (row == count) {
    m_pDataSet->put_RowPosition(row);
    noted = row;
  }
  put_index(noted);
  SelectRowNode(noted, false);
  Repaint();
  return S_OK;
}

HRESULT CPaxelWTree::OnRowDeleted(LONG, LONG row) {
  if (m_bReDraw == VARIANT_FALSE || !m_pDataSet) return S_OK;
  if (!m_bSelChangeEnabled || row <= 0) return E_FAIL;
  LONG count = 0;
  ReadCount(count);
  Rebuild(count);
  m_hCurItem = nullptr;
  LONG position = 0;
  m_pDataSet->get_RowPosition(&position);
  m_nLastRow = position;
  SelectRowNode(position, false);
  DesignRepaint();
  return S_OK;
}

HRESULT CPaxelWTree::OnColumnChanged(LONG, LONG row, LONG col) {
  if (m_bReDraw == VARIANT_FALSE || !m_pDataSet || !m_bSelChangeEnabled || row <= 0) return S_OK;
  LONG text = 0, type = 0, level = 0, imageD = 0, imageC = 0, imageO = 0;
  auto index = [&](const core::Bstr& column, LONG& out) {
    return SUCCEEDED(m_pDataSet->get_ColumnIndex(const_cast<BSTR>(column.get()), &out));
  };
  if (!index(m_bstrTextColumn, text) || !index(m_bstrTypeColumn, type) || !index(m_bstrLevelColumn, level) ||
      !index(m_bstrImgDColumn, imageD) || !index(m_bstrImgCColumn, imageC) || !index(m_bstrImgOColumn, imageO))
    return S_OK;
  if (col <= 0 || (col != text && col != type && col != level && col != imageD && col != imageC && col != imageO))
    return S_OK;
  HTREEITEM node = NodeOfRow(row);
  TREE_ITEM_DATA* record = Record(node);
  if (!record) return E_FAIL;
  if (col == text) {
    record->szText = ValueText(row, m_bstrTextColumn);
    if (record->szText.empty()) record->szText = " ";
    std::u16string shown = FromPage(record->szText);
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = shown.data();
    SendMessageW(m_hTree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  } else if (col == type && !m_bImgDataSetMode) {
    record->nType = static_cast<short>(ValueNumber(row, m_bstrTypeColumn));
    SetNodeImage(node, TypeImagesOf(record->nType).leaf);
  } else if ((col == imageD || col == imageC || col == imageO) && m_bImgDataSetMode) {
    const core::Bstr& column = col == imageD ? m_bstrImgDColumn : col == imageC ? m_bstrImgCColumn : m_bstrImgOColumn;
    core::Variant name;
    m_pDataSet->get_NameValue(row, const_cast<BSTR>(column.get()), &name);
    LONG found = ImageIndexOfName(name);
    (col == imageD ? record->nImageD : col == imageC ? record->nImageC : record->nImageO) = found;
    if (found != -1) SetNodeImage(node, static_cast<int>(found));
  } else if (col == level) {
    const TREE_ITEM_DATA* current = Record(m_hCurItem);
    const LONG noted = current ? current->nRow : 0;
    LONG count = 0;
    if (!ReadCount(count)) return S_OK;
    if (count >= 0) Rebuild(count);
    OnRowPosChanged(-1, noted);
    LONG position = 0;
    m_pDataSet->get_RowPosition(&position);
    if (position > 0 && position <= count) SelectRowNode(position, true);
  }
  DesignRepaint();
  return S_OK;
}

}  // namespace folio::tree
