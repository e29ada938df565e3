// A page without the page host, for driving controls in-process: the
// page's objects by element id (found as an item container finds them),
// and a control's place on it: a client site that answers the ambient code
// page, user mode, font and colours, and an in-place site on a window of
// the test's choosing.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "test_site.h"

namespace folio::com::testing {

using core::Variant;

// The page's objects by element id (ASCII case ignored, the first of an id
// wins), found as an item container finds them.
class Page final : public com::Object<IOleItemContainer> {
 public:
  void Add(std::u16string id, IUnknown* object) { m_elements.push_back({std::move(id), object}); }
  void Clear() { m_elements.clear(); }

  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT GetObject(LPOLESTR item, DWORD, IBindCtx*, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    for (auto& e : m_elements)
      if (core::WcsIEqualAscii(e.id, item ? item : u"")) return e.object->QueryInterface(riid, ppv);
    return E_FAIL;
  }
  HRESULT GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT IsRunning(LPOLESTR) override { return E_NOTIMPL; }

 private:
  struct Element {
    std::u16string id;
    ComPtr<IUnknown> object;
  };
  std::vector<Element> m_elements;
};

// The grid's place on the page: a client site that also answers the
// ambient font (null: none) and colours, and an in-place site.
class PlaceSite final : public com::Object<ClientSite, IOleInPlaceSite> {
 public:
  PlaceSite(Variant codePage, bool userMode, ComPtr<IDispatch> font, IOleContainer* page = nullptr)
      : m_font(std::move(font)) {
    SitOn(page, std::move(codePage), userMode);
  }
  // The page's colours (OLE colours); unanswered until set.
  void Colors(OLE_COLOR back, OLE_COLOR fore) {
    m_back = Variant(static_cast<LONG>(back));
    m_fore = Variant(static_cast<LONG>(fore));
  }
  // The page's window and the grid's place in it, for activation in place.
  void Place(HWND window, RECT place) {
    m_window = window;
    m_place = place;
  }

  // IOleInPlaceSite: in place only on a page window.
  HRESULT GetWindow(HWND* w) override {
    *w = m_window;
    return m_window ? S_OK : E_FAIL;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT CanInPlaceActivate() override { return m_window ? S_OK : S_FALSE; }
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
  // Kept in `asked`; the control is not moved.
  HRESULT OnPosRectChange(LPCRECT rect) override {
    if (!rect) return E_POINTER;
    asked.push_back(*rect);
    return S_OK;
  }

  // The places the control asked for, in order.
  std::vector<RECT> asked;

 protected:
  HRESULT AnswerAmbient(DISPID id, VARIANT* result) override {
    switch (id) {
      case DISPID_AMBIENT_BACKCOLOR:
      case DISPID_AMBIENT_FORECOLOR: {
        const Variant& color = id == DISPID_AMBIENT_BACKCOLOR ? m_back : m_fore;
        if (color.vt == VT_EMPTY) return DISP_E_MEMBERNOTFOUND;
        return VariantCopy(result, &color);
      }
      case DISPID_AMBIENT_FONT:
        if (!m_font) return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_DISPATCH;
        return m_font.CopyTo(&result->pdispVal);
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  Variant m_back, m_fore;
  ComPtr<IDispatch> m_font;
  HWND m_window = nullptr;
  RECT m_place{};
};

// What a page's script hears from a control, and what it answers: a sink
// of the control's event interface that logs every event as
// "name.Event(arg,...)" and answers the events it is told to.
using EventLog = std::vector<std::string>;

class EventRecorder final : public com::Object<InvokeOnly> {
 public:
  EventRecorder(const DispatchTable& events, const IID& diid, std::string name, EventLog* log)
      : m_events(events), m_diid(diid), m_name(std::move(name)), m_log(log) {}
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    lastThread = GetCurrentThreadId();
    const Member* member = m_events.Find(id);
    std::string entry = m_name + "." + (member ? core::Utf16ToUtf8(member->name) : std::to_string(id)) + "(";
    for (UINT i = params->cArgs; i-- > 0;) {
      entry += core::Utf16ToUtf8(core::VariantToText(params->rgvarg[i]));
      if (i) entry += ",";
    }
    m_log->push_back(entry + ")");
    auto answer = answers.find(id);
    if (answer != answers.end() && result) VariantCopy(result, &answer->second);
    return S_OK;
  }
  ULONG References() const { return RefCount(); }
  std::map<DISPID, Variant> answers;
  DWORD lastThread = 0;

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != m_diid) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }

 private:
  const DispatchTable& m_events;
  IID m_diid;
  std::string m_name;
  EventLog* m_log;
};

// An event recorder connected to a control for the life of the object.
struct ConnectedRecorder {
  ConnectedRecorder(IConnectionPointContainer* control, const DispatchTable& events, const IID& diid, std::string name,
                    EventLog* log)
      : sink(Make<EventRecorder>(events, diid, std::move(name), log)) {
    control->FindConnectionPoint(diid, point.put());
    if (point) point->Advise(static_cast<IDispatch*>(sink.get()), &cookie);
  }
  ~ConnectedRecorder() {
    if (point) point->Unadvise(cookie);
  }
  ConnectedRecorder(const ConnectedRecorder&) = delete;
  ConnectedRecorder& operator=(const ConnectedRecorder&) = delete;

  ComPtr<EventRecorder> sink;
  ComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
};

}  // namespace folio::com::testing
