// Accounts: token users, SID texts, account names and the local user list;
// and HKEY_USERS by SID.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "com/registry.h"
#include "com/user_sid.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "shell/accounts.h"
#include "test_support.h"

namespace {

using folio::com::testing::TempHome;

std::string SidText(PSID sid) {
  LPSTR text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text)) return "";
  std::string result = text;
  LocalFree(text);
  return result;
}

TEST(Accounts, ATokenNamesItsProcesssUser) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  alignas(8) BYTE buffer[300];
  DWORD size = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, buffer, 4, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size));
  PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
  EXPECT_TRUE(IsValidSid(user));
  EXPECT_EQ(GetLengthSid(user), 16u);
  EXPECT_EQ(SidText(user), "S-1-22-1-" + std::to_string(::geteuid()));
  EXPECT_EQ(folio::core::Utf8ToUtf16(SidText(user)), folio::com::UserSidText(::geteuid()));

  // Elevated: the effective user is root.
  TOKEN_ELEVATION elevation{7};
  EXPECT_FALSE(GetTokenInformation(token, TokenElevation, &elevation, 2, &size));
  EXPECT_EQ(size, sizeof(TOKEN_ELEVATION));
  ASSERT_TRUE(GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size));
  EXPECT_EQ(elevation.TokenIsElevated, ::geteuid() == 0 ? 1u : 0u);
  CloseHandle(token);
}

TEST(Accounts, NamesAreLookedUpToTheirIdentifiers) {
  alignas(8) BYTE sid[64];
  DWORD sidSize = 4;
  char domain[80];
  DWORD domainSize = sizeof domain;
  SID_NAME_USE use{};
  EXPECT_FALSE(LookupAccountNameA(nullptr, "root", sid, &sidSize, domain, &domainSize, &use));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(sidSize, 16u);
  sidSize = sizeof sid;
  ASSERT_TRUE(LookupAccountNameA(nullptr, "root", sid, &sidSize, domain, &domainSize, &use));
  EXPECT_EQ(SidText(sid), "S-1-22-1-0");
  EXPECT_EQ(use, SidTypeUser);

  alignas(8) BYTE again[64];
  sidSize = sizeof again;
  domainSize = sizeof domain;
  ASSERT_TRUE(LookupAccountNameA("", "root", again, &sidSize, domain, &domainSize, &use));
  EXPECT_TRUE(EqualSid(sid, again));
  sidSize = sizeof again;
  domainSize = sizeof domain;
  EXPECT_FALSE(LookupAccountNameA(nullptr, "no-such-account-here", again, &sidSize, domain, &domainSize, &use));
  EXPECT_EQ(GetLastError(), ERROR_NONE_MAPPED);
}

TEST(Accounts, TheLocalUserListFillsWhatFitsAndSaysWhenMoreRemain) {
  LPBYTE buffer = nullptr;
  DWORD read = 0, total = 0;
  ASSERT_EQ(NetUserEnum(nullptr, 1, FILTER_NORMAL_ACCOUNT, &buffer, MAX_PREFERRED_LENGTH, &read, &total, nullptr),
            NERR_Success);
  ASSERT_GE(read, 1u);
  EXPECT_EQ(read, total);
  const auto* users = reinterpret_cast<const USER_INFO_1*>(buffer);
  bool root = false;
  for (DWORD i = 0; i < read; ++i)
    if (std::u16string(users[i].usri1_name) == u"root") {
      root = true;
      EXPECT_EQ(users[i].usri1_priv, USER_PRIV_ADMIN);
    }
  EXPECT_TRUE(root);
  NetApiBufferFree(buffer);

  // Room for no record at all.
  EXPECT_EQ(NetUserEnum(nullptr, 1, FILTER_NORMAL_ACCOUNT, &buffer, 8, &read, &total, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(read, 0u);
  EXPECT_GE(total, 1u);
  NetApiBufferFree(buffer);
  EXPECT_EQ(NetUserEnum(nullptr, 2, FILTER_NORMAL_ACCOUNT, &buffer, 1024, &read, &total, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST(Accounts, HkeyUsersByTheOwnSidIsTheCurrentUser) {
  TempHome home;
  const std::u16string own = folio::com::UserSidText(::geteuid());
  ASSERT_EQ(folio::com::RegSetDword(HKEY_USERS, own + u"\\Software\\Probe", u"Value", 17), ERROR_SUCCESS);
  DWORD value = 0;
  ASSERT_EQ(folio::com::RegGetDword(HKEY_CURRENT_USER, u"Software\\Probe", u"Value", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 17u);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, own.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  ASSERT_EQ(folio::com::RegGetDword(key, u"Software\\Probe", u"Value", &value), ERROR_SUCCESS);
  RegCloseKey(key);
  // A user whose home holds no registry has none to open.
  EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u"S-1-22-1-4000000000\\Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

}  // namespace
