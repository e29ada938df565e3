// The column-format page's Format conversion: texts read into the tree (its
// labels and nesting, the entries' fields) and written back, byte for byte.
// Most cases run with the classic system colours (button face #ece9d8,
// button text #000000), which the writer's defaults assume; one runs with
// the platform's own button face.
#include "column_format_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wtext.h"
#include "win/commctrl.h"
#include "win/metrics.h"
#include "win/sys_colors.h"
#include "win/window.h"

namespace folio::grid {
namespace {

class TestTree : public CColumnFormatTree {
 public:
  using CColumnFormatTree::entries;
  using CColumnFormatTree::ItemText;
  using CColumnFormatTree::Relative;
};

class SystemColors {
 public:
  explicit SystemColors(COLORREF face) {
    m_old[0] = GetSysColor(COLOR_BTNFACE);
    m_old[1] = GetSysColor(COLOR_BTNTEXT);
    const COLORREF values[] = {face, RGB(0, 0, 0)};
    SetSysColors(2, kWhich, values);
  }
  ~SystemColors() { SetSysColors(2, kWhich, m_old); }

 private:
  static constexpr INT kWhich[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  COLORREF m_old[2] = {};
};

class ColumnFormatTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window = CreateWindowExW(0, WC_TREEVIEW, u"", WS_POPUP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 0,
                               300, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_window, nullptr);
    m_tree.SetTree(m_window);
  }
  void TearDown() override { DestroyWindow(m_window); }

  // Reads and writes back.
  std::u16string RoundTrip(const std::u16string& text) {
    m_tree.ReadFormatText(text.c_str());
    m_tree.RebuildFormat();
    return std::u16string(m_tree.FormatText().view());
  }
  // The tree as indented labels, one line per item, top items first.
  std::vector<std::string> Outline() {
    std::vector<std::string> lines;
    AddLines(m_tree.Relative(nullptr, TVGN_ROOT), 0, lines);
    return lines;
  }
  void AddLines(HTREEITEM first, int depth, std::vector<std::string>& lines) {
    for (HTREEITEM item = first; item; item = m_tree.Relative(item, TVGN_NEXT)) {
      lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + core::Utf16ToUtf8(m_tree.ItemText(item)));
      AddLines(m_tree.Relative(item, TVGN_CHILD), depth + 1, lines);
    }
  }
  const COLUMN_FORMAT_ENTRY& Entry(size_t index) { return *m_tree.entries.at(index); }

  HWND m_window = nullptr;
  TestTree m_tree;
};

TEST_F(ColumnFormatTreeTest, TextsWrittenBackByteForByte) {
  SystemColors classic(RGB(0xEC, 0xE9, 0xD8));
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  const Case cases[] = {
      {u"<C> name=A id=a1 </C> <C> name=B </C>", u" <C> Name=A ID=a1 </C> <C> Name=B </C>"},
      {u"<G> name=G1 <C> name=A </C> <C> name=B </C> </G> <C> name=C </C>",
       u" <G> Name=G1 <C> Name=A </C> <C> Name=B </C> </G> <C> Name=C </C>"},
      // Show: false in any case and 0 hide; any other value leaves it shown.
      {u"<C> show=0 </C> <C> show=FALSE </C> <C> Show=false </C> <C> show=no </C>",
       u" <C> Show=FALSE </C> <C> Show=FALSE </C> <C> Show=FALSE </C> <C> </C>"},
      // Width under either name, written with its own keyword.
      {u"<C> width=80 </C> <C> size=80 </C>", u" <C> Width=80 </C> <C> Width=80 </C>"},
      // A blank: double quotes; a semicolon: single quotes; a comma or an
      // equals sign: bare.
      {u"<C> name='Sales Total' </C> <C> name='a;b' </C> <C> name='a,b' </C>",
       u" <C> Name=\"Sales Total\" </C> <C> Name='a;b' </C> <C> Name=a,b </C>"},
      // Other texts are written bare.
      {u"<C> sumText='Total Sum' </C>", u" <C> SumText=Total Sum </C>"},
      // Data: quotes inside are lost, the rest single-quoted.
      {u"<C> data=x </C> <C> data=\"'x'\" </C> <C> data='a\"b' </C>",
       u" <C> Data='x' </C> <C> Data='x' </C> <C> Data='ab' </C>"},
      // Defaults compared without regard to case are not written.
      {u"<C> headBgColor=#ECE9D8 bgColor=#FFFFFF color=#000000 sort=false </C>", u" <C> </C>"},
      {u"<C> sort=TRUE headBgColor=#ff0000 </C>", u" <C> HeadBgColor=#ff0000 Sort=TRUE </C>"},
      // Every attribute the page knows, in the order it writes them.
      {u"<FC> Value=v width=9 suppress=1 sumText=t sumColor=#010101 sumBgColor=#020202 subSumText=s "
       u"subColor=#030303 subBgColor=#040404 nameMask=nm dispMask=m listCount=4 language=1 headColor=#050505 "
       u"headAlign=left fontStyle=bold editStyle=combo edit=upper dec=2 data=d pointer=hand textColor=#060606 "
       u"checkBoxText=cb show=0 bgColor=#070707 align=right id=I title=T </FC>",
       u" <FC> Name=T ID=I Align=right BgColor=#070707 Show=FALSE CheckBoxText=cb Color=#060606 Cursor=hand "
       u"Data='d' Dec=2 Edit=upper EditStyle=combo FontStyle=bold HeadAlign=left HeadColor=#050505 language=1 "
       u"ListCount=4 Mask=m NameMask=nm SubBgColor=#040404 SubColor=#030303 SubSumText=s SumBgColor=#020202 "
       u"SumColor=#010101 SumText=t Suppress=1 Value=v Width=9 </FC>"},
      // Groups write four attributes; the repeating group none.
      {u"<X> name=X1 headAlign=Center headBgColor=#ece9d8 headColor=#000000 width=5 <FG> name=F headAlign=left "
       u"headColor=#111111 </FG> </X> <R> name=r <F> id=k </F> </R>",
       u" <X> Name=X1 <FG> Name=F HeadAlign=left HeadColor=#111111 </FG> </X> <R> <F> ID=k </F> </R>"},
      // Unknown attributes and tags are dropped.
      {u"<C> name=A toolTip=t image=1 </C> <Z> name=z </Z>", u" <C> Name=A </C>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::Utf16ToUtf8(RoundTrip(c.in)), core::Utf16ToUtf8(c.out)) << core::Utf16ToUtf8(c.in);
}

TEST_F(ColumnFormatTreeTest, AnEmptyTreeWritesANullText) {
  SystemColors classic(RGB(0xEC, 0xE9, 0xD8));
  m_tree.ReadFormatText(nullptr);
  EXPECT_EQ(Outline(), std::vector<std::string>{"Column Format"});
  m_tree.RebuildFormat();
  EXPECT_EQ(m_tree.FormatText().get(), nullptr);
  m_tree.ReadFormatText(u"");
  m_tree.RebuildFormat();
  EXPECT_EQ(m_tree.FormatText().get(), nullptr);
  // The root stays selected after reading.
  EXPECT_EQ(m_tree.Relative(nullptr, TVGN_CARET), m_tree.RootItem());
}

TEST_F(ColumnFormatTreeTest, LabelsAndNestingOfATextRead) {
  SystemColors classic(RGB(0xEC, 0xE9, 0xD8));
  m_tree.ReadFormatText(
      u"<G> name=G1 <C> name=A id=a1 </C> <C> title=Amount </C> </G> <C> name=C </C> "
      u"<X> name=X <FG> name=F <R> <FC> name=D </FC> </R> </FG> </X>");
  EXPECT_EQ(Outline(), (std::vector<std::string>{"Column Format", "  <G> name=G1", "    <C> name=A id=a1",
                                                 "    <C> name=", "  <C> name=C", "  <X> name=X", "    <FG> name=F",
                                                 "      <R>", "        <FC> name=D"}));
  // title fills the name, though the label shows none.
  EXPECT_EQ(Entry(2).name.view(), u"Amount");
  EXPECT_EQ(Entry(0).kind, 3);
  EXPECT_EQ(Entry(6).kind, 7);
  EXPECT_EQ(m_tree.ItemValue(m_tree.RootItem()), kRootItemValue);
}

// A tag that follows another's attributes without a closing tag becomes
// its child; more closing than opening tags put what follows beside the
// root, where writing does not reach it.
TEST_F(ColumnFormatTreeTest, UnclosedAndOverclosedTags) {
  SystemColors classic(RGB(0xEC, 0xE9, 0xD8));
  EXPECT_EQ(core::Utf16ToUtf8(RoundTrip(u"<G> name=G <C> name=A <C> name=B")),
            " <G> Name=G <C> Name=A <C> Name=B </C> </C> </G>");
  EXPECT_EQ(core::Utf16ToUtf8(RoundTrip(u"<C> name=A </C> </C> </C> <C> name=B </C>")), " <C> Name=A </C>");
  EXPECT_EQ(Outline(), (std::vector<std::string>{"Column Format", "  <C> name=A", "<C> name=B"}));
  // An unknown tag makes no item and closes no level; the tags inside it
  // go to its level.
  EXPECT_EQ(core::Utf16ToUtf8(RoundTrip(u"<G> name=G <T> k=1 <C> name=A </C> </T> <C> name=B </C> </G>")),
            " <G> Name=G <C> Name=A </C> <C> Name=B </C> </G>");
}

TEST_F(ColumnFormatTreeTest, DeeplyNestedTagsReadAndWrite) {
  SystemColors classic(RGB(0xEC, 0xE9, 0xD8));
  std::u16string text, expected;
  const int depth = 200;
  for (int i = 0; i < depth; ++i) text += u"<C> w=1 ";
  for (int i = 0; i < depth; ++i) expected += u" <C>";
  for (int i = 0; i < depth; ++i) expected += u" </C>";
  EXPECT_EQ(RoundTrip(text), expected);
}

TEST_F(ColumnFormatTreeTest, LabelsAreCutAt255) {
  SystemColors classic(RGB(0xEC, 0xE9, 0xD8));
  const std::u16string name(300, u'n');
  m_tree.ReadFormatText((u"<C> name=" + name + u" id=x </C>").c_str());
  std::vector<std::string> outline = Outline();
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_EQ(outline[1].size(), 2u + 255u);
  EXPECT_EQ(Entry(0).name.view(), name);
}

// With the platform's button face (#f0f0f0) the header and summary
// backgrounds differ from the literal default and are written.
TEST_F(ColumnFormatTreeTest, ThePlatformsButtonFaceIsWritten) {
  EXPECT_EQ(core::Utf16ToUtf8(RoundTrip(u"<C> name=A </C> <G> name=G </G>")),
            " <C> Name=A HeadBgColor=#f0f0f0 SumBgColor=#f0f0f0 </C> <G> Name=G HeadBgColor=#f0f0f0 </G>");
}

TEST(ColumnFormatEntry, ResetKeepsTheLanguage) {
  SystemColors classic(RGB(0xEC, 0xE9, 0xD8));
  COLUMN_FORMAT_ENTRY e;
  e.kind = 3;
  e.show = 0;
  e.name = core::Bstr(u"A");
  e.headBgColor = core::Bstr(u"#123456");
  e.language = core::Bstr(u"1");
  e.Reset();
  EXPECT_EQ(e.kind, -1);
  EXPECT_EQ(e.show, 1);
  EXPECT_TRUE(e.name.empty());
  EXPECT_EQ(e.headBgColor.view(), u"#ece9d8");
  EXPECT_EQ(e.bgColor.view(), u"#ffffff");
  EXPECT_EQ(e.language.view(), u"1");
  EXPECT_EQ(CColumnFormatTree::RemoveChar(u"a'b'c", u'\'').view(), u"abc");
}

}  // namespace
}  // namespace folio::grid
