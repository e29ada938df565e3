#include "control_site.h"

#include "ambient_font.h"
#include "core/taskmem.h"
#include "net/urlmon.h"
#include "win/property_frame.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

inline constexpr DWORD XFORMCOORDS_POSITION = 0x1;
inline constexpr DWORD XFORMCOORDS_SIZE = 0x2;
inline constexpr DWORD XFORMCOORDS_HIMETRICTOCONTAINER = 0x4;
inline constexpr DWORD XFORMCOORDS_CONTAINERTOHIMETRIC = 0x8;

}  // namespace

html::PageView::Colors ControlSite::AmbientColors() const {
  html::PageHost* host = m_document ? m_document->Host() : nullptr;
  html::PageView* view = host ? host->View() : nullptr;
  std::optional<html::PageView::Colors> colors = view && m_element ? view->ColorsOf(*m_element) : std::nullopt;
  return colors.value_or(html::PageView::Colors{});
}

ControlSite::ControlSite(ComPtr<html::Document> document, ComPtr<html::Element> element, HWND window, RECT place)
    : m_document(std::move(document)), m_element(std::move(element)), m_window(window), m_place(place) {}

void ControlSite::Detach() {
  m_onUIActivate = nullptr;
  m_onPosRectChange = nullptr;
  m_document = nullptr;
  m_element = nullptr;
  m_font = nullptr;
  m_inPlace = nullptr;
  m_window = nullptr;
}

HRESULT ControlSite::GetMoniker(DWORD, DWORD dwWhichMoniker, IMoniker** ppmk) {
  if (!ppmk) return E_POINTER;
  *ppmk = nullptr;
  if (!m_document) return E_UNEXPECTED;
  // The page's URL names the container, and the object in it as a whole;
  // a blank page in a frame is named by the page it has its reach from.
  if (dwWhichMoniker != OLEWHICHMK_CONTAINER && dwWhichMoniker != OLEWHICHMK_OBJFULL) return E_FAIL;
  const html::PageInfo& info = m_document->Info();
  return CreateURLMoniker(nullptr, (info.origin.empty() ? info.url : info.origin).c_str(), ppmk);
}

HRESULT ControlSite::GetContainer(IOleContainer** ppContainer) {
  if (!ppContainer) return E_POINTER;
  *ppContainer = nullptr;
  if (!m_document) return E_NOINTERFACE;
  return m_document->QueryInterface(IOleContainer::iid, reinterpret_cast<void**>(ppContainer));
}

HRESULT ControlSite::GetWindow(HWND* phwnd) {
  if (!phwnd) return E_POINTER;
  *phwnd = m_window;
  return m_window ? S_OK : E_FAIL;
}

HRESULT ControlSite::OnInPlaceActivate() {
  m_inPlaceActive = true;
  return S_OK;
}

HRESULT ControlSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                      LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) {
  if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect) return E_POINTER;
  *ppFrame = nullptr;
  *ppDoc = nullptr;
  *lprcPosRect = m_place;
  *lprcClipRect = m_place;
  if (lpFrameInfo) {
    lpFrameInfo->fMDIApp = FALSE;
    lpFrameInfo->hwndFrame = m_window;
    lpFrameInfo->haccel = nullptr;
    lpFrameInfo->cAccelEntries = 0;
  }
  return S_OK;
}

HRESULT ControlSite::OnInPlaceDeactivate() {
  m_inPlaceActive = false;
  return S_OK;
}

void ControlSite::PlaceAt(const RECT& place) {
  m_place = place;
  // Held: the control may answer with a request that closes the page.
  if (const ComPtr<IOleInPlaceObject> inPlace = m_inPlace) inPlace->SetObjectRects(&place, &place);
}

HRESULT ControlSite::OnPosRectChange(LPCRECT lprcPosRect) {
  if (!lprcPosRect) return E_POINTER;
  const RECT asked = *lprcPosRect;
  if (m_onPosRectChange) {
    const std::function<void(const RECT&)> told = m_onPosRectChange;
    told(asked);
  } else {
    PlaceAt(asked);
  }
  return S_OK;
}

HRESULT ControlSite::GetExtendedControl(IDispatch** ppDisp) {
  if (!ppDisp) return E_POINTER;
  *ppDisp = nullptr;
  if (!m_element) return E_NOTIMPL;
  return m_element->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppDisp));
}

HRESULT ControlSite::TransformCoords(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags) {
  if (!pPtlHimetric || !pPtfContainer) return E_POINTER;
  if (!(dwFlags & (XFORMCOORDS_POSITION | XFORMCOORDS_SIZE))) return E_INVALIDARG;
  // The container's units are pixels at 96 per inch.
  if (dwFlags & XFORMCOORDS_HIMETRICTOCONTAINER) {
    pPtfContainer->x = static_cast<FLOAT>(pPtlHimetric->x) * 96.0f / 2540.0f;
    pPtfContainer->y = static_cast<FLOAT>(pPtlHimetric->y) * 96.0f / 2540.0f;
  } else if (dwFlags & XFORMCOORDS_CONTAINERTOHIMETRIC) {
    pPtlHimetric->x = static_cast<LONG>(pPtfContainer->x * 2540.0f / 96.0f + (pPtfContainer->x < 0 ? -0.5f : 0.5f));
    pPtlHimetric->y = static_cast<LONG>(pPtfContainer->y * 2540.0f / 96.0f + (pPtfContainer->y < 0 ? -0.5f : 0.5f));
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT ControlSite::OnFocus(BOOL fGotFocus) {
  if (!m_document || !m_element) return S_OK;
  if (fGotFocus && m_onFocus) {
    const std::function<void()> told = m_onFocus;
    told();
    return S_OK;
  }
  if (fGotFocus) m_document->SetActiveElement(m_element.get());
  else if (m_document->ActiveElement() == m_element.get()) m_document->SetActiveElement(nullptr);
  return S_OK;
}

HRESULT ControlSite::ShowPropertyFrame() {
  if (!m_element || !m_element->AsObject()) return E_UNEXPECTED;
  ComPtr<IUnknown> control = m_element->AsObject()->Control();
  auto specify = control.As<ISpecifyPropertyPages>();
  if (!specify) return E_NOINTERFACE;
  CAUUID pages{};
  HRESULT hr = specify->GetPages(&pages);
  if (FAILED(hr)) return hr;
  if (!pages.cElems) {
    CoTaskMemFree(pages.pElems);
    return E_NOTIMPL;
  }
  std::u16string caption = m_element->Id();
  IUnknown* objects[] = {control.get()};
  hr = OleCreatePropertyFrame(m_window, 0, 0, caption.c_str(), 1, objects, pages.cElems, pages.pElems,
                              LOCALE_USER_DEFAULT, 0, nullptr);
  CoTaskMemFree(pages.pElems);
  return hr;
}

HRESULT ControlSite::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  *pctinfo = 0;
  return S_OK;
}

HRESULT ControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT ControlSite::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                            VARIANT* pVarResult, EXCEPINFO*, UINT*) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!(wFlags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  if (pDispParams && pDispParams->cArgs) return DISP_E_BADPARAMCOUNT;
  if (!m_document || !m_element) return DISP_E_MEMBERNOTFOUND;
  Variant value;
  switch (dispIdMember) {
    case DISPID_AMBIENT_CODEPAGE:
      // A 32-bit unsigned value, as the controls take it (any other type
      // counts as no code page there).
      value.vt = VT_UI4;
      value.ulVal = m_document->Info().codePage;
      break;
    case DISPID_AMBIENT_USERMODE: value = Variant(true); break;
    case DISPID_AMBIENT_DISPLAYNAME: value = Variant(std::u16string_view(m_element->Id())); break;
    case DISPID_AMBIENT_FONT:
      if (!m_font) m_font = MakeAmbientFont(m_document->Info().codePage);
      value = Variant(m_font.get());
      break;
    case DISPID_AMBIENT_BACKCOLOR: value = Variant(static_cast<int>(AmbientColors().back)); break;
    case DISPID_AMBIENT_FORECOLOR: value = Variant(static_cast<int>(AmbientColors().text)); break;
    default: return DISP_E_MEMBERNOTFOUND;
  }
  if (pVarResult) value.Detach(pVarResult);
  return S_OK;
}

HRESULT ControlSite::QueryService(REFGUID guidService, REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (!m_document) return E_NOINTERFACE;
  return m_document->QueryService(guidService, riid, ppvObject);
}

}  // namespace folio::host
