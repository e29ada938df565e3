#include "img_data_prop.h"

#include "com/dispatch.h"
#include "common/object_page_registration.h"
#include "common/data_id_parts.h"
#include "common/imageset_interfaces.h"
#include "core/wtext.h"
#include "imageset/data_id.h"
#include "imageset_resource.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/module.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::imageset {

const win::PropertyPageResources& CImgDataProp::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_IMGPAGE, IDS_IMGPAGE_TITLE, 0, 0};
  return resources;
}

void CImgDataProp::SetText(int id, std::u16string_view text) {
  HWND control = Control(id);
  if (!control) return;
  ++m_settingText;
  std::u16string value(text);
  SetWindowTextW(control, value.c_str());
  --m_settingText;
}

// A click on the list picks its row; the list goes on with its own
// handling.
bool CImgDataProp::OnNotify(const NMHDR& header) {
  if (header.idFrom == IDC_IMG_VARLIST && header.code == NM_CLICK)
    OnListClick(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
  return false;
}

bool CImgDataProp::OnInitDialog() {
  m_loading = true;
  m_selected = -1;
  win::ListViewSetColumns(Control(IDC_IMG_VARLIST), {{u"Input Variable ID", 120}, {u"Input Variable", 110}},
                          win::kPageListStyles);
  if (HWND marker = Control(IDC_IMG_MARKER)) {
    for (std::u16string_view text : {common::kDataIdMarker4, common::kDataIdMarker}) {
      std::u16string item(text);
      SendMessageW(marker, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    SendMessageW(marker, CB_SETCURSEL, 0, 0);
  }

  com::ComPtr<IImageSet> imageSet = FirstObject<IImageSet>();
  if (imageSet) {
    core::Bstr dataId;
    imageSet->get_DataID(&dataId);
    SetText(IDC_IMG_DATAID, dataId.view());
    // The flags are fields the member table reads: read as a script does.
    const auto flag = [&](DISPID id) {
      core::Variant value;
      return SUCCEEDED(com::GetProperty(imageSet.get(), id, &value)) && value.vt == VT_BOOL && value.boolVal;
    };
    CheckDlgButton(Dialog(), IDC_IMG_CACHELOAD,
                   flag(common::imageset_dispid::kCacheLoad) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Dialog(), IDC_IMG_SYNCLOAD, flag(common::imageset_dispid::kSyncLoad) ? BST_CHECKED : BST_UNCHECKED);
    if (common::HasDataIdMarker(dataId.view())) {
      common::CDataIDParts parts;
      const bool whole = common::ParseDataID(dataId.view(), parts);
      SetText(IDC_IMG_SERVERIP, parts.server);
      SetText(IDC_IMG_WEBAGENT, parts.agent);
      SendDlgItemMessageW(Dialog(), IDC_IMG_MARKER, CB_SETCURSEL,
                          core::WcsIEqualAscii(parts.marker, common::kDataIdMarker4) ? 0 : 1, 0);
      SetText(IDC_IMG_SERVICEID, parts.service);
      HWND list = Control(IDC_IMG_VARLIST);
      for (size_t i = 0; i < parts.ids.size(); ++i) win::ListViewAppendRow(list, {parts.ids[i], parts.values[i]});
      if (!parts.ids.empty()) {
        SetText(IDC_IMG_VARID, parts.ids[0]);
        SetText(IDC_IMG_VARVALUE, parts.values[0]);
      }
      // A DataID read only in part keeps its text: rebuilt from the fields
      // it would lose what the reader could not take.
      m_loading = false;
      if (whole) Rebuild();
    }
  }
  m_loading = false;
  m_lastSender = nullptr;
  SetDirtyQuietly(false);
  return true;
}

void CImgDataProp::Rebuild() {
  if (m_loading) return;
  std::u16string marker;
  LRESULT index = SendDlgItemMessageW(Dialog(), IDC_IMG_MARKER, CB_GETCURSEL, 0, 0);
  if (index == 0) marker = common::kDataIdMarker4;
  else if (index == 1) marker = common::kDataIdMarker;
  std::vector<InputVariable> variables;
  for (auto& row : win::ListViewRows(Control(IDC_IMG_VARLIST), 2)) variables.push_back({row[0], row[1]});
  std::optional<std::u16string> text =
      RebuildDataID(ControlText(IDC_IMG_SERVERIP), ControlText(IDC_IMG_WEBAGENT), marker, ControlText(IDC_IMG_SERVICEID),
                    variables);
  if (text) SetText(IDC_IMG_DATAID, *text);
}

bool CImgDataProp::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == common::kDesignerSelectionCommand) {
    OnDesignerRecord(lParam);
    // A design tool's record goes on to the default handling.
    return false;
  }
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (!m_settingText) m_lastSender = reinterpret_cast<HWND>(lParam);
  switch (id) {
    case IDC_IMG_SERVERIP:
    case IDC_IMG_SERVICEID:
    case IDC_IMG_WEBAGENT:
      if (code != EN_CHANGE || m_loading) return true;
      Rebuild();
      SetDirty(true);
      return true;
    case IDC_IMG_MARKER:
      if ((code != CBN_SELCHANGE && code != CBN_EDITCHANGE) || m_loading) return true;
      Rebuild();
      SetDirty(true);
      return true;
    case IDC_IMG_DATAID:
      if (code == EN_CHANGE && !m_loading) SetDirty(true);
      return true;
    case IDC_IMG_CACHELOAD:
    case IDC_IMG_SYNCLOAD:
      if (code == BN_CLICKED) SetDirty(true);
      return true;
    case IDC_IMG_VARADD:
    case IDC_IMG_VARMODIFY:
    case IDC_IMG_VARDELETE:
      if (code == BN_CLICKED) OnListButton(id);
      return true;
    default: return true;
  }
}

void CImgDataProp::OnListButton(int id) {
  HWND list = Control(IDC_IMG_VARLIST);
  if (!list) return;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const bool hasSelection = m_selected >= 0 && m_selected < count;
  const std::u16string variable = ControlText(IDC_IMG_VARID), value = ControlText(IDC_IMG_VARVALUE);
  switch (id) {
    case IDC_IMG_VARADD:
      if (variable.empty()) return;
      win::ListViewAppendRow(list, {variable, value});
      break;
    case IDC_IMG_VARMODIFY:
      if (!hasSelection || variable.empty()) return;
      // An empty value keeps the row's own.
      win::ListViewSetRow(list, m_selected, value.empty() ? std::vector<std::u16string>{variable}
                                                          : std::vector<std::u16string>{variable, value});
      break;
    default:
      if (!hasSelection) return;
      SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(m_selected), 0);
      break;
  }
  Rebuild();
  if (id != IDC_IMG_VARDELETE) {
    m_selected = -1;
    win::ListViewClearSelection(list);
  }
  SetDirty(true);
}

void CImgDataProp::OnListClick(int item) {
  HWND list = Control(IDC_IMG_VARLIST);
  std::vector<std::vector<std::u16string>> rows = win::ListViewRows(list, 2);
  if (item < 0 || item >= static_cast<int>(rows.size())) {
    m_selected = -1;
    return;
  }
  m_selected = item;
  SetText(IDC_IMG_VARID, rows[static_cast<size_t>(item)][0]);
  SetText(IDC_IMG_VARVALUE, rows[static_cast<size_t>(item)][1]);
}

void CImgDataProp::OnDesignerRecord(LPARAM lParam) {
  std::optional<common::DesignerSelection> selection = common::ReadDesignerSelection(lParam);
  if (!selection) return;  // not a record this page knows: nothing is read from it
  m_lastSelection = selection;
  const common::DesignerSelection& s = *m_lastSelection;
  const bool idWasLast = m_lastSender && m_lastSender == Control(IDC_IMG_VARID);
  if (s.kind == 1) {
    if (std::optional<std::u16string> name = s.SelectedName(); name && idWasLast) SetText(IDC_IMG_VARID, *name);
    SetText(IDC_IMG_WEBAGENT, common::BuildDesignerAgent(s));
  }
  if (s.columnPosition == -1 && s.selectedIndex != -1 && idWasLast)
    if (std::optional<std::u16string> columnId = s.SelectedColumnId()) SetText(IDC_IMG_VARID, *columnId);
  SetText(IDC_IMG_SERVERIP, u"http://" + common::WithoutOuterSlashes(s.server));
  SetText(IDC_IMG_SERVICEID, common::WithoutOuterSlashes(s.servicePath));
}

HRESULT CImgDataProp::Apply() {
  core::Bstr dataId(ControlText(IDC_IMG_DATAID));
  const VARIANT_BOOL cacheLoad = IsDlgButtonChecked(Dialog(), IDC_IMG_CACHELOAD) == BST_CHECKED ? VARIANT_TRUE : VARIANT_FALSE;
  const VARIANT_BOOL syncLoad = IsDlgButtonChecked(Dialog(), IDC_IMG_SYNCLOAD) == BST_CHECKED ? VARIANT_TRUE : VARIANT_FALSE;
  std::vector<com::ComPtr<IUnknown>> objects = Objects();
  for (const com::ComPtr<IUnknown>& object : objects) {
    auto imageSet = object.As<IImageSet>();
    if (!imageSet) continue;
    imageSet->put_DataID(dataId.get());
    imageSet->put_CacheLoad(cacheLoad);
    imageSet->put_SyncLoad(syncLoad);
  }
  SetDirty(false);
  return S_OK;
}

com::ClassRegistration ImageSetPageRegistration() {
  return common::ObjectPageRegistration(CLSID_QvImageSetProp, u"QvImageSetProp", u"ImageData.QvImageSetProp.1");
}

}  // namespace folio::imageset
