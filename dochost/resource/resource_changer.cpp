#include "dochost/resource/resource_changer.h"

#include "core/wtext.h"

namespace folio::dochost {

HRESULT CResourceChanger::Init(size_t growth, CPTree* tree) {
  if (m_handler) return S_FALSE;
  if (growth == 0) return E_FAIL;
  m_output.Reset(growth, 0);
  auto handler = com::Make<CResourceHandler>();
  if (!handler) return E_OUTOFMEMORY;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_UI1;
  ref.pbVal = reinterpret_cast<BYTE*>(tree);
  handler->Attach(ref);
  m_handler = handler;
  return S_OK;
}

LPCWSTR CResourceChanger::Apply(LPCWSTR text) {
  if (!m_handler || !m_enabled) return text;
  m_output.Empty();
  const size_t n = core::WcsLen(text);
  for (size_t i = 0; i < n; ++i) {
    const WCHAR c = text[i];
    if (!m_inName) {
      if (c == u'$' && i + 1 < n && text[i + 1] == u'{') {
        m_inName = true;
        m_name.clear();
        ++i;
      } else {
        m_output.Append(&c, 1);
      }
      continue;
    }
    if (c == u'}') {
      m_inName = false;
      std::u16string value;
      if (m_handler->Lookup(m_name, &value)) {
        m_output.Append(value);
      } else {
        m_output.Append(u"${");
        m_output.Append(m_name);
        m_output.Append(u"}");
      }
      continue;
    }
    m_name += c;
    if (m_name.size() == kMaxResourceName) {
      m_output.Append(u"${");
      m_output.Append(m_name);
      m_inName = false;
    }
  }
  return m_output.Chars() ? m_output.Text() : nullptr;
}

}  // namespace folio::dochost
