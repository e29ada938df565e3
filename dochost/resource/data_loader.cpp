#include "dochost/resource/data_loader.h"

#include "com/activation.h"
#include "com/ptr.h"
#include "core/codepage.h"
#include "core/safearray.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "xml/msxml.h"

namespace folio::dochost {

std::u16string DecodeByMark(std::string_view bytes) {
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xEF && static_cast<BYTE>(bytes[1]) == 0xBB) {
    bytes.remove_prefix(bytes.size() >= 3 && static_cast<BYTE>(bytes[2]) == 0xBF ? 3 : 2);
    text = core::Utf8ToUtf16(bytes);
  } else if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF && static_cast<BYTE>(bytes[1]) == 0xFE) {
    bytes.remove_prefix(2);
    text.resize(bytes.size() / 2);
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) | static_cast<BYTE>(bytes[2 * i + 1]) << 8);
  } else {
    text = core::ToWide(bytes, CP_ACP);
  }
  const size_t zero = text.find(u'\0');
  if (zero != std::u16string::npos) text.resize(zero);
  return text;
}

HRESULT CDataLoader::Load(LPCWSTR url) {
  m_bytes.clear();
  com::ComPtr<IXMLHTTPRequest> request;
  HRESULT hr = com::CreateInstance(CLSID_XMLHTTP26, &request);
  if (FAILED(hr)) return hr;
  core::Bstr method(u"GET"), address(url ? url : u"");
  VARIANT async, none;
  VariantInit(&async);
  VariantInit(&none);
  async.vt = VT_BOOL;
  async.boolVal = VARIANT_FALSE;
  none.vt = VT_ERROR;
  none.scode = DISP_E_PARAMNOTFOUND;
  hr = request->open(method.get(), address.get(), async, none, none);
  if (SUCCEEDED(hr)) hr = request->send(none);
  if (FAILED(hr)) return hr;
  LONG status = 0;
  hr = request->get_status(&status);
  if (FAILED(hr)) return hr;
  if (status >= 300 || status < 100) return E_FAIL;
  VARIANT body;
  VariantInit(&body);
  hr = request->get_responseBody(&body);
  if (FAILED(hr)) return hr;
  if (body.vt == (VT_ARRAY | VT_UI1) && body.parray) {
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(body.parray, &data))) {
      m_bytes.assign(static_cast<const char*>(data), body.parray->rgsabound[0].cElements);
      SafeArrayUnaccessData(body.parray);
    }
  }
  VariantClear(&body);
  return S_OK;
}

std::u16string CDataLoader::Text() const { return DecodeByMark(m_bytes); }

HRESULT CDataLoader::GetText(BSTR* text) const {
  if (!text) return E_POINTER;
  *text = nullptr;
  if (m_bytes.empty()) return S_OK;
  const std::u16string t = Text();
  *text = SysAllocStringLen(t.data(), static_cast<UINT>(t.size()));
  return *text ? S_OK : E_OUTOFMEMORY;
}

}  // namespace folio::dochost
