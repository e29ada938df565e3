// Resources compiled into the test program by folio-rc, found by module and
// id; the compiler's refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/codepage.h"
#include "core/wtext.h"
#include "data/test_resource.h"
#include "win/dialog.h"
#include "win/library.h"
#include "win_test_support.h"

namespace folio::win::test {
namespace {

class Resources : public ::testing::Test {};

TEST_F(Resources, ModulesAreImagesInMemory) {
  HMODULE self = ThisModule();
  ASSERT_TRUE(self);
  EXPECT_EQ(self, GetModuleHandleW(nullptr));  // the test program itself
  HMODULE library = ModuleFromAddress(reinterpret_cast<const void*>(&CreateWindowExW));
  ASSERT_TRUE(library);
  EXPECT_NE(library, self);
  EXPECT_EQ(GetModuleHandleW(u"libfolio_win.so"), library);
  EXPECT_EQ(GetModuleHandleW(u"folio_win.dll"), library);  // as a component names it
  EXPECT_EQ(GetModuleHandleW(u"no_such_library.dll"), nullptr);
  WCHAR path[1024];
  DWORD n = GetModuleFileNameW(nullptr, path, 1024);
  ASSERT_GT(n, 0u);
  EXPECT_TRUE(std::u16string(path).ends_with(u"win_tests"));
  WCHAR small[4];
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(Resources, LibrariesLoadedByNameAreCounted) {
  // The rich edit's module is the window layer's own: a handle of its own,
  // whatever the name's case and with or without ".dll".
  HMODULE rich = LoadLibraryW(u"RICHED32.DLL");
  ASSERT_TRUE(rich);
  EXPECT_EQ(LoadLibraryW(u"riched32"), rich);
  EXPECT_NE(LoadLibraryW(u"RichEd20.dll"), rich);
  EXPECT_EQ(LoadLibraryW(u"folio_win.dll"), ModuleFromAddress(reinterpret_cast<const void*>(&CreateWindowExW)));
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"no_such_library.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(rich));
  EXPECT_TRUE(FreeLibrary(rich));
  EXPECT_FALSE(FreeLibrary(rich));  // both loads given back
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(FreeLibrary(LoadLibraryW(u"riched20")));
  EXPECT_TRUE(FreeLibrary(LoadLibraryW(u"riched20")));
  EXPECT_FALSE(FreeLibrary(nullptr));
}

namespace {
INT_PTR Answer42() { return 42; }
}  // namespace

TEST_F(Resources, EntryPointsOfSystemModulesAndLibraries) {
  // A module a layer registers loads by its Windows name and gives its
  // entries by name; once unregistered it no longer loads.
  folio::win::RegisterSystemModule("probemod", {{"Answer", &Answer42}});
  HMODULE probe = LoadLibraryW(u"ProbeMod.dll");
  ASSERT_TRUE(probe);
  FARPROC answer = GetProcAddress(probe, "Answer");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer(), 42);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(probe, "answer"), nullptr);  // names are exact
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(probe));
  folio::win::UnregisterSystemModule("probemod");
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"probemod"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(probe, "Answer"), nullptr);

  // A library in the process gives its exported symbols.
  HMODULE libc = LoadLibraryW(u"libc.so.6");
  ASSERT_TRUE(libc);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(libc, "getpid")), reinterpret_cast<void*>(&getpid));
  EXPECT_EQ(GetProcAddress(libc, "NoSuchEntryPoint"), nullptr);
  EXPECT_TRUE(FreeLibrary(libc));
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(nullptr, "getpid"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// The common controls' resources are the window manager's: their library
// answers by name, with the property sheet's template, whose font a page's
// template is measured in as a property sheet sizes its pages.
TEST_F(Resources, APropertyPageIsMeasuredInThePropertySheetsFont) {
  HMODULE controls = LoadLibraryW(u"COMCTL32.DLL");
  ASSERT_TRUE(controls);
  EXPECT_EQ(controls, ModuleFromAddress(reinterpret_cast<const void*>(&CreateWindowExW)));
  EXPECT_EQ(GetModuleHandleW(u"comctl32"), controls);
  EXPECT_TRUE(FindResourceW(controls, MAKEINTRESOURCEW(kPropertySheetTemplate), RT_DIALOG));
  SIZE own{}, sheet{}, page{};
  ASSERT_TRUE(DialogTemplateSize(ThisModule(), MAKEINTRESOURCEW(IDD_SMALL_FONT_PAGE), &own));
  ASSERT_TRUE(DialogTemplateSize(ThisModule(), MAKEINTRESOURCEW(IDD_SHEET_FONT_PAGE), &sheet));
  ASSERT_TRUE(PropertyPageTemplateSize(ThisModule(), MAKEINTRESOURCEW(IDD_SMALL_FONT_PAGE), &page));
  EXPECT_EQ(page.cx, sheet.cx);
  EXPECT_EQ(page.cy, sheet.cy);
  EXPECT_LT(own.cx, page.cx);  // six points are smaller than eight
  EXPECT_FALSE(PropertyPageTemplateSize(ThisModule(), MAKEINTRESOURCEW(4242), &page));
  EXPECT_TRUE(FreeLibrary(controls));
}

TEST_F(Resources, StringTables) {
  WCHAR buffer[64];
  EXPECT_EQ(LoadStringW(ThisModule(), IDS_HELLO, buffer, 64), 5);
  EXPECT_EQ(std::u16string(buffer), u"Hello");
  EXPECT_EQ(LoadStringW(nullptr, IDS_KOREAN, buffer, 64), 16);  // the program by a null module
  EXPECT_EQ(std::u16string(buffer), u"남은 image 수 .....");
  EXPECT_EQ(LoadStringW(ThisModule(), IDS_TAB, buffer, 64), 12);
  EXPECT_EQ(std::u16string(buffer), u"a\tb \"quoted\"");
  EXPECT_EQ(LoadStringW(ThisModule(), 20, buffer, 64), 6);
  // Truncated, always terminated.
  EXPECT_EQ(LoadStringW(ThisModule(), IDS_HELLO, buffer, 3), 2);
  EXPECT_EQ(std::u16string(buffer), u"He");
  // No buffer size: a pointer to the resource's own text.
  LPCWSTR direct = nullptr;
  EXPECT_EQ(LoadStringW(ThisModule(), IDS_HELLO, reinterpret_cast<LPWSTR>(&direct), 0), 5);
  EXPECT_EQ(std::u16string(direct, 5), u"Hello");
  EXPECT_EQ(LoadStringW(ThisModule(), 3, buffer, 64), 0);  // in a block, but not there
  EXPECT_EQ(LoadStringW(ThisModule(), 999, buffer, 64), 0);
  EXPECT_EQ(buffer[0], 0);
  // Narrow, in the ANSI code page (949 here), never cutting a character.
  folio::core::SetThreadAnsiCodePage(949);
  char narrow[8];
  EXPECT_EQ(LoadStringA(ThisModule(), IDS_KOREAN, narrow, 8), 7);
  EXPECT_EQ(std::string(narrow, 7), folio::core::ToNarrow(u"남은 im", 949));
  EXPECT_EQ(LoadStringA(ThisModule(), IDS_KOREAN, narrow, 4), 2);  // "남" and no half of "은"
  folio::core::SetThreadAnsiCodePage(0);
}

TEST_F(Resources, FindLoadLockAndSize) {
  HRSRC res = FindResourceW(ThisModule(), u"named", RT_RCDATA);  // names ignore case
  ASSERT_TRUE(res);
  EXPECT_EQ(SizeofResource(ThisModule(), res), 10u);
  auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(ThisModule(), res)));
  const BYTE expected[] = {1, 0, 2, 0, 3, 0, 0, 0, 'a', 'b'};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
  HRSRC file = FindResourceW(nullptr, u"#300", RT_RCDATA);
  ASSERT_TRUE(file);
  EXPECT_EQ(SizeofResource(nullptr, file), 70u);  // the whole .bmp file
  EXPECT_EQ(FindResourceW(ThisModule(), MAKEINTRESOURCEW(301), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceW(ThisModule(), MAKEINTRESOURCEW(IDR_FILE), RT_BITMAP), nullptr);
  // A handle FindResource did not give reads nothing.
  int fake = 0;
  EXPECT_EQ(LoadResource(ThisModule(), reinterpret_cast<HRSRC>(&fake)), nullptr);
  EXPECT_EQ(SizeofResource(ThisModule(), reinterpret_cast<HRSRC>(&fake)), 0u);
  // Another module's resources are its own.
  HMODULE library = ModuleFromAddress(reinterpret_cast<const void*>(&CreateWindowExW));
  EXPECT_EQ(FindResourceW(library, u"NAMED", RT_RCDATA), nullptr);
}

TEST_F(Resources, CursorsAndIcons) {
  HCURSOR grip = LoadCursorW(ThisModule(), MAKEINTRESOURCEW(IDC_GRIP));
  ASSERT_TRUE(grip);
  EXPECT_EQ(LoadCursorW(ThisModule(), MAKEINTRESOURCEW(IDC_GRIP)), grip);  // shared
  CursorImage image;
  ASSERT_TRUE(GetCursorImage(grip, &image));
  EXPECT_FALSE(image.icon);
  EXPECT_EQ(image.hotspot.x, 5);
  EXPECT_EQ(image.hotspot.y, 7);
  EXPECT_EQ(image.size.cx, 32);
  EXPECT_EQ(image.size.cy, 32);
  EXPECT_TRUE(DestroyCursor(grip));  // a shared cursor stays
  EXPECT_TRUE(GetCursorImage(grip, &image));
  HICON app = LoadIconW(ThisModule(), MAKEINTRESOURCEW(IDI_APP));
  ASSERT_TRUE(GetCursorImage(app, &image));
  EXPECT_EQ(image.size.cx, 32);  // the system icon size
  auto small = static_cast<HICON>(LoadImageW(ThisModule(), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 16, 16, 0));
  ASSERT_TRUE(GetCursorImage(small, &image));
  EXPECT_EQ(image.size.cx, 16);
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_FALSE(GetCursorImage(small, &image));
  // System cursors by id; the same handle each time.
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_TRUE(wait);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_WAIT), wait);
  ASSERT_TRUE(GetCursorImage(wait, &image));
  EXPECT_EQ(image.systemId, 32514);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  HCURSOR before = GetCursor();
  EXPECT_EQ(SetCursor(wait), before);
  EXPECT_EQ(GetCursor(), wait);
  // From files.
  std::u16string cur = folio::core::Utf8ToUtf16(std::string(FOLIO_WIN_TEST_DATA) + "/grip.cur");
  auto fromFile = static_cast<HCURSOR>(LoadImageW(nullptr, cur.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
  ASSERT_TRUE(GetCursorImage(fromFile, &image));
  EXPECT_EQ(image.hotspot.y, 7);
  DestroyCursor(fromFile);
  EXPECT_EQ(LoadImageW(nullptr, cur.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);  // not an icon file
}

// A drawing layer that only says what it was asked.
class FakeBridge : public GdiBridge {
 public:
  HDC AcquireWindowDC(const WindowDcRequest&) override { return nullptr; }
  void ReleaseWindowDC(HWND, HDC) override {}
  bool FillBackground(HDC, HBRUSH, const RECT&) override { return true; }
  HBRUSH DefaultControlColors(HDC, UINT) override { return nullptr; }
  HBITMAP CreateBitmapFromDib(const BYTE* dib, size_t size, UINT) override {
    lastDib.assign(dib, dib + size);
    return reinterpret_cast<HBITMAP>(0x4242);
  }
  std::vector<RECT> RegionRects(HRGN) override { return {}; }
  bool SetRegionRects(HRGN, const std::vector<RECT>&) override { return true; }
  HFONT CreateDialogFont(const DialogFontRequest&) override { return nullptr; }
  SIZE FontBaseUnits(HFONT) override { return {6, 13}; }
  void DeleteFont(HFONT) override {}
  SIZE TextExtent(HFONT, std::u16string_view text) override { return {static_cast<LONG>(text.size()) * 6, 13}; }
  std::vector<BYTE> lastDib;
};

TEST_F(Resources, BitmapsGoToTheDrawingLayer) {
  EXPECT_EQ(LoadBitmapW(ThisModule(), MAKEINTRESOURCEW(IDB_LOGO)), nullptr);  // no drawing layer yet
  auto bridge = std::make_shared<FakeBridge>();
  SetGdiBridge(bridge);
  HBITMAP bitmap = LoadBitmapW(ThisModule(), MAKEINTRESOURCEW(IDB_LOGO));
  EXPECT_EQ(bitmap, reinterpret_cast<HBITMAP>(0x4242));
  ASSERT_EQ(bridge->lastDib.size(), 56u);  // header and pixels, no file header
  EXPECT_EQ(bridge->lastDib[0], 40);
  std::u16string path = folio::core::Utf8ToUtf16(std::string(FOLIO_WIN_TEST_DATA) + "/logo.bmp");
  bridge->lastDib.clear();
  EXPECT_TRUE(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  EXPECT_EQ(bridge->lastDib.size(), 56u);
  std::u16string notBitmap = folio::core::Utf8ToUtf16(std::string(FOLIO_WIN_TEST_DATA) + "/app.ico");
  EXPECT_EQ(LoadImageW(nullptr, notBitmap.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  SetGdiBridge(nullptr);
}

TEST_F(Resources, AcceleratorsTurnKeysIntoCommands) {
  Recorder rec;
  HWND w = rec.Create("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<WPARAM> commands;
  rec.On(WM_COMMAND, [&](HWND, UINT, WPARAM wParam, LPARAM) {
    commands.push_back(wParam);
    return std::optional<LRESULT>(0);
  });
  HACCEL table = LoadAcceleratorsW(ThisModule(), MAKEINTRESOURCEW(IDA_MAIN));
  ASSERT_TRUE(table);
  EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 3);
  int filter = AddMessageFilter([&](MSG& msg) { return TranslateAcceleratorW(w, table, &msg) != 0; });
  SetFocus(w);
  KeyPress(VK_F5);
  KeyDown(VK_CONTROL);
  KeyPress('V');
  KeyPress('C');  // Ctrl+C is the character 3, the first entry
  KeyUp(VK_CONTROL);
  KeyPress('V');  // without Ctrl: no command
  Pump();
  EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(IDM_REFRESH, 1), MAKEWPARAM(IDM_PASTE, 1),
                                          MAKEWPARAM(IDM_COPY, 1)}));
  RemoveMessageFilter(filter);
  DestroyWindow(w);
}

// The compiler, run on scripts with faults.
std::string Compile(const std::string& script, int* status) {
  auto dir = std::filesystem::temp_directory_path() / ("folio-rc-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.rc") << script;
  std::string command = std::string(FOLIO_RC) + " -o " + (dir / "out.cpp").string() + " " + (dir / "bad.rc").string() + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
  *status = pipe ? pclose(pipe) : -1;
  bool produced = std::filesystem::exists(dir / "out.cpp");
  std::filesystem::remove_all(dir);
  if (produced) output += "[output written]";
  return output;
}

TEST_F(Resources, TheCompilerRefusesFaultyScriptsClearly) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"x\", IDNOPE, 0, 0, 1, 1\nEND\n", "bad.rc:3: unknown name IDNOPE"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", "string 1 is defined twice"},
      {"5 BITMAP \"missing.bmp\"\n", "cannot find \"missing.bmp\""},
      {"5 MENU\nBEGIN\nEND\n", "MENU resources are not supported"},
      {"STRINGTABLE\nBEGIN\n  1 \"open\n", "a string does not end on its line"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  FROB 1, 2\nEND\n", "unknown control statement FROB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    int status = 0;
    std::string output = Compile(c.script, &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_EQ(output.find("[output written]"), std::string::npos);
  }
}

}  // namespace
}  // namespace folio::win::test
