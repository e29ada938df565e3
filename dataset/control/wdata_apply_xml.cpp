// Do "ApplyXML": the changes of a data set loaded from an XML adapter
// element written back to it, row by row by system status.
#include "wdata.h"

namespace folio::dataset {

using com::ComPtr;
using core::Bstr;
using core::Variant;

void CPaxelWData::AttachXmlAdapter(IXMLAdapterData* adapter, std::u16string_view rowPath) {
  m_xmlAdapter = adapter;
  m_xmlRowPath = std::u16string(rowPath);
}

void CPaxelWData::ShowDeletedRowsQuietly(bool show) {
  RowId remembered = kNoRow;
  if (m_currentRow >= 0) {
    if (Store().GetRowLevel(m_currentRow) != 0)
      m_currentRow = -1;  // a subtotal row is no place to come back to
    else
      remembered = Store().GetRow(m_currentRow);
  }
  if (show) {
    if (Store().ShowDeletedRows() <= 0) return;
    if (Store().GetIndexCount() > 0) Store().SortRows();
  } else {
    if (Store().HideDeletedRows() <= 0) return;
    if (m_currentRow >= 0 && m_currentRow < RowCount() && Store().GetRow(m_currentRow) == remembered) return;
  }
  const int found = remembered != kNoRow ? Store().FindRow(remembered) : -1;
  m_currentRow = found >= 0 ? found : (RowCount() > 0 ? 0 : -1);
}

void CPaxelWData::ApplyXml() {
  if (!m_xmlAdapter || Store().GetColumnCount() == 0) return;
  const ColumnRecord* nodeColumn = Store().Column(0);
  if (!nodeColumn || nodeColumn->type != kTypeInt) return;
  bool updated = false;  // IsUpdated
  m_stores.Memory().ForEachSentRow(true, true, [&](const SentRow&) { return !(updated = true); });
  if (!updated) return;

  const ComPtr<IXMLAdapterData> adapter = m_xmlAdapter;
  const Bstr rowPath(m_xmlRowPath);
  const bool showDeleted = !m_viewDeletedRow;
  if (showDeleted) ShowDeletedRowsQuietly(true);
  const int columns = Store().GetColumnCount();
  auto id = [&](int column) {
    Bstr text;
    Store().GetColumnInfo(column, &text, nullptr, nullptr, nullptr, nullptr);
    return text;
  };
  auto value = [&](int row, int column) {
    Variant v;
    Store().GetCellValue(row, column, &v);
    return v;
  };
  for (int r = 0; r < RowCount(); ++r) {
    const int status = Store().GetSysStatus(r);
    const Variant first = value(r, 0);
    Variant number;
    VariantChangeType(&number, &first, 0, VT_I4);
    const LONG node = number.vt == VT_I4 ? number.lVal : 0;
    if (status == kRowInserted) {
      LONG created = 0;
      adapter->CreateNode(rowPath.get(), 0, 0, &created);
      if (created == 0) continue;
      for (int c = 1; c < columns; ++c) adapter->SetNewNodeValue(created, rowPath.get(), id(c).get(), value(r, c));
      put_ColumnValue(r + 1, 1, Variant(created));
    } else if (status == kRowDeleted) {
      adapter->DeleteNode(node, rowPath.get());
    } else if (status == kRowUpdated) {
      for (int c = 1; c < columns; ++c) adapter->UpdateValue(node, rowPath.get(), id(c).get(), value(r, c));
      adapter->UpdateComplete(node, rowPath.get());
    }
  }
  if (showDeleted) ShowDeletedRowsQuietly(false);
  ResetStatus();
}

}  // namespace folio::dataset
