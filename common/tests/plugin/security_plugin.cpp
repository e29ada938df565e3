// The tests' security plug-in (see security_plugin.h).
#include "security_plugin.h"

#include <string>
#include <vector>

#include "core/taskmem.h"
#include "core/wtext.h"

namespace {

using folio::com::ComPtr;
using folio::core::Bstr;
using namespace security_plugin;

const folio::com::DispatchTable& PluginTable() {
  using namespace folio::com;
  using C = IQvSecurityTestPlugin;
  static const DispatchTable table(IQvSecurityTestPlugin::iid, u"IQvSecurityTestPlugin",
                                   {
                                       Prop(u"Name", kName, &C::get_Name, &C::put_Name),
                                       Prop(u"ReadyAnswer", kReadyAnswer, &C::get_ReadyAnswer, &C::put_ReadyAnswer),
                                       PropGet(u"Sinks", kSinks, &C::get_Sinks),
                                       Method(u"Notify", kNotify, &C::Notify, {u"code"}),
                                       PropGet(u"Calls", kCalls, &C::get_Calls),
                                   });
  return table;
}

const folio::com::ControlClass& PluginClass() {
  using namespace folio::com;
  static const ControlClass cls{
      .coclass = {kClsid, u"QvSecurityTest", {{&PluginTable, IMPLTYPEFLAG_FDEFAULT}}, true},
      .properties = {{Persisted(u"Name", kName), Persisted(u"ReadyAnswer", kReadyAnswer)}, {}},
      .miscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INVISIBLEATRUNTIME,
      .defaultExtent = {1, 1},
  };
  return cls;
}

constexpr char kPrefix[] = "HEX:";

int Digit(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; }

HRESULT HandOut(const std::string& bytes, BYTE** out, LONG* outLength) {
  *out = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size() ? bytes.size() : 1));
  if (!*out) return E_OUTOFMEMORY;
  std::copy(bytes.begin(), bytes.end(), *out);
  *outLength = static_cast<LONG>(bytes.size());
  return S_OK;
}

class SecurityPlugin final
    : public folio::com::Object<folio::com::DispatchImpl<IQvSecurityTestPlugin, PluginTable>, IQvSecurityModule,
                                IQvSecurityCrypto, folio::com::Control<PluginClass>> {
 public:
  // The script interface.
  HRESULT get_Name(BSTR* value) override {
    if (!value) return E_POINTER;
    *value = m_name.Copy();
    return S_OK;
  }
  HRESULT put_Name(BSTR value) override {
    m_name = Bstr(folio::core::BstrView(value));
    return S_OK;
  }
  HRESULT get_ReadyAnswer(LONG* value) override {
    *value = m_ready;
    return S_OK;
  }
  HRESULT put_ReadyAnswer(LONG value) override {
    m_ready = value;
    return S_OK;
  }
  HRESULT get_Sinks(LONG* value) override {
    *value = static_cast<LONG>(m_sinks.size());
    return S_OK;
  }
  HRESULT Notify(LONG code, LONG* answeredOk) override {
    LONG ok = 0;
    std::vector<ComPtr<IQvSecurityNotify>> sinks = m_sinks;
    for (auto& sink : sinks) ok += sink->OnSecurityNotify(code) == S_OK ? 1 : 0;
    *answeredOk = ok;
    return S_OK;
  }
  HRESULT get_Calls(BSTR* value) override {
    *value = Bstr(m_calls).Detach();
    return S_OK;
  }

  // The module interface.
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT Reserved5() override { return E_NOTIMPL; }
  HRESULT Reserved6() override { return E_NOTIMPL; }
  HRESULT Reserved7() override { return E_NOTIMPL; }
  HRESULT RegisterSink(IQvSecurityNotify* sink) override {
    if (!sink) return E_POINTER;
    m_sinks.emplace_back(sink);
    return S_OK;
  }
  HRESULT UnregisterSink(IQvSecurityNotify* sink) override {
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
      if (it->get() == sink) {
        m_sinks.erase(it);
        return S_OK;
      }
    return S_FALSE;
  }
  HRESULT Reserved10() override { return E_NOTIMPL; }
  HRESULT Reserved11() override { return E_NOTIMPL; }
  HRESULT Reserved12() override { return E_NOTIMPL; }
  HRESULT Reserved13() override { return E_NOTIMPL; }
  HRESULT Reserved14() override { return E_NOTIMPL; }
  HRESULT Reserved15() override { return E_NOTIMPL; }
  HRESULT Reserved16() override { return E_NOTIMPL; }
  HRESULT Reserved17() override { return E_NOTIMPL; }
  HRESULT Reserved18() override { return E_NOTIMPL; }
  HRESULT Reserved19() override { return E_NOTIMPL; }

  // The crypto interface.
  HRESULT get_Ready(VARIANT_BOOL* ready) override {
    if (!ready) return E_POINTER;
    *ready = static_cast<VARIANT_BOOL>(m_ready);
    return S_OK;
  }
  HRESULT Encrypt(BYTE* data, LONG length, BYTE** out, LONG* outLength, LONG mode) override {
    Log(u"enc", length, mode);
    if (!out || !outLength || length < 0 || (length > 0 && !data)) return E_POINTER;
    if (mode != 2) return E_INVALIDARG;
    static const char* digits = "0123456789ABCDEF";
    std::string text = kPrefix;
    for (LONG i = 0; i < length; ++i) text += digits[data[i] >> 4], text += digits[data[i] & 15];
    return HandOut(text, out, outLength);
  }
  HRESULT Decrypt(BYTE* data, LONG length, BYTE** out, LONG* outLength, LONG mode) override {
    Log(u"dec", length, mode);
    if (!out || !outLength || length < 0 || (length > 0 && !data)) return E_POINTER;
    if (mode != 2) return E_INVALIDARG;
    std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    if (text.rfind(kPrefix, 0) != 0 || (text.size() - 4) % 2) return E_FAIL;
    std::string bytes;
    for (size_t i = 4; i < text.size(); i += 2) {
      int high = Digit(text[i]), low = Digit(text[i + 1]);
      if (high < 0 || low < 0) return E_FAIL;
      bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return HandOut(bytes, out, outLength);
  }
  HRESULT MakeSessionKey(BSTR* key) override {
    m_sessionKey = u"KEY" + folio::core::FormatInt(++m_keys);
    *key = Bstr(m_sessionKey).Detach();
    return S_OK;
  }
  HRESULT get_Algorithm(BSTR* name) override {
    *name = Bstr(u"HEX").Detach();
    return S_OK;
  }
  HRESULT get_SessionKey(BSTR* key) override {
    *key = nullptr;
    if (m_sessionKey.empty()) return E_NOTIMPL;
    *key = Bstr(m_sessionKey).Detach();
    return S_OK;
  }

 private:
  void Log(std::u16string_view what, LONG length, LONG mode) {
    if (!m_calls.empty()) m_calls += u",";
    m_calls += std::u16string(what) + u" " + folio::core::FormatInt(length) + u" " + folio::core::FormatInt(mode);
  }

  Bstr m_name;
  LONG m_ready = VARIANT_TRUE;
  std::vector<ComPtr<IQvSecurityNotify>> m_sinks;
  std::u16string m_calls;
  std::u16string m_sessionKey;
  int m_keys = 0;
};

folio::com::ClassRegistration Registration() {
  folio::com::ClassRegistration r;
  r.clsid = kClsid;
  r.description = u"QvSecurityTest Class";
  r.progId = u"Folio.QvSecurityTest.1";
  r.versionIndependentProgId = u"Folio.QvSecurityTest";
  r.control = true;
  r.programmable = true;
  r.miscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INVISIBLEATRUNTIME;
  return r;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({folio::com::ServerClassOf<SecurityPlugin>(Registration())});
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
