// What the tests of the spreadsheet exports share: grids on a page of this
// machine over the program the platform provides, the boxes the exports
// showed, files in the test's home, the programs left running, and a clock
// that moves by itself for the progress dialogs' timers.
#pragma once

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "book_check.h"
#include "com/registry.h"
#include "core/clock.h"
#include "grid/export/export_run.h"
#include "grid/export/grid_exports.h"
#include "grid_resource.h"
#include "grid_window_fixture.h"
#include "moving_clock.h"
#include "net/running_objects.h"
#include "net/url_moniker.h"
#include "office/book.h"
#include "office/book_reader.h"
#include "office/excel_automation.h"
#include "win/responder.h"

namespace folio::grid::testing {

// Whether a program of the class runs (hidden or shown); a running one is
// quit, so that the next test starts with none.
inline bool QuitRunningProgram() {
  IUnknown* running = nullptr;
  if (FAILED(GetActiveObject(office::CLSID_ExcelApplication, nullptr, &running)) || !running) return false;
  ComPtr<IDispatch> application;
  running->QueryInterface(IDispatch::iid, application.put_void());
  running->Release();
  com::DispArgs none;
  Variant result;
  if (application) com::InvokeByName(application.get(), u"Quit", DISPATCH_METHOD, none, &result);
  return true;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The text of a cell of a book read back, or its number as the shortest
// text.
inline std::string CellText(const office::Book& book, int sheet, int row, int column) {
  const office::Cell* cell = book.SheetAt(sheet)->Find(row, column);
  if (!cell) return "";
  if (cell->type == office::CellType::kText) return U8(std::u16string(book.TextOf(*cell)));
  if (cell->type == office::CellType::kNumber) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", cell->number);
    return text;
  }
  return "?";
}

using common::testing::MovingClock;

// The user pressing Cancel in the progress dialog of the page's thread once
// the rows have started (the percentage past 1%), from a thread of its
// own; pressed() tells whether it did.
class CancelOnceRowsStart {
 public:
  CancelOnceRowsStart()
      : m_pageThread(GetCurrentThreadId()), m_user([this] {
          while (!m_stop && !m_pressed) {
            HWND dialog = nullptr;
            EnumThreadWindows(
                m_pageThread,
                [](HWND hwnd, LPARAM found) {
                  if (!GetDlgItem(hwnd, IDC_EXPORT_PERCENT)) return TRUE;
                  *reinterpret_cast<HWND*>(found) = hwnd;
                  return FALSE;
                },
                reinterpret_cast<LPARAM>(&dialog));
            WCHAR percent[16] = {};
            if (dialog) GetDlgItemTextW(dialog, IDC_EXPORT_PERCENT, percent, 16);
            if (dialog && std::u16string(percent) != u"0%" && std::u16string(percent) != u"1%" && percent[0]) {
              PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
              m_pressed = true;
            }
            std::this_thread::yield();
          }
        }) {}
  ~CancelOnceRowsStart() { Stop(); }
  CancelOnceRowsStart(const CancelOnceRowsStart&) = delete;
  CancelOnceRowsStart& operator=(const CancelOnceRowsStart&) = delete;
  // Stops watching; whether Cancel was pressed.
  bool Stop() {
    m_stop = true;
    if (m_user.joinable()) m_user.join();
    return m_pressed;
  }

 private:
  DWORD m_pageThread;
  std::atomic<bool> m_pressed{false}, m_stop{false};
  std::thread m_user;
};

class SpreadsheetExportTest : public GridWindowWithDataTest {
 protected:
  void SetUp() override {
    GridWindowWithDataTest::SetUp();
    ASSERT_EQ(S_OK, office::RegisterAutomationClasses());
    win::SetResponder(responder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    com::RegSetDword(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Installed", 1);
    com::RegSetString(HKEY_LOCAL_MACHINE, office::kExcelSettingsKey, u"Version", u"16.0");
    office::RegisterAutomationClasses();
    GridWindowWithDataTest::TearDown();
  }
  ComPtr<CPaxelWGrid> Grid(const char16_t* format, std::initializer_list<std::pair<const char16_t*, Variant>> props = {}) {
    auto grid = Show({0, 0, 600, 300}, props, format);
    // A page of this machine: it may name the files.
    m_sites.back()->pageUrl = u"file:///work/page.html";
    m_sites.back()->makeMoniker = [](LPCWSTR u, IMoniker** moniker) { return CreateURLMoniker(nullptr, u, moniker); };
    EXPECT_EQ(Put(grid.get(), u"DataID", Str(u"ds")), S_OK);
    return grid;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const win::Question& q : responder->Asked()) boxes.push_back(U8(q.caption) + ": " + U8(q.text));
    return boxes;
  }
  std::string Path(const std::string& name) const { return m_home.dir() + "/" + name; }
  // A book the export wrote, read back (a failure to read it fails the test).
  static std::unique_ptr<office::Book> Read(const std::string& path) {
    std::string error;
    auto book = office::ReadBook(path, &error);
    EXPECT_TRUE(book) << path << ": " << error;
    return book;
  }
  std::string Listing(office::testing::Reader reader, const std::string& path) const {
    return office::testing::CheckedListing(reader, {path});
  }

  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

}  // namespace folio::grid::testing
