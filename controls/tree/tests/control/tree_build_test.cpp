// Nodes built from the data set's rows: nesting by level, texts, type
// images, image-set pictures, check boxes, and deep chains.
#include <functional>

#include "fake_imageset.h"
#include "tree_fixture.h"

namespace folio::tree::testing {
namespace {

TEST_F(TreeTest, LevelsNestTheNodes) {
  struct Case {
    std::vector<int> levels;
    const char* shape;
  } cases[] = {
      {{0, 1, 2, 1, 0}, "n1(n2(n3) n4) n5"},
      {{0, 2}, "n1(n2)"},              // a jump of two nests one deeper
      {{3, 3, 0}, "n1 n2 n3"},         // a first row deeper than the top is a top node
      {{0, 2, 1}, "n1(n2) n3"},        // shallower: up as many levels as it is shallower, and one more
  };
  for (const Case& c : cases) {
    page->Clear();
    Levels(c.levels);
    auto tree = Shown();
    EXPECT_EQ(Shape(tree.get()), c.shape);
    tree->Close(OLECLOSE_NOSAVE);
  }
}

TEST_F(TreeTest, WithoutLevelAndTypeColumnsEveryNodeIsATopLeafOfTheLastTypeRow) {
  PageDataSet(u"ds", u"T:str(20),N:int", u"\"a\",7\r\n\"\",8\r\n");
  auto tree = Place({{u"DataID", Str(u"ds")}, {u"TextColumn", Str(u"T")}});
  Show(tree.get());
  EXPECT_EQ(Shape(tree.get()), "a  ");  // "" is shown as " "
  for (LONG row : {1, 2}) {
    const TREE_ITEM_DATA* record = tree->RecordOf(tree->NodeOfRow(row));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->nLevel, 0);
    EXPECT_EQ(record->nType, -1);
    EXPECT_EQ(ImageOf(tree->TreeWindow(), tree->NodeOfRow(row)), TypeImagesOf(-1).leaf);
  }
  // A text column of numbers shows no text: only string values count.
  Put(tree.get(), u"TextColumn", Str(u"N"));
  tree->Reset();
  EXPECT_EQ(Shape(tree.get()), "   ");
}

TEST_F(TreeTest, TypeImagesFollowLeafClosedAndOpen) {
  // A parent of each type with one child.
  Levels({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, {1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 7, 9});
  auto tree = Shown();
  HWND w = tree->TreeWindow();
  ASSERT_EQ(ImageList_GetImageCount(tree->NormalImages()), 13);
  struct Case {
    LONG row;
    int type;
  } cases[] = {{1, 1}, {3, 2}, {5, 3}, {7, 4}, {9, 5}, {11, 7}};
  for (const Case& c : cases) {
    HTREEITEM parent = tree->NodeOfRow(c.row);
    const TypeImages images = TypeImagesOf(c.type);
    // Types 3, 4 and 5 keep their leaf image as parents.
    const bool keeps = c.type >= 3 && c.type <= 5;
    EXPECT_EQ(ImageOf(w, parent), keeps ? images.leaf : images.closed) << c.type;
    // The user opens and closes it (keys + and -).
    SendMessageW(w, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(parent));
    SendMessageW(w, WM_KEYDOWN, VK_ADD, 0);
    EXPECT_EQ(ImageOf(w, parent), c.type == 3 || c.type == 5 ? images.leaf : images.open) << c.type;
    SendMessageW(w, WM_KEYDOWN, VK_SUBTRACT, 0);
    EXPECT_EQ(ImageOf(w, parent), c.type == 3 || c.type == 5 ? images.leaf : images.closed) << c.type;
    EXPECT_EQ(ImageOf(w, tree->NodeOfRow(c.row + 1)), TypeImagesOf(9).leaf);
  }
  EXPECT_EQ(TypeImagesOf(1).leaf, 0);
  EXPECT_EQ(TypeImagesOf(4).open, 9);
  EXPECT_EQ(TypeImagesOf(5).closed, 11);
}

TEST_F(TreeTest, ImageSetPicturesAreAskedOncePerNameIgnoringCase) {
  PageDataSet(u"ds", u"T:str(9),L:int,D:str(9),C:str(9),O:str(9)",
              u"\"a\",0,\"Doc\",\"Shut\",\"Open\"\r\n\"b\",1,\"DOC\",\"missing\",\"\"\r\n\"c\",0,\"missing\",\"shut\",\"\"\r\n");
  auto images = com::Make<common::testing::FakeImageSet>();
  images->bitmaps = true;
  page->Add(u"img", static_cast<IImageSet*>(images.get()));
  auto tree = Place({{u"DataID", Str(u"ds")}, {u"TextColumn", Str(u"T")}, {u"LevelColumn", Str(u"L")},
                     {u"ImgDataID", Str(u"img")}, {u"ImgDColumn", Str(u"D")}, {u"ImgCColumn", Str(u"C")},
                     {u"ImgOColumn", Str(u"O")}});
  Show(tree.get());
  EXPECT_EQ(images->asked, (std::vector<std::string>{"Doc", "Shut", "Open", "missing"}));
  HWND w = tree->TreeWindow();
  const TREE_ITEM_DATA* a = tree->RecordOf(tree->NodeOfRow(1));
  const TREE_ITEM_DATA* b = tree->RecordOf(tree->NodeOfRow(2));
  const TREE_ITEM_DATA* c = tree->RecordOf(tree->NodeOfRow(3));
  EXPECT_EQ((std::vector<LONG>{a->nImageD, a->nImageC, a->nImageO}), (std::vector<LONG>{0, 1, 2}));
  EXPECT_EQ((std::vector<LONG>{b->nImageD, b->nImageC, b->nImageO}), (std::vector<LONG>{0, -1, -1}));
  EXPECT_EQ((std::vector<LONG>{c->nImageD, c->nImageC}), (std::vector<LONG>{-1, 1}));
  EXPECT_EQ(ImageOf(w, tree->NodeOfRow(1)), 1);  // a parent shows its closed picture
  SendMessageW(w, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(tree->NodeOfRow(1)));
  EXPECT_EQ(ImageOf(w, tree->NodeOfRow(1)), 2);
  EXPECT_EQ(ImageList_GetImageCount(tree->NormalImages()), 3);
}

TEST_F(TreeTest, CheckBoxStates) {
  PageDataSet(u"ds", u"T:str(9),L:int,F:str(1)", u"\"a\",0,\"t\"\r\n\"b\",0,\"f\"\r\n\"c\",0,\"t\"\r\n");
  auto tree = Place({{u"DataID", Str(u"ds")}, {u"TextColumn", Str(u"T")}, {u"LevelColumn", Str(u"L")},
                     {u"EnableCheckBoxRef", Str(u"F")}});
  Show(tree.get());
  // Only 1 shows boxes; a script's TRUE does not.
  Put(tree.get(), u"EnableCheckBoxes", Short(-1));
  EXPECT_EQ(tree->CheckStateOf(tree->NodeOfRow(1)), kNoBox);
  Put(tree.get(), u"EnableCheckBoxes", Short(1));
  auto states = [&] {
    std::vector<UINT> out;
    for (LONG row = 1; row <= 3; ++row) out.push_back(tree->CheckStateOf(tree->NodeOfRow(row)));
    return out;
  };
  EXPECT_EQ(states(), (std::vector<UINT>{kUnchecked, kUncheckedDisabled, kUnchecked}));
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<UINT> after;
  } steps[] = {
      {"check 1 and the disabled 2", [&] { tree->SetCheckedBox(1, VARIANT_TRUE); tree->SetCheckedBox(2, VARIANT_TRUE); },
       {kChecked, kUncheckedDisabled, kUnchecked}},
      {"disable the checked 1", [&] { tree->SetEnableCheckBox(1, VARIANT_FALSE); }, {kCheckedDisabled, kUncheckedDisabled, kUnchecked}},
      {"enable 1 again: still checked", [&] { tree->SetEnableCheckBox(1, VARIANT_TRUE); }, {kChecked, kUncheckedDisabled, kUnchecked}},
      {"enable the enabled checked 1: unchecked", [&] { tree->SetEnableCheckBox(1, VARIANT_TRUE); },
       {kUnchecked, kUncheckedDisabled, kUnchecked}},
      {"a row without a node", [&] { tree->SetCheckedBox(9, VARIANT_TRUE); tree->SetEnableCheckBox(9, VARIANT_FALSE); },
       {kUnchecked, kUncheckedDisabled, kUnchecked}},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(states(), step.after) << step.what;
  }
  VARIANT_BOOL answer = VARIANT_TRUE;
  tree->SetCheckedBox(3, VARIANT_TRUE);
  tree->GetCheckedBox(3, &answer);
  EXPECT_EQ(answer, VARIANT_TRUE);
  tree->GetEnableCheckBox(2, &answer);
  EXPECT_EQ(answer, VARIANT_FALSE);
  // Boxes off: the checked box reads unchecked; its enabled state still reads.
  Put(tree.get(), u"EnableCheckBoxes", Short(0));
  tree->GetCheckedBox(3, &answer);
  EXPECT_EQ(answer, VARIANT_FALSE);
  tree->GetEnableCheckBox(3, &answer);
  EXPECT_EQ(answer, VARIANT_TRUE);
}

TEST_F(TreeTest, ANodeWithoutABoxReadsNotEnabledAndNoSelectionReadsLevelMinusOne) {
  Levels({0, 1});
  auto tree = Shown();
  VARIANT_BOOL answer = VARIANT_TRUE;
  tree->GetEnableCheckBox(1, &answer);
  EXPECT_EQ(answer, VARIANT_FALSE);
  SendMessageW(tree->TreeWindow(), TVM_SELECTITEM, TVGN_CARET, 0);
  EXPECT_EQ(Text(Get(tree.get(), u"ItemLevel")), "-1");
  EXPECT_EQ(Text(Get(tree.get(), u"index")), "-1");
  auto unshown = Place();
  EXPECT_EQ(Text(Get(unshown.get(), u"ItemLevel")), "-1");
}

// ExpandLevel opens the nodes after every build: the first, and those a
// data set's import or sort makes.
TEST_F(TreeTest, ExpandLevelOpensTheNodesAfterEachBuild) {
  auto ds = Levels({0, 1, 2, 0, 1});
  auto tree = Shown({{u"ExpandLevel", Short(1)}});
  HWND w = tree->TreeWindow();
  auto opened = [&] {
    std::string out;
    for (LONG row = 1;; ++row) {
      HTREEITEM node = tree->NodeOfRow(row);
      if (!node) return out;
      if (SendMessageW(w, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), TVIS_EXPANDED) & TVIS_EXPANDED)
        out += (out.empty() ? "" : " ") + NodeText(w, node);
    }
  };
  ASSERT_EQ(opened(), "n1 n2 n4");
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* expected;
  };
  const Step steps[] = {
      {"rows imported", [&] { ds->ImportData(Bstr(u"\"n6\",0,1,\"t\"\r\n\"n7\",1,1,\"t\"\r\n").get()); },
       "n1 n2 n4 n6"},
      {"rows sorted", [&] {
         ds->put_SortExpr(Bstr(u"-T").get());
         ds->Sort();
       },
       "n6 n4"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(opened(), step.expected);
  }
}

TEST_F(TreeTest, TenThousandDeepeningLevelsBuildAndGo) {
  std::u16string rows;
  for (int i = 0; i < 10000; ++i) rows += u"\"x\"," + core::Utf8ToUtf16(std::to_string(i)) + u",1,\"t\"\r\n";
  PageDataSet(u"ds", u"T:str(20),L:int,Y:int,F:str(1)", rows);
  auto tree = Shown({{u"ExpandLevel", Short(20000)}});
  HWND w = tree->TreeWindow();
  EXPECT_EQ(SendMessageW(w, TVM_GETCOUNT, 0, 0), 10000);
  HTREEITEM deepest = tree->NodeOfRow(10000);
  int depth = 0;
  for (HTREEITEM n = deepest; n; n = reinterpret_cast<HTREEITEM>(SendMessageW(w, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(n))))
    ++depth;
  EXPECT_EQ(depth, 10000);
  tree->Expand(10000);
  tree->ClearAll();
  EXPECT_EQ(SendMessageW(w, TVM_GETCOUNT, 0, 0), 0);
  tree->Reset();
  EXPECT_EQ(SendMessageW(w, TVM_GETCOUNT, 0, 0), 10000);
}

}  // namespace
}  // namespace folio::tree::testing
