// The test server end to end: registration, creation by CLSID and ProgID,
// calls by name, events, property bags, unloading, and use from another
// thread through the global interface table.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_control.h"
#include "test_support.h"

namespace {

using folio::com::ComPtr;
using folio::com::DispArgs;
using folio::core::Bstr;
using folio::core::BstrView;
using folio::core::Variant;
using namespace test_server;

std::string ServerPath() {
  char resolved[PATH_MAX];
  return ::realpath(FOLIO_TEST_SERVER, resolved) ? resolved : FOLIO_TEST_SERVER;
}

// An event sink that logs what it receives and answers OnAsk.
class EventSink final : public folio::com::Object<IDispatch> {
 public:
  EventSink(std::string name, std::vector<std::string>* log, Variant answer)
      : m_name(std::move(name)), m_log(log), m_answer(std::move(answer)) {}
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    std::string entry = m_name + ":" + std::to_string(id);
    for (UINT i = params->cArgs; i-- > 0;) entry += " " + folio::core::Utf16ToUtf8(folio::core::VariantToText(params->rgvarg[i]));
    m_log->push_back(entry);
    m_thread = GetCurrentThreadId();
    if (id == kOnAsk && result) VariantCopy(result, &m_answer);
    return S_OK;
  }
  DWORD m_thread = 0;

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != kEventsIid) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
  Variant m_answer;
};

// Answers Ping() with the thread it runs on.
class PingTarget final : public folio::com::Object<IDispatch> {
 public:
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (!folio::core::WcsIEqualAscii(names[0], u"Ping")) return DISP_E_UNKNOWNNAME;
    ids[0] = 1;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_I4;
    result->lVal = static_cast<LONG>(GetCurrentThreadId());
    return S_OK;
  }
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(folio::com::RegisterServerLibrary(ServerPath()), S_OK); }
  void TearDown() override {
    folio::com::PumpMessages();
    EXPECT_EQ(folio::com::UnregisterServerLibrary(ServerPath()), S_OK);
  }

  ComPtr<ITestControl> Create() {
    ComPtr<ITestControl> control;
    EXPECT_EQ(folio::com::CreateInstance(kClsid, &control), S_OK);
    return control;
  }
  static ComPtr<IDispatch> Disp(const ComPtr<ITestControl>& c) { return c.As<IDispatch>(); }
  static DISPID Id(IDispatch* d, std::u16string_view name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(folio::com::GetDispId(d, name, &id), S_OK);
    return id;
  }

  folio::com::testing::TempHome m_home;
  folio::com::testing::StaThread m_sta;
};

TEST_F(ServerTest, RegistersItsClassThroughItsOwnEntryPoint) {
  const std::u16string key = u"CLSID\\" + folio::core::GuidToWString(kClsid);
  std::u16string text;
  ASSERT_EQ(folio::com::RegGetString(HKEY_CLASSES_ROOT, key + u"\\InprocServer32", u"", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, folio::core::Utf8ToUtf16(ServerPath()));
  ASSERT_EQ(folio::com::RegGetString(HKEY_CLASSES_ROOT, key + u"\\InprocServer32", u"ThreadingModel", &text),
            ERROR_SUCCESS);
  EXPECT_EQ(text, u"Apartment");
  ASSERT_EQ(folio::com::RegGetString(HKEY_CLASSES_ROOT, key + u"\\ProgID", u"", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, kProgId);
  ASSERT_EQ(folio::com::RegGetString(HKEY_CLASSES_ROOT, u"Folio.TestControl\\CurVer", u"", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, kProgId);
  ASSERT_EQ(folio::com::RegGetString(HKEY_CLASSES_ROOT, key + u"\\MiscStatus\\1", u"", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, folio::core::FormatUInt(OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST));
  EXPECT_TRUE(folio::com::ClassImplementsCategory(kClsid, CATID_SafeForScripting));
  EXPECT_TRUE(folio::com::ClassImplementsCategory(kClsid, CATID_SafeForInitializing));
  EXPECT_FALSE(folio::com::ClassImplementsCategory(kClsid, CATID_Insertable));
  // The empty keys of what the class is.
  for (const char16_t* mark : {u"\\Programmable", u"\\Control", u"\\Insertable"}) {
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (key + mark).c_str(), 0, KEY_READ, &h), ERROR_SUCCESS)
        << folio::core::Utf16ToUtf8(mark);
    if (h) RegCloseKey(h);
  }
  EXPECT_EQ(folio::com::ClassThreadingModel(kClsid), u"Apartment");
}

// The library registers a runtime class from a static initializer while it
// loads; loading it hung when the loader held the activation lock.
TEST_F(ServerTest, ALibraryThatRegistersARuntimeClassAsItLoadsLoads) {
  ComPtr<ITestControl> control;
  ASSERT_EQ(CoCreateInstance(kRuntimeClsid, nullptr, CLSCTX_INPROC_SERVER, ITestControl::iid, control.put_void()), S_OK);
  LONG sum = 0;
  EXPECT_EQ(control->Add(2, 3, &sum), S_OK);
  EXPECT_EQ(sum, 5);
}

TEST_F(ServerTest, CreatesByClsidAndByProgId) {
  CLSID byProgId{}, byIndependent{}, byString{};
  ASSERT_EQ(CLSIDFromProgID(kProgId, &byProgId), S_OK);
  ASSERT_EQ(CLSIDFromProgID(kVersionIndependentProgId, &byIndependent), S_OK);
  ASSERT_EQ(CLSIDFromString(u"folio.testcontrol", &byString), S_OK);  // names ignore ASCII case
  EXPECT_EQ(byProgId, kClsid);
  EXPECT_EQ(byIndependent, kClsid);
  EXPECT_EQ(byString, kClsid);
  CLSID none;
  EXPECT_EQ(CLSIDFromProgID(u"No.Such.Thing", &none), CO_E_CLASSSTRING);

  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(kClsid, &progId), S_OK);
  EXPECT_EQ(std::u16string_view(progId), kProgId);
  CoTaskMemFree(progId);

  ComPtr<IUnknown> a, b;
  ASSERT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, a.put_void()), S_OK);
  ASSERT_EQ(CoCreateInstance(byIndependent, nullptr, CLSCTX_ALL, IID_IUnknown, b.put_void()), S_OK);
  EXPECT_NE(a.get(), b.get());
  EXPECT_TRUE(a.As<ITestControl>());
  EXPECT_TRUE(a.As<IOleObject>());
  EXPECT_TRUE(a.As<IPersistPropertyBag>());
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, b.put_void()), REGDB_E_CLASSNOTREG);
}

TEST_F(ServerTest, IsCalledByNameWithConversions) {
  auto control = Create();
  auto disp = Disp(control);
  DispArgs add{Variant(u"40"), Variant(2.0)};
  Variant sum;
  ASSERT_EQ(folio::com::InvokeByName(disp.get(), u"ADD", DISPATCH_METHOD, add, &sum), S_OK);
  EXPECT_EQ(sum.vt, VT_I4);
  EXPECT_EQ(sum.lVal, 42);

  ASSERT_EQ(folio::com::PutProperty(disp.get(), Id(disp.get(), u"enabled"), Variant(u"True")), S_OK);
  VARIANT_BOOL enabled = VARIANT_FALSE;
  control->get_Enabled(&enabled);
  EXPECT_EQ(enabled, VARIANT_TRUE);

  ASSERT_EQ(folio::com::PutProperty(disp.get(), Id(disp.get(), u"Name"), Variant(12.5)), S_OK);
  Variant name;
  ASSERT_EQ(folio::com::GetProperty(disp.get(), Id(disp.get(), u"name"), &name), S_OK);
  EXPECT_EQ(BstrView(name.bstrVal), u"12.5");

  EXCEPINFO info{};
  DispArgs why{Variant(u"no good")};
  EXPECT_EQ(disp->Invoke(kFail, IID_NULL, 0, DISPATCH_METHOD, why.get(), nullptr, &info, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_INVALIDARG);
  EXPECT_EQ(BstrView(info.bstrDescription), u"no good");
  EXPECT_EQ(BstrView(info.bstrSource), kProgId);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
}

TEST_F(ServerTest, FiresEventsToEverySinkInConnectionOrder) {
  auto control = Create();
  std::vector<std::string> log;
  auto first = folio::com::Make<EventSink>("first", &log, Variant(false));
  auto second = folio::com::Make<EventSink>("second", &log, Variant(true));

  auto container = control.As<IConnectionPointContainer>();
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(kEventsIid, point.put()), S_OK);
  DWORD c1 = 0, c2 = 0;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(first.get()), &c1), S_OK);
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(second.get()), &c2), S_OK);
  EXPECT_NE(c1, c2);

  Variant answer;
  ASSERT_EQ(control->Fire(7, Bstr(u"go"), &answer), S_OK);
  EXPECT_EQ(log, (std::vector<std::string>{"first:1 7 go", "second:1 7 go", "first:2 7", "second:2 7"}));
  // The answer of the last sink called counts.
  EXPECT_EQ(answer.vt, VT_BOOL);
  EXPECT_EQ(answer.boolVal, VARIANT_TRUE);

  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
  CONNECTDATA data[3];
  ULONG fetched = 0;
  EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].dwCookie, c1);
  EXPECT_TRUE(folio::com::IsSameObject(data[1].pUnk, static_cast<IDispatch*>(second.get())));
  for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();

  ASSERT_EQ(point->Unadvise(c1), S_OK);
  EXPECT_EQ(point->Unadvise(c1), CONNECT_E_NOCONNECTION);
  log.clear();
  ASSERT_EQ(control->Fire(8, Bstr(u"again"), &answer), S_OK);
  EXPECT_EQ(log, (std::vector<std::string>{"second:1 8 again", "second:2 8"}));
  ASSERT_EQ(point->Unadvise(c2), S_OK);

  // A sink that is not one of these events cannot connect.
  auto stranger = folio::com::Make<PingTarget>();
  DWORD c3 = 0;
  EXPECT_EQ(point->Advise(static_cast<IDispatch*>(stranger.get()), &c3), CONNECT_E_CANNOTCONNECT);
}

TEST_F(ServerTest, ClassInformationLeadsToTheEventNames) {
  auto control = Create();
  auto info = control.As<IProvideClassInfo2>();
  ASSERT_TRUE(info);
  GUID source{};
  ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, kEventsIid);

  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(info->GetClassInfo(coclass.put()), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_COCLASS);
  EXPECT_EQ(attr->guid, kClsid);
  const WORD implTypes = attr->cImplTypes;
  coclass->ReleaseTypeAttr(attr);

  ComPtr<ITypeInfo> events;
  for (UINT i = 0; i < implTypes; ++i) {
    INT flags = 0;
    ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
    if ((flags & IMPLTYPEFLAG_FSOURCE) && (flags & IMPLTYPEFLAG_FDEFAULT)) {
      HREFTYPE ref = 0;
      ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
      ASSERT_EQ(coclass->GetRefTypeInfo(ref, events.put()), S_OK);
    }
  }
  ASSERT_TRUE(events);
  BSTR names[3] = {};
  UINT count = 0;
  ASSERT_EQ(events->GetNames(kOnTick, names, 3, &count), S_OK);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(BstrView(names[0]), u"OnTick");
  EXPECT_EQ(BstrView(names[1]), u"n");
  EXPECT_EQ(BstrView(names[2]), u"text");
  for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
}

TEST_F(ServerTest, LoadsPropertiesInMapOrderAndSavesOnlyTheMarkedOnes) {
  auto control = Create();
  auto bag = folio::com::Make<folio::com::PropertyBag>();
  // PARAM order and case differ from the property map's.
  bag->Set(u"count", Variant(u"5"));
  bag->Set(u"NAME", Variant(u"grid1"));
  bag->Set(u"Unknown", Variant(u"x"));
  bag->Set(u"enabled", Variant(u"1"));
  bag->Set(u"_cx", Variant(u"1000"));
  auto persist = control.As<IPersistPropertyBag>();
  ASSERT_EQ(persist->Load(bag.get(), nullptr), S_OK);

  Bstr log;
  control->get_LoadLog(&log);
  EXPECT_EQ(log.view(), u"Enabled,Name,Count");
  LONG count = 0;
  control->get_Count(&count);
  EXPECT_EQ(count, 5);
  SIZEL extent{};
  control.As<IOleObject>()->GetExtent(DVASPECT_CONTENT, &extent);
  EXPECT_EQ(extent.cx, 1000);
  EXPECT_EQ(extent.cy, folio::com::PixelsToHimetric(28));

  // Enabled was set but is not a marked property; the save order is the
  // control's own.
  auto saved = folio::com::Make<folio::com::PropertyBag>();
  ASSERT_EQ(persist->Save(saved.get(), TRUE, TRUE), S_OK);
  std::vector<std::u16string> names;
  for (const auto& [name, value] : saved->Entries()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"_cx", u"_cy", u"Count", u"Name"}));
  EXPECT_EQ(saved->Get(u"Count")->vt, VT_I4);
  EXPECT_EQ(BstrView(saved->Get(u"Name")->bstrVal), u"grid1");
  EXPECT_EQ(persist->Save(nullptr, FALSE, FALSE), E_POINTER);
}

TEST_F(ServerTest, AFailingPropertyEndsTheLoad) {
  auto control = Create();
  auto bag = folio::com::Make<folio::com::PropertyBag>();
  bag->Set(u"Enabled", Variant(u"maybe"));  // not a boolean
  bag->Set(u"Name", Variant(u"later"));
  EXPECT_EQ(control.As<IPersistPropertyBag>()->Load(bag.get(), nullptr), DISP_E_TYPEMISMATCH);
  Bstr name;
  control->get_Name(&name);
  EXPECT_TRUE(name.empty());
}

TEST_F(ServerTest, PersistsThroughAStreamAsWell) {
  auto control = Create();
  control->put_Name(Bstr(u"saved"));
  control->put_Count(9);
  auto stream = folio::com::CreateMemoryStream();
  ASSERT_EQ(control.As<IPersistStreamInit>()->Save(stream.get(), TRUE), S_OK);
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);

  auto copy = Create();
  ASSERT_EQ(copy.As<IPersistStreamInit>()->Load(stream.get()), S_OK);
  Bstr name;
  LONG count = 0;
  copy->get_Name(&name);
  copy->get_Count(&count);
  EXPECT_EQ(name.view(), u"saved");
  EXPECT_EQ(count, 9);
}

TEST_F(ServerTest, UnloadsCleanlyOnceEverythingIsReleased) {
  {
    auto control = Create();
    EXPECT_EQ(folio::com::ServerLibraryCanUnload(ServerPath()), S_FALSE);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(kClsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid, factory.put_void()), S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    control = nullptr;
    factory = nullptr;
    EXPECT_EQ(folio::com::ServerLibraryCanUnload(ServerPath()), S_FALSE);  // still locked
    ASSERT_EQ(CoGetClassObject(kClsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid, factory.put_void()), S_OK);
    factory->LockServer(FALSE);
  }
  EXPECT_EQ(folio::com::ServerLibraryCanUnload(ServerPath()), S_OK);
  ASSERT_EQ(folio::com::UnregisterServerLibrary(ServerPath()), S_OK);
  ComPtr<IUnknown> gone;
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, gone.put_void()),
            REGDB_E_CLASSNOTREG);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(kProgId, &clsid), CO_E_CLASSSTRING);
  ASSERT_EQ(folio::com::RegisterServerLibrary(ServerPath()), S_OK);  // for TearDown
}

TEST_F(ServerTest, AProxyFromTheGlobalTableRunsCallsOnTheOwningThread) {
  auto control = Create();
  auto disp = Disp(control);
  IGlobalInterfaceTable* git = folio::com::GlobalInterfaceTable();
  DWORD cookie = 0;
  ASSERT_EQ(git->RegisterInterfaceInGlobal(disp.get(), IID_IDispatch, &cookie), S_OK);

  const DWORD owner = GetCurrentThreadId();
  DWORD worker = 0;
  LONG ranOn = 0, sum = 0, pingedOn = 0;
  bool proxied = false;
  HRESULT direct = S_OK;
  auto queue = folio::com::MessageQueue::Current();
  folio::com::PendingOperation job = queue->BeginOperation("worker thread");
  std::thread thread([&, job = std::move(job)]() mutable {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    worker = GetCurrentThreadId();
    {
      ComPtr<IDispatch> proxy;
      if (SUCCEEDED(git->GetInterfaceFromGlobal(cookie, IID_IDispatch, proxy.put_void()))) {
        proxied = folio::com::IsProxy(proxy.get());
        Variant value;
        if (SUCCEEDED(folio::com::GetProperty(proxy.get(), kThreadId, &value))) ranOn = value.lVal;
        DispArgs add{Variant(20), Variant(22)};
        if (SUCCEEDED(folio::com::InvokeMethod(proxy.get(), kAdd, add, &value))) sum = value.lVal;
        // An object of this thread passed along is called back here.
        auto target = folio::com::Make<PingTarget>();
        DispArgs callBack{Variant(static_cast<IDispatch*>(target.get()))};
        if (SUCCEEDED(folio::com::InvokeMethod(proxy.get(), kCallBack, callBack, &value))) pingedOn = value.lVal;
      }
      // The object itself, called from here without a proxy, refuses.
      DispArgs none;
      Variant value;
      direct = disp->Invoke(kThreadId, IID_NULL, 0, DISPATCH_PROPERTYGET, none.get(), &value, nullptr, nullptr);
    }
    CoUninitialize();
    job.End();
  });
  EXPECT_EQ(folio::com::RunMessageLoop(), folio::com::LoopEnd::Idle);
  thread.join();

  EXPECT_TRUE(proxied);
  EXPECT_EQ(static_cast<DWORD>(ranOn), owner);
  EXPECT_NE(worker, owner);
  EXPECT_EQ(sum, 42);
  EXPECT_EQ(static_cast<DWORD>(pingedOn), worker);
  EXPECT_EQ(direct, RPC_E_WRONG_THREAD);
  EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
  EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), E_INVALIDARG);
}

TEST_F(ServerTest, EventsFiredThroughAProxyReachSinksOnTheirThread) {
  auto control = Create();
  std::vector<std::string> log;
  auto sink = folio::com::Make<EventSink>("sink", &log, Variant());
  ComPtr<IConnectionPoint> point;
  control.As<IConnectionPointContainer>()->FindConnectionPoint(kEventsIid, point.put());
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);

  IStream* marshalled = nullptr;
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IDispatch, control.get(), &marshalled), S_OK);
  auto queue = folio::com::MessageQueue::Current();
  folio::com::PendingOperation job = queue->BeginOperation("worker thread");
  HRESULT fired = E_FAIL;
  std::thread thread([&, job = std::move(job)]() mutable {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
      ComPtr<IDispatch> proxy;
      if (SUCCEEDED(CoGetInterfaceAndReleaseStream(marshalled, IID_IDispatch, proxy.put_void()))) {
        DispArgs args{Variant(3), Variant(u"far")};
        fired = folio::com::InvokeMethod(proxy.get(), kFire, args);
      }
    }
    CoUninitialize();
    job.End();
  });
  folio::com::RunMessageLoop();
  thread.join();
  EXPECT_EQ(fired, S_OK);
  EXPECT_EQ(log, (std::vector<std::string>{"sink:1 3 far", "sink:2 3"}));
  EXPECT_EQ(sink->m_thread, GetCurrentThreadId());
  point->Unadvise(cookie);
}

TEST_F(ServerTest, ReadsAmbientPropertiesFromItsSite) {
  // A client site whose IDispatch answers the ambient code page.
  class Site final : public folio::com::Object<IOleClientSite, IDispatch> {
   public:
    HRESULT SaveObject() override { return S_OK; }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker** m) override {
      *m = nullptr;
      return E_NOTIMPL;
    }
    HRESULT GetContainer(IOleContainer** c) override {
      *c = nullptr;
      return E_NOINTERFACE;
    }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
    HRESULT GetTypeInfoCount(UINT* n) override {
      *n = 0;
      return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
      if (id != DISPID_AMBIENT_CODEPAGE) return DISP_E_MEMBERNOTFOUND;
      result->vt = VT_UI4;
      result->ulVal = 949;
      return S_OK;
    }
  };
  auto control = Create();
  auto site = folio::com::Make<Site>();
  std::vector<std::string> log;
  auto sink = folio::com::Make<EventSink>("sink", &log, Variant());
  QACONTAINER container{};
  container.cbSize = sizeof container;
  container.pClientSite = site.get();
  container.pUnkEventSink = static_cast<IDispatch*>(sink.get());
  QACONTROL result{};
  result.cbSize = sizeof result;
  ASSERT_EQ(control.As<IQuickActivate>()->QuickActivate(&container, &result), S_OK);
  EXPECT_NE(result.dwEventCookie, 0u);
  EXPECT_EQ(result.dwMiscStatus, OLEMISC_INVISIBLEATRUNTIME | OLEMISC_SETCLIENTSITEFIRST);
  LONG codePage = 0;
  control->get_CodePage(&codePage);
  EXPECT_EQ(codePage, 949);
  Variant answer;
  control->Fire(1, Bstr(u"quick"), &answer);
  EXPECT_EQ(log.size(), 2u);

  // The object drops the site, and with it the cycle, when told to.
  ComPtr<IConnectionPoint> point;
  control.As<IConnectionPointContainer>()->FindConnectionPoint(kEventsIid, point.put());
  point->Unadvise(result.dwEventCookie);
  control.As<IOleObject>()->SetClientSite(nullptr);
}

}  // namespace
