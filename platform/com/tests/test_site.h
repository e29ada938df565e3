// A control's place on a page, for in-process tests of controls without
// the page host: its client site answering the ambient code page, user
// mode and element id, on a container of the test's choosing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/com.h"
#include "com/persist.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"

namespace folio::com::testing {

// IDispatch of an object that is only ever invoked by DISPID.
class InvokeOnly : public IDispatch {
 public:
  using folio_interfaces = com::Interfaces<IDispatch>;
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

 protected:
  ~InvokeOnly() = default;
};

// A control's client site on the page: the page it sits on, the page's
// moniker, and the ambient code page (VT_EMPTY: no answer) and user mode;
// a place answers its other ambient properties in AnswerAmbient.
class ClientSite : public IOleClientSite, public InvokeOnly {
 public:
  using folio_interfaces = com::Interfaces<IOleClientSite, IDispatch>;

  void Leave() { m_page = nullptr; }
  // A designer's site (false) or a running page's.
  void SetUserMode(bool userMode) { m_userMode = userMode; }
  // The page's address and how to make its moniker (none by default): a
  // test that gives the control a page address sets both.
  std::u16string pageUrl;
  std::function<HRESULT(LPCWSTR, IMoniker**)> makeMoniker;

  HRESULT SaveObject() override { return S_OK; }
  HRESULT GetMoniker(DWORD, DWORD which, IMoniker** m) override {
    *m = nullptr;
    if (pageUrl.empty() || !makeMoniker || which != OLEWHICHMK_CONTAINER) return E_NOTIMPL;
    return makeMoniker(pageUrl.c_str(), m);
  }
  HRESULT GetContainer(IOleContainer** c) override {
    *c = nullptr;
    return m_page ? m_page.CopyTo(c) : E_NOINTERFACE;
  }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return S_OK; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    switch (id) {
      case DISPID_AMBIENT_CODEPAGE:
        if (m_codePage.vt == VT_EMPTY) return DISP_E_MEMBERNOTFOUND;
        return VariantCopy(result, &m_codePage);
      case DISPID_AMBIENT_USERMODE:
        result->vt = VT_BOOL;
        result->boolVal = m_userMode ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      default: return AnswerAmbient(id, result);
    }
  }

 protected:
  ~ClientSite() = default;
  void SitOn(IOleContainer* page, core::Variant codePage, bool userMode) {
    m_page = page;
    m_codePage = std::move(codePage);
    m_userMode = userMode;
  }
  virtual HRESULT AnswerAmbient(DISPID, VARIANT*) { return DISP_E_MEMBERNOTFOUND; }

 private:
  com::ComPtr<IOleContainer> m_page;
  core::Variant m_codePage;
  bool m_userMode = true;
};

// A control's place on the page: its client site, which also answers the
// element's id as the display name.
class Site final : public com::Object<ClientSite> {
 public:
  Site(IOleContainer* page, std::u16string id, core::Variant codePage, bool userMode) : m_id(std::move(id)) {
    SitOn(page, std::move(codePage), userMode);
  }

 protected:
  HRESULT AnswerAmbient(DISPID id, VARIANT* result) override {
    if (id != DISPID_AMBIENT_DISPLAYNAME) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocString(m_id.c_str());
    return S_OK;
  }

 private:
  std::u16string m_id;
};

// A container's property notification sink: what it was asked and told
// ("request 16", "changed 16"), and whether it lets edits happen.
class PropertyWatcher final : public com::Object<IPropertyNotifySink> {
 public:
  HRESULT OnChanged(DISPID id) override {
    calls.push_back("changed " + std::to_string(id));
    return S_OK;
  }
  HRESULT OnRequestEdit(DISPID id) override {
    calls.push_back("request " + std::to_string(id));
    return allow ? S_OK : S_FALSE;
  }
  bool allow = true;
  std::vector<std::string> calls;
};

// A property bag that keeps what is written, in order, and answers reads
// from what a page gives, in the type asked for (VT_EMPTY: as given).
class RecordingBag final : public com::Object<IPropertyBag> {
 public:
  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    for (auto& [n, v] : given)
      if (core::WcsIEqualAscii(n, name))
        return value->vt == VT_EMPTY ? VariantCopy(value, &v) : VariantChangeType(value, &v, 0, value->vt);
    return E_INVALIDARG;
  }
  HRESULT Write(LPCOLESTR name, VARIANT* value) override {
    written.emplace_back(name, core::Variant(*value));
    return S_OK;
  }
  std::vector<std::pair<std::u16string, core::Variant>> given;
  std::vector<std::pair<std::u16string, core::Variant>> written;
};

// A control's property read and written by name, as a script does: many
// are fields its member table reads and stores without a get or put. A
// read that fails answers VT_ERROR with the failure, which no property
// reads as.
template <class Control>
HRESULT DispatchOf(Control* control, std::u16string_view name, ComPtr<IDispatch>& dispatch, DISPID* id) {
  HRESULT hr = control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.put()));
  return FAILED(hr) ? hr : GetDispId(dispatch.get(), name, id);
}
template <class Control>
core::Variant ReadProperty(Control* control, std::u16string_view name) {
  core::Variant value;
  ComPtr<IDispatch> dispatch;
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = DispatchOf(control, name, dispatch, &id);
  if (SUCCEEDED(hr)) hr = GetProperty(dispatch.get(), id, &value);
  if (FAILED(hr)) {
    value = core::Variant();
    value.vt = VT_ERROR;
    value.scode = hr;
  }
  return value;
}
template <class Control>
HRESULT WriteProperty(Control* control, std::u16string_view name, const core::Variant& value) {
  ComPtr<IDispatch> dispatch;
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = DispatchOf(control, name, dispatch, &id);
  return FAILED(hr) ? hr : PutProperty(dispatch.get(), id, value);
}

// A setting a put only stores: the value given and what it reads back, its
// automation type and its text (a flag's text is the number it holds, since
// a flag keeps the raw number it was given).
struct StoredSetting {
  std::u16string_view name;
  core::Variant value;
  VARTYPE type;
  std::string reads;
};
// A flag holding a raw number.
inline core::Variant RawFlag(SHORT raw) {
  core::Variant flag;
  flag.vt = VT_BOOL;
  flag.boolVal = raw;
  return flag;
}
// Puts every setting, then reads each back: a line for each that fails to
// take its value or does not read back its own ("name: type text").
template <class Control>
std::vector<std::string> SettingsNotKept(Control* control, const std::vector<StoredSetting>& settings) {
  std::vector<std::string> wrong;
  const auto line = [](const StoredSetting& s, const std::string& what) {
    return core::Utf16ToUtf8(s.name) + ": " + what;
  };
  for (const StoredSetting& s : settings) {
    if (const HRESULT hr = WriteProperty(control, s.name, s.value); FAILED(hr))
      wrong.push_back(line(s, "put failed " + std::to_string(hr)));
  }
  for (const StoredSetting& s : settings) {
    const core::Variant value = ReadProperty(control, s.name);
    const std::string text =
        value.vt == VT_BOOL ? std::to_string(value.boolVal) : core::Utf16ToUtf8(core::VariantToText(value));
    if (value.vt != s.type || text != s.reads) wrong.push_back(line(s, std::to_string(value.vt) + " " + text));
  }
  return wrong;
}

// Its result properties; a number that cannot be read is the failure.
template <class Control>
LONG ErrorCodeOf(Control* control) {
  const core::Variant code = ReadProperty(control, u"ErrorCode");
  return code.vt == VT_I4 ? code.lVal : code.scode;
}
template <class Control>
std::u16string ErrorMsgOf(Control* control) {
  return core::VariantToText(ReadProperty(control, u"ErrorMsg"));
}
template <class Control>
LONG StatusOf(Control* control) {
  const core::Variant status = ReadProperty(control, u"Status");
  return status.vt == VT_I4 ? status.lVal : status.scode;
}

// What a container does when it places a control: quick activation with the
// site and, when given, the sink of the control's default events.
inline HRESULT QuickActivateOn(IUnknown* control, IOleClientSite* site, IUnknown* eventSink = nullptr) {
  com::ComPtr<IQuickActivate> activate;
  if (!control || FAILED(control->QueryInterface(IQuickActivate::iid, activate.put_void()))) return E_NOINTERFACE;
  QACONTAINER container{};
  container.cbSize = sizeof container;
  container.pClientSite = site;
  container.pUnkEventSink = eventSink;
  QACONTROL answered{};
  answered.cbSize = sizeof answered;
  return activate->QuickActivate(&container, &answered);
}

inline core::Variant CodePage(ULONG cp) {
  core::Variant v;
  v.vt = VT_UI4;
  v.ulVal = cp;
  return v;
}

}  // namespace folio::com::testing
