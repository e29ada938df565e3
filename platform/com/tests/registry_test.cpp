#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>

#include "../src/registry_store.h"
#include "com/categories.h"
#include "com/com.h"
#include "com/registry.h"
#include "core/wtext.h"
#include "test_support.h"

namespace {

using folio::com::RegGetDword;
using folio::com::RegGetString;
using folio::com::RegKeyExists;
using folio::com::RegSetDword;
using folio::com::RegSetString;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An open key that closes itself.
struct Key {
  HKEY h = nullptr;
  ~Key() {
    if (h) RegCloseKey(h);
  }
};

class RegistryTest : public ::testing::Test {
 protected:
  folio::com::testing::TempHome m_home;
};

TEST_F(RegistryTest, KeysAndValuesBehaveAsTheRegCallsDescribe) {
  Key k;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Folio\\Test", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &k.h, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const char16_t text[] = u"value";
  ASSERT_EQ(RegSetValueExW(k.h, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  DWORD number = 1134;
  ASSERT_EQ(RegSetValueExW(k.h, u"Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4), ERROR_SUCCESS);
  const BYTE blob[] = {0, 1, 2, 0xFE};
  ASSERT_EQ(RegSetValueExW(k.h, nullptr, 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);

  // Sizes first, then data; a short buffer says how much is needed.
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExW(k.h, u"text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, sizeof text);
  BYTE small[4];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(k.h, u"Text", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  char16_t back[16] = {};
  size = sizeof back;
  ASSERT_EQ(RegQueryValueExW(k.h, u"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(back), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(back), u"value");
  DWORD got = 0;
  ASSERT_EQ(RegGetDword(HKEY_CURRENT_USER, u"SOFTWARE\\folio\\TEST", u"NUMBER", &got), ERROR_SUCCESS);
  EXPECT_EQ(got, 1134u);
  EXPECT_EQ(RegQueryValueExW(k.h, u"Missing", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

  // Values enumerate in the order they were first set; names keep their case.
  std::vector<std::u16string> names;
  for (DWORD i = 0;; ++i) {
    char16_t name[32];
    DWORD cch = 32;
    LSTATUS s = RegEnumValueW(k.h, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (s == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(s, ERROR_SUCCESS);
    names.emplace_back(name, cch);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Text", u"Number", u""}));

  ASSERT_EQ(RegDeleteValueW(k.h, u"TEXT"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(k.h, u"Text"), ERROR_FILE_NOT_FOUND);

  Key again;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\FOLIO\\test\\", 0, nullptr, 0, KEY_READ, nullptr, &again.h,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
}

TEST_F(RegistryTest, SubkeysEnumerateInNameOrderAndDeleteOnlyWhenEmpty) {
  for (const char16_t* name : {u"Zeta", u"alpha", u"Mid"}) {
    std::u16string path = std::u16string(u"Software\\Order\\") + name;
    ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, path, u"", u"x"), ERROR_SUCCESS);
  }
  ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\Order\\Mid\\Deep", u"v", u"1"), ERROR_SUCCESS);
  Key k;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Order", 0, KEY_READ, &k.h), ERROR_SUCCESS);
  std::vector<std::u16string> names;
  char16_t name[8];
  DWORD cch = 8;
  for (DWORD i = 0; RegEnumKeyExW(k.h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i) {
    names.emplace_back(name, cch);
    cch = 8;
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"alpha", u"Mid", u"Zeta"}));
  cch = 3;
  EXPECT_EQ(RegEnumKeyExW(k.h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  DWORD subkeys = 0, values = 0, longest = 0;
  ASSERT_EQ(RegQueryInfoKeyW(k.h, nullptr, nullptr, nullptr, &subkeys, &longest, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 3u);
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(longest, 5u);

  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Order\\Mid"), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, u"software\\ORDER\\alpha"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Order\\alpha"), ERROR_SUCCESS);
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, u"Software\\Order\\alpha"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Order\\alpha"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Order\\Mid"), ERROR_SUCCESS);
  Key gone;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Order\\Mid\\Deep", 0, KEY_READ, &gone.h),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, u"Software\\Order\\Mid\\Deep"));
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, u"Software\\Order\\Zeta"));
}

TEST_F(RegistryTest, HandlesCheckTheirRightsAndNoticeDeletedKeys) {
  ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Rights", u"a", u"1"), ERROR_SUCCESS);
  Key reader;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Rights", 0, KEY_READ, &reader.h), ERROR_SUCCESS);
  DWORD one = 1;
  EXPECT_EQ(RegSetValueExW(reader.h, u"b", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  Key sub;
  EXPECT_EQ(RegCreateKeyExW(reader.h, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub.h, nullptr),
            ERROR_ACCESS_DENIED);

  ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Rights"), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(reader.h, u"a", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  HKEY bogus = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
  EXPECT_EQ(RegQueryValueExW(bogus, u"a", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);

  Key bad;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bad.h, nullptr),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\lead", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &bad.h, nullptr),
            ERROR_BAD_PATHNAME);
}

TEST_F(RegistryTest, ClassesRootIsTheMachineClassesKey) {
  ASSERT_EQ(RegSetString(HKEY_CLASSES_ROOT, u"Some.ProgID\\CLSID", u"", u"{00000000-0000-0000-0000-000000000001}"),
            ERROR_SUCCESS);
  std::u16string value;
  ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Some.ProgID\\CLSID", u"", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, u"{00000000-0000-0000-0000-000000000001}");
  // Emptying the machine key leaves the classes root in place.
  ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, nullptr), ERROR_SUCCESS);
  Key root;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, &root.h), ERROR_SUCCESS);
  EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, u"Some.ProgID\\CLSID", u"", &value), ERROR_FILE_NOT_FOUND);
}

// Texts and names that need escaping in the file come back unchanged from a
// fresh reading of it.
TEST_F(RegistryTest, EverythingSurvivesAFreshReadingOfTheFile) {
  const std::u16string awkward = u"quote\" percent% back\\slash\nline \u00e9 \uD55C\uAE00 \U0001F600 \xD800 end";
  ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\\"Odd] [Key%\u00e9", awkward, awkward), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, u"Software\\Numbers", u"big", 0xFEDCBA98), ERROR_SUCCESS);
  Key k;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Raw", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k.h, nullptr),
            ERROR_SUCCESS);
  const BYTE odd[] = {'a', 0, 'b'};  // a text of an odd size, without terminator
  ASSERT_EQ(RegSetValueExW(k.h, u"odd", 0, REG_SZ, odd, sizeof odd), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(k.h, u"empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  Key empty;
  ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, u"Empty\\Key", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &empty.h, nullptr),
            ERROR_SUCCESS);

  folio::com::registry::Store fresh(m_home.dir());
  fresh.Read([&](const folio::com::registry::Tree& tree) -> LONG {
    auto& user = const_cast<folio::com::registry::Tree&>(tree).Of(folio::com::registry::Root::CurrentUser);
    auto* oddKey = user.Find(u"Software")->Find(u"\"Odd] [Key%\u00e9");
    EXPECT_NE(oddKey, nullptr);
    if (oddKey) {
      auto* v = oddKey->FindValue(awkward);
      EXPECT_NE(v, nullptr);
      if (v) {
        EXPECT_EQ(v->data.size(), (awkward.size() + 1) * 2);
        EXPECT_EQ(std::memcmp(v->data.data(), awkward.c_str(), v->data.size()), 0);
      }
    }
    auto* raw = user.Find(u"Software")->Find(u"Raw");
    EXPECT_EQ(raw->FindValue(u"odd")->data, std::vector<BYTE>(odd, odd + 3));
    EXPECT_EQ(raw->FindValue(u"odd")->type, REG_SZ);
    EXPECT_TRUE(raw->FindValue(u"empty")->data.empty());
    DWORD d;
    std::memcpy(&d, user.Find(u"Software")->Find(u"Numbers")->FindValue(u"big")->data.data(), 4);
    EXPECT_EQ(d, 0xFEDCBA98u);
    auto& users = const_cast<folio::com::registry::Tree&>(tree).Of(folio::com::registry::Root::Users);
    EXPECT_NE(users.Find(u"Empty")->Find(u"Key"), nullptr);
    return ERROR_SUCCESS;
  });
}

// A file written by hand need not list parents first, nor spell a key the
// same way each time: every section names the key its whole path does.
TEST(RegistryFile, SectionsNameTheirKeysWhateverTheirOrder) {
  std::optional<folio::com::registry::Tree> tree = folio::com::registry::Parse(
      "FOLIO-REGISTRY 1\n"
      "[HKEY_CURRENT_USER\\Software\\A\\B]\n\"v\"=sz:\"ab\"\n"
      "[HKEY_CURRENT_USER\\Software\\A]\n\"v\"=sz:\"a\"\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\a\\C]\n\"v\"=sz:\"ac\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\A\\B]\n\"v\"=sz:\"machine\"\n"
      "[HKEY_CURRENT_USER\\Software\\A\\B\\%0025]\n\"v\"=sz:\"percent\"\n"
      "[HKEY_CURRENT_USER\\Software\\A\\B]\n\"w\"=sz:\"again\"\n");
  ASSERT_TRUE(tree);
  folio::com::registry::Tree& tr = *tree;
  auto text = [](folio::com::registry::Key* key, const char16_t* name) -> std::u16string {
    auto* v = key ? key->FindValue(name) : nullptr;
    if (!v || v->data.size() < 2) return u"(none)";
    return std::u16string(reinterpret_cast<const char16_t*>(v->data.data()), v->data.size() / 2 - 1);
  };
  auto* a = tr.Of(folio::com::registry::Root::CurrentUser).Find(u"Software")->Find(u"A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->subkeys.size(), 2u);
  EXPECT_EQ(text(a, u"v"), u"a");
  EXPECT_EQ(text(a->Find(u"b"), u"v"), u"ab");
  EXPECT_EQ(text(a->Find(u"B"), u"w"), u"again");
  EXPECT_EQ(text(a->Find(u"c"), u"v"), u"ac");
  EXPECT_EQ(text(a->Find(u"B")->Find(u"%"), u"v"), u"percent");
  EXPECT_EQ(text(tr.Of(folio::com::registry::Root::LocalMachine).Find(u"Software")->Find(u"A")->Find(u"B"), u"v"),
            u"machine");
  // An empty part of a path is no key.
  EXPECT_FALSE(folio::com::registry::Parse("FOLIO-REGISTRY 1\n[HKEY_CURRENT_USER\\Software\\\\A]\n"));
}

// Another process's change is seen on the next call, and two processes
// writing at once lose nothing.
TEST_F(RegistryTest, SeesTheChangesOfOtherProcesses) {
  ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Shared", u"parent", u"1"), ERROR_SUCCESS);
  pid_t child = fork();
  if (child == 0) {
    int failures = 0;
    for (int i = 0; i < 20; ++i) {
      std::u16string name = u"child" + folio::core::FormatInt(i);
      failures += RegSetDword(HKEY_CURRENT_USER, u"Software\\Shared", name, i) != ERROR_SUCCESS;
    }
    _exit(failures);
  }
  for (int i = 0; i < 20; ++i) {
    std::u16string name = u"parent" + folio::core::FormatInt(i);
    ASSERT_EQ(RegSetDword(HKEY_CURRENT_USER, u"Software\\Shared", name, i), ERROR_SUCCESS);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int i = 0; i < 20; ++i) {
    DWORD v = 99;
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, u"Software\\Shared", u"child" + folio::core::FormatInt(i), &v),
              ERROR_SUCCESS);
    EXPECT_EQ(v, static_cast<DWORD>(i));
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, u"Software\\Shared", u"parent" + folio::core::FormatInt(i), &v),
              ERROR_SUCCESS);
  }
}

// A writer that dies after writing its new file but before putting it in
// place leaves the registry as it was, and the next writer carries on.
TEST_F(RegistryTest, AWriterThatDiesMidWriteLeavesTheOldRegistry) {
  ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Safe", u"kept", u"before"), ERROR_SUCCESS);
  const std::string before = ReadFile(folio::com::RegistryFile());
  pid_t child = fork();
  if (child == 0) {
    folio::com::registry::Store::SetWriteHook([](folio::com::registry::WriteStage stage) {
      if (stage == folio::com::registry::WriteStage::TempWritten) _exit(7);
    });
    RegSetString(HKEY_CURRENT_USER, u"Software\\Safe", u"kept", u"after");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(ReadFile(folio::com::RegistryFile()), before);
  std::u16string value;
  ASSERT_EQ(RegGetString(HKEY_CURRENT_USER, u"Software\\Safe", u"kept", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, u"before");
  ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Safe", u"kept", u"later"), ERROR_SUCCESS);
  ASSERT_EQ(RegGetString(HKEY_CURRENT_USER, u"Software\\Safe", u"kept", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, u"later");
}

TEST_F(RegistryTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
  {
    std::ofstream out(folio::com::RegistryFile(), std::ios::binary);
    out << "this is not a registry\n";
  }
  std::u16string value;
  EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, u"Software\\Any", u"x", &value), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Any", u"x", u"new"), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(m_home.dir() + "/registry.corrupt"), "this is not a registry\n");
  ASSERT_EQ(RegGetString(HKEY_CURRENT_USER, u"Software\\Any", u"x", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, u"new");
}

TEST_F(RegistryTest, EachUnreadableFileKeepsItsOwnCopyAside) {
  const std::string aside = m_home.dir() + "/registry.corrupt";
  for (const char* text : {"first bad file\n", "second bad file\n", "third bad file\n"}) {
    std::ofstream(folio::com::RegistryFile(), std::ios::binary) << text;
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Any", u"x", u"new"), ERROR_SUCCESS);
  }
  EXPECT_EQ(ReadFile(aside), "first bad file\n");
  EXPECT_EQ(ReadFile(aside + ".2"), "second bad file\n");
  EXPECT_EQ(ReadFile(aside + ".3"), "third bad file\n");
}

// Runs `check` where the registry file's permissions hold: as an ordinary
// user in a child process when the tests run as root (root reads any
// file). Answers the check's result.
int WithoutPrivileges(const std::string& home, const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  // The user may write the folder and take the lock, as its owner could.
  ::chmod(home.c_str(), 0777);
  ::chmod((home + "/registry.lock").c_str(), 0666);
  pid_t child = fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(100);
    _exit(check());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsNeverReplaced) {
  ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Kept", u"class", u"registered"), ERROR_SUCCESS);
  const std::string file = folio::com::RegistryFile();
  const std::string before = ReadFile(file);
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  const int result = WithoutPrivileges(m_home.dir(), [] {
    // A fresh store: nothing of the file was read before it became unreadable.
    folio::com::registry::Store store(folio::com::FolioHome());
    LONG status = store.Write([](folio::com::registry::Tree& tree, bool& changed) -> LONG {
      tree.Of(folio::com::registry::Root::CurrentUser).FindOrAdd(u"Other", nullptr);
      changed = true;
      return ERROR_SUCCESS;
    });
    return status == ERROR_REGISTRY_IO_FAILED ? 0 : 1;
  });
  ::chmod(file.c_str(), 0600);
  if (result == 100) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(file), before);
  std::u16string value;
  ASSERT_EQ(RegGetString(HKEY_CURRENT_USER, u"Software\\Kept", u"class", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, u"registered");
}

TEST_F(RegistryTest, AHomeThatCannotBeMadeFailsTheWrite) {
  // The home lies under a file: its folder cannot be made.
  std::ofstream(m_home.dir() + "/plain", std::ios::binary) << "x";
  const std::string home = m_home.dir() + "/plain/home";
  ::setenv("FOLIO_HOME", home.c_str(), 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Any", u"x", u"y"), ERROR_REGISTRY_IO_FAILED);
  std::u16string value;
  EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, u"Software\\Any", u"x", &value), ERROR_FILE_NOT_FOUND);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::setenv("FOLIO_HOME", m_home.dir().c_str(), 1);
  // Which folder, and why.
  EXPECT_NE(said.find("cannot make the folder " + home + " for the registry: Not a directory"), std::string::npos)
      << said;
}

TEST_F(RegistryTest, ATransactionWritesTheFileOnceAtItsEnd) {
  {
    folio::com::RegistryTransaction transaction;
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Batch", u"a", u"1"), ERROR_SUCCESS);
    ASSERT_EQ(RegSetString(HKEY_CURRENT_USER, u"Software\\Batch", u"b", u"2"), ERROR_SUCCESS);
    std::u16string value;
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, u"Software\\Batch", u"a", &value), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(folio::com::RegistryFile()).find("Batch"), std::string::npos);
    EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS);
  }
  EXPECT_NE(ReadFile(folio::com::RegistryFile()).find("Batch"), std::string::npos);
}

TEST_F(RegistryTest, TheCategoriesManagerWritesClassCategories) {
  folio::com::testing::StaThread sta;
  const CLSID someClass = folio::core::MakeGuid("6B1D2C3E-0000-4000-8000-00000000A001");
  folio::com::ComPtr<ICatRegister> categories;
  ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, ICatRegister::iid,
                             categories.put_void()),
            S_OK);
  CATID safe[] = {CATID_SafeForScripting, CATID_SafeForInitializing};
  ASSERT_EQ(categories->RegisterClassImplCategories(someClass, 2, safe), S_OK);
  EXPECT_TRUE(folio::com::ClassImplementsCategory(someClass, CATID_SafeForScripting));
  EXPECT_TRUE(folio::com::ClassImplementsCategory(someClass, CATID_SafeForInitializing));
  ASSERT_EQ(categories->UnRegisterClassImplCategories(someClass, 1, safe), S_OK);
  EXPECT_FALSE(folio::com::ClassImplementsCategory(someClass, CATID_SafeForScripting));
  CATEGORYINFO info{CATID_SafeForScripting, 0x409, {}};
  std::u16string text = u"Controls that are safely scriptable";
  std::copy(text.begin(), text.end(), info.szDescription);
  ASSERT_EQ(categories->RegisterCategories(1, &info), S_OK);
  std::u16string value;
  ASSERT_EQ(RegGetString(HKEY_CLASSES_ROOT, u"Component Categories\\" + folio::core::GuidToWString(CATID_SafeForScripting),
                         u"409", &value),
            ERROR_SUCCESS);
  EXPECT_EQ(value, text);
}

}  // namespace
