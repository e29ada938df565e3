#include "input_file_prop.h"

#include "com/dispatch.h"
#include "common/page_helpers.h"
#include "core/variant.h"
#include "filecontrol/filecontrol_interfaces.h"
#include "filecontrol/filecontrol_resource.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/window.h"

namespace folio::filecontrol {

namespace {

using core::Variant;


}  // namespace

const win::PropertyPageResources& CPaxelWInputFileProp::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_FILECONTROLPAGE, IDS_FILECONTROLPAGE_TITLE,
                                                    IDS_FILECONTROLPAGE_HELPFILE, IDS_FILECONTROLPAGE_DOCSTRING};
  return resources;
}

bool CPaxelWInputFileProp::OnInitDialog() {
  Load(kAllProperties);
  SetDirtyQuietly(false);
  return true;
}

bool CPaxelWInputFileProp::OnCommand(WPARAM wParam, LPARAM) {
  if (!m_filling && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED)) SetDirty(true);
  return true;
}

// The fields of a property (every one for -1) from the first object.
void CPaxelWInputFileProp::Load(DISPID dispid) {
  com::ComPtr<IDispatch> object = FirstObject();
  if (!object) return;
  m_filling = true;
  const bool all = dispid == kAllProperties;
  if (all || dispid == dispid::kEnable) {
    CheckDlgButton(Dialog(), IDC_FILE_ENABLE, common::PageCheck(object.get(), dispid::kEnable));
  }
  const std::pair<int, DISPID> texts[] = {{IDC_FILE_TEXT, dispid::kText}, {IDC_FILE_VALUE, dispid::kValue}};
  for (const auto& [id, property] : texts) {
    if (!all && dispid != property) continue;
    const Variant value = common::PageProperty(object.get(), property);
    const std::u16string text(value.vt == VT_BSTR ? core::BstrView(value.bstrVal) : std::u16string_view());
    SetDlgItemTextW(Dialog(), id, text.c_str());
  }
  m_filling = false;
}

void CPaxelWInputFileProp::OnObjectChanged(DISPID dispid) { Load(dispid); }

HRESULT CPaxelWInputFileProp::Apply() {
  std::vector<PropertyWrite> writes = {
      {dispid::kEnable, Variant(IsDlgButtonChecked(Dialog(), IDC_FILE_ENABLE) == BST_CHECKED)},
      {dispid::kText, Variant(std::u16string_view(ControlText(IDC_FILE_TEXT)))},
      {dispid::kValue, Variant(std::u16string_view(ControlText(IDC_FILE_VALUE)))},
  };
  if (FAILED(WriteObjects(writes))) return E_FAIL;
  SetDirtyQuietly(false);
  return S_OK;
}

}  // namespace folio::filecontrol
