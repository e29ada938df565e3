// The desktop user's settings key, over stand-ins of the system and for
// real; and the all-sites grant that the installer option asks for.
#include "installer/user_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "child_process.h"
#include "com/user_sid.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "installer/deploy_utils.h"
#include "test_support.h"

namespace folio::installer {
namespace {

using com::testing::TempHome;
using testing::ChildProcess;

constexpr char kSettings[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Settings\\";

// A machine as the stand-ins show it: processes with their program, session
// and user, and the local accounts.
struct Machine {
  struct Process {
    std::string program;
    DWORD session;
    unsigned uid;
  };
  std::map<DWORD, Process> processes;
  DWORD console = 1;
  unsigned installerUid = 0;
  struct Account {
    std::u16string name;
    unsigned uid;
    DWORD priv;
  };
  std::vector<Account> accounts;
  bool overflow = false;  // more records than fit in the answer
  int openHandles = 0;
};

void WriteSid(unsigned uid, BYTE* out) {
  SID sid{1, 2, {{0, 0, 0, 0, 0, 22}}, {1}};
  std::memcpy(out, &sid, 12);
  std::memcpy(out + 12, &uid, 4);
}

HANDLE HandleOf(DWORD pid) { return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x10000 + pid)); }
DWORD PidOf(HANDLE h) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(h) - 0x10000); }

DesktopUserApi StandIns(Machine& m) {
  DesktopUserApi api = SystemDesktopUserApi();  // SID texts, comparison and freeing are the real ones
  api.EnumProcesses = [&m](DWORD* ids, DWORD cb, LPDWORD needed) {
    DWORD n = 0;
    for (const auto& [pid, p] : m.processes)
      if ((n + 1) * sizeof(DWORD) <= cb) ids[n++] = pid;
    *needed = n * sizeof(DWORD);
    return TRUE;
  };
  api.OpenProcess = [&m](DWORD, BOOL, DWORD pid) -> HANDLE {
    if (!m.processes.count(pid)) return nullptr;
    ++m.openHandles;
    return HandleOf(pid);
  };
  api.CloseHandle = [&m](HANDLE) {
    --m.openHandles;
    return TRUE;
  };
  api.EnumProcessModules = [](HANDLE, HMODULE* modules, DWORD, LPDWORD needed) {
    modules[0] = reinterpret_cast<HMODULE>(0x400000);
    *needed = sizeof(HMODULE);
    return TRUE;
  };
  api.GetModuleBaseNameA = [&m](HANDLE h, HMODULE, LPSTR name, DWORD size) -> DWORD {
    std::string program = m.processes.at(PidOf(h)).program;
    std::strncpy(name, program.c_str(), size);
    return static_cast<DWORD>(program.size());
  };
  api.ProcessIdToSessionId = [&m](DWORD pid, DWORD* session) {
    *session = m.processes.at(pid).session;
    return TRUE;
  };
  api.WTSGetActiveConsoleSessionId = [&m] { return m.console; };
  api.OpenProcessToken = [&m](HANDLE process, DWORD, PHANDLE token) {
    *token = process;  // the token carries its process
    ++m.openHandles;
    return TRUE;
  };
  api.GetTokenInformation = [&m](HANDLE token, TOKEN_INFORMATION_CLASS, LPVOID buffer, DWORD size, PDWORD needed) {
    *needed = sizeof(TOKEN_USER) + 16;
    if (size < *needed) return FALSE;
    unsigned uid = token == GetCurrentProcess() ? m.installerUid : m.processes.at(PidOf(token)).uid;
    auto* user = static_cast<TOKEN_USER*>(buffer);
    BYTE* sid = static_cast<BYTE*>(buffer) + sizeof(TOKEN_USER);
    WriteSid(uid, sid);
    user->User.Sid = sid;
    return TRUE;
  };
  api.NetUserEnum = [&m](LPCWSTR, DWORD, DWORD, LPBYTE* buffer, DWORD, LPDWORD read, LPDWORD total, PDWORD) {
    auto* users = static_cast<USER_INFO_1*>(std::calloc(m.accounts.size() + 1, sizeof(USER_INFO_1)));
    for (size_t i = 0; i < m.accounts.size(); ++i) {
      users[i].usri1_name = const_cast<LPWSTR>(m.accounts[i].name.c_str());
      users[i].usri1_priv = m.accounts[i].priv;
    }
    *buffer = reinterpret_cast<LPBYTE>(users);
    *read = static_cast<DWORD>(m.overflow ? m.accounts.size() / 2 : m.accounts.size());
    *total = static_cast<DWORD>(m.accounts.size());
    return m.overflow ? static_cast<NET_API_STATUS>(ERROR_MORE_DATA) : NERR_Success;
  };
  api.NetApiBufferFree = [](LPVOID buffer) {
    std::free(buffer);
    return NERR_Success;
  };
  api.LookupAccountNameA = [&m](LPCSTR, LPCSTR name, PSID sid, LPDWORD, LPSTR, LPDWORD, PSID_NAME_USE) {
    for (const auto& a : m.accounts)
      if (core::Utf16ToUtf8(a.name) == name) {
        WriteSid(a.uid, static_cast<BYTE*>(sid));
        return TRUE;
      }
    return FALSE;
  };
  return api;
}

Machine Desktop() {
  Machine m;
  m.processes = {{10, {"init", 0, 0}}, {20, {"folio", 2, 1000}}, {30, {"folio", 1, 1000}}, {40, {"DL4.exe", 1, 0}}};
  m.accounts = {{u"root", 0, USER_PRIV_ADMIN}, {u"admin", 1000, USER_PRIV_ADMIN}, {u"user", 1001, USER_PRIV_USER}};
  return m;
}

TEST(DesktopUser, AnAdministratorAtTheConsoleWhoRunsTheInstallerUsesTheCurrentUser) {
  TempHome home;
  Machine m = Desktop();
  m.installerUid = 1000;
  CUserSettings s;
  ASSERT_EQ(ResolveUserSettingsKey(s, StandIns(m)), 1);
  EXPECT_EQ(s.UserSettingsRoot, HKEY_CURRENT_USER);
  EXPECT_EQ(s.UserSettingsKey, kSettings);
  EXPECT_EQ(s.UserSid, "");
  EXPECT_EQ(m.openHandles, 0);
}

TEST(DesktopUser, AnyoneElseAtTheConsoleIsReachedBySid) {
  TempHome home;
  struct Case {
    const char* what;
    unsigned desktopUid;
    unsigned installerUid;
    bool overflow;
    std::string sid;
  } cases[] = {
      {"a standard user while the installer runs as root", 1001, 0, false, "S-1-22-1-1001"},
      // Not assumed to be the installer's user because an administrator.
      {"an administrator while the installer runs as root", 1000, 0, false, "S-1-22-1-1000"},
      // An answer too long for its room counts as failed.
      {"an administrator whose account list overflows", 1000, 1000, true, "S-1-22-1-1000"},
  };
  for (const auto& c : cases) {
    Machine m = Desktop();
    m.processes[30].uid = c.desktopUid;
    m.installerUid = c.installerUid;
    m.overflow = c.overflow;
    CUserSettings s;
    ASSERT_EQ(ResolveUserSettingsKey(s, StandIns(m)), 1) << c.what;
    EXPECT_EQ(s.UserSettingsRoot, HKEY_USERS) << c.what;
    EXPECT_EQ(s.UserSid, c.sid) << c.what;
    EXPECT_EQ(s.UserSettingsKey, c.sid + "\\" + kSettings) << c.what;
    EXPECT_EQ(m.openHandles, 0) << c.what;
  }
}

TEST(DesktopUser, WithoutAShellInTheConsoleSessionNothingIsSet) {
  TempHome home;
  Machine m = Desktop();
  m.processes.erase(30);  // the only shell left is in another session
  CUserSettings s;
  EXPECT_EQ(ResolveUserSettingsKey(s, StandIns(m)), 0);
  EXPECT_EQ(s.UserSettingsRoot, nullptr);
  EXPECT_EQ(s.UserSettingsKey, "");
  EXPECT_EQ(m.openHandles, 0);

  // The shell's name is compared exactly, and is a setting.
  m = Desktop();
  m.processes[30].program = "Folio";
  EXPECT_EQ(ResolveUserSettingsKey(s, StandIns(m)), 0);
  ASSERT_EQ(com::RegSetString(HKEY_LOCAL_MACHINE, kInstallerSettingsKey, u"DesktopShell", u"Folio"), ERROR_SUCCESS);
  EXPECT_EQ(ResolveUserSettingsKey(s, StandIns(m)), 1);

  // A missing entry point ends the lookup.
  DesktopUserApi api = StandIns(m);
  api.NetUserEnum = nullptr;
  CUserSettings untouched;
  EXPECT_EQ(ResolveUserSettingsKey(untouched, api), 0);
  EXPECT_EQ(untouched.UserSettingsRoot, nullptr);
}

TEST(DesktopUser, FoundForRealThroughARunningPageHost) {
  TempHome home;
  // A program named as the page host, in this session.
  const std::string folder = home.dir() + "/bin";
  std::filesystem::create_directories(folder);
  const std::string shell = folder + "/folio";
  std::filesystem::copy_file(FOLIO_MODULE_CHILD, shell);
  ::chmod(shell.c_str(), 0755);
  ChildProcess child(shell, {});
  ASSERT_EQ(child.ReadLine(), "ready");
  CUserSettings s;
  ASSERT_EQ(ResolveUserSettingsKey(s, SystemDesktopUserApi()), 1);
  if (::geteuid() == 0) {
    EXPECT_EQ(s.UserSettingsRoot, HKEY_CURRENT_USER);
    EXPECT_EQ(s.UserSettingsKey, kSettings);
  } else {
    // The same user, reached by SID: the registry's HKEY_CURRENT_USER all the same.
    EXPECT_EQ(core::Utf8ToUtf16(s.UserSid), com::UserSidText(::geteuid()));
  }
  EXPECT_EQ(child.End(), 0);
}

TEST(AllSites, TheOptionDecidesOnceAndAnExistingGrantStays) {
  TempHome home;
  const std::u16string clsid = u"{2A99B1B3-E263-4a00-A167-C1B967716DE2}";
  const std::string narrow = core::Utf16ToUtf8(clsid);
  struct Case {
    long long option;  // -1: never written
    int granted;
  } cases[] = {{1, 1}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) {
    TempHome fresh;
    if (c.option >= 0) SetInstallerOption("ApplyAllSite", static_cast<DWORD>(c.option));
    CUserSettings s;
    ApplyAllSite(s, clsid);
    EXPECT_EQ(s.ApplyAllSiteState, c.option);
    EXPECT_EQ(IsControlAllowedOnAllSites(narrow), c.granted) << c.option;
  }
  // Already granted: left as it is, and the option is not even read.
  AllowControlOnAllSites(narrow);
  SetInstallerOption("ApplyAllSite", 0);
  CUserSettings s;
  ApplyAllSite(s, clsid);
  EXPECT_EQ(s.ApplyAllSiteState, -2);
  EXPECT_EQ(IsControlAllowedOnAllSites(narrow), 1);
  // Read once: a later change of the option does not count in this run.
  SetInstallerOption("ApplyAllSite", 1);
  ApplyAllSite(s, u"{75B5421D-15E1-43FA-990D-C7847D1077F0}");
  EXPECT_EQ(s.ApplyAllSiteState, 1);
  SetInstallerOption("ApplyAllSite", 0);
  ApplyAllSite(s, u"{4F57AF1B-5470-47ee-A5AA-D1EA4B3C42A6}");
  EXPECT_EQ(IsControlAllowedOnAllSites("{4F57AF1B-5470-47ee-A5AA-D1EA4B3C42A6}"), 1);
}

}  // namespace
}  // namespace folio::installer
