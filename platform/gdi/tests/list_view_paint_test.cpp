// What the window layer's list view draws in report view, read from a
// recording DC: the header's raised buttons with their titles, the rows
// under it from the first one shown, texts cut where their columns end, the
// selected row's band and the focus rectangle, grid lines and the small
// images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../../com/tests/test_support.h"
#include "gdi/call_log.h"
#include "gdi/gdi.h"
#include "gdi/imagelist.h"
#include "gdi/syscolor.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/list_view_rows.h"
#include "win/metrics.h"
#include "win/paint.h"
#include "win/win.h"

namespace {

using folio::gdi::LoggedCall;

constexpr int kWidth = 240, kHeight = 120;

std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

std::string Box(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class ListViewPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    m_holder = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                               nullptr, nullptr);
    m_other =
        CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_holder, nullptr, nullptr, nullptr);
    m_list = CreateWindowExW(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0, 0, kWidth,
                             kHeight, m_holder, nullptr, nullptr, nullptr);
    folio::win::ListViewSetColumns(m_list, {{u"Name", 80}, {u"Size", 60, LVCFMT_RIGHT}, {u"Kind", 50, LVCFMT_CENTER}});
  }
  void TearDown() override {
    if (m_images) ImageList_Destroy(m_images);
    DestroyWindow(m_holder);
  }

  void AddRows(int count) {
    for (int i = 0; i < count; ++i) {
      std::u16string n = u"row" + std::u16string(1, static_cast<char16_t>(u'a' + i));
      folio::win::ListViewAppendRow(m_list, {n, u"1 KB", u"file"});
    }
  }
  void Select(int row) {
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
  void Style(DWORD add) { SetWindowLongW(m_list, GWL_STYLE, GetWindowLongW(m_list, GWL_STYLE) | add); }
  RECT RowRect(int row) {
    RECT rc{};
    SendMessageW(m_list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rc));
    return rc;
  }

  // The calls the list makes painting itself on a recording DC.
  std::vector<LoggedCall> Paint() {
    HDC dc = folio::gdi::CreateRecordingDC(kWidth, kHeight);
    SendMessageW(m_list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    std::vector<LoggedCall> calls = folio::gdi::GetCallLog(dc)->Calls();
    DeleteDC(dc);
    return calls;
  }
  static std::vector<LoggedCall> Named(const std::vector<LoggedCall>& calls, const std::string& name) {
    std::vector<LoggedCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [&](const LoggedCall& c) { return c.name == name; });
    return out;
  }
  // The DrawText call of a text (its argument starts with the quoted text).
  static const LoggedCall* TextCall(const std::vector<LoggedCall>& calls, const std::string& text) {
    for (const LoggedCall& c : calls)
      if (c.name == "DrawText" && c.args.rfind("\"" + text + "\",", 0) == 0) return &c;
    return nullptr;
  }
  static std::string TextRect(const LoggedCall& c) {
    // "\"text\",l,t,r,b,0xFLAGS": the rectangle between the text and the flags.
    const size_t start = c.args.find("\",") + 2, end = c.args.rfind(',');
    return c.args.substr(start, end - start);
  }
  static UINT TextFlags(const LoggedCall& c) {
    return static_cast<UINT>(std::stoul(c.args.substr(c.args.rfind(',') + 1), nullptr, 16));
  }

  folio::com::testing::TempHome m_home;
  folio::com::testing::StaThread m_sta;
  HWND m_holder = nullptr;
  HWND m_other = nullptr;
  HWND m_list = nullptr;
  HIMAGELIST m_images = nullptr;
};

// The header's buttons side by side from the left, one more to the right
// edge, each title aligned as its column says; the rows below the header,
// one texts' row at a time, the sub-items aligned as their columns, a text
// longer than its column cut with an ellipsis inside the column; the
// header drawn last, over the rows.
TEST_F(ListViewPaint, HeaderButtonsOverRowsOfTextsInTheirColumns) {
  AddRows(2);
  folio::win::ListViewSetRow(m_list, 1, {u"a name far too long for its column of eighty pixels"});
  const RECT first = RowRect(0);
  const int header = first.top, height = first.bottom - first.top;
  ASSERT_GT(header, 0);
  const std::vector<LoggedCall> calls = Paint();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().name, "FillRect");
  EXPECT_EQ(Box(calls.front().bounds), Box(RECT{0, 0, kWidth, kHeight}));
  EXPECT_NE(calls.front().attributes.find(Hex(GetSysColor(COLOR_WINDOW))), std::string::npos);

  std::vector<LoggedCall> edges = Named(calls, "DrawEdge");
  ASSERT_EQ(edges.size(), 4u);
  const RECT buttons[] = {{0, 0, 80, header}, {80, 0, 140, header}, {140, 0, 190, header}, {190, 0, kWidth, header}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Box(edges[i].bounds), Box(buttons[i]));
    EXPECT_NE(edges[i].args.find(",0x5,"), std::string::npos) << edges[i].args;  // EDGE_RAISED
  }
  // Each text in its cell or button, less the margins, aligned as its
  // column says (the item's own text always to the left), cut with an
  // ellipsis where it does not fit; the titles in the button text colour.
  struct Placed {
    const char* text;
    RECT area;
    UINT align;
    int color;
  } placed[] = {{"Name", {6, 0, 74, header}, DT_LEFT, COLOR_BTNTEXT},
                {"Size", {86, 0, 134, header}, DT_RIGHT, COLOR_BTNTEXT},
                {"Kind", {146, 0, 184, header}, DT_CENTER, COLOR_BTNTEXT},
                {"rowa", {2, header, 78, header + height}, DT_LEFT, COLOR_WINDOWTEXT},
                {"1 KB", {86, header, 134, header + height}, DT_RIGHT, COLOR_WINDOWTEXT},
                {"file", {146, header, 184, header + height}, DT_CENTER, COLOR_WINDOWTEXT}};
  for (const Placed& t : placed) {
    SCOPED_TRACE(t.text);
    const LoggedCall* call = TextCall(calls, t.text);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(TextRect(*call), Box(t.area));
    EXPECT_EQ(TextFlags(*call) & (DT_LEFT | DT_RIGHT | DT_CENTER), t.align);
    EXPECT_TRUE(TextFlags(*call) & DT_END_ELLIPSIS);
    EXPECT_NE(call->attributes.find(Hex(GetSysColor(t.color))), std::string::npos) << call->attributes;
  }
  const LoggedCall* cut = TextCall(calls, "a name far too long for its column of eighty pixels");
  ASSERT_NE(cut, nullptr);
  // The titles come after the last row's text: the header lies over the rows.
  EXPECT_GT(TextCall(calls, "Name"), cut);
  EXPECT_NE(cut->attributes.find("...\""), std::string::npos) << cut->attributes;
  EXPECT_LE(cut->bounds.right, 78);
  // Nothing is selected: no band, no focus rectangle.
  EXPECT_EQ(Named(calls, "FillRect").size(), 1u);
  EXPECT_TRUE(Named(calls, "DrawFocusRect").empty());
}

// The selected row's band: on the label alone or the whole row, in the
// highlight colours while the list has the focus (with the focus rectangle
// around it), in the 3D face while it has not but shows its selection
// always, not at all otherwise; the list repaints when the focus moves.
TEST_F(ListViewPaint, TheSelectionBandFollowsFocusAndStyles) {
  AddRows(3);
  Select(1);
  const RECT row = RowRect(1);
  const SIZE nameSize = folio::win::MeasureText(nullptr, u"rowb");
  const RECT label{0, row.top, nameSize.cx + 4, row.bottom};
  const RECT whole{0, row.top, 190, row.bottom};
  struct Case {
    const char* name;
    bool focused;
    DWORD style;
    DWORD extended;
    bool band;
    RECT area;
    int back;     // system colour of the band
    int subText;  // system colour of a sub-item's text
  } cases[] = {
      {"focused label", true, 0, 0, true, label, COLOR_HIGHLIGHT, COLOR_WINDOWTEXT},
      {"focused row", true, 0, LVS_EX_FULLROWSELECT, true, whole, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
      {"unfocused, hidden", false, 0, LVS_EX_FULLROWSELECT, false, {}, 0, COLOR_WINDOWTEXT},
      {"unfocused, always", false, LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT, true, whole, COLOR_3DFACE,
       COLOR_WINDOWTEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Style(c.style);
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, c.extended);
    SetFocus(c.focused ? m_list : m_other);
    const std::vector<LoggedCall> calls = Paint();
    const std::vector<LoggedCall> fills = Named(calls, "FillRect");
    const std::vector<LoggedCall> focus = Named(calls, "DrawFocusRect");
    ASSERT_EQ(fills.size(), c.band ? 2u : 1u);
    if (c.band) {
      EXPECT_EQ(Box(fills[1].bounds), Box(c.area));
      EXPECT_NE(fills[1].attributes.find(Hex(GetSysColor(c.back))), std::string::npos) << fills[1].attributes;
      const int labelText = c.back == COLOR_HIGHLIGHT ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
      EXPECT_NE(TextCall(calls, "rowb")->attributes.find(Hex(GetSysColor(labelText))), std::string::npos);
    }
    // The other rows keep the window text.
    EXPECT_NE(TextCall(calls, "rowa")->attributes.find(Hex(GetSysColor(COLOR_WINDOWTEXT))), std::string::npos);
    const LoggedCall* sub = nullptr;
    for (const LoggedCall& call : calls)
      if (call.name == "DrawText" && call.args.rfind("\"1 KB\",", 0) == 0 && call.bounds.top >= row.top &&
          call.bounds.bottom <= row.bottom)
        sub = &call;
    ASSERT_NE(sub, nullptr);
    EXPECT_NE(sub->attributes.find(Hex(GetSysColor(c.subText))), std::string::npos) << sub->attributes;
    ASSERT_EQ(focus.size(), c.focused ? 1u : 0u);
    if (c.focused) EXPECT_EQ(Box(focus[0].bounds), Box(c.area));
    SetWindowLongW(m_list, GWL_STYLE, GetWindowLongW(m_list, GWL_STYLE) & ~c.style);
  }
  // The focus coming and going repaints the list, whose band changes colour.
  for (HWND to : {m_list, m_other}) {
    ValidateRect(m_list, nullptr);
    SetFocus(to);
    EXPECT_TRUE(GetUpdateRect(m_list, nullptr, FALSE));
  }
}

// Scrolled down, the list draws from its first row shown, right under the
// header; grid lines run at the columns' right edges and the rows' bottoms
// down to the client's bottom.
TEST_F(ListViewPaint, ScrolledRowsStartUnderTheHeaderAndGridLinesFillTheList) {
  AddRows(12);
  SendMessageW(m_list, LVM_ENSUREVISIBLE, 11, FALSE);
  const int top = static_cast<int>(SendMessageW(m_list, LVM_GETTOPINDEX, 0, 0));
  ASSERT_GT(top, 0);
  const RECT first = RowRect(top);
  const int height = first.bottom - first.top;
  std::vector<LoggedCall> calls = Paint();
  std::vector<LoggedCall> texts = Named(calls, "DrawText");
  ASSERT_FALSE(texts.empty());
  const std::string firstName = "row" + std::string(1, static_cast<char>('a' + top));
  EXPECT_EQ(texts.front().args.rfind("\"" + firstName + "\",", 0), 0u) << texts.front().args;
  EXPECT_TRUE(texts.front().bounds.top >= first.top && texts.front().bounds.bottom <= first.bottom);
  EXPECT_EQ(TextCall(calls, "rowa"), nullptr);
  EXPECT_EQ(Named(calls, "FillRect").size(), 1u);

  SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
  calls = Paint();
  std::vector<std::string> lines;
  for (const LoggedCall& c : Named(calls, "FillRect"))
    if (c.attributes.find(Hex(GetSysColor(COLOR_3DFACE))) != std::string::npos) lines.push_back(Box(c.bounds));
  std::vector<std::string> expected;
  for (int right : {80, 140, 190}) expected.push_back(Box(RECT{right - 1, first.top, right, kHeight}));
  // The rows' lines run under the scroll bar's edge: across the client area.
  RECT client{};
  GetClientRect(m_list, &client);
  for (int y = first.top + height - 1; y < kHeight; y += height)
    expected.push_back(Box(RECT{0, y, client.right, y + 1}));
  EXPECT_EQ(lines, expected);
}

// Scrolled sideways, the header's buttons, the rows' texts, the selected
// row's band and the grid lines all move left by the bar's position;
// scrolled to the end, the last column ends at the client's right edge and
// no button fills the header's rest.
TEST_F(ListViewPaint, ScrolledSidewaysTheHeaderAndTheRowsMoveTogether) {
  AddRows(2);
  Select(1);
  SetFocus(m_list);
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  // 80 + 60 + 150 pixels of columns in a list 240 wide.
  SendMessageW(m_list, LVM_SETCOLUMNWIDTH, 2, 150);
  RECT client{};
  GetClientRect(m_list, &client);
  ASSERT_EQ(client.right, kWidth);
  ASSERT_NE(GetWindowLongW(m_list, GWL_STYLE) & WS_HSCROLL, 0);
  for (const int pos : {30, 50}) {
    SCOPED_TRACE(pos);
    SendMessageW(m_list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
    ASSERT_EQ(GetScrollPos(m_list, SB_HORZ), pos);
    const RECT row = RowRect(1);
    const int header = RowRect(0).top;
    const std::vector<LoggedCall> calls = Paint();
    std::vector<std::string> buttons;
    for (const LoggedCall& c : Named(calls, "DrawEdge")) buttons.push_back(Box(c.bounds));
    EXPECT_EQ(buttons, (std::vector<std::string>{Box(RECT{-pos, 0, 80 - pos, header}),
                                                 Box(RECT{80 - pos, 0, 140 - pos, header}),
                                                 Box(RECT{140 - pos, 0, 290 - pos, header})}));
    struct Placed {
      const char* text;
      RECT area;
    } placed[] = {{"Name", {6 - pos, 0, 74 - pos, header}},
                  {"Kind", {146 - pos, 0, 284 - pos, header}},
                  {"rowb", {2 - pos, row.top, 78 - pos, row.bottom}},
                  {"file", {146 - pos, row.top, 284 - pos, row.bottom}}};
    for (const Placed& t : placed) {
      SCOPED_TRACE(t.text);
      const LoggedCall* call = nullptr;
      for (const LoggedCall& c : calls)
        if (c.name == "DrawText" && c.args.rfind("\"" + std::string(t.text) + "\",", 0) == 0 &&
            c.bounds.top >= t.area.top && c.bounds.bottom <= t.area.bottom)
          call = &c;
      ASSERT_NE(call, nullptr);
      EXPECT_EQ(TextRect(*call), Box(t.area));
    }
    const std::vector<LoggedCall> fills = Named(calls, "FillRect");
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(Box(fills[1].bounds), Box(RECT{-pos, row.top, 290 - pos, row.bottom}));
    EXPECT_EQ(Box(Named(calls, "DrawFocusRect").at(0).bounds), Box(fills[1].bounds));
    std::vector<std::string> columnLines;
    for (const LoggedCall& c : fills)
      if (c.bounds.right - c.bounds.left == 1) columnLines.push_back(Box(c.bounds));
    std::vector<std::string> expected;
    for (int right : {80, 140, 290}) expected.push_back(Box(RECT{right - 1 - pos, header, right - pos, client.bottom}));
    EXPECT_EQ(columnLines, expected);
  }
}

// With a small image list each item's image stands at the start of its
// first column, centred in the row, and its text after it.
TEST_F(ListViewPaint, SmallImagesStandBeforeTheItemsTexts) {
  m_images = ImageList_Create(16, 16, ILC_COLOR24, 2, 0);
  HBITMAP bitmap = CreateBitmap(32, 16, 1, 32, nullptr);
  ImageList_Add(m_images, bitmap, nullptr);
  DeleteObject(bitmap);
  ASSERT_EQ(ImageList_GetImageCount(m_images), 2);
  SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
  AddRows(2);
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = 1;
  item.iImage = 1;
  SendMessageW(m_list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  const RECT row = RowRect(1);
  const std::vector<LoggedCall> calls = Paint();
  const std::vector<LoggedCall> images = Named(calls, "ImageList_Draw");
  ASSERT_EQ(images.size(), 2u);
  const int y = row.top + (row.bottom - row.top - 16) / 2;
  EXPECT_EQ(images[1].args.rfind("1,2," + std::to_string(y) + ",", 0), 0u) << images[1].args;
  EXPECT_EQ(Box(images[1].bounds), Box(RECT{2, y, 18, y + 16}));
  EXPECT_EQ(TextRect(*TextCall(calls, "rowb")), Box(RECT{20, row.top, 78, row.bottom}));
}

}  // namespace
