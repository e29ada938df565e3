#include "common/page_helpers.h"

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/ptr.h"
#include "common/colors.h"
#include "core/bstr.h"
#include "gdi/objects.h"
#include "win/commdlg.h"
#include "win/dialog.h"
#include "win/msgbox.h"

namespace folio::common {

namespace {

// The custom colours of this library's pages, kept while it is loaded.
COLORREF g_customColors[16] = {};

}  // namespace

std::u16string TakeErrorDescription(HRESULT hr, EXCEPINFO& excep) {
  std::u16string description;
  if (hr == DISP_E_EXCEPTION && excep.bstrDescription) {
    description = std::u16string(core::BstrView(excep.bstrDescription));
  } else {
    com::ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
      core::Bstr text;
      info->GetDescription(&text);
      description = std::u16string(text.view());
    }
  }
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  excep = EXCEPINFO{};
  return description;
}

HRESULT PutForPage(HWND dialog, IDispatch* object, DISPID dispid, const VARIANT& value) {
  if (!object) return E_POINTER;
  VARIANT arg = value;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  EXCEPINFO excep{};
  SetErrorInfo(0, nullptr);
  const HRESULT hr =
      object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &excep, nullptr);
  if (FAILED(hr)) {
    const std::u16string description = TakeErrorDescription(hr, excep);
    MessageBoxW(dialog, description.c_str(), u"Error", MB_OK | MB_ICONEXCLAMATION);
    return hr;
  }
  TakeErrorDescription(hr, excep);
  return hr;
}

std::optional<COLORREF> ChoosePageColor(HWND owner, COLORREF start) {
  return ChoosePageColor(owner, start, g_customColors);
}

std::optional<COLORREF> ChoosePageColor(HWND owner, COLORREF start, COLORREF (&customColors)[16]) {
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.rgbResult = start;
  cc.lpCustColors = customColors;
  cc.Flags = CC_FULLOPEN | CC_RGBINIT;
  if (!ChooseColorW(&cc)) return std::nullopt;
  return cc.rgbResult;
}

void SetDlgItemColorText(HWND dialog, int item, COLORREF color) {
  if (color > 0xFFFFFF) return;
  SetDlgItemTextW(dialog, item, ColorToPageText(color).c_str());
}

SwatchBrush::~SwatchBrush() {
  if (m_brush) DeleteObject(m_brush);
}

HBRUSH SwatchBrush::Make(COLORREF color) {
  if (m_brush) DeleteObject(m_brush);
  m_brush = CreateSolidBrush(color);
  return m_brush;
}

}  // namespace folio::common
