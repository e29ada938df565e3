#include "tab_prop_page.h"

#include "com/dispatch.h"
#include "common/colors.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "tab/tab_interfaces.h"
#include "tab/tab_resource.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/send.h"
#include "wtab.h"

namespace folio::tab {

namespace {

using core::Variant;


}  // namespace

const win::PropertyPageResources& CTabPropPage::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_TABPAGE, IDS_TABPAGE_TITLE,
                                                    IDS_TABPAGE_HELPFILE, IDS_TABPAGE_DOCSTRING};
  return resources;
}

bool CTabPropPage::OnNotify(const NMHDR& header) {
  if (header.idFrom != IDC_TAB_LIST) return false;
  if (std::optional<int> row = win::ListViewPickedRow(header)) OnListChange(*row);
  return true;
}

HBRUSH CTabPropPage::StaticBrush(HWND control) { return m_colors.Brush(Dialog(), control); }

bool CTabPropPage::OnInitDialog() {
  m_colors.SetFields({{IDC_TAB_BACKCOLOR, IDC_TAB_BACKSWATCH, dispid::kBackColor},
                      {IDC_TAB_TEXTCOLOR, IDC_TAB_TEXTSWATCH, dispid::kTextColor},
                      {IDC_TAB_DISABLEBACKCOLOR, IDC_TAB_DISABLEBACKSWATCH, dispid::kDisableBackColor},
                      {IDC_TAB_DISABLETEXTCOLOR, IDC_TAB_DISABLETEXTSWATCH, dispid::kDisableTextColor}});
  win::ListViewSetColumns(Control(IDC_TAB_LIST), {{u"Index", 50}, {u"DivID", 90}, {u"Title", 90}},
                          win::kPageListStyles);
  m_enableChanged = m_formatChanged = false;
  m_selected = -1;
  Load(kAllProperties);
  SetDirtyQuietly(false);
  return true;
}

// The fields of a property (every one for -1) from the first object.
void CTabPropPage::Load(DISPID dispid) {
  com::ComPtr<IDispatch> object = FirstObject();
  if (!object) return;
  m_filling = true;
  const bool all = dispid == kAllProperties;
  if (all || dispid == dispid::kEnable)
    CheckDlgButton(Dialog(), IDC_TAB_ENABLE, common::PageCheck(object.get(), dispid::kEnable));
  if (all || dispid == dispid::kActiveIndex) {
    Variant index = common::PageProperty(object.get(), dispid::kActiveIndex);
    const LONG value = index.vt == VT_I4 ? index.lVal : 0;
    SetDlgItemInt(Dialog(), IDC_TAB_ACTIVEINDEX, static_cast<UINT>(value), TRUE);
    if (!m_loadedOnce) m_firstActiveIndex = value;
  }
  for (const common::PageColors::Field& field : m_colors.Fields())
    if (all || dispid == field.dispid)
      m_colors.Show(Dialog(), field.dispid, common::PageText(object.get(), field.dispid), !m_loadedOnce);
  if (all || dispid == dispid::kFormat) {
    m_format = common::PageText(object.get(), dispid::kFormat);
    // A strip with its first tabs opens with an empty list.
    m_tabs = m_format == kInitialFormat ? std::vector<CTabInfo>{} : ParseFormat(m_format.c_str());
    ShowTabs();
  }
  m_loadedOnce = true;
  m_filling = false;
}

void CTabPropPage::OnObjectChanged(DISPID dispid) { Load(dispid); }

void CTabPropPage::ShowTabs() {
  HWND list = GetDlgItem(Dialog(), IDC_TAB_LIST);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < m_tabs.size(); ++i)
    win::ListViewAppendRow(list, {core::Utf8ToUtf16(std::to_string(i + 1)), m_tabs[i].divId, m_tabs[i].title});
  if (m_selected >= 0 && m_selected < static_cast<int>(m_tabs.size())) {
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    m_filling = true;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(m_selected), reinterpret_cast<LPARAM>(&item));
    m_filling = false;
  }
}

void CTabPropPage::OnListChange(int row) {
  if (m_filling) return;
  m_selected = row >= 0 && row < static_cast<int>(m_tabs.size()) ? row : -1;
  if (m_selected < 0) return;
  m_filling = true;
  SetDlgItemTextW(Dialog(), IDC_TAB_DIVID, m_tabs[m_selected].divId.c_str());
  SetDlgItemTextW(Dialog(), IDC_TAB_TITLE, m_tabs[m_selected].title.c_str());
  m_filling = false;
}

// Add, Modify and Delete: each rebuilds the rows and the Format text.
void CTabPropPage::EditTabs(int id) {
  switch (id) {
    case IDC_TAB_ADD: {
      CTabInfo tab;
      tab.divId = ControlText(IDC_TAB_DIVID);
      tab.title = ControlText(IDC_TAB_TITLE);
      m_tabs.push_back(tab);
      m_selected = static_cast<int>(m_tabs.size()) - 1;
      break;
    }
    case IDC_TAB_MODIFY:
      if (m_selected < 0 || m_selected >= static_cast<int>(m_tabs.size())) return;
      m_tabs[m_selected].divId = ControlText(IDC_TAB_DIVID);
      m_tabs[m_selected].title = ControlText(IDC_TAB_TITLE);
      break;
    case IDC_TAB_DELETE:
      m_filling = true;
      SetDlgItemTextW(Dialog(), IDC_TAB_DIVID, u"");
      SetDlgItemTextW(Dialog(), IDC_TAB_TITLE, u"");
      m_filling = false;
      if (m_selected >= 0 && m_selected < static_cast<int>(m_tabs.size())) m_tabs.erase(m_tabs.begin() + m_selected);
      if (m_selected >= static_cast<int>(m_tabs.size())) m_selected = static_cast<int>(m_tabs.size()) - 1;
      break;
    default:
      return;
  }
  m_format = BuildTabFormat(m_tabs);
  m_formatChanged = true;
  ShowTabs();
  SetDirty(true);
}

bool CTabPropPage::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (m_filling) return true;
  if (code == STN_CLICKED && m_colors.Click(Dialog(), id)) return true;
  if (code == BN_CLICKED) {
    if (id == IDC_TAB_ENABLE) m_enableChanged = true;
    EditTabs(id);
    SetDirty(true);
  } else if (code == EN_CHANGE) {
    SetDirty(true);
  }
  return true;
}

HRESULT CTabPropPage::Apply() {
  const bool enable = IsDlgButtonChecked(Dialog(), IDC_TAB_ENABLE) == BST_CHECKED;
  BOOL translated = FALSE;
  const LONG activeIndex = static_cast<LONG>(GetDlgItemInt(Dialog(), IDC_TAB_ACTIVEINDEX, &translated, TRUE));
  std::vector<PropertyWrite> writes;
  if (m_enableChanged) writes.push_back({dispid::kEnable, Variant(enable)});
  if (m_formatChanged) writes.push_back({dispid::kFormat, Variant(std::u16string_view(m_format))});
  if (activeIndex != m_firstActiveIndex) writes.push_back({dispid::kActiveIndex, Variant(activeIndex)});
  for (const common::PageColors::Field& field : m_colors.Fields()) {
    const std::u16string text = ControlText(field.edit);
    if (!core::WcsIEqualAscii(text, field.firstText))
      writes.push_back({field.dispid, Variant(std::u16string_view(text))});
  }
  if (FAILED(WriteObjects(writes))) return E_FAIL;
  SetDirtyQuietly(false);
  return S_OK;
}

}  // namespace folio::tab
