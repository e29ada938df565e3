#include "event_sink.h"

#include "core/wtext.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::WcsIEqualAscii;

void EventHandlers::Add(std::u16string target, std::u16string event, ComPtr<IDispatch> handler) {
  m_handlers.push_back({std::move(target), std::move(event), std::move(handler)});
}

std::vector<ComPtr<IDispatch>> EventHandlers::Find(std::u16string_view target, std::u16string_view event) const {
  std::vector<ComPtr<IDispatch>> out;
  for (const Handler& h : m_handlers)
    if (WcsIEqualAscii(h.target, target) && WcsIEqualAscii(h.event, event)) out.push_back(h.function);
  return out;
}

std::vector<std::pair<std::u16string, ComPtr<IDispatch>>> EventHandlers::OfTarget(std::u16string_view target) const {
  std::vector<std::pair<std::u16string, ComPtr<IDispatch>>> out;
  for (const Handler& h : m_handlers)
    if (WcsIEqualAscii(h.target, target)) out.emplace_back(h.event, h.function);
  return out;
}

bool FindDefaultSource(IUnknown* control, IID* iid, ComPtr<ITypeInfo>* events) {
  ComPtr<IProvideClassInfo> provide;
  if (!control || FAILED(control->QueryInterface(IProvideClassInfo::iid, provide.put_void())) || !provide) return false;
  ComPtr<ITypeInfo> coclass;
  if (FAILED(provide->GetClassInfo(coclass.put())) || !coclass) return false;
  TYPEATTR* attr = nullptr;
  if (FAILED(coclass->GetTypeAttr(&attr)) || !attr) return false;
  const WORD implTypes = attr->cImplTypes;
  coclass->ReleaseTypeAttr(attr);
  for (UINT i = 0; i < implTypes; ++i) {
    INT flags = 0;
    if (FAILED(coclass->GetImplTypeFlags(i, &flags))) continue;
    if ((flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
      continue;
    HREFTYPE ref = 0;
    ComPtr<ITypeInfo> source;
    if (FAILED(coclass->GetRefTypeOfImplType(i, &ref)) || FAILED(coclass->GetRefTypeInfo(ref, source.put())) ||
        !source)
      return false;
    TYPEATTR* sourceAttr = nullptr;
    if (FAILED(source->GetTypeAttr(&sourceAttr)) || !sourceAttr) return false;
    *iid = sourceAttr->guid;
    source->ReleaseTypeAttr(sourceAttr);
    *events = std::move(source);
    return true;
  }
  return false;
}

HRESULT EventSink::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT EventSink::Invoke(DISPID id, REFIID riid, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* excepInfo, UINT*) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (result) VariantInit(result);
  if (!m_listener) return S_OK;
  BSTR name = nullptr;
  UINT count = 0;
  if (FAILED(m_events->GetNames(id, &name, 1, &count)) || count == 0) return DISP_E_MEMBERNOTFOUND;
  folio::core::Bstr event = folio::core::Bstr::Attach(name);
  return m_listener->OnEvent(m_target, event.view(), params, result, excepInfo);
}

HRESULT EventSink::QueryExtraInterface(REFIID riid, void** ppv) {
  if (riid != m_source) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

}  // namespace folio::host
