// A control for the binder to bind to, built as an in-process server: a
// property of each kind the binder writes (text, 32-bit, 64-bit, Boolean,
// 16-bit), an Enabled property, EnableIt/DisableIt methods, a MaxLen limit
// and a Run action. Every put and call is logged (Log), and each property
// put tells the property notification sinks, as a form field does.
#include <string>

#include "com/com.h"
#include "core/property_answer.h"

namespace {

using folio::core::Answer;
using folio::core::Bstr;

struct IBindTestControl : IDispatch {
  FOLIO_IID("3C0B1E52-7A44-4F0E-9B1D-6E2F8A7C5B01");
  virtual HRESULT get_Text(BSTR* v) = 0;
  virtual HRESULT put_Text(BSTR v) = 0;
  virtual HRESULT get_Count(LONG* v) = 0;
  virtual HRESULT put_Count(LONG v) = 0;
  virtual HRESULT get_Big(LONGLONG* v) = 0;
  virtual HRESULT put_Big(LONGLONG v) = 0;
  virtual HRESULT get_Flag(VARIANT_BOOL* v) = 0;
  virtual HRESULT put_Flag(VARIANT_BOOL v) = 0;
  virtual HRESULT get_Small(SHORT* v) = 0;
  virtual HRESULT put_Small(SHORT v) = 0;
  virtual HRESULT get_Enabled(VARIANT_BOOL* v) = 0;
  virtual HRESULT put_Enabled(VARIANT_BOOL v) = 0;
  virtual HRESULT get_MaxLen(LONG* v) = 0;
  virtual HRESULT put_MaxLen(LONG v) = 0;
  virtual HRESULT EnableIt() = 0;
  virtual HRESULT DisableIt() = 0;
  virtual HRESULT Run() = 0;
  virtual HRESULT get_Log(BSTR* v) = 0;
  virtual HRESULT ClearLog() = 0;
  // What a user's typing does: the value changes and the sinks are told.
  virtual HRESULT Type(BSTR text) = 0;
  // Typing that the control tells nobody of (until the row moves).
  virtual HRESULT TypeQuietly(BSTR text) = 0;

 protected:
  ~IBindTestControl() = default;
};

constexpr CLSID kClsid = folio::core::MakeGuid("3C0B1E52-7A44-4F0E-9B1D-6E2F8A7C5BFF");
enum : DISPID {
  kText = 1, kCount, kBig, kFlag, kSmall, kEnabled, kMaxLen, kEnableIt, kDisableIt, kRun, kLog, kClearLog, kType, kTypeQuietly
};

const folio::com::DispatchTable& Table() {
  using namespace folio::com;
  using I = IBindTestControl;
  static const DispatchTable table(I::iid, u"IBindTestControl",
                                   {
                                       Prop(u"Text", kText, &I::get_Text, &I::put_Text),
                                       Prop(u"Count", kCount, &I::get_Count, &I::put_Count),
                                       Prop(u"Big", kBig, &I::get_Big, &I::put_Big),
                                       Prop(u"Flag", kFlag, &I::get_Flag, &I::put_Flag).Type(VT_BOOL),
                                       Prop(u"Small", kSmall, &I::get_Small, &I::put_Small).Type(VT_I2),
                                       Prop(u"Enabled", kEnabled, &I::get_Enabled, &I::put_Enabled).Type(VT_BOOL),
                                       Prop(u"MaxLen", kMaxLen, &I::get_MaxLen, &I::put_MaxLen),
                                       Method(u"EnableIt", kEnableIt, &I::EnableIt),
                                       Method(u"DisableIt", kDisableIt, &I::DisableIt),
                                       Method(u"Run", kRun, &I::Run),
                                       PropGet(u"Log", kLog, &I::get_Log),
                                       Method(u"ClearLog", kClearLog, &I::ClearLog),
                                       Method(u"Type", kType, &I::Type, {u"text"}),
                                       Method(u"TypeQuietly", kTypeQuietly, &I::TypeQuietly, {u"text"}),
                                   });
  return table;
}

const folio::com::ControlClass& Class() {
  static const folio::com::ControlClass cls{
      .coclass = {kClsid, u"BindTestControl", {{&Table, IMPLTYPEFLAG_FDEFAULT}}, true},
      .properties = {{{u"_cx", DISPID_UNKNOWN, folio::com::PropertyEntry::Kind::ExtentX},
                      {u"_cy", DISPID_UNKNOWN, folio::com::PropertyEntry::Kind::ExtentY}},
                     {}},
      .miscStatus = OLEMISC_SETCLIENTSITEFIRST,
      .defaultExtent = {60, 20},
  };
  return cls;
}

class BindTestControl final
    : public folio::com::Object<folio::com::DispatchImpl<IBindTestControl, Table>, folio::com::Control<Class>> {
 public:
  HRESULT get_Text(BSTR* v) override { return Answer(v, m_text); }
  HRESULT put_Text(BSTR v) override {
    m_text = Bstr(folio::core::BstrView(v));
    return Put(u"Text=" + std::u16string(m_text.view()), kText);
  }
  HRESULT get_Count(LONG* v) override { return Answer(v, m_count); }
  HRESULT put_Count(LONG v) override {
    m_count = v;
    return Put(u"Count=" + folio::core::FormatInt(v), kCount);
  }
  HRESULT get_Big(LONGLONG* v) override { return Answer(v, m_big); }
  HRESULT put_Big(LONGLONG v) override {
    m_big = v;
    return Put(u"Big=" + folio::core::FormatInt(v), kBig);
  }
  HRESULT get_Flag(VARIANT_BOOL* v) override { return Answer(v, m_flag); }
  HRESULT put_Flag(VARIANT_BOOL v) override {
    m_flag = v ? VARIANT_TRUE : VARIANT_FALSE;
    return Put(m_flag ? u"Flag=true" : u"Flag=false", kFlag);
  }
  HRESULT get_Small(SHORT* v) override { return Answer(v, m_small); }
  HRESULT put_Small(SHORT v) override {
    m_small = v;
    return Put(u"Small=" + folio::core::FormatInt(v), kSmall);
  }
  HRESULT get_Enabled(VARIANT_BOOL* v) override { return Answer(v, m_enabled); }
  HRESULT put_Enabled(VARIANT_BOOL v) override {
    m_enabled = v ? VARIANT_TRUE : VARIANT_FALSE;
    return Put(m_enabled ? u"Enabled=true" : u"Enabled=false", kEnabled);
  }
  HRESULT get_MaxLen(LONG* v) override { return Answer(v, m_maxLen); }
  HRESULT put_MaxLen(LONG v) override {
    m_maxLen = v;
    return Put(u"MaxLen=" + folio::core::FormatInt(v), kMaxLen);
  }
  HRESULT EnableIt() override { return Put(u"EnableIt", DISPID_UNKNOWN); }
  HRESULT DisableIt() override { return Put(u"DisableIt", DISPID_UNKNOWN); }
  HRESULT Run() override { return Put(u"Run", DISPID_UNKNOWN); }
  HRESULT get_Log(BSTR* v) override {
    if (!v) return E_POINTER;
    *v = Bstr(m_log).Detach();
    return S_OK;
  }
  HRESULT ClearLog() override {
    m_log.clear();
    return S_OK;
  }
  HRESULT Type(BSTR text) override {
    m_text = Bstr(folio::core::BstrView(text));
    FireOnChanged(kText);
    return S_OK;
  }
  HRESULT TypeQuietly(BSTR text) override {
    m_text = Bstr(folio::core::BstrView(text));
    return S_OK;
  }

 private:
  HRESULT Put(const std::u16string& entry, DISPID changed) {
    if (!m_log.empty()) m_log += u",";
    m_log += entry;
    if (changed != DISPID_UNKNOWN) FireOnChanged(changed);
    return S_OK;
  }

  Bstr m_text;
  LONG m_count = 0;
  LONGLONG m_big = 0;
  VARIANT_BOOL m_flag = VARIANT_FALSE;
  SHORT m_small = 0;
  VARIANT_BOOL m_enabled = VARIANT_TRUE;
  LONG m_maxLen = 0;
  std::u16string m_log;
};

folio::com::ClassRegistration Registration() {
  folio::com::ClassRegistration r;
  r.clsid = kClsid;
  r.description = u"BindTestControl Class";
  r.progId = u"Folio.BindTestControl.1";
  r.versionIndependentProgId = u"Folio.BindTestControl";
  r.control = true;
  r.programmable = true;
  r.implementedCategories = {CATID_SafeForScripting, CATID_SafeForInitializing};
  return r;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({folio::com::ServerClassOf<BindTestControl>(Registration())});
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
