#include "textarea_prop_page.h"

#include "com/dispatch.h"
#include "common/page_helpers.h"
#include "core/variant.h"
#include "textarea/textarea_interfaces.h"
#include "textarea/textarea_resource.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/window.h"

namespace folio::textarea {

namespace {

using core::Variant;


Variant Get(IDispatch* object, DISPID dispid, VARTYPE type) {
  Variant value, typed;
  com::GetProperty(object, dispid, &value);
  if (FAILED(VariantChangeType(&typed, &value, 0, type))) return Variant();
  return typed;
}

struct Check {
  int id;
  DISPID dispid;
};
constexpr Check kChecks[] = {{IDC_TEXT_ENABLE, dispid::kEnable},
                             {IDC_TEXT_READONLY, dispid::kReadOnly},
                             {IDC_TEXT_WANTRETURN, dispid::kWantReturn},
                             {IDC_TEXT_CACHELOAD, dispid::kCacheLoad},
                             {IDC_TEXT_SYNCLOAD, dispid::kSyncLoad}};

}  // namespace

const win::PropertyPageResources& CTextAreaPropPage::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_TEXTAREAPAGE, IDS_TEXTAREAPAGE_TITLE,
                                                    IDS_TEXTAREAPAGE_HELPFILE, IDS_TEXTAREAPAGE_DOCSTRING};
  return resources;
}

bool CTextAreaPropPage::OnInitDialog() {
  m_filling = true;
  for (const char16_t* item : {u"Undefined", u"Alphabet", u"Native"})
    SendDlgItemMessageW(Dialog(), IDC_TEXT_LANGUAGE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  m_filling = false;
  Load(kAllProperties);
  SetDirtyQuietly(false);
  return true;
}

bool CTextAreaPropPage::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  const bool check =
      code == BN_CLICKED && ((id >= IDC_TEXT_ENABLE && id <= IDC_TEXT_SYNCLOAD) || id == IDC_TEXT_WANTRETURN);
  const bool edit = code == EN_CHANGE && (id == IDC_TEXT_SRC || id == IDC_TEXT_TEXT);
  const bool list = code == CBN_SELCHANGE && id == IDC_TEXT_LANGUAGE;
  if (!m_filling && (check || edit || list)) SetDirty(true);
  return true;
}

// The fields of a property (every one for -1) from the first object; the
// page is clean afterwards.
void CTextAreaPropPage::Load(DISPID dispid) {
  com::ComPtr<IDispatch> object = FirstObject();
  if (!object) return;
  m_filling = true;
  const bool all = dispid == kAllProperties;
  for (const Check& check : kChecks)
    if (all || dispid == check.dispid) {
      CheckDlgButton(Dialog(), check.id, common::PageCheck(object.get(), check.dispid));
    }
  for (const auto& [id, property] : {std::pair{IDC_TEXT_SRC, dispid::kSrc}, std::pair{IDC_TEXT_TEXT, dispid::kText}})
    if (all || dispid == property) {
      const Variant text = Get(object.get(), property, VT_BSTR);
      const std::u16string value(text.vt == VT_BSTR ? core::BstrView(text.bstrVal) : std::u16string_view());
      SetDlgItemTextW(Dialog(), id, value.c_str());
    }
  if (all || dispid == dispid::kLanguage) {
    const Variant language = Get(object.get(), dispid::kLanguage, VT_I4);
    const LONG value = language.vt == VT_I4 ? language.lVal : -1;
    SendDlgItemMessageW(Dialog(), IDC_TEXT_LANGUAGE, CB_SETCURSEL, static_cast<WPARAM>(value + 1), 0);
  }
  m_filling = false;
  SetDirtyQuietly(false);
}

void CTextAreaPropPage::OnObjectChanged(DISPID dispid) { Load(dispid); }

HRESULT CTextAreaPropPage::Apply() {
  auto checked = [&](int id) { return Variant(IsDlgButtonChecked(Dialog(), id) == BST_CHECKED); };
  auto text = [&](int id) { return Variant(std::u16string_view(ControlText(id))); };
  const int position = static_cast<int>(SendDlgItemMessageW(Dialog(), IDC_TEXT_LANGUAGE, CB_GETCURSEL, 0, 0));
  std::vector<PropertyWrite> writes = {
      {dispid::kEnable, checked(IDC_TEXT_ENABLE)},
      {dispid::kReadOnly, checked(IDC_TEXT_READONLY)},
      {dispid::kWantReturn, checked(IDC_TEXT_WANTRETURN)},
      {dispid::kCacheLoad, checked(IDC_TEXT_CACHELOAD)},
      {dispid::kSyncLoad, checked(IDC_TEXT_SYNCLOAD)},
      {dispid::kSrc, text(IDC_TEXT_SRC)},
      {dispid::kText, text(IDC_TEXT_TEXT)},
      {dispid::kLanguage, Variant(position - 1)},
  };
  if (FAILED(WriteObjects(writes))) return E_FAIL;
  SetDirtyQuietly(false);
  return S_OK;
}

}  // namespace folio::textarea
