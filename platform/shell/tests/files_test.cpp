// Files, searches, file times and volumes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "com/registry.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "shell/current_folder.h"
#include "core/wtext.h"
#include "shell/current_folder.h"
#include "shell/files.h"
#include "win/commdlg.h"
#include "win/msgbox.h"
#include "win/responder.h"
#include "test_support.h"
#include "time_zone.h"

namespace {

using folio::com::testing::ScopedTimeZone;
using folio::com::testing::TempHome;

std::string Touch(const std::string& path, const std::string& content = "x") {
  std::ofstream(path, std::ios::binary) << content;
  return path;
}


FILETIME Time(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
  SYSTEMTIME st{y, mo, 0, d, h, mi, s, 0};
  FILETIME ft{};
  EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
  return ft;
}

SYSTEMTIME Fields(const FILETIME& ft) {
  SYSTEMTIME st{};
  EXPECT_TRUE(FileTimeToSystemTime(&ft, &st));
  return st;
}

TEST(Files, OpenFollowsTheCreationAndSharingRules) {
  TempHome home;
  const std::string path = home.dir() + "/a.bin";
  HANDLE created = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(created, "hello", 5, &written, nullptr));
  EXPECT_EQ(written, 5u);
  // Held without sharing: nobody else opens it, and it is not made twice.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(CloseHandle(created));
  EXPECT_FALSE(CloseHandle(created));

  HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  HANDLE second = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(second, INVALID_HANDLE_VALUE);  // both share reading
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);  // neither shares writing
  char buffer[16] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(reader, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "hello");
  EXPECT_EQ(GetFileSize(reader, nullptr), 5u);
  CloseHandle(second);
  CloseHandle(reader);

  EXPECT_EQ(CreateFileA((home.dir() + "/missing/x").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Run as a program of its own by the test below: opens the file it is told
// with the access it is told and exits with 0 or the open's error.
TEST(Files, SecondProcessOpen) {
  const char* path = std::getenv("FOLIO_SHARE_TEST_PATH");
  const char* access = std::getenv("FOLIO_SHARE_TEST_ACCESS");
  if (!path || !access) GTEST_SKIP() << "run by OpensInOtherProcessesFollowTheSharingRules";
  HANDLE file = CreateFileA(path, std::string(access) == "write" ? GENERIC_WRITE : GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  std::_Exit(static_cast<int>(error));
}

// What another process's open of the file ends with: 0 or its error.
int OpenInAnotherProcess(const std::string& path, const char* access) {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  const std::string command = "FOLIO_SHARE_TEST_PATH='" + path + "' FOLIO_SHARE_TEST_ACCESS=" + access + " '" +
                              std::string(self, static_cast<size_t>(n)) +
                              "' --gtest_filter=Files.SecondProcessOpen >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Files, OpensInOtherProcessesFollowTheSharingRules) {
  TempHome home;
  const std::string path = Touch(home.dir() + "/held.txt", "held");
  HANDLE held = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenInAnotherProcess(path, "read"), static_cast<int>(ERROR_SHARING_VIOLATION));
  CloseHandle(held);
  EXPECT_EQ(OpenInAnotherProcess(path, "read"), 0);

  // Shared for reading only: another reader is let in, a writer is not.
  HANDLE reading = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reading, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenInAnotherProcess(path, "read"), 0);
  EXPECT_EQ(OpenInAnotherProcess(path, "write"), static_cast<int>(ERROR_SHARING_VIOLATION));
  CloseHandle(reading);
  EXPECT_EQ(OpenInAnotherProcess(path, "write"), 0);
}

// The Save As dialog's own questions, answered through the responder, and
// the ANSI form's path and filter index.
TEST(Files, SaveDialogAsksBeforeReplacingOrCreating) {
  TempHome home;
  auto responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
  folio::win::SetResponder(responder);
  const std::string existing = Touch(home.dir() + "/there.csv");
  char file[MAX_PATH] = {};
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = "Text(*.txt)\0*.txt\0All Files(*.*)\0*.*\0";
  dialog.nFilterIndex = 7;
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_CREATEPROMPT;
  // Replacing: "No" goes back to the dialog, which is then cancelled.
  std::snprintf(file, sizeof file, "%s", existing.c_str());
  responder->Push(IDOK);
  responder->Push(IDNO);
  EXPECT_FALSE(GetSaveFileNameA(&dialog));
  ASSERT_EQ(responder->Asked().size(), 3u);
  EXPECT_EQ(folio::core::Utf16ToUtf8(responder->Asked()[1].text), existing + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(folio::core::Utf16ToUtf8(responder->Asked()[1].caption), "Confirm Save As");
  // Creating: confirmed; an unknown filter index comes back as the first.
  const std::string created = home.dir() + "/new.csv";
  std::snprintf(file, sizeof file, "%s", created.c_str());
  responder->Push(IDOK);
  responder->Push(IDYES);
  EXPECT_TRUE(GetSaveFileNameA(&dialog));
  ASSERT_EQ(responder->Asked().size(), 5u);
  EXPECT_EQ(folio::core::Utf16ToUtf8(responder->Asked()[4].text),
            created + "\nThis file does not exist.\nDo you want to create it?");
  EXPECT_EQ(std::string(file), created);
  EXPECT_EQ(dialog.nFilterIndex, 1u);
  // A chosen path longer than the buffer is refused.
  dialog.nMaxFile = 4;
  responder->Push(IDOK);
  responder->Push(IDYES);
  EXPECT_FALSE(GetSaveFileNameA(&dialog));
  folio::win::SetResponder(nullptr);
}

TEST(Files, FoldersAreMadeAndRemovedOnlyWhenEmpty) {
  TempHome home;
  const std::string folder = home.dir() + "\\one";
  EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  Touch(home.dir() + "/one/f");
  EXPECT_FALSE(RemoveDirectoryA((folder + "\\").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(DeleteFileA(folder.c_str()));  // a folder is no file
  EXPECT_TRUE(DeleteFileA((folder + "\\f").c_str()));
  EXPECT_TRUE(RemoveDirectoryA((folder + "\\").c_str()));
  EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Files, TheCurrentFolderIsReadAndChanged) {
  TempHome home;
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  ASSERT_GT(needed, 1u);
  std::u16string before(needed, u'\0');
  ASSERT_EQ(GetCurrentDirectoryW(needed, before.data()), needed - 1);
  before.resize(needed - 1);
  WCHAR small[2] = {u'x', 0};
  EXPECT_EQ(GetCurrentDirectoryW(2, small), needed);  // too small: the room needed, nothing written
  EXPECT_EQ(small[0], u'x');
  ASSERT_TRUE(CreateDirectoryA((home.dir() + "/here").c_str(), nullptr));
  const std::u16string here = folio::core::Utf8ToUtf16(home.dir() + "\\here");
  ASSERT_TRUE(SetCurrentDirectoryW(here.c_str()));
  WCHAR now[4096];
  ASSERT_GT(GetCurrentDirectoryW(4096, now), 0u);
  EXPECT_TRUE(std::u16string(now).ends_with(u"/here"));
  EXPECT_FALSE(SetCurrentDirectoryW((here + u"/missing").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(SetCurrentDirectoryW(before.c_str()));
}

TEST(Files, SearchesMatchWildcardsWithoutRegardToCase) {
  TempHome home;
  const std::string dir = home.dir() + "/dpf";
  ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  Touch(dir + "/TeeChart5.inf");
  Touch(dir + "/a.dll");
  Touch(dir + "/noext");
  ASSERT_TRUE(CreateDirectoryA((dir + "/CONFLICT.1").c_str(), nullptr));

  auto list = [](const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(std::string(data.cFileName) + ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    while (FindNextFileA(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(search);
    return names;
  };
  EXPECT_EQ(list(dir + "\\*.*"), (std::vector<std::string>{"./", "../", "CONFLICT.1/", "TeeChart5.inf", "a.dll", "noext"}));
  EXPECT_EQ(list(dir + "/*.INF"), (std::vector<std::string>{"TeeChart5.inf"}));
  EXPECT_EQ(list(dir + "/conflict.?"), (std::vector<std::string>{"CONFLICT.1/"}));
  // A plain name finds the file as the file system spells it.
  EXPECT_EQ(list(dir + "/teechart5.INF"), (std::vector<std::string>{"TeeChart5.inf"}));
  EXPECT_TRUE(list(dir + "/none.*").empty());
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA((dir + "/none.*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileA((home.dir() + "/nofolder/*.*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Files, TimesConvertBetweenUtcLocalAndCalendar) {
  ScopedTimeZone seoul("KST-9");
  FILETIME utc = Time(2000, 4, 19, 6, 33, 42);
  FILETIME local{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  SYSTEMTIME st = Fields(local);
  EXPECT_EQ(st.wHour, 15);
  EXPECT_EQ(st.wMinute, 33);
  EXPECT_EQ(st.wSecond, 42);
  FILETIME back{};
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(CompareFileTime(&back, &utc), 0);
  EXPECT_EQ(CompareFileTime(&local, &utc), 1);
  // Days that do not exist are refused.
  SYSTEMTIME bad{2001, 2, 0, 29, 0, 0, 0, 0};
  FILETIME ignored{};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ignored));
  SYSTEMTIME leap{2000, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ignored));
}

TEST(Files, AFileKeepsTheLastWriteTimeItIsGiven) {
  TempHome home;
  const std::string path = Touch(home.dir() + "/t");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME when = Time(2000, 7, 24, 10, 41, 13);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &when));
  FILETIME stored{};
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &stored));
  EXPECT_EQ(CompareFileTime(&stored, &when), 0);
  CloseHandle(file);
}

TEST(Files, VolumesNameTheirFileSystemAndSettingsMakeAFolderFat) {
  TempHome home;
  const std::string dir = home.dir() + "/fat";
  ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  char name[64] = "";
  ASSERT_TRUE(GetVolumeInformationA(dir.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, sizeof name));
  EXPECT_STRNE(name, "");
  EXPECT_STRNE(name, "FAT32");
  EXPECT_EQ(std::string(name), folio::shell::FileSystemName(home.dir()));

  // The setting names the folder.
  ASSERT_EQ(folio::com::RegSetString(HKEY_LOCAL_MACHINE, folio::shell::kVolumeSettingsKey,
                                     folio::core::Utf8ToUtf16(dir), u"FAT32"),
            ERROR_SUCCESS);
  ASSERT_TRUE(GetVolumeInformationA((dir + "/").c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, sizeof name));
  EXPECT_STREQ(name, "FAT32");
  ASSERT_TRUE(GetVolumeInformationA(home.dir().c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, sizeof name));
  EXPECT_STRNE(name, "FAT32");

  // Its files keep times in two-second steps.
  const std::string path = Touch(dir + "/t");
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME odd = Time(2000, 7, 24, 10, 41, 13);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &odd));
  FILETIME stored{};
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &stored));
  EXPECT_EQ(Fields(stored).wSecond, 12);
  CloseHandle(file);
}

}  // namespace
