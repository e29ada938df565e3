#include "installer/user_settings.h"

#include <cstring>
#include <vector>

#include "core/hresult.h"
#include "installer/deploy_utils.h"
#include "text_util.h"

namespace folio::installer {

namespace {

constexpr char kSettingsTail[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\";

// The token user of a process, copied out of the token record.
bool TokenUserSid(const DesktopUserApi& api, HANDLE process, std::vector<BYTE>& sid) {
  HANDLE token = nullptr;
  if (!api.OpenProcessToken(process, TOKEN_QUERY, &token)) return false;
  alignas(8) BYTE buffer[300];
  DWORD returned = 0;
  bool ok = api.GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &returned);
  api.CloseHandle(token);
  if (!ok) return false;
  PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
  if (!api.IsValidSid(user)) return false;
  // The identifier lies inside the buffer: keep its bytes.
  const auto* bytes = static_cast<const BYTE*>(user);
  const BYTE* end = buffer + sizeof buffer;
  const size_t size = std::min<size_t>(8 + 4u * bytes[1], static_cast<size_t>(end - bytes));
  sid.assign(bytes, bytes + size);
  return true;
}

// The desktop shell's process in the active console session, opened.
HANDLE FindShellProcess(const DesktopUserApi& api) {
  const std::string shell = DesktopShellName();
  const DWORD console = api.WTSGetActiveConsoleSessionId();
  std::vector<DWORD> ids(1024);
  DWORD needed = 0;
  if (!api.EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &needed)) return nullptr;
  size_t count = std::min<size_t>(needed / sizeof(DWORD), ids.size());
  for (size_t i = 0; i < count; ++i) {
    HANDLE process = api.OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
    if (!process) continue;
    HMODULE first = nullptr;
    DWORD moduleBytes = 0;
    char name[260] = "";
    bool match = api.EnumProcessModules(process, &first, sizeof first, &moduleBytes) &&
                 api.GetModuleBaseNameA(process, first, name, sizeof name) && shell == name;
    DWORD session = 0;
    if (match && api.ProcessIdToSessionId(ids[i], &session) && session == console) return process;
    api.CloseHandle(process);
  }
  return nullptr;
}

bool Complete(const DesktopUserApi& api) {
  return api.ConvertSidToStringSidA && api.LookupAccountNameA && api.EqualSid && api.GetModuleBaseNameA &&
         api.EnumProcesses && api.EnumProcessModules && api.ProcessIdToSessionId &&
         api.WTSGetActiveConsoleSessionId && api.NetApiBufferFree && api.NetUserEnum && api.OpenProcess &&
         api.CloseHandle && api.OpenProcessToken && api.GetTokenInformation && api.IsValidSid && api.LocalFree;
}

}  // namespace

std::string DesktopShellName() {
  std::u16string name;
  if (com::RegGetString(HKEY_LOCAL_MACHINE, kInstallerSettingsKey, u"DesktopShell", &name) == ERROR_SUCCESS &&
      !name.empty())
    return Narrow(name);
  return "folio";
}

DesktopUserApi SystemDesktopUserApi() {
  DesktopUserApi api;
  api.ConvertSidToStringSidA = ::ConvertSidToStringSidA;
  api.LookupAccountNameA = ::LookupAccountNameA;
  api.EqualSid = ::EqualSid;
  api.GetModuleBaseNameA = ::GetModuleBaseNameA;
  api.EnumProcesses = ::EnumProcesses;
  api.EnumProcessModules = ::EnumProcessModules;
  api.ProcessIdToSessionId = ::ProcessIdToSessionId;
  api.WTSGetActiveConsoleSessionId = ::WTSGetActiveConsoleSessionId;
  api.NetApiBufferFree = ::NetApiBufferFree;
  api.NetUserEnum = ::NetUserEnum;
  api.OpenProcess = ::OpenProcess;
  api.CloseHandle = ::CloseHandle;
  api.OpenProcessToken = ::OpenProcessToken;
  api.GetTokenInformation = ::GetTokenInformation;
  api.IsValidSid = ::IsValidSid;
  api.LocalFree = ::LocalFree;
  return api;
}

int ResolveUserSettingsKey(CUserSettings& settings, const DesktopUserApi& api) {
  if (!Complete(api)) return 0;
  HANDLE shell = FindShellProcess(api);
  if (!shell) return 0;
  std::vector<BYTE> desktopUser;
  bool found = TokenUserSid(api, shell, desktopUser);
  api.CloseHandle(shell);
  if (!found) return 0;

  // The desktop user among the local accounts, and whether an administrator.
  bool administrator = false;
  LPBYTE answer = nullptr;
  DWORD read = 0, total = 0;
  NET_API_STATUS status = api.NetUserEnum(nullptr, 1, FILTER_NORMAL_ACCOUNT, &answer, 1024, &read, &total, nullptr);
  if (status == NERR_Success && answer) {
    const auto* users = reinterpret_cast<const USER_INFO_1*>(answer);
    for (DWORD i = 0; i < read; ++i) {
      alignas(8) BYTE sid[1024];
      DWORD sidSize = sizeof sid;
      char domain[80];
      DWORD domainSize = sizeof domain;
      SID_NAME_USE use;
      std::string name = Narrow(users[i].usri1_name ? users[i].usri1_name : u"");
      if (!api.LookupAccountNameA(nullptr, name.c_str(), sid, &sidSize, domain, &domainSize, &use)) continue;
      if (!api.EqualSid(sid, desktopUser.data())) continue;
      administrator = users[i].usri1_priv == USER_PRIV_ADMIN;
      break;
    }
  }
  if (answer) api.NetApiBufferFree(answer);

  // The current user's own key serves only when the desktop user is the
  // installer's own user; anyone else's settings are reached by SID.
  std::vector<BYTE> ownUser;
  const bool same = TokenUserSid(api, GetCurrentProcess(), ownUser) && api.EqualSid(ownUser.data(), desktopUser.data());
  if (administrator && same) {
    settings.UserSettingsRoot = HKEY_CURRENT_USER;
    settings.UserSettingsKey = std::string(kSettingsTail) + "Settings\\";
    settings.UserSid.clear();
    return 1;
  }
  LPSTR text = nullptr;
  if (!api.ConvertSidToStringSidA(desktopUser.data(), &text) || !text) return 0;
  settings.UserSid = text;
  api.LocalFree(text);
  settings.UserSettingsRoot = HKEY_USERS;
  settings.UserSettingsKey = settings.UserSid + "\\" + kSettingsTail + "Settings\\";
  return 1;
}

void ApplyAllSite(CUserSettings& settings, std::u16string clsid) {
  const std::string text = Narrow(clsid);
  if (IsControlAllowedOnAllSites(text)) return;
  if (settings.ApplyAllSiteState == -2) settings.ApplyAllSiteState = GetInstallerOption("ApplyAllSite");
  if (settings.ApplyAllSiteState == 1) AllowControlOnAllSites(text);
}

}  // namespace folio::installer
