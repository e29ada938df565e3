// ColumnProp: the column or header group a script names, its attribute by
// keyword (grid/column_prop.h), and as much repainting as the keyword asks.
// Nothing is ever reported: an unknown id or keyword reads nothing and
// writes nothing.
#include "grid/cells/pictures.h"
#include "grid/column_prop.h"
#include "wgrid.h"
#include "wgrid_util.h"

namespace folio::grid {

namespace {

// The last record of the id (ASCII letters folded, others exact).
template <class Array>
int FindLastById(const Array& records, std::u16string_view id) {
  for (int i = records.GetCount() - 1; i >= 0; --i)
    if (core::WcsIEqualAscii(records.GetAt(i)->id, id)) return i;
  return -1;
}

}  // namespace

HRESULT CPaxelWGrid::get_ColumnProp(BSTR colid, BSTR propid, VARIANT* pVal) {
  if (!pVal) return S_OK;
  const std::u16string_view id = BstrView(colid), keyword = BstrView(propid);
  std::optional<core::Variant> result;
  if (const int c = FindLastById(m_model.columns, id); c >= 0) {
    result = GetColumnProp(m_model, *m_model.columns.GetAt(c), keyword, IsColumnVisible(c, true));
  } else if (const int g = FindLastById(m_model.groups, id); g >= 0) {
    const CGridHeaderGroup* group = m_model.groups.GetAt(g);
    const CGridHeaderGroup* parent = group->parentindex >= 0 ? m_model.topGroups.GetAt(group->parentindex) : nullptr;
    result = GetGroupProp(m_model, *group, parent, keyword);
  } else if (const int t = FindLastById(m_model.topGroups, id); t >= 0) {
    result = GetGroupProp(m_model, *m_model.topGroups.GetAt(t), nullptr, keyword);
  }
  if (result) result->Detach(pVal);
  return S_OK;
}

HRESULT CPaxelWGrid::put_ColumnProp(BSTR colid, BSTR propid, VARIANT newVal) {
  const std::u16string_view id = BstrView(colid), keyword = BstrView(propid);
  const std::optional<std::u16string> value = VariantToExportText(newVal);
  PropWrite write;
  if (const int c = FindLastById(m_model.columns, id); c >= 0)
    write = PutColumnProp(m_model, *m_model.columns.GetAt(c), keyword, value, m_codePage);
  else if (const int g = FindLastById(m_model.groups, id); g >= 0)
    write = PutGroupProp(m_model, *m_model.groups.GetAt(g), keyword, value);
  else if (const int t = FindLastById(m_model.topGroups, id); t >= 0)
    write = PutGroupProp(m_model, *m_model.topGroups.GetAt(t), keyword, value);
  if (!write.done) return S_OK;
  // Sums and texts may read other columns now.
  ForgetSummaries();
  if (write.userResized) m_userResized = true;
  RefreshAfterColumnProp(write.refresh);
  if (write.language && HasWindow()) SetImeMode();
  return S_OK;
}

void CPaxelWGrid::RefreshAfterColumnProp(PropRefresh refresh) {
  const bool redraw = m_redraw != VARIANT_FALSE;
  const bool window = HasWindow();
  auto pictures = [this] { m_pictures->ReloadColumnPictures(); };
  switch (refresh) {
    case PropRefresh::kNone: break;
    case PropRefresh::kValue:
      m_model.BindColumnsToDataSet();
      pictures();
      if (redraw && window) RefreshLayout(true);
      break;
    case PropRefresh::kRebind:
      m_model.BindColumnsToDataSet();
      if (redraw && window) RefreshLayout(true);
      break;
    case PropRefresh::kPictures:
      pictures();
      if (redraw && window) RefreshLayout(true);
      break;
    case PropRefresh::kLayout:
      if (redraw && window) RefreshLayout(false);
      break;
    case PropRefresh::kHeader:
      if (redraw) {
        RedrawHold hold(*this);
        RepaintRows(true, 0, 0);
      }
      break;
    case PropRefresh::kEdit:
      if (m_blockInvalidateGridForEdit) break;
      [[fallthrough]];
    case PropRefresh::kRows:
      if (redraw) {
        RedrawHold hold(*this);
        RepaintAll(true);
      }
      break;
    case PropRefresh::kRowsNow: {
      RedrawHold hold(*this);
      RepaintAll(true);
      break;
    }
    case PropRefresh::kRowsNowRedraw:
      m_redraw = VARIANT_FALSE;
      RepaintAll(true);
      m_redraw = VARIANT_TRUE;
      break;
    case PropRefresh::kLayoutNowRedraw:
      if (window) RefreshLayout(true);
      m_redraw = VARIANT_TRUE;
      break;
  }
}

}  // namespace folio::grid
