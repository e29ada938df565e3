// What an in-process test of a windowed control needs of a page: a site
// that makes the control's window in place on a page window (answering the
// ambient code page), and a script sink that logs the control's events by
// name with their arguments and answers the asking ones.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "test_site.h"
#include "win/win.h"

namespace folio::com::testing {

class InPlaceSite final : public com::Object<IOleClientSite, IOleInPlaceSite, InvokeOnly> {
 public:
  // codePage VT_EMPTY: the site has no ambient code page. The container,
  // when given, is the page whose objects the control finds by element id.
  InPlaceSite(HWND window, RECT place, core::Variant codePage, IOleContainer* container = nullptr)
      : m_window(window), m_place(place), m_codePage(std::move(codePage)), m_container(container) {}
  HRESULT GetWindow(HWND* w) override { return *w = m_window, S_OK; }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT CanInPlaceActivate() override { return S_OK; }
  HRESULT OnInPlaceActivate() override { return S_OK; }
  HRESULT OnUIActivate() override { return S_OK; }
  HRESULT GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos, LPRECT clip,
                           LPOLEINPLACEFRAMEINFO) override {
    *frame = nullptr;
    *doc = nullptr;
    *pos = *clip = m_place;
    return S_OK;
  }
  HRESULT Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT OnInPlaceDeactivate() override { return S_OK; }
  HRESULT DiscardUndoState() override { return S_OK; }
  HRESULT DeactivateAndUndo() override { return S_OK; }
  HRESULT OnPosRectChange(LPCRECT) override { return S_OK; }
  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker** m) override { return *m = nullptr, E_NOTIMPL; }
  HRESULT GetContainer(IOleContainer** c) override {
    *c = m_container.get();
    if (!*c) return E_NOINTERFACE;
    (*c)->AddRef();
    return S_OK;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != DISPID_AMBIENT_CODEPAGE || m_codePage.vt == VT_EMPTY) return DISP_E_MEMBERNOTFOUND;
    return VariantCopy(result, &m_codePage);
  }

 private:
  HWND m_window;
  RECT m_place;
  core::Variant m_codePage;
  com::ComPtr<IOleContainer> m_container;
};

// A page script's handler of a control's events (the event table and the
// event interface's DIID): "Name arg arg ..." per event, in order; the
// answers by DISPID.
template <const com::DispatchTable& (*Table)(), const IID& Diid>
class EventLogSink final : public com::Object<InvokeOnly> {
 public:
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    const com::Member* member = Table().Find(id);
    std::string entry = member ? core::Utf16ToUtf8(member->name) : std::to_string(id);
    for (UINT i = params->cArgs; i-- > 0;) entry += " " + core::Utf16ToUtf8(core::VariantToText(params->rgvarg[i]));
    log.push_back(entry);
    auto answer = answers.find(id);
    if (answer != answers.end() && result) VariantCopy(result, &answer->second);
    return S_OK;
  }
  std::map<DISPID, core::Variant> answers;
  std::vector<std::string> log;

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != Diid) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
};

}  // namespace folio::com::testing
