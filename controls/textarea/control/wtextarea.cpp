// The text area's properties, its buffer for a transaction and its save.
#include "wtextarea.h"

#include <cstring>

#include "common/size_check.h"
#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/taskmem.h"
#include "core/variant.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::textarea {

using core::BstrView;

namespace {

constexpr int kSrcLimit = 1800;

}  // namespace

CPaxelWTextArea::CPaxelWTextArea() = default;

CPaxelWTextArea::~CPaxelWTextArea() {
  if (m_callback) {
    m_callback->Detach();
    m_callback->Abort(false);
    m_callback = nullptr;
  }
  EndWait();
  DestroyControlWindow();
}

// ---- Texts ----------------------------------------------------------------------------------

HRESULT CPaxelWTextArea::put_Src(BSTR newVal) {
  const std::u16string src(BstrView(newVal));
  if (common::TxtCheckSizeOver(src.c_str(), kSrcLimit, u"Src")) return S_OK;
  if (!src.empty()) Saved().Mark(dispid::kSrc);
  m_src = core::Bstr(src);
  if (m_rich) Reset();
  return S_OK;
}

HRESULT CPaxelWTextArea::get_Text(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_rich) return core::Answer(pVal, m_text);
  const std::u16string text = core::ToWide(WindowTextNarrow(), PageCodePage());
  *pVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

HRESULT CPaxelWTextArea::put_Text(BSTR newVal) {
  Saved().Mark(dispid::kText);
  m_text = core::Bstr(BstrView(newVal));
  m_reference = core::ToNarrow(m_text.view(), PageCodePage());
  if (m_rich) {
    const std::u16string text(m_text.view());
    SetWindowTextW(m_rich, text.c_str());
    ApplyFont();
    m_modified = false;
  }
  return S_OK;
}

// ---- Switches --------------------------------------------------------------------------------

HRESULT CPaxelWTextArea::put_SyncLoad(VARIANT_BOOL newVal) {
  m_syncLoad = core::VariantBool(newVal != VARIANT_FALSE);
  if (!m_syncLoad) Saved().Mark(dispid::kSyncLoad);
  return S_OK;
}

HRESULT CPaxelWTextArea::put_CacheLoad(VARIANT_BOOL newVal) {
  m_cacheLoad = core::VariantBool(newVal != VARIANT_FALSE);
  if (m_cacheLoad) Saved().Mark(dispid::kCacheLoad);
  return S_OK;
}

// Before the window exists only the set flag is kept: the window is made
// disabled from it.
HRESULT CPaxelWTextArea::put_Enable(VARIANT_BOOL newVal) {
  const VARIANT_BOOL value = core::VariantBool(newVal != VARIANT_FALSE);
  if (!value) Saved().Mark(dispid::kEnable);
  if (!ControlWindow() || value == m_enable) return S_OK;
  m_enable = value;
  if (m_rich) EnableWindow(m_rich, m_enable != 0);
  FireOnChanged(dispid::kEnable);
  return S_OK;
}

HRESULT CPaxelWTextArea::put_ReadOnly(VARIANT_BOOL newVal) {
  m_readOnly = core::VariantBool(newVal != VARIANT_FALSE);
  if (m_readOnly) Saved().Mark(dispid::kReadOnly);
  if (m_rich) SendMessageW(m_rich, EM_SETREADONLY, m_readOnly ? TRUE : FALSE, 0);
  return S_OK;
}

HRESULT CPaxelWTextArea::get_Language(LONG* pVal) { return core::Answer(pVal, m_language); }
HRESULT CPaxelWTextArea::put_Language(LONG newVal) {
  m_language = newVal;
  if (newVal != -1) Saved().Mark(dispid::kLanguage);
  return S_OK;
}

HRESULT CPaxelWTextArea::put_WantReturn(VARIANT_BOOL newVal) {
  m_wantReturn = core::VariantBool(newVal != VARIANT_FALSE);
  if (!m_wantReturn) Saved().Mark(dispid::kWantReturn);
  return S_OK;
}

HRESULT CPaxelWTextArea::put_ApplyRTF(VARIANT_BOOL newVal) {
  m_applyRTF = core::VariantBool(newVal != VARIANT_FALSE);
  if (!m_applyRTF) Saved().Mark(dispid::kApplyRTF);
  if (m_rich) ApplyFont();
  return S_OK;
}

HRESULT CPaxelWTextArea::put_Border(VARIANT_BOOL newVal) {
  m_border = core::VariantBool(newVal != VARIANT_FALSE);
  RecreateRich();
  return S_OK;
}

HRESULT CPaxelWTextArea::put_Edge(VARIANT_BOOL newVal) {
  m_edge = core::VariantBool(newVal != VARIANT_FALSE);
  RecreateRich();
  return S_OK;
}

HRESULT CPaxelWTextArea::get_ErrorMsg(BSTR* pVal) { return core::Answer(pVal, ErrorMsg()); }
HRESULT CPaxelWTextArea::get_ErrorCode(LONG* pVal) { return core::Answer(pVal, ErrorCode()); }
HRESULT CPaxelWTextArea::get_Version(BSTR* pVal) { return GetVersionText(pVal); }

HRESULT CPaxelWTextArea::Focus() {
  if (HWND window = ControlWindow()) SetFocus(window);
  return S_OK;
}

// ---- IDataSetBuf -------------------------------------------------------------------------------

HRESULT CPaxelWTextArea::GetBuffer(LONG* size, LPSTR* data) {
  if (!size || !data) return E_POINTER;
  *size = 0;
  *data = nullptr;
  if (!m_rich) return S_OK;
  const std::string text = WindowTextNarrow();
  auto* buffer = static_cast<char*>(CoTaskMemAlloc(text.size() + 1));
  if (!buffer) return S_OK;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  *size = static_cast<LONG>(text.size() + 1);
  *data = buffer;
  return S_OK;
}

// ---- Saving ----------------------------------------------------------------------------------

HRESULT CPaxelWTextArea::Save(IPropertyBag* bag, BOOL, BOOL) {
  if (!bag) return E_POINTER;
  MarkedWriter write(bag, Saved());
  using namespace dispid;
  write(kSrc, u"Src", core::Variant(m_src.view()));
  write(kText, u"Text", core::Variant(m_text.view()));
  write(kSyncLoad, u"SyncLoad", core::Variant(m_syncLoad != 0));
  write(kCacheLoad, u"CacheLoad", core::Variant(m_cacheLoad != 0));
  // The flag of a FALSE put: the value the window was made with.
  write(kEnable, u"Enable", core::Variant(false));
  write(kReadOnly, u"ReadOnly", core::Variant(m_readOnly != 0));
  write(kLanguage, u"Language", core::Variant(static_cast<int>(m_language)));
  write(kWantReturn, u"WantReturn", core::Variant(m_wantReturn != 0));
  return write.Result();
}

}  // namespace folio::textarea
