// Input played to a multi-row grid as a user makes it: mouse and keys
// injected into the window system on a virtual clock, keys offered to the
// grid's accelerator hook first as the page host does, and the page's
// events logged.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "mgrid_page_fixture.h"
#include "win/hook.h"
#include "win/input.h"

namespace folio::mgrid {

using com::testing::EventLog;
using Lines = std::vector<std::string>;

// Two band rows of different cuts: A|B over C|D, A and C editable.
//   band 0:  A [0,60)   B [60,160)
//   band 1:  C [0,100)  D [100,160)
inline constexpr const char16_t* kBands =
    u"<L><COLUMN id=\"A\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"60\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"0\" right=\"60\" top=\"0\" bottom=\"20\"/><CHILD type=\"edit\"/></COLUMN>"
    u"<COLUMN id=\"B\" referencecolumnid=\"B\"><HEADER left=\"60\" right=\"160\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"60\" right=\"160\" top=\"0\" bottom=\"20\"/><CHILD type=\"edit\" inputtype=\"num\"/></COLUMN>"
    u"<COLUMN id=\"C\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"100\" top=\"20\" bottom=\"40\"/>"
    u"<VIEW left=\"0\" right=\"100\" top=\"20\" bottom=\"40\"/></COLUMN>"
    u"<COLUMN id=\"D\" referencecolumnid=\"B\"><HEADER left=\"100\" right=\"160\" top=\"20\" bottom=\"40\"/>"
    u"<VIEW left=\"100\" right=\"160\" top=\"20\" bottom=\"40\"/><CHILD type=\"edit\"/></COLUMN></L>";

// Six columns of 100 pixels in one band, the first fixed: wider than the
// grid, so the columns scroll by steps.
inline constexpr const char16_t* kWide =
    u"<L><COLUMN id=\"F\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"100\" top=\"0\" bottom=\"20\" "
    u"fix=\"true\"/>"
    u"<VIEW left=\"0\" right=\"100\" top=\"0\" bottom=\"20\"/></COLUMN>"
    u"<COLUMN id=\"S1\" referencecolumnid=\"B\"><HEADER left=\"100\" right=\"200\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"100\" right=\"200\" top=\"0\" bottom=\"20\"/></COLUMN>"
    u"<COLUMN id=\"S2\" referencecolumnid=\"B\"><HEADER left=\"200\" right=\"300\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"200\" right=\"300\" top=\"0\" bottom=\"20\"/></COLUMN>"
    u"<COLUMN id=\"S3\" referencecolumnid=\"B\"><HEADER left=\"300\" right=\"400\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"300\" right=\"400\" top=\"0\" bottom=\"20\"/></COLUMN>"
    u"<COLUMN id=\"S4\" referencecolumnid=\"B\"><HEADER left=\"400\" right=\"500\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"400\" right=\"500\" top=\"0\" bottom=\"20\"/></COLUMN>"
    u"<COLUMN id=\"S5\" referencecolumnid=\"B\"><HEADER left=\"500\" right=\"600\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"500\" right=\"600\" top=\"0\" bottom=\"20\"/></COLUMN></L>";

inline Lines Only(const EventLog& log, std::initializer_list<const char*> prefixes) {
  Lines out;
  for (const auto& e : log)
    for (const char* p : prefixes)
      if (e.rfind(p, 0) == 0) out.push_back(e);
  return out;
}

class MGridInputTest : public MGridPageFixture {
 protected:
  void SetUp() override {
    MGridPageFixture::SetUp();
    m_filter = win::AddMessageFilter([this](MSG& msg) {
      if (!m_hwnd || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
      HWND w = msg.hwnd;
      while (w && w != m_hwnd) w = GetParent(w);
      if (!w) return false;
      if (grid->TranslateAccelerator(&msg) == S_OK) return true;
      // A Tab the grid did not take moves the page's focus on, as the page
      // host does; the grid window never sees it.
      return msg.message == WM_KEYDOWN && msg.wParam == VK_TAB;
    });
  }
  void TearDown() override {
    win::RemoveMessageFilter(m_filter);
    m_events.reset();
    MGridPageFixture::TearDown();
  }
  // A grid of `rows` rows in the layout, focused, events followed.
  void Start(const char16_t* layout, int rows, long position = 1) {
    grid->put_ColumnInfo(core::Bstr(layout).get());
    m_hwnd = MakeWindow();
    ASSERT_TRUE(m_hwnd);
    for (int i = 0; i < rows; ++i) {
      ds->AddRow();
      ds->put_ColumnString(i + 1, 1, core::Bstr(u"r" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26))).get());
    }
    ds->ResetStatus();
    // Rows start unmarked.
    for (int i = 1; i <= rows; ++i) ds->put_RowMark(i, 0);
    grid->put_DataID(core::Bstr(u"ds").get());
    ds->put_RowPosition(position);
    Follow();
  }
  // The page's events logged from now on, the grid focused.
  void Follow() {
    m_events = std::make_unique<com::testing::ConnectedRecorder>(static_cast<IConnectionPointContainer*>(grid.get()),
                                                                 MGridEventsTable(), DIID__IMGridEvents, "g", &log);
    SetFocus(m_hwnd);
    Run();
    log.clear();
  }
  void Run() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!win::PreTranslateMessage(msg)) DispatchMessageW(&msg);
  }
  POINT At(int x, int y) {
    POINT p{x, y};
    ClientToScreen(m_hwnd, &p);
    return p;
  }
  void Click(int x, int y) {
    m_clock->Advance(std::chrono::milliseconds(1000));
    win::MouseClick(win::MouseButton::Left, At(x, y));
    Run();
  }
  void Key(BYTE vk) {
    win::KeyPress(vk);
    Run();
  }
  void KeyWith(BYTE modifier, BYTE vk) {
    win::KeyDown(modifier);
    Run();
    Key(vk);
    win::KeyUp(modifier);
    Run();
  }
  void ClickWith(BYTE modifier, int x, int y) {
    win::KeyDown(modifier);
    Run();
    Click(x, y);
    win::KeyUp(modifier);
    Run();
  }
  void Advance(int ms) {
    m_clock->Advance(std::chrono::milliseconds(ms));
    Run();
  }
  // "column:row" of the current cell, or "rows:3,5" in row mode.
  std::string Position() {
    if (const CMColumn* column = grid->CurrentColumn())
      return core::Utf16ToUtf8(column->id.c_str()) + ":" +
             std::to_string(grid->CurrentRow() ? grid->CurrentRow()->row : -1);
    std::string rows = "rows:";
    for (size_t i = 0; i < grid->Rows().selectedRows.size(); ++i)
      rows += (i ? "," : "") + std::to_string(grid->Rows().selectedRows[i]->row);
    return rows;
  }
  std::string Marks() {
    LONG count = 0;
    ds->get_CountRow(&count);
    std::string marked;
    for (LONG r = 1; r <= count; ++r) {
      LONG mark = 0;
      ds->get_RowMark(r, &mark);
      if (mark == 1) marked += (marked.empty() ? "" : ",") + std::to_string(r);
    }
    return marked;
  }
  long DataRow() {
    LONG row = 0;
    ds->get_RowPosition(&row);
    return row;
  }
  void Answer(DISPID id, Variant value) { m_events->sink->answers[id] = std::move(value); }

  std::shared_ptr<core::VirtualClock> m_clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock m_scope{m_clock};
  HWND m_hwnd = nullptr;
  EventLog log;
  std::unique_ptr<com::testing::ConnectedRecorder> m_events;
  int m_filter = 0;
};

// kBands: indicator 16 wide, header band 40 high, records 40 high from y
// 40; the middle of a band row of a shown row.
inline int BandY(int row, int band) { return 40 + (row - 1) * 40 + band * 20 + 10; }

}  // namespace folio::mgrid
