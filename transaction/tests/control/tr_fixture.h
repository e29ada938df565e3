// A transaction without the page host: made in this program, placed on a
// client site that answers the page's code page, with the page's script
// connected to its events and objects registered through AddNotifySink,
// all writing what they hear into one log in the order it happens.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "common/transaction_interfaces.h"
#include "core/wtext.h"
#include "net/url_moniker.h"
#include "plugin_page.h"
#include "security_plugin.h"
#include "test_site.h"
#include "test_support.h"
#include "win/responder.h"
#include "wtr.h"

namespace folio::transaction::testing {

using com::ComPtr;
using com::testing::CodePage;
using com::testing::InvokeOnly;
using com::testing::PropertyWatcher;
using com::testing::Site;
using core::Bstr;
using core::Variant;
using EventLog = std::vector<std::string>;

inline std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

inline std::string RealPath(const char* path) {
  char resolved[PATH_MAX];
  return ::realpath(path, resolved) ? resolved : path;
}
inline std::string ServerPath() { return RealPath(QVLOGICALTR_LIBRARY); }

// A temporary folder as the diagnosis folder ($TMPDIR), with the local time
// in UTC, for the life of the object.
class DiagnosisFolder {
 public:
  DiagnosisFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-tr-dump-XXXXXX").string();
    m_folder = ::mkdtemp(pattern.data());
    Keep("TMPDIR", m_folder.c_str());
    Keep("TZ", "UTC");
    ::tzset();
  }
  ~DiagnosisFolder() {
    for (auto& [name, value] : m_previous) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    ::tzset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  const std::filesystem::path& path() const { return m_folder; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(m_folder / name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  void Keep(const char* name, const char* value) {
    const char* old = std::getenv(name);
    m_previous.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value, 1);
  }
  std::filesystem::path m_folder;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_previous;
};

// The page's script, connected to the transaction's events.
class ScriptSink final : public com::Object<InvokeOnly> {
 public:
  ScriptSink(std::string name, EventLog* log) : m_name(std::move(name)), m_log(log) {}
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    const com::Member* member = LogicalTrEventsTable().Find(id);
    m_log->push_back(m_name + "." + (member ? U8(member->name) : std::to_string(id)) + "()");
    return S_OK;
  }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != DIID__ILogicalTrEvents) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }

 private:
  std::string m_name;
  EventLog* m_log;
};

// An object registered with AddNotifySink.
class NotifySink final : public com::Object<com::DispatchImpl<ILogicalTrNotify, LogicalTrNotifyTable>> {
 public:
  NotifySink(std::string name, EventLog* log) : m_name(std::move(name)), m_log(log) {}
  HRESULT OnSuccess() override { return Log("OnSuccess()"); }
  HRESULT OnFail() override { return Log("OnFail()"); }
  ULONG References() const { return RefCount(); }

 private:
  HRESULT Log(const std::string& what) {
    m_log->push_back(m_name + "." + what);
    return S_OK;
  }
  std::string m_name;
  EventLog* m_log;
};

class TransactionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto& site : m_sites) site->Leave();
    for (auto& tr : m_placed) tr->SetClientSite(nullptr);
    m_placed.clear();
    m_sites.clear();
    com::PumpMessages();
  }

  // A transaction on a page under `id`, quick-activated by a site that
  // answers the code page (VT_EMPTY: no answer), with the script sink
  // "script" connected.
  ComPtr<CPaxelWTR> Place(std::u16string id = u"tr", Variant codePage = CodePage(949),
                          IOleContainer* page = nullptr) {
    auto tr = com::Make<CPaxelWTR>();
    auto site = com::Make<Site>(page, std::move(id), std::move(codePage), true);
    site->pageUrl = pageUrl;
    site->makeMoniker = [](LPCWSTR url, IMoniker** moniker) { return CreateURLMoniker(nullptr, url, moniker); };
    EXPECT_EQ(com::testing::QuickActivateOn(static_cast<ILogicalTr*>(tr.get()), site.get(),
                                            static_cast<IDispatch*>(script.get())),
              S_OK);
    m_sites.push_back(site);
    m_placed.push_back(tr);
    return tr;
  }

  static LONG ErrorCode(ILogicalTr* tr) { return com::testing::ErrorCodeOf(tr); }
  static std::u16string ErrorMsg(ILogicalTr* tr) { return com::testing::ErrorMsgOf(tr); }
  static LONG Status(ILogicalTr* tr) { return com::testing::StatusOf(tr); }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  // The address of the page Place puts transactions on (none: unknown).
  std::u16string pageUrl;
  EventLog log;
  ComPtr<ScriptSink> script = com::Make<ScriptSink>("script", &log);
  std::vector<ComPtr<Site>> m_sites;
  std::vector<ComPtr<CPaxelWTR>> m_placed;
};

// A page document holding data sets (QvDataSet, made through COM), other
// elements and the tests' security plug-in, with the transaction on it.
// Message boxes are recorded ("caption: text").
class PageTest : public TransactionTest {
 protected:
  using Placed = security_plugin::PluginPage::Placed;

  void SetUp() override {
    ASSERT_EQ(com::RegisterServerLibrary(RealPath(QVDATASET_LIBRARY)), S_OK);
    ASSERT_EQ(com::RegisterServerLibrary(security_plugin::LibraryPath()), S_OK);
    ASSERT_EQ(com::RegisterServerLibrary(RealPath(DATA_TEST_ELEMENTS_LIBRARY)), S_OK);
    win::SetResponder(boxes);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    TransactionTest::TearDown();
    for (auto& ds : m_dataSets) ds.As<IOleObject>()->SetClientSite(nullptr);
    m_dataSets.clear();
    m_page.reset();
    com::PumpMessages();
    EXPECT_EQ(com::UnregisterServerLibrary(RealPath(DATA_TEST_ELEMENTS_LIBRARY)), S_OK);
    EXPECT_EQ(com::UnregisterServerLibrary(security_plugin::LibraryPath()), S_OK);
    EXPECT_EQ(com::UnregisterServerLibrary(RealPath(QVDATASET_LIBRARY)), S_OK);
  }

  ComPtr<IDataSet> NewDataSet() {
    ComPtr<IDataSet> ds;
    EXPECT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    return ds;
  }
  // A data set with an int key and a text column, and rows added on the
  // client (inserted rows: what a post sends).
  ComPtr<IDataSet> DataSetWithRows(const std::vector<std::pair<LONG, std::u16string>>& rows) {
    auto ds = NewDataSet();
    EXPECT_EQ(ds->SetDataHeader(Bstr(u"ID:int:keyvalue,NAME:str(20)").get()), S_OK);
    for (const auto& [id, name] : rows) {
      EXPECT_EQ(ds->AddRow(), S_OK);
      LONG row = 0;
      ds->get_CountRow(&row);
      EXPECT_EQ(ds->put_ColumnValue(row, 1, Variant(id)), S_OK);
      EXPECT_EQ(ds->put_ColumnValue(row, 2, Variant(std::u16string_view(name))), S_OK);
    }
    return ds;
  }
  ComPtr<IQvSecurityTestPlugin> NewPlugin(std::u16string name) {
    ComPtr<IQvSecurityTestPlugin> plugin;
    EXPECT_EQ(com::CreateInstance(security_plugin::kClsid, &plugin), S_OK);
    plugin->put_Name(Bstr(name).get());
    return plugin;
  }

  // The page of the elements, every data set among them placed on it under
  // its id, and the transaction placed last.
  ComPtr<CPaxelWTR> Build(const std::vector<Placed>& elements, ULONG codePage = 949) {
    m_page = std::make_unique<security_plugin::PluginPage>(elements);
    for (const Placed& e : elements) {
      ComPtr<IDataSet> ds;
      if (!e.control || FAILED(e.control->QueryInterface(IDataSet::iid, ds.put_void())) || !ds) continue;
      // The tests' own data sets are no controls: nothing to activate.
      if (!ds.As<IOleObject>()) continue;
      auto site = com::Make<Site>(m_page->Container(), e.id, CodePage(codePage), true);
      EXPECT_EQ(com::testing::QuickActivateOn(ds.get(), site.get()), S_OK);
      m_sites.push_back(site);
      m_dataSets.push_back(ds);
    }
    return Place(u"tr", CodePage(codePage), m_page->Container());
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> shown;
    for (const win::Question& q : boxes->Asked()) shown.push_back(U8(q.caption) + ": " + U8(q.text));
    return shown;
  }

  std::shared_ptr<win::ScriptedResponder> boxes = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  std::unique_ptr<security_plugin::PluginPage> m_page;
  std::vector<ComPtr<IDataSet>> m_dataSets;
};

}  // namespace folio::transaction::testing
