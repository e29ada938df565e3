// The menu's items from the data set's rows, the row of buttons made from
// them, and the notifications that make them again.
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "menu/menu_messages.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/win.h"
#include "win/window.h"
#include "wmenu.h"

namespace folio::menu {

using core::Bstr;

namespace {

Bstr CellString(IDataSet* dataSet, LONG row, LONG column) {
  Bstr value;
  if (column > 0) dataSet->get_ColumnString(row, column, &value);
  return value;
}

}  // namespace

LONG CPaxelWMenu::ColumnOf(const Bstr& column) const {
  LONG index = 0;
  if (m_dataSet) m_dataSet->get_ColumnIndex(column.get(), &index);
  return index;
}

int CPaxelWMenu::LevelOf(LONG row) const {
  if (!m_dataSet || m_levelIndex <= 0) return -1;
  core::Variant value, level;
  m_dataSet->get_ColumnValue(row, m_levelIndex, &value);
  if (FAILED(VariantChangeType(&level, &value, 0, VT_I2))) return -1;
  return level.iVal;
}

std::unique_ptr<CBtnInfo> CPaxelWMenu::MakeItem(LONG row) const {
  auto item = std::make_unique<CBtnInfo>();
  // Texts go through the page's code page, as the page shows them.
  auto page = [&](const Bstr& text) { return Bstr(core::ToWide(core::ToNarrow(text.view(), PageCodePage()), PageCodePage())); };
  item->m_bstrText = page(CellString(m_dataSet.get(), row, m_textIndex));
  if (m_imageIndex > 0) item->m_bstrImage = page(CellString(m_dataSet.get(), row, m_imageIndex));
  item->m_nRow = row;
  if (m_enableIndex > 0 && DisablingMark(CellString(m_dataSet.get(), row, m_enableIndex).view())) item->m_bEnabled = 0;
  item->m_clrDisabled = m_disableColor;
  return item;
}

bool CPaxelWMenu::LoadItems() {
  m_textIndex = m_levelIndex = m_imageIndex = m_enableIndex = -1;
  if (!m_dataSet) return false;
  m_rowCount = 0;
  m_dataSet->get_CountRow(&m_rowCount);
  if (m_rowCount < 1) {
    m_bar.m_items.clear();
    return false;
  }
  if (m_textColumn.view().empty() || m_levelColumn.view().empty()) return false;
  m_textIndex = ColumnOf(m_textColumn);
  if (m_textIndex <= 0) {
    SetError(kErrColumnNotFound, m_textColumn.view());
    return false;
  }
  m_levelIndex = ColumnOf(m_levelColumn);
  if (m_levelIndex <= 0) {
    SetError(kErrColumnNotFound, m_levelColumn.view());
    return false;
  }
  m_imageIndex = m_imgIndexColumn.view().empty() ? -1 : ColumnOf(m_imgIndexColumn);
  m_enableIndex = m_enableColumn.view().empty() ? -1 : ColumnOf(m_enableColumn);
  m_bar.m_items.clear();
  for (LONG r = 1; r <= m_rowCount; ++r) {
    if (LevelOf(r) != 1) continue;
    std::unique_ptr<CBtnInfo> item = MakeItem(r);
    item->m_bLeaf = r == m_rowCount || LevelOf(r + 1) == 1 ? 1 : 0;
    m_bar.m_items.push_back(std::move(item));
  }
  return true;
}

bool CPaxelWMenu::BuildButtons() {
  int maxHeight = 0;
  if (HWND window = ControlWindow()) {
    RECT rect{};
    if (GetClientRect(window, &rect)) maxHeight = rect.bottom - rect.top;
  }
  if (!m_dataSet || m_bar.m_items.empty()) return false;
  m_bar.m_codePage = PageCodePage();
  m_bar.SetupButtons(40, 1);
  m_bar.LoadButtonImages(m_imageSet.get(), maxHeight);
  return true;
}

void CPaxelWMenu::LayoutBar() {
  HWND window = ControlWindow();
  if (!window) return;
  RECT client{};
  GetClientRect(window, &client);
  const RECT rect{1, m_internalMargin != VARIANT_FALSE ? 1 : 0, client.right, client.bottom};
  BuildControlFont(m_fontName.view(), m_fontSize);
  HDC dc = GetDC(window);
  if (!dc) return;
  HGDIOBJ old = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  m_bar.LayoutRow(window, dc, rect, m_margin, m_imgMarginAdjust);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
}

void CPaxelWMenu::Redraw() {
  if (HWND window = ControlWindow()) InvalidateRect(window, nullptr, TRUE);
  FireViewChange();
}

HRESULT CPaxelWMenu::Reset() {
  m_bar.ClearButtons();
  LoadItems();
  const bool built = BuildButtons();
  if (!ControlWindow()) return S_OK;
  // A menu left without buttons is painted again too, empty.
  if (built) LayoutBar();
  Redraw();
  return S_OK;
}

// ---- Notifications ------------------------------------------------------------------

HRESULT CPaxelWMenu::OnLoadStarted(LONG) { return S_OK; }
HRESULT CPaxelWMenu::OnLoadProcess(LONG, LONG) { return S_OK; }
HRESULT CPaxelWMenu::OnRowPosChanged(LONG, LONG) { return S_OK; }

HRESULT CPaxelWMenu::CanRowPosChange(LONG, LONG, VARIANT_BOOL* change) {
  if (change) *change = VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWMenu::OnLayoutChanged(LONG, LONG) { return Reset(); }
HRESULT CPaxelWMenu::OnRowsetChanged(LONG) { return Reset(); }
HRESULT CPaxelWMenu::OnRowInserted(LONG, LONG) { return Reset(); }
HRESULT CPaxelWMenu::OnRowDeleted(LONG, LONG) { return Reset(); }
HRESULT CPaxelWMenu::OnColumnChanged(LONG, LONG, LONG) { return Reset(); }

// The data set's load rebuilds the menu; the image set's the buttons with
// their pictures.
HRESULT CPaxelWMenu::OnLoadCompleted(LONG index, LONG) {
  if (index == 1) return Reset();
  if (!BuildButtons()) SetError(kErrResources, u"MakeButton1");
  if (HWND window = ControlWindow()) {
    RECT rect{};
    if (GetClientRect(window, &rect)) LayoutBar();
  }
  Redraw();
  return S_OK;
}

}  // namespace folio::menu
