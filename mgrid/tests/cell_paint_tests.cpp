// How cells are drawn, read from the calls a recording device context
// logs: backgrounds and borders, text placement with margins and the sort
// mark, header lines and check boxes, and a column's cells by editor type
// and in the tree column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "fake_dataset.h"
#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "layout_test_host.h"
#include "mgrid/layout/column.h"
#include "mgrid/layout/layout_reader.h"
#include "mgrid/view/cell_paint.h"
#include "mgrid/view/row_tree.h"
#include "win/metrics.h"

namespace folio::mgrid::testing {
namespace {

using common::testing::FakeDataSet;

class Recording {
 public:
  Recording() : dc(gdi::CreateRecordingDC(400, 300)), log(std::make_shared<gdi::CallLog>()) {
    gdi::SetCallLog(dc, log);
  }
  ~Recording() { DeleteDC(dc); }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  // The logged calls, each as "Name(args)", those whose name begins with
  // one of the prefixes (all when none is given).
  std::vector<std::string> Calls(std::vector<std::string> prefixes = {}) const {
    std::vector<std::string> calls;
    for (const gdi::LoggedCall& call : log->Calls()) {
      const bool wanted = prefixes.empty() || std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) {
                            return call.name.rfind(p, 0) == 0;
                          });
      if (wanted) calls.push_back(call.name + "(" + call.args + ")");
    }
    return calls;
  }
  std::string Attributes(const std::string& name) const {
    for (const gdi::LoggedCall& call : log->Calls())
      if (call.name == name) return call.attributes;
    return "";
  }
  HDC dc;
  std::shared_ptr<gdi::CallLog> log;
};

// A bitmap of a size; deleted with the fixture.
class Pictures {
 public:
  ~Pictures() {
    for (HBITMAP picture : m_pictures) DeleteObject(picture);
  }
  HBITMAP Make(int width, int height) {
    m_pictures.push_back(CreateBitmap(width, height, 1, 32, nullptr));
    return m_pictures.back();
  }

 private:
  std::vector<HBITMAP> m_pictures;
};

using Lines = std::vector<std::string>;

TEST(DrawBack, FillsBlendsPlacesAndStretchesByImageMode) {
  Pictures pictures;
  struct Case {
    const char* name;
    DWORD mode;
    int align;
    int width, height;  // the picture's size; 0 for none
    Lines calls;
  };
  const Case cases[] = {
      {"plain", 0, 18, 0, 0, {"FillRect(10,10,60,30)"}},
      {"blended", kImageBlended, 18, 0, 0, {"AlphaBlend(10,10,50,20,0,0,50,20)"}},
      // Left top: the picture at the corner over the blended fill.
      {"placed", kImagePlaced, 1 | 8, 8, 8, {"AlphaBlend(10,10,50,20,0,0,50,20)", "BitBlt(10,10,8,8,0,0,0xCC0020)"}},
      // Centred and wider and taller than the cell: cut on every side.
      {"placed cut", kImagePlaced, 2 | 16, 70, 30, {"AlphaBlend(10,10,50,20,0,0,50,20)", "BitBlt(10,10,50,20,10,5,0xCC0020)"}},
      {"placed right bottom", kImagePlaced | kImageTransparent, 4 | 32, 8, 6,
       {"FillRect(10,10,60,30)", "TransparentBlt(52,24,8,6,0,0,8,6)"}},
      {"stretched", kImageStretched, 18, 8, 6, {"StretchBlt(10,10,50,20,0,0,8,6,0xCC0020)"}},
      {"stretched transparent", kImageStretched | kImageTransparent, 18, 8, 6,
       {"TransparentBlt(10,10,50,20,0,0,8,6)"}},
      // A picture that did not load: the background alone.
      {"placed without picture", kImagePlaced | kImageTransparent, 18, 0, 0, {"FillRect(10,10,60,30)"}},
      {"stretched without picture", kImageStretched, 18, 0, 0, {}},
  };
  for (const Case& c : cases) {
    Recording r;
    CCellStyle style;
    style.borderstyle = 0;
    style.imagemode = c.mode;
    style.align = c.align;
    style.transcolor = 0x00FF00;
    if (c.width) style.image = pictures.Make(c.width, c.height);
    style.DrawBack(r.dc, RECT{10, 10, 60, 30});
    Lines calls = r.Calls({"FillRect", "AlphaBlend", "BitBlt", "StretchBlt", "TransparentBlt"});
    EXPECT_EQ(calls, c.calls) << c.name;
  }
  // The blended fill's alpha is the share the rate leaves.
  Recording r;
  CCellStyle style;
  style.imagemode = kImageBlended;
  style.alpharate = 20;
  style.DrawBack(r.dc, RECT{0, 0, 5, 5});
  EXPECT_NE(r.Attributes("AlphaBlend").find("alpha=204"), std::string::npos) << r.Attributes("AlphaBlend");
}

TEST(DrawBack, BorderStyles) {
  struct Case {
    int style;
    RECT rect;
    Lines calls;
  };
  const Case cases[] = {
      {0, {10, 10, 60, 30}, {}},
      {1, {10, 10, 60, 30}, {"LineTo(9,9,59,9)", "LineTo(59,9,59,29)", "LineTo(59,29,9,29)", "LineTo(9,29,9,9)"}},
      // A cell at the window's edge keeps its line inside.
      {1, {0, 0, 50, 20}, {"LineTo(0,0,49,0)", "LineTo(49,0,49,19)", "LineTo(49,19,0,19)", "LineTo(0,19,0,0)"}},
      {2, {10, 10, 60, 30}, {"DrawEdge(10,10,60,30,0x4,0xF)"}},
      {4, {10, 10, 60, 30}, {"DrawEdge(10,10,60,30,0x8,0xF)"}},
      {8, {10, 10, 60, 30}, {"DrawEdge(10,10,60,30,0x1,0xF)"}},
      {16, {10, 10, 60, 30}, {"DrawEdge(10,10,60,30,0x2,0xF)"}},
  };
  for (const Case& c : cases) {
    Recording r;
    CCellStyle style;
    style.borderstyle = c.style;
    style.DrawBack(r.dc, c.rect);
    EXPECT_EQ(r.Calls({"LineTo", "DrawEdge"}), c.calls) << c.style;
  }
}

TEST(DrawText, PlacesTheTextInsideTheMarginsByAlign) {
  struct Case {
    int align;
    RECT rect;
    int clipLeft;
    const char* call;
  };
  // The default font draws "Hello" 29 x 15 pixels; the cell less its
  // margins (3 each) is 13..107 x 13..27.
  const Case cases[] = {
      {1 | 8, {10, 10, 110, 30}, 0, R"(ExtTextOut(13,13,4,"Hello",rect=13,13,107,28))"},
      {2 | 16, {10, 10, 110, 30}, 0, R"(ExtTextOut(45,13,4,"Hello",rect=13,13,107,28))"},
      {4 | 32, {10, 10, 110, 30}, 0, R"(ExtTextOut(78,12,4,"Hello",rect=13,13,107,27))"},
      // No horizontal or vertical bit: left and top.
      {64, {10, 10, 110, 30}, 0, R"(ExtTextOut(13,13,4,"Hello",rect=13,13,107,28))"},
      // Scrolled under a block on the left: the text keeps its place and is
      // cut two pixels right of the block.
      {1 | 8, {10, 10, 110, 30}, 40, R"(ExtTextOut(13,13,4,"Hello",rect=42,13,107,28))"},
  };
  for (const Case& c : cases) {
    Recording r;
    CCellStyle style;
    style.align = c.align;
    style.DrawText(r.dc, 0, c.rect, c.clipLeft, u"Hello");
    EXPECT_EQ(r.Calls({"ExtTextOut"}), Lines{c.call}) << c.align;
  }
  // The background starts at the clip too.
  Recording r;
  CCellStyle style;
  style.DrawText(r.dc, 0, RECT{10, 10, 110, 30}, 40, u"");
  EXPECT_EQ(r.Calls({"FillRect", "ExtTextOut"}), Lines{"FillRect(40,10,110,30)"});
}

TEST(DrawText, NothingAtAllForAnEmptyOrHiddenCell) {
  const RECT empty[] = {{10, 10, 10, 30}, {10, 10, 60, 10}, {10, 10, 60, 30}};
  const int clips[] = {0, 0, 60};
  for (int i = 0; i < 3; ++i) {
    Recording r;
    CCellStyle style;
    style.DrawText(r.dc, 0, empty[i], clips[i], u"Hello");
    EXPECT_TRUE(r.Calls().empty()) << i;
  }
}

TEST(DrawText, ColoursByTheirLow24Bits) {
  Recording r;
  CCellStyle style;
  style.color = static_cast<COLORREF>(-1);
  style.bgcolor = 0x7F123456;
  style.DrawText(r.dc, 0, RECT{0, 0, 100, 20}, 0, u"x");
  EXPECT_NE(r.Attributes("ExtTextOut").find("color=#ffffff"), std::string::npos) << r.Attributes("ExtTextOut");
  EXPECT_NE(r.Attributes("FillRect").find("#563412"), std::string::npos) << r.Attributes("FillRect");
}

TEST(DrawText, TheSortMarkFollowsTheTextAndPullsItInAtTheRightEdge) {
  Pictures pictures;
  CCellStyle style;
  style.align = 1 | 16;
  style.sortmark = 1;
  style.sortimage[0] = pictures.Make(8, 7);
  style.sortimage[1] = pictures.Make(8, 7);
  {
    Recording r;
    style.DrawText(r.dc, 0, RECT{0, 0, 100, 21}, 0, u"Hello");
    // 3 + 29 + 10; centred vertically in the cell.
    EXPECT_EQ(r.Calls({"TransparentBlt", "ExtTextOut"}),
              (Lines{"TransparentBlt(42,7,8,7,0,0,8,7)", R"(ExtTextOut(3,3,4,"Hello",rect=3,3,97,18))"}));
  }
  {
    Recording r;
    style.sortmark = 2;
    style.DrawText(r.dc, 0, RECT{0, 0, 40, 21}, 0, u"Hello");
    // The mark ends 2 pixels before the edge; the text stops 2 before it.
    EXPECT_EQ(r.Calls({"TransparentBlt", "ExtTextOut"}),
              (Lines{"TransparentBlt(30,7,8,7,0,0,8,7)", R"(ExtTextOut(3,3,4,"Hello",rect=3,3,28,18))"}));
  }
}

TEST(DrawLines, ATwoLineCentredHeader) {
  Recording r;
  CHeaderCell header;
  header.align = 2 | 16;
  header.SetText(u"Qty;Amount");
  header.Draw(r.dc, 0, RECT{0, 0, 100, 40}, 0, true);
  // The block of two lines (15 each) centred in 3..37, each line centred
  // on its own width; the first line's band from the text area's top.
  const LOGFONTA logfont = header.GetEffectiveFont(0);
  HFONT font = CreateFontIndirectA(&logfont);
  HGDIOBJ old = SelectObject(r.dc, font);
  const auto centred = [&](const char* text) {
    SIZE size{};
    GetTextExtentPoint32A(r.dc, text, static_cast<int>(std::string(text).size()), &size);
    return std::to_string(3 + (94 - size.cx) / 2);
  };
  const std::string qty = centred("Qty"), amount = centred("Amount");
  SelectObject(r.dc, old);
  DeleteObject(font);
  EXPECT_EQ(r.Calls({"ExtTextOut"}), (Lines{"ExtTextOut(" + qty + R"(,5,4,"Qty",rect=3,3,97,20))",
                                           "ExtTextOut(" + amount + R"(,20,4,"Amount",rect=3,20,97,35))"}));
}

TEST(HeaderCell, TheCheckBoxSitsBesideTheTextAndKeepsItsMargin) {
  LayoutTestHost host;
  std::vector<CMColumn> columns;
  ASSERT_TRUE(ReadColumnLayout(host,
                               u"<L><COLUMN id=\"A\"><HEADER left=\"0\" right=\"100\" top=\"0\" bottom=\"20\" "
                               u"text=\"All\" check=\"true\" align=\"rightcenter\"/></COLUMN></L>",
                               columns));
  CHeaderCell& header = columns[0];
  const SIZE box = PictureSize(header.GetUncheckedImage());
  ASSERT_GT(box.cx, 0);
  Recording r;
  header.Draw(r.dc, 0, RECT{0, 0, 100, 20}, 0, false);
  EXPECT_EQ(header.rightmargin, box.cx + 6);
  const Lines calls = r.Calls({"ExtTextOut", "FillRect"});
  ASSERT_EQ(calls.size(), 3u);
  // The text right-aligned before the box; the box 3 pixels from the edge,
  // with the button face behind it while the grid is disabled.
  const int boxLeft = 100 - 3 - box.cx;
  const int boxTop = (20 - box.cy) / 2;
  EXPECT_EQ(calls[2], "FillRect(" + std::to_string(boxLeft) + "," + std::to_string(boxTop) + "," +
                          std::to_string(boxLeft + box.cx) + "," + std::to_string(boxTop + box.cy) + ")");
  EXPECT_NE(calls[1].find("rect=3,3," + std::to_string(100 - box.cx - 6) + ","), std::string::npos) << calls[1];
  const auto boxFill = [](const Recording& rec) {
    std::string fill;
    for (const gdi::LoggedCall& call : rec.log->Calls())
      if (call.name == "FillRect") fill = call.attributes;
    return fill;
  };
  char face[16];
  const COLORREF buttonFace = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
  std::snprintf(face, sizeof face, "#%02x%02x%02x", buttonFace & 0xFF, (buttonFace >> 8) & 0xFF, (buttonFace >> 16) & 0xFF);
  EXPECT_NE(boxFill(r).find(face), std::string::npos) << boxFill(r);
  Recording enabled;
  header.Draw(enabled.dc, 0, RECT{0, 0, 100, 20}, 0, true);
  std::snprintf(face, sizeof face, "#%02x%02x%02x", window & 0xFF, (window >> 8) & 0xFF, (window >> 16) & 0xFF);
  EXPECT_NE(boxFill(enabled).find(face), std::string::npos) << boxFill(enabled);
}

// A column painting its cells down the shown rows.
class ColumnCells : public ::testing::Test {
 protected:
  void SetUp() override {
    data->AddColumn(u"V");
    data->AddColumn(u"LABEL");
  }
  CMColumn& Read(const std::string& layout) {
    columns.clear();
    EXPECT_TRUE(ReadColumnLayout(host, core::Utf8ToUtf16("<L>" + layout + "</L>").c_str(), columns)) << layout;
    return columns[0];
  }
  void Rows(const std::vector<const char16_t*>& values) {
    data->rows.clear();
    shown.clear();
    tree.Reset();
    for (const char16_t* value : values) {
      data->AppendRow({core::Variant(value), core::Variant(u"lbl")});
      shown.push_back(tree.Insert(RowTree::kLastChild, tree.Root(), static_cast<long>(data->rows.size())));
    }
  }
  Lines Paint(CMColumn& column, std::vector<std::string> prefixes, const RowTree* withTree = nullptr) {
    Recording r;
    CCellPaintContext context;
    context.dataSet = data.get();
    context.tree = withTree;
    column.PaintCells(r.dc, shown, 0, 20, 0, 300, 0, context);
    return r.Calls(std::move(prefixes));
  }
  LayoutTestHost host;
  com::ComPtr<FakeDataSet> data = com::Make<FakeDataSet>();
  std::vector<CMColumn> columns;
  RowTree tree;
  std::deque<RowNode*> shown;
  Pictures pictures;
};

TEST_F(ColumnCells, CheckCellsAreOffOnlyForFAndALeadingZero) {
  CMColumn& column = Read(
      R"(<COLUMN id="C" referencecolumnid="V"><VIEW left="0" right="60" top="0" bottom="20"/><CHILD type="check"/></COLUMN>)");
  column.child.checkimages[0] = pictures.Make(14, 14);  // checked
  column.child.checkimages[1] = pictures.Make(12, 12);  // unchecked
  Rows({u"false", u"F", u"f", u"0.5", u"T", u""});
  // The pictures' sizes tell them apart: 14 checked, 12 unchecked.
  // Centred in 60 x 20 cells, one record apart.
  EXPECT_EQ(Paint(column, {"TransparentBlt"}),
            (Lines{"TransparentBlt(23,3,14,14,0,0,14,14)", "TransparentBlt(24,24,12,12,0,0,12,12)",
                   "TransparentBlt(24,44,12,12,0,0,12,12)", "TransparentBlt(24,64,12,12,0,0,12,12)",
                   "TransparentBlt(23,83,14,14,0,0,14,14)", "TransparentBlt(23,103,14,14,0,0,14,14)"}));
}

TEST_F(ColumnCells, BarsFillTheirShareFromTheAlignedSide) {
  CMColumn& column = Read(R"(<COLUMN id="B" referencecolumnid="V"><VIEW left="0" right="106" top="0" bottom="20"/>)"
                          R"(<CHILD type="bar" min="1" max="100" align="left" bgcolor="navy" color="white"/></COLUMN>)");
  Rows({u"1", u"150", u"50", u"abc"});
  // The inner rectangle is 3..103: 100 pixels; 50 of 1..100 is 49 percent.
  EXPECT_EQ(Paint(column, {"BitBlt"}), (Lines{"BitBlt(3,23,100,14,3,3,0xCC0020)", "BitBlt(3,43,49,14,3,3,0xCC0020)"}));
  column.child.align = 32;
  Rows({u"50"});
  EXPECT_EQ(Paint(column, {"BitBlt"}), (Lines{"BitBlt(3,11,100,6,3,11,0xCC0020)"}));
  column.child.align = 2;
  EXPECT_TRUE(Paint(column, {"BitBlt"}).empty());
}

TEST_F(ColumnCells, PasswordsShowStarsAndPicturelessImageCellsStayUnpainted) {
  CMColumn& password = Read(R"(<COLUMN id="P" referencecolumnid="V"><VIEW left="0" right="60" top="0" bottom="20"/>)"
                            R"(<CHILD type="edit" inputtype="password"/></COLUMN>)");
  Rows({u"secret"});
  const Lines text = Paint(password, {"ExtTextOut"});
  ASSERT_EQ(text.size(), 1u);
  EXPECT_NE(text[0].find("\"******\""), std::string::npos) << text[0];

  CMColumn& image = Read(R"(<COLUMN id="I" referencecolumnid="V"><VIEW left="0" right="60" top="0" bottom="20"/>)"
                         R"(<CHILD type="image"/></COLUMN>)");
  Rows({u"a", u"b"});
  data->rows[0].values[0] = core::Variant(7);
  // The first row's value is no text: only the second cell is drawn.
  EXPECT_EQ(Paint(image, {"FillRect", "AlphaBlend"}), (Lines{"AlphaBlend(0,20,60,20,0,0,60,20)"}));
}

TEST_F(ColumnCells, TreeLinesAndBoxes) {
  CMColumn& column = Read(R"(<COLUMN id="T" referencecolumnid="V"><VIEW left="0" right="200" top="0" bottom="20")"
                          R"( align="leftcenter" borderstyle="none"/><TREE type="2" levelcolumn="L"/></COLUMN>)");
  data->rows.clear();
  for (const char16_t* value : {u"A", u"A1", u"A2", u"B"}) data->AppendRow({core::Variant(value), core::Variant()});
  tree.Reset();
  CTreeSettings& settings = tree.Settings();
  settings.iconsize = 16;
  settings.thumbsize = 9;  // 16 + 9 is odd
  settings.indentwidth = 5;
  RowNode* a = tree.Insert(RowTree::kLastChild, tree.Root(), 1);
  tree.Insert(RowTree::kLastChild, a, 2);
  tree.Insert(RowTree::kLastChild, a, 3);
  tree.Insert(RowTree::kLastChild, tree.Root(), 4);
  tree.Expand(a);
  shown.clear();
  for (RowNode* node = tree.Root()->firstChild; node; node = tree.NextVisible(node)) shown.push_back(node);
  ASSERT_EQ(shown.size(), 4u);
  Lines text;
  for (const std::string& call : Paint(column, {"ExtTextOut"}, &tree)) text.push_back(call.substr(11, call.find(',') - 11));
  // Text starts: the expanded node 2m + i + s + 1 = 21; its leaves at
  // depth 2 one step (17) and one more odd-sum pixel further, less half a
  // box (4): 35; the top-level leaf 2m + i + s - s/2 + 1 = 17.
  EXPECT_EQ(text, (Lines{"21", "35", "35", "17"}));
  const Lines lines = Paint(column, {"LineTo"}, &tree);
  const Lines expected = {
      // A: its box at x 7 (3..11 x 6..14), the minus, the line down to its
      // children at x 25, the line out of the box, the line on to B.
      "LineTo(3,6,11,6)", "LineTo(11,6,11,14)", "LineTo(11,14,3,14)", "LineTo(3,14,3,6)", "LineTo(5,10,10,10)",
      "LineTo(25,17,25,20)", "LineTo(11,10,16,10)", "LineTo(7,14,7,20)",
      // A1: a leaf at level 2 with a next sibling; A's line on to B.
      "LineTo(25,30,30,30)", "LineTo(25,20,25,40)", "LineTo(7,20,7,40)",
      // A2: the last child.
      "LineTo(25,50,30,50)", "LineTo(25,40,25,50)", "LineTo(7,40,7,60)",
      // B: the last top-level row.
      "LineTo(7,70,12,70)", "LineTo(7,60,7,70)"};
  EXPECT_EQ(lines, expected);
  // Collapsed, A's box gets its bar and loses the line to its children.
  tree.Collapse(a);
  shown = {a, a->nextSibling};
  const Lines collapsed = Paint(column, {"LineTo"}, &tree);
  EXPECT_NE(std::find(collapsed.begin(), collapsed.end(), "LineTo(7,8,7,13)"), collapsed.end());
  EXPECT_EQ(std::find(collapsed.begin(), collapsed.end(), "LineTo(25,17,25,20)"), collapsed.end());

  // 15 + 9 is even: a top-level leaf starts at 2m + i + s - s/2.
  settings.iconsize = 15;
  shown = {a->nextSibling};
  const Lines even = Paint(column, {"ExtTextOut"}, &tree);
  ASSERT_EQ(even.size(), 1u);
  EXPECT_EQ(even[0].substr(0, 14), "ExtTextOut(16,") << even[0];
}

}  // namespace
}  // namespace folio::mgrid::testing
