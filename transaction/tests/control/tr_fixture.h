// A transaction without the page host: made in this program, placed on a
// client site that answers the page's code page, with the page's script
// connected to its events and objects registered through AddNotifySink,
// all writing what they hear into one log in the order it happens.
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "com/com.h"
#include "common/transaction_interfaces.h"
#include "core/wtext.h"
#include "test_site.h"
#include "test_support.h"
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

inline std::string ServerPath() {
  char resolved[PATH_MAX];
  return ::realpath(QVLOGICALTR_LIBRARY, resolved) ? resolved : QVLOGICALTR_LIBRARY;
}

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
    QACONTAINER container{};
    container.cbSize = sizeof container;
    container.pClientSite = site.get();
    container.pUnkEventSink = static_cast<IDispatch*>(script.get());
    QACONTROL control{};
    control.cbSize = sizeof control;
    EXPECT_EQ(tr->QuickActivate(&container, &control), S_OK);
    m_sites.push_back(site);
    m_placed.push_back(tr);
    return tr;
  }

  static LONG ErrorCode(ILogicalTr* tr) { return com::testing::ErrorCodeOf(tr); }
  static std::u16string ErrorMsg(ILogicalTr* tr) { return com::testing::ErrorMsgOf(tr); }
  static LONG Status(ILogicalTr* tr) { return com::testing::StatusOf(tr); }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  EventLog log;
  ComPtr<ScriptSink> script = com::Make<ScriptSink>("script", &log);
  std::vector<ComPtr<Site>> m_sites;
  std::vector<ComPtr<CPaxelWTR>> m_placed;
};

}  // namespace folio::transaction::testing
