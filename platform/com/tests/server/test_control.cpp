// A small control built as an in-process server, the way a component is:
// a dispatch table, an event interface, a property map, registration.
#include <string>

#include "test_control.h"

namespace {

using folio::core::Bstr;
using folio::core::Variant;
using namespace test_server;

const folio::com::DispatchTable& ControlTable() {
  using namespace folio::com;
  static const DispatchTable table(
      ITestControl::iid, u"ITestControl",
      {
          Prop(u"Name", kName, &ITestControl::get_Name, &ITestControl::put_Name),
          Prop(u"Count", kCount, &ITestControl::get_Count, &ITestControl::put_Count),
          Prop(u"Enabled", kEnabled, &ITestControl::get_Enabled, &ITestControl::put_Enabled).Type(VT_BOOL),
          PropGet(u"LoadLog", kLoadLog, &ITestControl::get_LoadLog),
          PropGet(u"CodePage", kCodePage, &ITestControl::get_CodePage),
          PropGet(u"ThreadId", kThreadId, &ITestControl::get_ThreadId),
          Method(u"Add", kAdd, &ITestControl::Add, {u"a", u"b"}),
          Method(u"Fire", kFire, &ITestControl::Fire, {u"n", u"text"}),
          Method(u"CallBack", kCallBack, &ITestControl::CallBack, {u"target"}),
          Method(u"Fail", kFail, &ITestControl::Fail, {u"why"}),
      });
  return table;
}

const folio::com::DispatchTable& EventsTable() {
  using namespace folio::com;
  static const DispatchTable table(kEventsIid, u"_ITestControlEvents",
                                   {
                                       Event(u"OnTick", kOnTick, {Param(u"n", VT_I4), Param(u"text", VT_BSTR)}),
                                       Event(u"OnAsk", kOnAsk, {Param(u"n", VT_I4)}).Type(VT_BOOL),
                                   },
                                   DispatchTable::Kind::Dispinterface);
  return table;
}

const folio::com::ControlClass& TestClass() {
  using namespace folio::com;
  static const ControlClass cls{
      .coclass = {kClsid,
                  u"TestControl",
                  {{&ControlTable, IMPLTYPEFLAG_FDEFAULT}, {&EventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      // Load order differs from the member order on purpose.
      .properties = {{{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX},
                      {u"_cy", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentY},
                      Persisted(u"Enabled", kEnabled),
                      Persisted(u"Name", kName),
                      Persisted(u"Count", kCount)},
                     {kCount, kName, kEnabled}},
      .miscStatus = OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST,
      .defaultExtent = {28, 28},
      .eventHolding = ConnectionPoint::Holding::GlobalTable,
  };
  return cls;
}

class TestControl final
    : public folio::com::Object<folio::com::DispatchImpl<ITestControl, ControlTable>,
                                folio::com::Control<TestClass>, folio::com::SupportErrorInfoImpl<ITestControl>> {
 public:
  HRESULT get_Name(BSTR* value) override {
    *value = m_name.Copy();
    return S_OK;
  }
  HRESULT put_Name(BSTR value) override {
    Log(u"Name");
    if (FireOnRequestEdit(kName) == S_FALSE) return S_FALSE;
    m_name = Bstr(value);
    if (!m_name.empty()) Saved().Mark(kName);
    FireOnChanged(kName);
    return S_OK;
  }
  HRESULT get_Count(LONG* value) override {
    *value = m_count;
    return S_OK;
  }
  HRESULT put_Count(LONG value) override {
    Log(u"Count");
    m_count = value;
    if (value != 0) Saved().Mark(kCount);
    return S_OK;
  }
  HRESULT get_Enabled(VARIANT_BOOL* value) override {
    *value = m_enabled;
    return S_OK;
  }
  HRESULT put_Enabled(VARIANT_BOOL value) override {
    Log(u"Enabled");
    m_enabled = value;
    return S_OK;
  }
  HRESULT get_LoadLog(BSTR* value) override {
    *value = SysAllocStringLen(m_log.data(), static_cast<UINT>(m_log.size()));
    return S_OK;
  }
  HRESULT get_CodePage(LONG* value) override {
    *value = static_cast<LONG>(m_codePage);
    return S_OK;
  }
  HRESULT get_ThreadId(LONG* value) override {
    *value = static_cast<LONG>(GetCurrentThreadId());
    return S_OK;
  }
  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    *sum = a + b;
    return S_OK;
  }
  HRESULT Fire(LONG n, BSTR text, VARIANT* answer) override {
    FireEvent(kOnTick, {Variant(n), Variant(folio::core::BstrView(text))});
    return FireEvent(kOnAsk, {Variant(n)}, answer);
  }
  HRESULT CallBack(IDispatch* target, VARIANT* result) override {
    if (!target) return E_POINTER;
    folio::com::DispArgs none;
    return folio::com::InvokeByName(target, u"Ping", DISPATCH_METHOD, none, result);
  }
  HRESULT Fail(BSTR why) override {
    return folio::com::ReportError(kClsid, ITestControl::iid, folio::core::BstrView(why), E_INVALIDARG);
  }

 protected:
  void OnClientSiteChanged() override {
    UINT cp = 0;
    m_codePage = SUCCEEDED(GetAmbientCodePage(&cp)) ? cp : 0;
  }

 private:
  void Log(std::u16string_view what) {
    if (!m_log.empty()) m_log += u",";
    m_log += what;
  }

  Bstr m_name;
  LONG m_count = 0;
  VARIANT_BOOL m_enabled = VARIANT_FALSE;
  UINT m_codePage = 0;
  std::u16string m_log;
};

folio::com::ClassRegistration Registration() {
  folio::com::ClassRegistration r;
  r.clsid = kClsid;
  r.description = u"TestControl Class";
  r.progId = kProgId;
  r.versionIndependentProgId = kVersionIndependentProgId;
  r.control = true;
  r.programmable = true;
  r.insertable = true;
  r.miscStatus = OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST;
  r.implementedCategories = {CATID_SafeForScripting, CATID_SafeForInitializing};
  return r;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({folio::com::ServerClassOf<TestControl>(Registration())});
  return module;
}

[[maybe_unused]] const bool kRuntimeClassRegistered = [] {
  folio::com::RegisterRuntimeClass(kRuntimeClsid, [](REFIID riid, void** ppv) {
    return Module().GetClassObject(kClsid, riid, ppv);
  });
  return true;
}();

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
