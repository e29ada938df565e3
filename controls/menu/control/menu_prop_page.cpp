#include "menu_prop_page.h"

#include "com/dispatch.h"
#include "common/colors.h"
#include "common/designer_selection.h"
#include "common/page_elements.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "menu/menu_interfaces.h"
#include "menu/menu_resource.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/send.h"
#include "wmenu.h"

namespace folio::menu {

namespace {

using core::Variant;


bool IsColumnEdit(int id) {
  return id == IDC_MENU_TEXTCOLUMN || id == IDC_MENU_LEVELCOLUMN || id == IDC_MENU_IMGINDEXCOLUMN ||
         id == IDC_MENU_ENABLECOLUMN;
}

}  // namespace

const win::PropertyPageResources& CMenuPropPage::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_MENUPAGE, IDS_MENUPAGE_TITLE,
                                                    IDS_MENUPAGE_HELPFILE, IDS_MENUPAGE_DOCSTRING};
  return resources;
}

HBRUSH CMenuPropPage::StaticBrush(HWND control) {
  for (const TextField& field : m_texts)
    if (field.swatch && control == Control(field.swatch)) return m_brush.Make(field.color);
  return nullptr;
}

bool CMenuPropPage::OnInitDialog() {
  m_texts = {{IDC_MENU_DISABLECOLOR, dispid::kDisableColor, IDC_MENU_DISABLESWATCH, 0, {}},
             {IDC_MENU_HIGHLIGHTCOLOR, dispid::kHighLightColor, IDC_MENU_HIGHLIGHTSWATCH, 0, {}},
             {IDC_MENU_HIGHLIGHTBACKCOLOR, dispid::kHighLightBackColor, IDC_MENU_HIGHLIGHTBACKSWATCH, 0, {}},
             {IDC_MENU_TEXTCOLUMN, dispid::kTextColumn, 0, 0, {}},
             {IDC_MENU_LEVELCOLUMN, dispid::kLevelColumn, 0, 0, {}},
             {IDC_MENU_IMGINDEXCOLUMN, dispid::kImgIndexColumn, 0, 0, {}},
             {IDC_MENU_ENABLECOLUMN, dispid::kEnableColumn, 0, 0, {}}};
  m_inheritChanged = m_dataIdChanged = m_imgDataIdChanged = false;
  m_refreshedOnce = false;
  m_lastField = 0;
  com::ComPtr<IOleClientSite> site;
  if (auto ole = FirstObject<IOleObject>()) ole->GetClientSite(site.put());
  m_dataSets = common::PageDataSets(site.get());
  m_imageSets = common::PageImageSets(site.get());
  m_filling = true;
  for (const auto& [box, list] : {std::pair{IDC_MENU_DATAID, &m_dataSets}, std::pair{IDC_MENU_IMGDATAID, &m_imageSets}})
    for (const auto& [id, dataId] : *list) SendMessageW(Control(box), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(id.c_str()));
  m_filling = false;
  Refresh(kAllProperties);
  SetDirtyQuietly(false);
  return true;
}

void CMenuPropPage::SelectInBox(int box, const std::u16string& id) {
  const LRESULT at = SendMessageW(Control(box), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(id.c_str()));
  if (at >= 0) SendMessageW(Control(box), CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  else SetControlText(box, id);
}

// The fields of a property (every one for -1) from the first object.
void CMenuPropPage::Refresh(DISPID dispid) {
  com::ComPtr<IDispatch> object = FirstObject();
  if (!object) return;
  m_filling = true;
  const bool all = dispid == kAllProperties;
  if (all || dispid == dispid::kInheritColor)
    CheckDlgButton(Dialog(), IDC_MENU_INHERITCOLOR, common::PageCheck(object.get(), dispid::kInheritColor));
  if (all || dispid == dispid::kDataID) SelectInBox(IDC_MENU_DATAID, common::PageText(object.get(), dispid::kDataID));
  if (all || dispid == dispid::kImgDataID)
    SelectInBox(IDC_MENU_IMGDATAID, common::PageText(object.get(), dispid::kImgDataID));
  for (TextField& field : m_texts) {
    if (!all && dispid != field.dispid) continue;
    const std::u16string text = common::PageText(object.get(), field.dispid);
    SetControlText(field.id, text);
    if (!m_refreshedOnce) field.shown = text;
    if (field.swatch) {
      field.color = common::ParseColor(text.c_str(), 1);
      InvalidateRect(Control(field.swatch), nullptr, TRUE);
    }
  }
  m_refreshedOnce = true;
  m_filling = false;
}

void CMenuPropPage::OnObjectChanged(DISPID dispid) {
  Refresh(dispid);
  SetDirtyQuietly(false);
}

bool CMenuPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == common::kDesignerSelectionCommand) {
    OnPick(lParam);
    return true;
  }
  if (m_filling) return true;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == STN_CLICKED) {
    for (TextField& field : m_texts) {
      if (!field.swatch || id != field.swatch) continue;
      if (std::optional<COLORREF> chosen = common::ChoosePageColor(Dialog(), field.color)) {
        field.color = *chosen;
        common::SetDlgItemColorText(Dialog(), field.id, *chosen);
        InvalidateRect(Control(field.swatch), nullptr, TRUE);
        SetDirty(true);
      }
      return true;
    }
  }
  switch (id) {
    case IDC_MENU_INHERITCOLOR:
      if (code != BN_CLICKED) return true;
      m_inheritChanged = true;
      break;
    case IDC_MENU_DATAID:
      if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return true;
      m_dataIdChanged = true;
      break;
    case IDC_MENU_IMGDATAID:
      if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return true;
      m_imgDataIdChanged = true;
      break;
    default:
      if (!IsColumnEdit(id) || code != EN_CHANGE) return true;
      break;
  }
  m_lastField = id;
  SetDirty(true);
  return true;
}

void CMenuPropPage::OnPick(LPARAM lParam) {
  // The record is the sender's: its size is checked and what is needed is
  // copied at once.
  std::optional<common::DesignerSelection> pick = common::ReadDesignerSelection(lParam);
  if (!pick) return;
  const std::u16string& source = pick->servicePath;
  auto listed = [&](const std::vector<std::pair<std::u16string, std::u16string>>& list) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.first == source; });
  };
  if (listed(m_dataSets)) {
    SelectInBox(IDC_MENU_DATAID, source);
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_MENU_DATAID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Control(IDC_MENU_DATAID)));
  } else if (listed(m_imageSets)) {
    SelectInBox(IDC_MENU_IMGDATAID, source);
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_MENU_IMGDATAID, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Control(IDC_MENU_IMGDATAID)));
  } else if (!source.empty()) {
    SetControlText(IDC_MENU_IMGDATAIDLABEL, ControlText(IDC_MENU_IMGDATAIDLABEL) + u"(" + source + u")");
  }
  std::optional<std::u16string> column = pick->SelectedColumnId();
  if (column && IsColumnEdit(m_lastField)) SetControlText(m_lastField, *column);
}

HRESULT CMenuPropPage::Apply() {
  std::vector<PropertyWrite> writes;
  if (m_inheritChanged) writes.push_back({dispid::kInheritColor, Variant(IsDlgButtonChecked(Dialog(), IDC_MENU_INHERITCOLOR) == BST_CHECKED)});
  auto texts = [&](bool colours) {
    for (const TextField& field : m_texts) {
      if ((field.swatch != 0) != colours) continue;
      const std::u16string now = ControlText(field.id);
      if (!core::WcsIEqualAscii(now, field.shown)) writes.push_back({field.dispid, Variant(std::u16string_view(now))});
    }
  };
  texts(true);
  if (m_dataIdChanged) writes.push_back({dispid::kDataID, Variant(std::u16string_view(ControlText(IDC_MENU_DATAID)))});
  if (m_imgDataIdChanged)
    writes.push_back({dispid::kImgDataID, Variant(std::u16string_view(ControlText(IDC_MENU_IMGDATAID)))});
  texts(false);
  if (FAILED(WriteObjects(writes))) return E_FAIL;
  SetDirtyQuietly(false);
  return S_OK;
}

}  // namespace folio::menu
