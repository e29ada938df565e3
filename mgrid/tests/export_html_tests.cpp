// The HTML file, byte for byte against hand-written files: a flat layout of
// two band rows with a merged column, the summary band above the records,
// escaped texts and title and footer items; a level tree four deep with the
// summary below; an empty grid. Then the item reader's cases, a cancel
// between records and a failing write.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export_fixture.h"
#include "fake_dataset.h"
#include "file_size_limit.h"
#include "mgrid/export/html_export.h"
#include "rows_fixture.h"
#include "shell/files.h"

namespace folio::mgrid::testing {
namespace {

using common::testing::FakeDataSet;

std::string Fixture(const char* name) {
  std::ifstream in(std::string(MGRID_FIXTURES) + "/export/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Look(CCellStyle& style, int align, COLORREF bg, COLORREF color, int border, COLORREF borderColor, int size,
          int fontStyle) {
  style.align = align;
  style.bgcolor = bg;
  style.color = color;
  style.borderstyle = border;
  style.bordercolor = borderColor;
  style.SetFontName("Dotum", 949);
  style.SetFontSize(size);
  style.SetFontStyle(fontStyle);
}

CMColumn Column(const char16_t* id, RECT header, RECT view, const char16_t* title) {
  CMColumn column = PlacedColumn(id, header, view);
  column.SetText(title);
  Look(column, 18, 0xc0c0c0, 0, 1, 0x808080, 9, kFontBold);
  Look(column.summary, 4, 0xeeeeee, 0, 0, 0, 10, kFontItalic);
  return column;
}

// The records read on the calling thread, counted.
class DirectRecords : public CHtmlRecordSource {
 public:
  DirectRecords(const CHtmlExportGrid& grid, CExportContext& context) : m_grid(grid), m_context(context) {}
  bool Cancelled() override { return cancelAfter >= 0 && records >= cancelAfter; }
  void Step() override { ++steps; }
  bool NextRecord(std::vector<CHtmlCell>* cells) override {
    const bool read = ReadHtmlRecord(m_grid, m_context, cells);
    records += read;
    return read;
  }
  int steps = 0, records = 0, cancelAfter = -1;

 private:
  const CHtmlExportGrid& m_grid;
  CExportContext& m_context;
};

// Key K (merged over equal keys, as tall as the record) on the left; A over
// B on the right, each two columns wide.
struct FlatGrid {
  FlatGrid() {
    ds->AddColumn(u"K", 1);
    ds->AddColumn(u"A", 1);
    ds->AddColumn(u"B", 2);
    ds->AppendRow({core::Variant(u"x"), core::Variant(u"a & b"), 10});
    ds->AppendRow({core::Variant(u"x"), core::Variant(u"<i>"), 20});
    ds->AppendRow({core::Variant(u"x"), core::Variant(u""), 30});
    ds->AppendRow({core::Variant(u"y"), core::Variant(u"two  words"), 40});
    columns = {Column(u"K", {0, 0, 60, 20}, {0, 0, 60, 40}, u"Key"),
               Column(u"A", {60, 0, 110, 20}, {60, 0, 160, 20}, u"Name;Full name"),
               Column(u"B", {110, 0, 160, 20}, {60, 20, 160, 40}, u"A<B")};
    columns[1].borderstyle = 2;
    Look(columns[2], 0, 0xc0c0c0, 0, 0, 0, 9, kFontBold);
    Look(columns[0].view, 17, 0xffffff, RGB(0, 0, 255), 1, 0x808080, 9, 0);
    Look(columns[1].view, 1, 0xffffff, 0, 0, 0, 9, 0);
    Look(columns[2].view, 36, 0xffffff, 0, 0, 0, 9, kFontBold | kFontItalic | kFontUnderline);
    columns[0].summary.SetText(u"Total");
    columns[2].summary.SetText(u"n = 4");
    LONG key = 0;
    ds->get_ColumnIndex(core::Bstr(u"K").get(), &key);
    columns[0].suppress.push_back({u"K", &columns[0], key});
    for (long row = 1; row <= 4; ++row) tree.Insert(RowTree::kLastChild, tree.Root(), row);
    grid.columns = &columns;
    grid.tree = &tree;
    grid.dataSet = ds.get();
    grid.codePage = 949;
    grid.rowHeight = 40;
  }
  std::string Write(long viewSummary, std::vector<std::u16string> titles, std::vector<std::u16string> footers,
                    int cancelAfter = -1, bool* written = nullptr, int* steps = nullptr) {
    CExportContext context;
    CHtmlDocument document = ReadHtmlDocument(grid, context);
    document.viewSummary = viewSummary;
    document.titleItems = std::move(titles);
    document.footerItems = std::move(footers);
    DirectRecords records(grid, context);
    records.cancelAfter = cancelAfter;
    CHtmlOutput out;
    const bool done = WriteHtmlFile(out, document, records);
    if (written) *written = done;
    if (steps) *steps = records.steps;
    return out.Text();
  }

  com::testing::StaThread sta;
  com::ComPtr<FakeDataSet> ds = com::Make<FakeDataSet>();
  std::vector<CMColumn> columns;
  RowTree tree;
  CHtmlExportGrid grid;
};

TEST(HtmlExportTest, FlatLayoutWithMergedColumnSummaryAboveAndItems) {
  FlatGrid flat;
  bool written = false;
  int steps = 0;
  const std::string file = flat.Write(
      2,
      // "/;" is a ";" of the text: the slashes that end a piece come last.
      {u"value:Sales report;align:center;font-bold;skiprow:1",
       u"line-color:#ff0000;line-width:1pt;bgcolor:#ffffcc;font-face:Gulim;font-size:12pt;"
       u"font-italic;align:right;align:left;//value:A/;B//",
       u"value:never:written", u"value:after"},
      {u"skiprow:1;font-underline;value:/End/"}, -1, &written, &steps);
  EXPECT_TRUE(written);
  EXPECT_EQ(steps, 5);  // one per record and the one that found the end
  EXPECT_EQ(file, Fixture("flat.htm"));
}

TEST(HtmlExportTest, EmptyGridWritesHeadHeaderAndEnd) {
  FlatGrid flat;
  flat.tree.Reset();
  int steps = 0;
  EXPECT_EQ(flat.Write(0, {}, {}, -1, nullptr, &steps), Fixture("empty.htm"));
  EXPECT_EQ(steps, 1);
}

// A level tree four deep: the width row has three indent columns, the tree
// column's header spans them, each record indents by its depth; the summary
// below the records has no line end before the table's end.
TEST(HtmlExportTest, LevelTreeIndentsByDepthSummaryBelow) {
  com::testing::StaThread sta;
  com::ComPtr<FakeDataSet> ds = com::Make<FakeDataSet>();
  ds->AddColumn(u"T", 1);
  ds->AddColumn(u"V", 1);
  std::vector<CMColumn> columns = {Column(u"T", {0, 0, 80, 20}, {0, 0, 80, 20}, u"Tree"),
                                   Column(u"V", {80, 0, 140, 20}, {80, 0, 140, 20}, u"Value")};
  columns[0].tree = 1;
  columns[1].summary.SetText(u"Sum 5");
  for (CMColumn& column : columns) Look(column.view, 0, 0xffffff, 0, 0, 0, 9, 0);
  RowTree tree;
  tree.Settings().type = CTreeSettings::kLevel;
  RowNode* parents[5] = {tree.Root()};
  const int depths[] = {1, 2, 3, 4, 3};
  for (int row = 1; row <= 5; ++row) {
    const int depth = depths[row - 1];
    ds->AppendRow({core::Variant(u"n" + core::Utf8ToUtf16(std::to_string(row))), core::Variant(u"v" + core::Utf8ToUtf16(std::to_string(row)))});
    parents[depth] = tree.Insert(RowTree::kLastChild, parents[depth - 1], row);
    ASSERT_EQ(parents[depth]->depth, depth);
  }
  tree.CollapseAll();  // collapsed rows are written all the same
  CHtmlExportGrid grid;
  grid.columns = &columns;
  grid.tree = &tree;
  grid.dataSet = ds.get();
  grid.codePage = 949;
  grid.rowHeight = 20;
  CExportContext context;
  CHtmlDocument document = ReadHtmlDocument(grid, context);
  EXPECT_EQ(context.treeDepth, 4);
  document.viewSummary = 1;
  DirectRecords records(grid, context);
  CHtmlOutput out;
  EXPECT_TRUE(WriteHtmlFile(out, document, records));
  EXPECT_EQ(out.Text(), Fixture("tree.htm"));
}

TEST(HtmlExportTest, SummaryPlacement) {
  FlatGrid flat;
  const std::string none = flat.Write(0, {}, {}), above = flat.Write(2, {}, {}), below = flat.Write(1, {}, {});
  const size_t firstRecord = above.find("      x\r\n");
  const size_t summary = above.find("Total");
  ASSERT_NE(firstRecord, std::string::npos);
  EXPECT_EQ(none.find("Total"), std::string::npos);
  EXPECT_LT(summary, firstRecord);
  EXPECT_GT(below.find("Total"), below.find("      40\r\n"));
  EXPECT_NE(below.find("   </TR>  </TABLE>\r\n"), std::string::npos);
}

TEST(HtmlExportTest, ItemsReadPiecesKeysAndFlags) {
  struct Case {
    const char* name;
    std::vector<std::u16string> items;
    bool title;
    std::vector<std::string> read;  // text|align|face|size|color|bg|line|width|skip|biu
  };
  auto dump = [](const CHtmlItem& item) {
    return core::Utf16ToUtf8(item.text) + "|" + std::to_string(item.align) + "|" + item.fontFace + "|" +
           item.fontSize + "|" + item.fontColor + "|" + item.bgcolor + "|" + item.lineColor + "|" + item.lineWidth +
           "|" + std::to_string(item.skipRows) + "|" + (item.bold ? "b" : "") + (item.italic ? "i" : "") +
           (item.underline ? "u" : "");
  };
  const Case cases[] = {
      {"defaults", {u"value:x"}, true, {"x|0|||black|||0.5pt|0|"}},
      {"keys without regard to case, blanks and tabs removed",
       {u" Font-Face : Gulim\t; FONT-SIZE:9pt;Font-Color:#ff0000;BGCOLOR: red;Line-Color:blue;line-width:2pt;"
        u"SkipRow: 3 ;FONT-BOLD;font-Italic;font-underline ;Align:CENTER"},
       true,
       {"|2|Gulim|9pt|#ff0000|red|blue|2pt|3|biu"}},
      {"a key containing value keeps its text untouched", {u"myvalue: a  b "}, true, {" a  b |0|||black|||0.5pt|0|"}},
      {"Value in another case is an unknown key", {u"Value:x"}, true, {"|0|||black|||0.5pt|0|"}},
      {"left before center before right", {u"align:right;align:center"}, true, {"|2|||black|||0.5pt|0|"}},
      {"unknown alignment", {u"align:middle"}, true, {"|0|||black|||0.5pt|0|"}},
      {"slash before ; and : are characters", {u"value:a/:b/;c"}, true, {"a:b;c|0|||black|||0.5pt|0|"}},
      {"title pieces lose their outer slashes", {u"/value:/x//"}, true, {"/x|0|||black|||0.5pt|0|"}},
      {"footer pieces keep them", {u"value:/x/"}, false, {"/x/|0|||black|||0.5pt|0|"}},
      {"a second separator ends the list", {u"value:a", u"value:b:c", u"value:d"}, true, {"a|0|||black|||0.5pt|0|"}},
      {"a negative or huge skip count is held", {u"skiprow:-4", u"skiprow:99999999999"}, true,
       {"|0|||black|||0.5pt|0|", "|0|||black|||0.5pt|65535|"}},
      {"unknown words are ignored", {u"shadow;glow:3;value:ok"}, true, {"ok|0|||black|||0.5pt|0|"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> read;
    for (const CHtmlItem& item : ReadHtmlItems(c.items, c.title, 949)) read.push_back(dump(item));
    EXPECT_EQ(read, c.read);
  }
}

// Item texts and attributes cannot leave their cell: entities for "&", "<"
// and ">" (and quotes in attributes); line feeds as "<BR>".
TEST(HtmlExportTest, ItemTextsAndAttributesAreEscaped) {
  FlatGrid flat;
  const std::string file = flat.Write(0, {u"value:a<b>&\nc;bgcolor:x\"><script>"}, {});
  EXPECT_NE(file.find("      a&lt;b&gt;&amp;<BR>c\r\n"), std::string::npos);
  EXPECT_NE(file.find(" bgcolor=x&quot;&gt;&lt;script&gt; style="), std::string::npos);
  EXPECT_EQ(file.find("<script>"), std::string::npos);
}

// Cancel before the third record: two records written, no footer and no
// end.
TEST(HtmlExportTest, CancelStopsBeforeTheNextRecord) {
  FlatGrid flat;
  bool written = true;
  const std::string file = flat.Write(0, {}, {u"value:footer"}, 2, &written);
  EXPECT_FALSE(written);
  EXPECT_NE(file.find("&lt;i&gt;"), std::string::npos);
  EXPECT_EQ(file.find("      30\r\n"), std::string::npos);
  EXPECT_EQ(file.find("footer"), std::string::npos);
  EXPECT_EQ(file.find("</TABLE>"), std::string::npos);
  EXPECT_EQ(file.substr(file.size() - 10), "   </TR>\r\n");
}

TEST(HtmlExportTest, TextsInTheCodePage) {
  CHtmlOutput out;
  out.PutText(u"\uD55C a<\uAE00", 949, true, false, false);
  EXPECT_EQ(out.Text(), "\xC7\xD1&nbsp;a&lt;\xB1\xDB");
}

// A file that cannot take the bytes: the write fails and says so.
TEST(HtmlExportTest, FailedWriteIsReported) {
  std::string folder = (std::filesystem::temp_directory_path() / "folio-html-XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(folder.data()));
  {
    core::ReplacingFile file(folder + "/grid.htm");
    CHtmlOutput out(&file);
    out.Put(std::string(64, 'x'));
    core::testing::FileSizeLimit full(16);
    EXPECT_FALSE(out.Flush());
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(file.Error(), "File too large");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace folio::mgrid::testing
