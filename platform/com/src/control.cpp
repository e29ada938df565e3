#include "com/control.h"

#include <cstring>

#include "core/taskmem.h"

namespace folio::com {

using core::Variant;

ControlCore::ControlCore(const ControlClass& cls)
    : m_class(cls),
      m_propertyNotify(this, IID_IPropertyNotifySink),
      m_extent{PixelsToHimetric(cls.defaultExtent.cx), PixelsToHimetric(cls.defaultExtent.cy)} {
  if (const DispatchTable* source = cls.coclass.DefaultSource())
    m_events = std::make_unique<ConnectionPoint>(this, source->iid(), source, cls.eventHolding);
}

ControlCore::~ControlCore() = default;

HRESULT ControlCore::SetClientSite(IOleClientSite* pClientSite) {
  m_clientSite = pClientSite;
  OnClientSiteChanged();
  return S_OK;
}

HRESULT ControlCore::GetClientSite(IOleClientSite** ppClientSite) {
  if (!ppClientSite) return E_POINTER;
  return m_clientSite.CopyTo(ppClientSite);
}

HRESULT ControlCore::Close(DWORD) {
  if (m_inPlaceActive) InPlaceDeactivate();
  return S_OK;
}

HRESULT ControlCore::GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) {
  if (!ppmk) return E_POINTER;
  *ppmk = nullptr;
  if (!m_clientSite) return E_UNEXPECTED;
  return m_clientSite->GetMoniker(dwAssign, dwWhichMoniker, ppmk);
}

HRESULT ControlCore::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent,
                            LPCRECT lprcPosRect) {
  switch (iVerb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE: return InPlaceActivate(iVerb, pActiveSite ? pActiveSite : m_clientSite.get(), hwndParent, lprcPosRect);
    case OLEIVERB_HIDE: return InPlaceDeactivate();
    case OLEIVERB_DISCARDUNDOSTATE: return S_OK;
    case OLEIVERB_PROPERTIES: return ShowProperties(hwndParent);
    default: return iVerb > 0 ? OLEOBJ_E_INVALIDVERB : E_NOTIMPL;
  }
}

HRESULT ControlCore::EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) {
  if (ppEnumOleVerb) *ppEnumOleVerb = nullptr;
  return OLE_S_USEREG;
}

HRESULT ControlCore::GetUserClassID(CLSID* pClsid) {
  if (!pClsid) return E_POINTER;
  *pClsid = m_class.coclass.clsid;
  return S_OK;
}

HRESULT ControlCore::GetUserType(DWORD, LPOLESTR* pszUserType) {
  if (!pszUserType) return E_POINTER;
  const std::u16string& name = m_class.coclass.name;
  auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
  if (!text) return E_OUTOFMEMORY;
  std::memcpy(text, name.c_str(), (name.size() + 1) * sizeof(OLECHAR));
  *pszUserType = text;
  return S_OK;
}

HRESULT ControlCore::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  if (!psizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  m_extent = *psizel;
  SetDirty(true);
  return S_OK;
}

HRESULT ControlCore::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  if (!psizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *psizel = m_extent;
  return S_OK;
}

HRESULT ControlCore::Advise(IAdviseSink*, DWORD* pdwConnection) {
  if (pdwConnection) *pdwConnection = 0;
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT ControlCore::EnumAdvise(IEnumSTATDATA** ppenumAdvise) {
  if (ppenumAdvise) *ppenumAdvise = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT ControlCore::GetMiscStatus(DWORD, DWORD* pdwStatus) {
  if (!pdwStatus) return E_POINTER;
  *pdwStatus = m_class.miscStatus;
  return S_OK;
}

HRESULT ControlCore::GetControlInfo(CONTROLINFO* pCI) {
  if (!pCI) return E_POINTER;
  if (pCI->cb < sizeof(CONTROLINFO)) return E_INVALIDARG;
  pCI->hAccel = nullptr;
  pCI->cAccel = 0;
  pCI->dwFlags = 0;
  return S_OK;
}

HRESULT ControlCore::OnAmbientPropertyChange(DISPID dispID) {
  OnAmbientChanged(dispID);
  return S_OK;
}

HRESULT ControlCore::FreezeEvents(BOOL bFreeze) {
  if (bFreeze) ++m_freezeCount;
  else if (m_freezeCount > 0) --m_freezeCount;
  OnFreezeEvents(bFreeze);
  return S_OK;
}

HRESULT ControlCore::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  if (!container || !control) return E_POINTER;
  if (container->cbSize < sizeof(QACONTAINER) || control->cbSize < sizeof(QACONTROL)) return E_INVALIDARG;
  HRESULT hr = SetClientSite(container->pClientSite);
  if (FAILED(hr)) return hr;
  control->dwEventCookie = 0;
  control->dwPropNotifyCookie = 0;
  if (container->pPropertyNotifySink) m_propertyNotify.Advise(container->pPropertyNotifySink, &control->dwPropNotifyCookie);
  if (container->pUnkEventSink && m_events) m_events->Advise(container->pUnkEventSink, &control->dwEventCookie);
  control->dwMiscStatus = m_class.miscStatus;
  control->dwViewStatus = 0;
  control->dwPointerActivationPolicy = 0;
  return S_OK;
}

HRESULT ControlCore::SetContentExtent(LPSIZEL pSizel) {
  if (!pSizel) return E_POINTER;
  m_extent = *pSizel;
  return S_OK;
}

HRESULT ControlCore::GetContentExtent(LPSIZEL pSizel) {
  if (!pSizel) return E_POINTER;
  *pSizel = m_extent;
  return S_OK;
}

HRESULT ControlCore::GetClassInfo(ITypeInfo** ppTI) {
  if (!ppTI) return E_POINTER;
  return m_class.coclass.GetTypeInfo(ppTI);
}

HRESULT ControlCore::GetGUID(DWORD dwGuidKind, GUID* pGUID) {
  if (!pGUID) return E_POINTER;
  *pGUID = GUID_NULL;
  if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  const DispatchTable* source = m_class.coclass.DefaultSource();
  if (!source) return E_FAIL;
  *pGUID = source->iid();
  return S_OK;
}

HRESULT ControlCore::GetPages(CAUUID* pPages) {
  if (!pPages) return E_POINTER;
  return CopyPages(PagesOf(m_class.properties), pPages);
}

HRESULT ControlCore::ShowProperties(HWND owner) {
  if (auto site = m_clientSite.As<IOleControlSite>(); site && SUCCEEDED(site->ShowPropertyFrame())) return S_OK;
  std::vector<CLSID> pages = PagesOf(m_class.properties);
  if (pages.empty()) return E_NOTIMPL;
  ComPtr<IUnknown> self;
  static_cast<IOleObject*>(this)->QueryInterface(IID_IUnknown, self.put_void());
  IUnknown* objects[] = {self.get()};
  core::Bstr caption;
  if (FAILED(GetAmbientDisplayName(&caption)) || caption.empty()) caption = core::Bstr(m_class.coclass.name);
  OCPFIPARAMS params{sizeof(OCPFIPARAMS), owner,   0,           0,    caption.get(), 1, objects,
                     static_cast<ULONG>(pages.size()), pages.data(), 0, DISPID_UNKNOWN};
  return OpenPropertyFrame(&params);
}

IDispatch* ControlCore::PersistDispatch() {
  // A borrowed pointer: the object is alive while it persists itself.
  ComPtr<IDispatch> disp;
  static_cast<IOleObject*>(this)->QueryInterface(IID_IDispatch, disp.put_void());
  return disp.get();
}

HRESULT ControlCore::PersistLoadExtent(PropertyEntry::Kind kind, const VARIANT& value) {
  Variant v(value);
  HRESULT hr = v.ChangeType(VT_I4);
  if (FAILED(hr)) return hr;
  (kind == PropertyEntry::Kind::ExtentX ? m_extent.cx : m_extent.cy) = v.lVal;
  return S_OK;
}

HRESULT ControlCore::PersistSaveExtent(PropertyEntry::Kind kind, VARIANT* value) {
  VariantInit(value);
  value->vt = VT_I4;
  value->lVal = kind == PropertyEntry::Kind::ExtentX ? m_extent.cx : m_extent.cy;
  return S_OK;
}

HRESULT ControlCore::GetAmbientProperty(DISPID dispid, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  if (!m_clientSite) return E_FAIL;
  ComPtr<IDispatch> ambient = m_clientSite.As<IDispatch>();
  if (!ambient) return E_FAIL;
  return folio::com::GetProperty(ambient.get(), dispid, value);
}

namespace {
template <class T>
HRESULT Typed(HRESULT hr, Variant& v, VARTYPE vt, T VARIANT::*field, T* out) {
  if (FAILED(hr)) return hr;
  hr = v.ChangeType(vt);
  if (SUCCEEDED(hr)) *out = v.*field;
  return hr;
}
}  // namespace

HRESULT ControlCore::GetAmbientCodePage(UINT* codePage) {
  if (!codePage) return E_POINTER;
  *codePage = 0;
  Variant v;
  HRESULT hr = GetAmbientProperty(DISPID_AMBIENT_CODEPAGE, &v);
  if (FAILED(hr)) return hr;
  // Only a 32-bit unsigned answer is the page's code page: a number of
  // another type or a text is refused, not converted, and *codePage stays 0.
  if (v.vt != VT_UI4) return DISP_E_TYPEMISMATCH;
  *codePage = v.ulVal;
  return S_OK;
}

HRESULT ControlCore::GetAmbientUserMode(BOOL* userMode) {
  if (!userMode) return E_POINTER;
  Variant v;
  VARIANT_BOOL value = VARIANT_FALSE;
  HRESULT hr = Typed(GetAmbientProperty(DISPID_AMBIENT_USERMODE, &v), v, VT_BOOL, &VARIANT::boolVal, &value);
  if (SUCCEEDED(hr)) *userMode = value ? TRUE : FALSE;
  return hr;
}

HRESULT ControlCore::GetAmbientDisplayName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  Variant v;
  HRESULT hr = GetAmbientProperty(DISPID_AMBIENT_DISPLAYNAME, &v);
  if (SUCCEEDED(hr)) hr = v.ChangeType(VT_BSTR);
  if (SUCCEEDED(hr)) {
    *name = v.bstrVal;
    VariantInit(&v);
  }
  return hr;
}

HRESULT ControlCore::GetAmbientFont(IDispatch** font) {
  if (!font) return E_POINTER;
  *font = nullptr;
  Variant v;
  HRESULT hr = GetAmbientProperty(DISPID_AMBIENT_FONT, &v);
  if (SUCCEEDED(hr)) hr = v.ChangeType(VT_DISPATCH);
  if (SUCCEEDED(hr)) {
    *font = v.pdispVal;
    VariantInit(&v);
  }
  return hr;
}

HRESULT ControlCore::GetAmbientBackColor(OLE_COLOR* color) {
  if (!color) return E_POINTER;
  Variant v;
  return Typed(GetAmbientProperty(DISPID_AMBIENT_BACKCOLOR, &v), v, VT_UI4, &VARIANT::ulVal, color);
}

HRESULT ControlCore::GetAmbientForeColor(OLE_COLOR* color) {
  if (!color) return E_POINTER;
  Variant v;
  return Typed(GetAmbientProperty(DISPID_AMBIENT_FORECOLOR, &v), v, VT_UI4, &VARIANT::ulVal, color);
}

HRESULT ControlCore::FireEvent(DISPID id, std::initializer_list<Variant> args, VARIANT* result) {
  if (result) VariantInit(result);
  if (!m_events) return S_OK;
  return m_events->Fire(id, args, result);
}

HRESULT ControlCore::FireOnRequestEdit(DISPID dispid) {
  if (EventsFrozen()) return S_OK;
  HRESULT answer = S_OK;
  m_propertyNotify.ForEach<IPropertyNotifySink>([&](IPropertyNotifySink* sink) {
    if (sink->OnRequestEdit(dispid) == S_FALSE) answer = S_FALSE;
    return answer == S_OK;
  });
  return answer;
}

void ControlCore::FireOnChanged(DISPID dispid) {
  if (EventsFrozen()) return;
  m_propertyNotify.ForEach<IPropertyNotifySink>([&](IPropertyNotifySink* sink) {
    sink->OnChanged(dispid);
    return true;
  });
}

namespace detail {

void FieldChanged(ControlCore& control, DISPID id, OnPut what) {
  if (what == OnPut::Mark || what == OnPut::MarkNotify) control.Saved().Mark(id);
  if (what == OnPut::Notify || what == OnPut::MarkNotify) control.FireOnChanged(id);
}

}  // namespace detail

HRESULT ControlCore::InPlaceActivate(LONG, IOleClientSite*, HWND, LPCRECT rect) {
  m_inPlaceActive = true;
  if (rect) m_placeRect = *rect;
  return S_OK;
}

HRESULT ControlCore::InPlaceDeactivate() {
  m_inPlaceActive = false;
  return S_OK;
}

}  // namespace folio::com
