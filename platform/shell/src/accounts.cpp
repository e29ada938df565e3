// Accounts over the user database (getpwent, getgrnam) and /proc.
#include "shell/accounts.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "process_internal.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace folio::shell {

namespace {

constexpr BYTE kUnixAuthority = 22;
constexpr DWORD kUnixUsers = 1;

struct Token : KernelObject {
  uid_t uid = 0;
};

size_t SidSize(BYTE count) { return 8 + 4u * count; }

void WriteUserSid(uid_t uid, BYTE* out) {
  auto* sid = reinterpret_cast<SID*>(out);
  sid->Revision = 1;
  sid->SubAuthorityCount = 2;
  std::memset(sid->IdentifierAuthority.Value, 0, 6);
  sid->IdentifierAuthority.Value[5] = kUnixAuthority;
  sid->SubAuthority[0] = kUnixUsers;
  std::memcpy(out + 12, &uid, sizeof(DWORD));
}

bool EffectiveUid(pid_t pid, uid_t& uid) {
  if (pid == ::getpid()) {
    uid = ::geteuid();
    return true;
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) == 0) {
      unsigned long real = 0, effective = 0;
      if (std::sscanf(line.c_str() + 4, "%lu %lu", &real, &effective) != 2) return false;
      uid = static_cast<uid_t>(effective);
      return true;
    }
  }
  return false;
}

bool IsAdministrator(const passwd& pw) {
  if (pw.pw_uid == 0) return true;
  for (const char* name : {"sudo", "wheel", "admin"}) {
    group* g = ::getgrnam(name);
    if (!g) continue;
    if (g->gr_gid == pw.pw_gid) return true;
    for (char** member = g->gr_mem; member && *member; ++member)
      if (std::strcmp(*member, pw.pw_name) == 0) return true;
  }
  return false;
}

struct Account {
  std::u16string name;
  std::u16string home;
  DWORD priv = USER_PRIV_USER;
};

std::vector<Account> LocalAccounts() {
  static std::mutex lock;  // getpwent walks one process-wide cursor
  std::lock_guard guard(lock);
  std::vector<Account> accounts;
  ::setpwent();
  while (passwd* pw = ::getpwent()) {
    if (pw->pw_uid != 0 && (pw->pw_uid < 1000 || pw->pw_uid > 60000)) continue;
    Account a;
    a.name = core::Utf8ToUtf16(pw->pw_name ? pw->pw_name : "");
    a.home = core::Utf8ToUtf16(pw->pw_dir ? pw->pw_dir : "");
    a.priv = IsAdministrator(*pw) ? USER_PRIV_ADMIN : USER_PRIV_USER;
    accounts.push_back(std::move(a));
  }
  ::endpwent();
  return accounts;
}

}  // namespace

}  // namespace folio::shell

using folio::shell::Token;

BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD, PHANDLE TokenHandle) {
  if (!TokenHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto process = folio::shell::ProcessOf(ProcessHandle);
  if (!process) return FALSE;
  auto token = std::make_shared<Token>();
  if (!folio::shell::EffectiveUid(process->pid, token->uid)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  *TokenHandle = folio::shell::NewKernelHandle(token);
  return TRUE;
}

BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass, LPVOID TokenInformation,
                         DWORD TokenInformationLength, PDWORD ReturnLength) {
  auto token = folio::shell::KernelObjectAs<Token>(TokenHandle);
  if (!token) return FALSE;
  if (TokenInformationClass == TokenElevation) {
    if (ReturnLength) *ReturnLength = sizeof(TOKEN_ELEVATION);
    if (!TokenInformation || TokenInformationLength < sizeof(TOKEN_ELEVATION)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    static_cast<TOKEN_ELEVATION*>(TokenInformation)->TokenIsElevated = token->uid == 0 ? 1 : 0;
    return TRUE;
  }
  if (TokenInformationClass != TokenUser) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD needed = static_cast<DWORD>(sizeof(TOKEN_USER) + folio::shell::SidSize(2));
  if (ReturnLength) *ReturnLength = needed;
  if (!TokenInformation || TokenInformationLength < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* user = static_cast<TOKEN_USER*>(TokenInformation);
  BYTE* sid = static_cast<BYTE*>(TokenInformation) + sizeof(TOKEN_USER);
  folio::shell::WriteUserSid(token->uid, sid);
  user->User.Sid = sid;
  user->User.Attributes = 0;
  return TRUE;
}

BOOL IsValidSid(PSID pSid) {
  auto* sid = static_cast<const SID*>(pSid);
  return sid && sid->Revision == 1 && sid->SubAuthorityCount <= 15 ? TRUE : FALSE;
}

DWORD GetLengthSid(PSID pSid) {
  return IsValidSid(pSid) ? static_cast<DWORD>(folio::shell::SidSize(static_cast<SID*>(pSid)->SubAuthorityCount)) : 0;
}

BOOL EqualSid(PSID pSid1, PSID pSid2) {
  if (!IsValidSid(pSid1) || !IsValidSid(pSid2)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD a = GetLengthSid(pSid1), b = GetLengthSid(pSid2);
  return a == b && std::memcmp(pSid1, pSid2, a) == 0 ? TRUE : FALSE;
}

BOOL ConvertSidToStringSidA(PSID Sid, LPSTR* StringSid) {
  if (!StringSid || !IsValidSid(Sid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* sid = static_cast<const SID*>(Sid);
  unsigned long long authority = 0;
  for (BYTE b : sid->IdentifierAuthority.Value) authority = (authority << 8) | b;
  std::string text = "S-" + std::to_string(sid->Revision) + "-" + std::to_string(authority);
  const auto* subs = reinterpret_cast<const BYTE*>(sid) + 8;
  for (BYTE i = 0; i < sid->SubAuthorityCount; ++i) {
    DWORD value;
    std::memcpy(&value, subs + 4 * i, sizeof value);
    text += "-" + std::to_string(value);
  }
  auto* out = static_cast<char*>(LocalAlloc(0, text.size() + 1));
  if (!out) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  *StringSid = out;
  return TRUE;
}

BOOL LookupAccountNameA(LPCSTR lpSystemName, LPCSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                        LPSTR ReferencedDomainName, LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse) {
  if (!lpAccountName || !cbSid || !cchReferencedDomainName || (lpSystemName && *lpSystemName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name = folio::core::Utf16ToUtf8(folio::core::ToWide(lpAccountName, CP_THREAD_ACP));
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    SetLastError(ERROR_NONE_MAPPED);
    return FALSE;
  }
  static const char kDomain[] = "Unix User";
  const DWORD sidSize = static_cast<DWORD>(folio::shell::SidSize(2));
  const DWORD domainChars = static_cast<DWORD>(sizeof kDomain - 1);
  if (*cbSid < sidSize || !Sid || *cchReferencedDomainName <= domainChars || !ReferencedDomainName) {
    *cbSid = sidSize;
    *cchReferencedDomainName = domainChars + 1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  folio::shell::WriteUserSid(found->pw_uid, static_cast<BYTE*>(Sid));
  std::memcpy(ReferencedDomainName, kDomain, sizeof kDomain);
  *cbSid = sidSize;
  *cchReferencedDomainName = domainChars;
  if (peUse) *peUse = SidTypeUser;
  return TRUE;
}

HLOCAL LocalAlloc(UINT, SIZE_T uBytes) { return std::calloc(1, uBytes ? uBytes : 1); }

HLOCAL LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}

NET_API_STATUS NetUserEnum(LPCWSTR servername, DWORD level, DWORD, LPBYTE* bufptr, DWORD prefmaxlen,
                           LPDWORD entriesread, LPDWORD totalentries, PDWORD resume_handle) {
  if (!bufptr || !entriesread || !totalentries) return ERROR_INVALID_PARAMETER;
  *bufptr = nullptr;
  *entriesread = 0;
  *totalentries = 0;
  if (servername && *servername) return ERROR_INVALID_PARAMETER;
  if (level != 1) return ERROR_INVALID_PARAMETER;
  std::vector<folio::shell::Account> accounts = folio::shell::LocalAccounts();
  size_t first = resume_handle ? *resume_handle : 0;
  auto textBytes = [](const std::u16string& s) { return (s.size() + 1) * sizeof(WCHAR); };
  // How many records fit, with their texts.
  size_t count = 0, bytes = 0;
  for (size_t i = first; i < accounts.size(); ++i) {
    size_t need = sizeof(USER_INFO_1) + textBytes(accounts[i].name) + textBytes(accounts[i].home) + 3 * sizeof(WCHAR);
    if (prefmaxlen != MAX_PREFERRED_LENGTH && bytes + need > prefmaxlen) break;
    bytes += need;
    ++count;
  }
  auto* block = static_cast<BYTE*>(std::calloc(1, bytes ? bytes : 1));
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  auto* records = reinterpret_cast<USER_INFO_1*>(block);
  auto* texts = reinterpret_cast<WCHAR*>(block + count * sizeof(USER_INFO_1));
  auto put = [&](const std::u16string& s) {
    WCHAR* at = texts;
    std::memcpy(at, s.c_str(), textBytes(s));
    texts += s.size() + 1;
    return at;
  };
  for (size_t k = 0; k < count; ++k) {
    const auto& a = accounts[first + k];
    USER_INFO_1& r = records[k];
    r.usri1_name = put(a.name);
    r.usri1_password = nullptr;
    r.usri1_priv = a.priv;
    r.usri1_home_dir = put(a.home);
    r.usri1_comment = put(u"");
    r.usri1_flags = 0x0200;  // UF_NORMAL_ACCOUNT
    r.usri1_script_path = put(u"");
  }
  *bufptr = block;
  *entriesread = static_cast<DWORD>(count);
  *totalentries = static_cast<DWORD>(accounts.size() - std::min(first, accounts.size()));
  if (first + count < accounts.size()) {
    if (resume_handle) *resume_handle = static_cast<DWORD>(first + count);
    return ERROR_MORE_DATA;
  }
  if (resume_handle) *resume_handle = 0;
  return NERR_Success;
}

NET_API_STATUS NetApiBufferFree(LPVOID Buffer) {
  std::free(Buffer);
  return NERR_Success;
}
