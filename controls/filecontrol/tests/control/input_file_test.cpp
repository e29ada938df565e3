// The file chooser in-process on a real button: a press runs the dialog
// (answered by a scripted responder) and fires OnClick, the choice becomes
// Value, and FileInfo tells about the chosen file only; the puts and their
// notifications, the save, and the property page.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "filecontrol/filecontrol_resource.h"
#include "input_file_prop.h"
#include "shell/current_folder.h"
#include "shell/files.h"
#include "test_page.h"
#include "test_site.h"
#include "test_support.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/file_picker.h"
#include "win/list_view_rows.h"
#include "win/responder.h"
#include "win/win.h"
#include "winputfile.h"

namespace folio::filecontrol {
namespace {

// A responder that picks files given in advance, a list a dialog (an
// empty one cancels it).
class Picker : public win::ScriptedResponder, public win::FilePicker {
 public:
  Picker() : win::ScriptedResponder([](const std::string&) {}) {}
  std::optional<std::vector<std::u16string>> PickFiles(const win::Question& dialog) override {
    asked.push_back(dialog);
    if (picks.empty()) return std::nullopt;
    std::function<std::vector<std::u16string>()> pick = picks.front();
    picks.pop_front();
    return pick();
  }
  std::deque<std::function<std::vector<std::u16string>()>> picks;
  std::vector<win::Question> asked;
};

using com::ComPtr;
using core::Variant;

std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class FileControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = u"FolioFileTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioFileTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(m_page);
    sink = com::Make<com::testing::EventRecorder>(FileControlEventsTable(), DIID__IFileControlEvents, "f", &log);
    responder = std::make_shared<Picker>();
    win::SetResponder(responder);
    folder = m_home.dir() + "/docs";
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    chooser->Close(OLECLOSE_NOSAVE);
    chooser->SetClientSite(nullptr);
    chooser = nullptr;
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioFileTestPage", nullptr);
    com::PumpMessages();
  }
  void Place(std::initializer_list<std::pair<const char16_t*, Variant>> params = {}) {
    auto bag = com::Make<com::testing::RecordingBag>();
    for (const auto& [name, value] : params) bag->given.push_back({name, value});
    site = com::Make<com::testing::PlaceSite>(com::testing::CodePage(949), true, nullptr);
    site->Place(m_page, RECT{0, 0, 120, 30});
    ASSERT_EQ(com::testing::QuickActivateOn(static_cast<IFileControl*>(chooser.get()), site.get(),
                                            static_cast<IDispatch*>(sink.get())),
              S_OK);
    ASSERT_EQ(chooser->Load(bag.get(), nullptr), S_OK);
    RECT place{0, 0, 120, 30};
    ASSERT_EQ(chooser->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, m_page, &place), S_OK);
    ASSERT_TRUE(chooser->ButtonWindow());
  }
  // The next dialog picks these files (none: it is cancelled).
  void Picks(std::vector<std::u16string> files) {
    responder->picks.push_back([files] { return files; });
  }
  void Press() { SendMessageW(chooser->ButtonWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); }
  std::string Value() {
    BSTR text = nullptr;
    chooser->get_Value(&text);
    std::string s = U8(core::BstrView(text));
    SysFreeString(text);
    return s;
  }
  LONG SelectState() {
    Variant state;
    EXPECT_EQ(com::GetProperty(static_cast<IFileControl*>(chooser.get()), dispid::kSelectState, &state), S_OK);
    return state.vt == VT_I4 ? state.lVal : -1;
  }
  std::string Info(const char16_t* type, const std::u16string& path = {}) {
    core::Bstr kind(type), where(path);
    Variant out;
    if (path.empty()) chooser->get_FileInfo(kind.get(), &out);
    else chooser->FileInfo2(where.get(), kind.get(), &out);
    return out.vt == VT_BSTR ? "\"" + U8(core::BstrView(out.bstrVal)) + "\"" : U8(core::VariantToText(out));
  }
  std::u16string File(const std::string& name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    return core::Utf8ToUtf16(folder + "/" + name);
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  HWND m_page = nullptr;
  std::string folder;
  ComPtr<CPaxelWInputFile> chooser = com::Make<CPaxelWInputFile>();
  com::testing::EventLog log;
  ComPtr<com::testing::EventRecorder> sink;
  ComPtr<com::testing::PlaceSite> site;
  std::shared_ptr<Picker> responder;
};

TEST_F(FileControlTest, APressRunsTheDialogAndTheChoiceBecomesValue) {
  Place({{u"Text", Variant(u"Pick")}});
  EXPECT_EQ(U8(win::WholeWindowText(chooser->ButtonWindow())), "Pick");
  EXPECT_EQ(SelectState(), 1);  // before any dialog
  const std::u16string a = File("a.txt", "abc");
  Picks({a});
  Press();
  EXPECT_EQ(log, (com::testing::EventLog{"f.OnClick()"}));
  EXPECT_EQ(Value(), U8(a));
  EXPECT_EQ(SelectState(), 1);
  ASSERT_EQ(responder->asked.size(), 1u);
  EXPECT_EQ(responder->asked[0].caption, u"Open");

  // Cancelled: the event still comes, Value stays.
  Picks({});
  Press();
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(SelectState(), 0);
  EXPECT_EQ(Value(), U8(a));

  // Open runs the dialog without the event.
  Picks({File("b.txt", "")});
  EXPECT_EQ(chooser->Open(), S_OK);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(SelectState(), 1);
  EXPECT_EQ(Value(), folder + "/b.txt");
}

TEST_F(FileControlTest, SeveralFilesJoinAndTheCurrentFolderIsPutBack) {
  Place({{u"MultiSelect", Variant(true)}});
  WCHAR before[4096];
  GetCurrentDirectoryW(4096, before);
  responder->picks.push_back([&] {
    // The dialog moves the process to the folder it shows.
    SetCurrentDirectoryW(core::Utf8ToUtf16(folder).c_str());
    return std::vector<std::u16string>{core::Utf8ToUtf16(folder + "/a.txt"), core::Utf8ToUtf16(folder + "/b.txt")};
  });
  Press();
  EXPECT_EQ(Value(), folder + "/a.txt|" + folder + "/b.txt");
  EXPECT_EQ(SelectState(), 1);
  WCHAR after[4096];
  GetCurrentDirectoryW(4096, after);
  EXPECT_EQ(std::u16string(after), std::u16string(before));
  // One file of a multiple selection: its full path.
  Picks({core::Utf8ToUtf16(folder + "/c.txt")});
  Press();
  EXPECT_EQ(Value(), folder + "/c.txt");
}

TEST_F(FileControlTest, FileInfoTellsAboutTheChosenFileOnly) {
  Place();
  const std::u16string chosen = File("report.txt", "12345");
  const std::u16string other = File("secret.txt", "xy");
  // Last written on 31 December 2008 at 23:59:58, local time.
  SYSTEMTIME st{};
  st.wYear = 2008, st.wMonth = 12, st.wDay = 31, st.wHour = 23, st.wMinute = 59, st.wSecond = 58;
  FILETIME local{}, utc{};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
  HANDLE file = CreateFileW(chosen.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &utc));
  CloseHandle(file);

  EXPECT_EQ(Info(u"size"), "\"\"");  // nothing chosen yet
  core::Bstr value(chosen);
  chooser->put_Value(value.get());
  struct Case {
    const char16_t* type;
    const char* answer;
  } cases[] = {{u"size", "5"},         {u"SIZE", "5"},     {u"readonly", "0"}, {u"hidden", "0"},
               {u"modify", "\"20081231\""}, {u"ModifyTime", "\"235958\""}, {u"colour", "\"\""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Info(c.type), c.answer) << U8(c.type);
    EXPECT_EQ(Info(c.type, chosen), c.answer) << U8(c.type);
  }
  // Another file, a pattern, or a path joined in no choice: nothing.
  EXPECT_EQ(Info(u"size", other), "\"\"");
  EXPECT_EQ(Info(u"size", core::Utf8ToUtf16(folder + "/*.txt")), "\"\"");
  // A joined Value names no single file; each of its paths does.
  const std::u16string joined = chosen + u"|" + other;
  core::Bstr both(joined);
  chooser->put_Value(both.get());
  EXPECT_EQ(Info(u"size"), "\"\"");
  EXPECT_EQ(Info(u"size", other), "2");
  EXPECT_EQ(Info(u"size", core::Utf8ToUtf16(folder + "/gone.txt")), "\"\"");
}

TEST_F(FileControlTest, PutsAskAndTellTheirWatchersAndSaveInOrder) {
  Place({{u"Text", Variant(u"inputfile")}});
  auto watcher = com::Make<com::testing::PropertyWatcher>();
  ComPtr<IConnectionPoint> point;
  chooser->FindConnectionPoint(IPropertyNotifySink::iid, point.put());
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(watcher.get(), &cookie), S_OK);

  core::Bstr same(u"inputfile"), caption(u"Browse"), refused(u"No");
  EXPECT_EQ(chooser->put_Text(same.get()), S_OK);
  EXPECT_TRUE(watcher->calls.empty());  // its own value again: no notification
  EXPECT_EQ(chooser->put_Text(caption.get()), S_OK);
  EXPECT_EQ(U8(win::WholeWindowText(chooser->ButtonWindow())), "Browse");
  watcher->allow = false;
  EXPECT_EQ(chooser->put_Text(refused.get()), S_FALSE);
  EXPECT_EQ(U8(win::WholeWindowText(chooser->ButtonWindow())), "Browse");  // the caption as it was
  watcher->allow = true;
  chooser->put_Enable(VARIANT_FALSE);
  EXPECT_FALSE(IsWindowEnabled(chooser->ButtonWindow()));
  EXPECT_EQ(watcher->calls,
            (std::vector<std::string>{"request 1", "changed 1", "request 1", "changed -514"}));
  point->Unadvise(cookie);

  // OpenFileName over 260 characters: the size box, the value kept.
  const std::u16string longName(261, u'n');
  core::Bstr tooLong(longName);
  EXPECT_EQ(chooser->put_OpenFileName(tooLong.get()), S_OK);
  ASSERT_FALSE(responder->Asked().empty());
  EXPECT_EQ(responder->Asked().back().caption, u"OpenFileName SizeOver");
  Variant name;
  ASSERT_EQ(com::GetProperty(static_cast<IFileControl*>(chooser.get()), dispid::kOpenFileName, &name), S_OK);
  EXPECT_EQ(SysStringLen(name.bstrVal), 0u);

  chooser->put_FontSize(12.0f);
  chooser->put_MultiSelect(VARIANT_TRUE);  // not saved
  auto bag = com::Make<com::testing::RecordingBag>();
  ASSERT_EQ(chooser->Save(bag.get(), TRUE, FALSE), S_OK);
  std::vector<std::string> written;
  for (const auto& [key, value] : bag->written) written.push_back(U8(key) + "=" + U8(core::VariantToText(value)));
  EXPECT_EQ(written, (std::vector<std::string>{"Text=No", "FontSize=12", "Enable=0"}));
  EXPECT_EQ(bag->written[2].second.vt, VT_BOOL);
  // No page is named by the map.
  CAUUID pages{};
  ASSERT_EQ(chooser->GetPages(&pages), S_OK);
  EXPECT_EQ(pages.cElems, 0u);
  CoTaskMemFree(pages.pElems);
}

TEST_F(FileControlTest, ThePropertyPageShowsAndWritesEnableTextAndValueInOrder) {
  Place({{u"Text", Variant(u"Pick")}, {u"Value", Variant(u"/x/y.txt")}});
  auto page = com::Make<CPaxelWInputFileProp>();
  HWND frame = CreateWindowExW(0, u"Static", u"frame", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  IUnknown* objects[] = {static_cast<IFileControl*>(chooser.get())};
  ASSERT_EQ(page->SetObjects(1, objects), S_OK);
  RECT rc{0, 0, 300, 200};
  ASSERT_EQ(page->Activate(frame, &rc, TRUE), S_OK);
  HWND dialog = GetWindow(frame, GW_CHILD);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(U8(win::WholeWindowText(GetDlgItem(dialog, IDC_FILE_TEXT))), "Pick");
  EXPECT_EQ(U8(win::WholeWindowText(GetDlgItem(dialog, IDC_FILE_VALUE))), "/x/y.txt");
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FILE_ENABLE), BST_CHECKED);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  SendMessageW(GetDlgItem(dialog, IDC_FILE_ENABLE), BM_CLICK, 0, 0);
  HWND text = GetDlgItem(dialog, IDC_FILE_TEXT);
  SetWindowTextW(text, u"Browse");
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILE_TEXT, EN_CHANGE), reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(page->IsPageDirty(), S_OK);

  auto watcher = com::Make<com::testing::PropertyWatcher>();
  ComPtr<IConnectionPoint> point;
  chooser->FindConnectionPoint(IPropertyNotifySink::iid, point.put());
  DWORD cookie = 0;
  point->Advise(watcher.get(), &cookie);
  ASSERT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"changed -514", "request 1", "changed 1"}));
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  point->Unadvise(cookie);
  Variant enable;
  ASSERT_EQ(com::GetProperty(static_cast<IFileControl*>(chooser.get()), dispid::kEnable, &enable), S_OK);
  EXPECT_EQ(enable.boolVal, VARIANT_FALSE);
  page->Deactivate();
  page->SetObjects(0, nullptr);
  DestroyWindow(frame);
}

}  // namespace
}  // namespace folio::filecontrol
