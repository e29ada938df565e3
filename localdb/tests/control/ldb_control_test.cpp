// QvLocalDB through COM: its identity and registration, properties and
// persistence, events to the page's sinks, the zone of its page, and the
// placeholder drawing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "com/com.h"
#include "com/property_bag.h"
#include "gdi/call_log.h"
#include "gdi/gdi.h"
#include "win/responder.h"
#include "ldb.h"
#include "net/security_manager.h"
#include "net/url_moniker.h"
#include "net/url_zone.h"
#include "request_fixture.h"
#include "test_site.h"

namespace folio::localdb::testing {
namespace {

using com::ComPtr;
using com::testing::InvokeOnly;
using com::testing::Site;
using core::Bstr;

std::string U8(std::u16string_view t) { return core::Utf16ToUtf8(t); }

// The page's script: every event it hears, with its argument.
class EventSink final : public com::Object<InvokeOnly> {
 public:
  explicit EventSink(std::vector<std::string>* log) : m_log(log) {}
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    std::string entry = EventName(id);
    if (params->cArgs) entry += "(" + U8(core::VariantToText(params->rgvarg[0])) + ")";
    m_log->push_back(entry);
    if (onEvent) onEvent(id);
    return S_OK;
  }
  std::function<void(DISPID)> onEvent;

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != DIID__ILocalDBEvents) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }

 private:
  std::vector<std::string>* m_log;
};

class ControlTest : public ado::testing::AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    ASSERT_EQ(S_OK, com::MakeInto(std::addressof(m_db)));
    ASSERT_TRUE(Run(OpenSqlite().get(), u"create table t(id integer, name varchar(20))"));
    ASSERT_TRUE(Run(OpenSqlite().get(), u"insert into t values(1, 'one'), (2, 'two')"));
    m_db->put_DSN(Bstr(SqliteConnectionString()));
  }
  // Places the control on a page at `url`.
  void PlaceOn(const std::u16string& url) {
    m_site = com::Make<Site>(nullptr, u"LocalDB1", core::Variant(), true);
    m_site->pageUrl = url;
    m_site->makeMoniker = [](LPCWSTR u, IMoniker** moniker) { return CreateURLMoniker(nullptr, u, moniker); };
    ComPtr<IOleObject> object;
    m_db->QueryInterface(IOleObject::iid, object.put_void());
    ASSERT_EQ(S_OK, object->SetClientSite(m_site.get()));
  }
  ReadAnswer Load(std::u16string_view argument) {
    LPSTR bytes = nullptr;
    LONG size = 0;
    EXPECT_EQ(S_OK, m_db->GetData(&bytes, &size, Bstr(argument)));
    return Read(bytes, size);
  }
  LONG Code() {
    LONG code = 0;
    m_db->get_ErrorCode(&code);
    return code;
  }

  ComPtr<CLocalDBControl> m_db;
  ComPtr<Site> m_site;
};

TEST_F(ControlTest, TheServerRegistersItsClassAndIsSafeToScript) {
  char resolved[PATH_MAX];
  const std::string library = ::realpath(QVLOCALDB_LIBRARY, resolved) ? resolved : QVLOCALDB_LIBRARY;
  ASSERT_EQ(S_OK, com::RegisterServerLibrary(library));
  CLSID clsid{};
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"VaruvUdidoRA.LocalDB", &clsid));
  EXPECT_EQ(CLSID_LocalDB, clsid);
  ComPtr<ILocalDB> created;
  ASSERT_EQ(S_OK, com::CreateInstance(CLSID_LocalDB, &created));
  EXPECT_TRUE(created.As<ILocalDBDataBuf>());
  auto safety = created.As<IObjectSafety>();
  ASSERT_TRUE(safety);
  DWORD supported = 0, enabled = 0;
  EXPECT_EQ(S_OK, safety->GetInterfaceSafetyOptions(ILocalDB::iid, &supported, &enabled));
  EXPECT_EQ(INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA, supported);
  std::u16string value;
  EXPECT_EQ(ERROR_SUCCESS, com::RegGetString(HKEY_CLASSES_ROOT, u"CLSID\\" + core::GuidToWString(CLSID_LocalDB),
                                              u"", &value));
  EXPECT_EQ(u"LocalDB Class", value);
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT,
                                         (u"CLSID\\" + core::GuidToWString(CLSID_LocalDB) + u"\\Insertable").c_str(),
                                         0, KEY_READ, &key));
  RegCloseKey(key);
}

TEST_F(ControlTest, PropertiesAndParamsOfWhichThePasswordIsNeverWrittenBack) {
  auto bag = com::Make<com::PropertyBag>();
  const std::pair<const char16_t*, const char16_t*> params[] = {
      {u"DSN", u"accounts"}, {u"Type", u" user "}, {u"UserID", u"kim"}, {u"Password", u"tiger"},
      {u"SelectSQL", u"select 1"}, {u"ErrorMsg", u"start"}};
  for (auto [name, value] : params) bag->Set(name, core::Variant(value));
  bag->Set(u"ErrorCode", core::Variant(7));
  auto persist = m_db.As<IPersistPropertyBag>();
  ASSERT_EQ(S_OK, persist->Load(bag.get(), nullptr));
  Bstr text;
  m_db->get_DSN(&text);
  EXPECT_EQ(u"accounts", text.view());
  m_db->get_UserID(&text);
  EXPECT_EQ(u"", text.view());  // given, never read back
  m_db->get_Password(&text);
  EXPECT_EQ(u"", text.view());
  EXPECT_EQ(u"kim", m_db->Ado().userId);
  EXPECT_EQ(u"tiger", m_db->Ado().password);
  EXPECT_EQ(7, Code());
  auto saved = com::Make<com::PropertyBag>();
  ASSERT_EQ(S_OK, persist->Save(saved.get(), TRUE, TRUE));
  EXPECT_TRUE(saved->Get(u"DSN"));
  EXPECT_TRUE(saved->Get(u"SelectSQL"));
  EXPECT_FALSE(saved->Get(u"Password"));
  for (const auto& [name, value] : saved->Entries()) EXPECT_NE(u"tiger", core::VariantToText(value)) << U8(name);
  // Null result pointers are refused.
  EXPECT_EQ(E_POINTER, m_db->get_DSN(nullptr));
  EXPECT_EQ(E_POINTER, m_db->get_ErrorCode(nullptr));
  EXPECT_EQ(E_POINTER, m_db->GetDBColumnName(Bstr(u"s"), 0, nullptr));
  EXPECT_EQ(E_POINTER, m_db->GetDBColumnValue(Bstr(u"s"), Bstr(u"c"), nullptr));
  EXPECT_EQ(E_POINTER, m_db->GetDBColumnCount(Bstr(u"s"), nullptr));
  EXPECT_EQ(E_POINTER, m_db->GetDBRowCount(Bstr(u"s"), nullptr));
  EXPECT_EQ(E_POINTER, m_db->GetColumnValue(Bstr(u"t"), Bstr(u"c"), nullptr));
  EXPECT_EQ(E_POINTER, m_db->GetData(nullptr, nullptr, nullptr));
}

TEST_F(ControlTest, ConnectionMembersAndTheirErrors) {
  // Commit with no connection changes nothing; BeginTransaction fails.
  m_db->put_ErrorCode(0);
  EXPECT_EQ(S_OK, m_db->Commit());
  EXPECT_EQ(0, Code());
  EXPECT_EQ(S_OK, m_db->BeginTransaction());
  EXPECT_EQ(10001, Code());
  Bstr message;
  m_db->get_ErrorMsg(&message);
  EXPECT_EQ(u"Not Connection DB", message.view());
  // A member that succeeds keeps the earlier failure.
  EXPECT_EQ(S_OK, m_db->Connect());
  EXPECT_EQ(10001, Code());
  EXPECT_EQ(S_OK, m_db->UserDB(Bstr(u"q")));
  m_db->put_SelectSQL(Bstr(u"select name from t order by id"));
  EXPECT_EQ(S_OK, m_db->SQLRun(Bstr(u"q")));
  LONG rows = 0;
  m_db->GetDBRowCount(Bstr(u"q"), &rows);
  EXPECT_EQ(2, rows);
  core::Variant value;
  m_db->GetDBColumnValue(Bstr(u"q"), Bstr(u"NAME"), &value);
  EXPECT_EQ(u"one", core::VariantToText(value));
  // Through the dispatch table, as a page's script calls it.
  com::DispArgs args{core::Variant(u"q"), core::Variant(u"name")};
  core::Variant result;
  ASSERT_EQ(S_OK, com::InvokeByName(m_db.get(), u"GetDBColumnValue", DISPATCH_METHOD, args, &result));
  EXPECT_EQ(u"one", core::VariantToText(result));
}

TEST_F(ControlTest, EventsReachThePagesSinksInOrder) {
  PlaceOn(core::Utf8ToUtf16("file://" + m_home.dir() + "/page.html"));
  std::vector<std::string> heard;
  auto sink = com::Make<EventSink>(&heard);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(S_OK, m_db.As<IConnectionPointContainer>()->FindConnectionPoint(DIID__ILocalDBEvents, point.put()));
  DWORD cookie = 0;
  ASSERT_EQ(S_OK, point->Advise(static_cast<IDispatch*>(sink.get()), &cookie));
  // A handler's ErrorCode reaches the answer.
  sink->onEvent = [&](DISPID id) {
    if (id == DISPID_LOCALDB_ONEND) m_db->put_ErrorCode(-5);
  };
  m_db->put_SelectSQL(Bstr(u"select name from t where id = :id"));
  const ReadAnswer a = Load(u"id=2");
  EXPECT_EQ("OnConnect,OnBegin(Select),OnBeforeFetch(Select),OnAfterFetch(Select),OnEnd(Select),OnDisConnect",
            [&] {
              std::string all;
              for (const std::string& e : heard) all += (all.empty() ? "" : ",") + e;
              return all;
            }());
  EXPECT_EQ("0:\"two\"\r\n", a.table);
  EXPECT_EQ("Result,\"-1\",FAIL", a.resultLines.at(1));
  point->Unadvise(cookie);
}

TEST_F(ControlTest, OnlyPagesOfThisMachineTheIntranetAndTrustedSitesMayRunSql) {
  struct Case {
    std::u16string url;
    bool allowed;
  };
  const Case cases[] = {
      {core::Utf8ToUtf16("file://" + m_home.dir() + "/page.html"), true},
      {u"http://127.0.0.1:8080/page.html", true},  // loopback: the intranet
      {u"http://localhost/page.html", true},
      {u"http://sales.example.test/page.html", false},
      {u"", false},  // an address that cannot be told
  };
  m_db->put_SelectSQL(Bstr(u"select id from t"));
  // The intranet's pages name no file themselves: their user confirms the
  // database file of the DSN each time they connect.
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  for (int i = 0; i < 8; ++i) responder->Push(u"Open");
  for (const Case& c : cases) {
    PlaceOn(c.url);
    m_db->put_ErrorCode(0);
    const ReadAnswer a = Load(u"");
    EXPECT_EQ(c.allowed ? 0 : 30300, Code()) << U8(c.url);
    EXPECT_EQ(c.allowed ? 2 : 0, a.rows) << U8(c.url);
    m_db->put_ErrorCode(0);
    m_db->ExecSQL(Bstr(u"update t set name = 'x' where 1 = 0"));  // not connected: refused or failing
    EXPECT_EQ(c.allowed ? 11232 : 30300, Code()) << U8(c.url);
  }
  // A site the user trusts is let in.
  ComPtr<IInternetSecurityManager> manager;
  ASSERT_EQ(S_OK, CoInternetCreateSecurityManager(nullptr, manager.put(), 0));
  ASSERT_EQ(S_OK, manager->SetZoneMapping(URLZONE_TRUSTED, u"http://sales.example.test", SZM_CREATE));
  PlaceOn(u"http://sales.example.test/page.html");
  m_db->put_ErrorCode(0);
  EXPECT_EQ(2, Load(u"").rows);
  EXPECT_EQ(0, Code());
  for (const win::Question& asked : responder->Asked()) EXPECT_EQ(asked.text, core::Utf8ToUtf16(DatabasePath()));
  win::SetResponder(nullptr);
}

TEST_F(ControlTest, ThePlaceholderIsARectangleWithTheControlsName) {
  HDC dc = gdi::CreateRecordingDC(200, 100);
  auto log = std::make_shared<gdi::CallLog>();
  gdi::SetCallLog(dc, log);
  const RECTL bounds{10, 20, 110, 60};
  auto view = m_db.As<IViewObject2>();
  ASSERT_TRUE(view);
  ASSERT_EQ(S_OK, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0));
  std::string calls;
  for (const std::string& line : log->Lines()) calls += line + "\n";
  EXPECT_NE(std::string::npos, calls.find("Rectangle(10,20,110,60)")) << calls;
  EXPECT_NE(std::string::npos, calls.find("ATL 3.0 : LocalDB")) << calls;
  EXPECT_NE(std::string::npos, calls.find("60,40")) << calls;  // the middle, on the baseline
  EXPECT_EQ(DV_E_DVASPECT, view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0));
  DeleteDC(dc);
}

}  // namespace
}  // namespace folio::localdb::testing
