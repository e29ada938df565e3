// The tree as scripts and the user drive it: selection and the data set's
// row position, notifications, clicks and their events, the popup menu,
// errors in the page's language, and persistence.
#include "tree/tree_messages.h"
#include "tree_fixture.h"
#include "win/input.h"
#include "win/responder.h"

namespace folio::tree::testing {
namespace {

using com::testing::RecordingBag;

// A bound control of the page that refuses every move of the row position.
class Refuser final : public common::CPaxelDataNotifyImpl {
 public:
  HRESULT CanRowPosChange(LONG, LONG, VARIANT_BOOL* change) override {
    *change = VARIANT_FALSE;
    return S_OK;
  }
  IOleClientSite* NotifySite() override { return nullptr; }
};

TEST_F(TreeTest, ClickingANodeMovesTheDataSetAndTellsTheScript) {
  auto ds = Levels({0, 1, 1, 0});
  auto tree = Shown({{u"ExpandLevel", Short(1)}});
  TreeEvents events(tree.get(), &log);
  win::MouseClick(win::MouseButton::Left, OnLabel(tree.get(), 2));
  Settle();
  EXPECT_EQ(log, (EventLog{"tree.OnSelChanged()", "tree.OnClick()", "tree.OnItemClick(2)"}));
  EXPECT_EQ(Position(ds.get()), 2);
  EXPECT_EQ(Text(Get(tree.get(), u"index")), "2");
  EXPECT_EQ(Text(Get(tree.get(), u"ItemText")), "n2");
  EXPECT_EQ(Text(Get(tree.get(), u"ItemLevel")), "1");
  // Another bound control refuses the move: the old node is selected again.
  Refuser refuser;
  auto sink = com::Make<common::CPaxelDataset>();
  ASSERT_EQ(sink->ConnectTo(&refuser, ds.get(), 1, 1), S_OK);
  log.clear();
  win::MouseClick(win::MouseButton::Left, OnLabel(tree.get(), 4));
  Settle();
  EXPECT_EQ(Selected(tree.get()), tree->NodeOfRow(2));
  EXPECT_EQ(Position(ds.get()), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "tree.OnSelChanged()"), 0);
  sink->Disconnect();
}

TEST_F(TreeTest, TheTreeFollowsTheRowPositionButNotItsFirstReportAfterABuild) {
  auto ds = Levels({0, 0, 0, 0});
  auto tree = Shown();
  ds->put_RowPosition(3);
  EXPECT_NE(Selected(tree.get()), tree->NodeOfRow(3));
  ds->put_RowPosition(4);
  EXPECT_EQ(Selected(tree.get()), tree->NodeOfRow(4));
  EXPECT_EQ(tree->CurrentItem(), tree->NodeOfRow(4));
}

TEST_F(TreeTest, NotificationsRebuildTheTree) {
  auto ds = Levels({0, 1, 0});
  auto tree = Shown();
  ds->put_RowPosition(2);
  ds->put_RowPosition(3);
  ASSERT_EQ(Selected(tree.get()), tree->NodeOfRow(3));
  // A level changed through the data set: rebuilt, the selection stays on
  // the data set's row.
  ASSERT_EQ(ds->put_NameString(3, Bstr(u"L").get(), Bstr(u"1").get()), S_OK);
  EXPECT_EQ(Shape(tree.get()), "n1(n2 n3)");
  EXPECT_EQ(Selected(tree.get()), tree->NodeOfRow(3));
  // A text changed shows at once.
  ASSERT_EQ(ds->put_NameString(1, Bstr(u"T").get(), Bstr(u"top").get()), S_OK);
  EXPECT_EQ(Shape(tree.get()), "top(n2 n3)");
  // A row appended at the end: the data set moves to it.
  LONG count = 0;
  ds->get_CountRow(&count);
  LONG inserted = 0;
  ds->InsertRow(count + 1);
  ds->get_CountRow(&inserted);
  ASSERT_EQ(inserted, 4);
  EXPECT_EQ(Position(ds.get()), 4);
  EXPECT_EQ(Selected(tree.get()), tree->NodeOfRow(4));
  // ReDraw FALSE: notifications leave the tree; TRUE rebuilds it.
  Put(tree.get(), u"ReDraw", Bool(VARIANT_FALSE));
  ds->put_NameString(2, Bstr(u"L").get(), Bstr(u"0").get());
  tree->OnLoadCompleted(1, 4);
  EXPECT_EQ(Shape(tree.get()), "top(n2 n3)  ");
  Put(tree.get(), u"ReDraw", Bool(VARIANT_TRUE));
  EXPECT_EQ(Shape(tree.get()), "top n2(n3)  ");
  EXPECT_EQ(Selected(tree.get()), tree->NodeOfRow(Position(ds.get())));
}

TEST_F(TreeTest, CheckBoxClicksAndRightClicks) {
  auto ds = Levels({0, 0, 0});
  auto tree = Shown({{u"EnableCheckBoxes", Short(1)}, {u"MenuData", Str(u"File^0^10,Open^1^11,SPT^1,Exit^0^12^false")}});
  TreeEvents events(tree.get(), &log);
  // The box sits before the node's picture.
  POINT label = OnLabel(tree.get(), 2);
  POINT box{label.x - 3 - 19 - 8, label.y};
  win::MouseClick(win::MouseButton::Left, box);
  Settle();
  EXPECT_EQ(log, (EventLog{"tree.OnSelChanged()", "tree.OnClick()", "tree.OnCheckBoxClick(-1,2,0)"}));
  EXPECT_EQ(tree->CheckStateOf(tree->NodeOfRow(2)), kChecked);
  // A right click on a node, then a menu from the script's handler.
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  responder->Push(11);
  log.clear();
  win::MouseClick(win::MouseButton::Right, OnLabel(tree.get(), 3));
  Settle();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "tree.OnSelChanged()");
  EXPECT_EQ(log[1], "tree.OnRClick()");
  EXPECT_EQ(log[2].rfind("tree.OnContextMenu(", 0), 0u);
  EXPECT_EQ(log[2].substr(log[2].size() - 3), ",3)");
  log.clear();
  tree->TrackPopupMenu(10, 10);
  EXPECT_EQ(log, EventLog{"tree.OnCommand(11,Open)"});
  auto asked = responder->Asked();
  ASSERT_EQ(asked.size(), 1u);
  std::vector<std::string> choices;
  for (auto& choice : asked[0].choices) choices.push_back(U8(choice.label) + "=" + std::to_string(choice.value));
  EXPECT_EQ(choices, std::vector<std::string>{"File > Open=11"});  // Exit is disabled
  // Below the last node nothing is hit.
  log.clear();
  win::MouseClick(win::MouseButton::Right, POINT{40, 380});
  Settle();
  EXPECT_TRUE(log.empty());
  win::SetResponder(nullptr);
}

TEST_F(TreeTest, KeysTipsAndAScriptThatStopsANodeOpening) {
  PageDataSet(u"ds", u"T:str(9),L:int,P:str(20)", u"\"a\",0,\"first tip\"\r\n\"b\",1,\"\"\r\n");
  auto tree = Place({{u"DataID", Str(u"ds")}, {u"TextColumn", Str(u"T")}, {u"LevelColumn", Str(u"L")},
                     {u"ItemToolTip", Str(u"P")}});
  Show(tree.get());
  HWND w = tree->TreeWindow();
  EXPECT_TRUE(GetWindowLongPtrW(w, GWL_STYLE) & TVS_INFOTIP);
  TreeEvents events(tree.get(), &log);
  // A tip asked for a node, cut to the asker's room.
  char16_t buffer[6] = {};
  NMTVGETINFOTIPW tip{};
  tip.hdr.hwndFrom = w;
  tip.hdr.code = TVN_GETINFOTIPW;
  tip.pszText = buffer;
  tip.cchTextMax = 6;
  tip.hItem = tree->NodeOfRow(1);
  SendMessageW(GetParent(w), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
  EXPECT_EQ(U8(buffer), "first");
  // The script says no: the node stays closed; then yes.
  events.sink->answers[event::kOnExpanding] = Bool(VARIANT_FALSE);
  SendMessageW(w, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree->NodeOfRow(1)));
  log.clear();
  SendMessageW(w, WM_KEYDOWN, VK_ADD, 0);
  EXPECT_EQ(log, EventLog{"tree.OnExpanding(2,0,1)"});
  EXPECT_FALSE(SendMessageW(w, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(tree->NodeOfRow(1)), TVIS_EXPANDED));
  events.sink->answers.clear();
  SendMessageW(w, WM_KEYDOWN, VK_ADD, 0);
  EXPECT_TRUE(SendMessageW(w, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(tree->NodeOfRow(1)), TVIS_EXPANDED));
  // The context-menu key tells the selected row at (0, 0).
  log.clear();
  SendMessageW(w, WM_KEYDOWN, VK_APPS, 0);
  EXPECT_EQ(log, EventLog{"tree.OnContextMenu(0,0,1)"});
  // A script's ItemType gives the selected node that type's pictures.
  Put(tree.get(), u"ItemType", Short(2));
  EXPECT_EQ(ImageOf(w, tree->NodeOfRow(1)), TypeImagesOf(2).open);
  EXPECT_EQ(Text(Get(tree.get(), u"ItemType")), "2");
}

TEST_F(TreeTest, AddItemAddsANodeOrShowsTheSample) {
  Levels({0});
  auto tree = Shown();
  tree->AddItem(Bstr(u"TEST").get(), 1, 0);
  EXPECT_EQ(Shape(tree.get()), "n1 TEST");
  tree->AddItem(Bstr(u"TEST").get(), -999, -999);
  EXPECT_EQ(Shape(tree.get()), "Type 1(Type 2(Type 3(Type 4)))");
  tree->DeleteItem();
  EXPECT_EQ(Shape(tree.get()), "Type 1(Type 2(Type 3))");
  EXPECT_EQ(tree->NodeOfRow(4), nullptr);
}

TEST_F(TreeTest, MissingDataSetsAreReportedInThePagesLanguage) {
  struct Case {
    ULONG codePage;
    const char16_t* text;
  } cases[] = {
      {949, u"[TREE-50007] 해당 property값이 유효하지 않습니다. (property명:DataID )\t\nDataset=NULL"},
      {1252, u"[TREE-50007] The corresponding property value is invalid. (Property name: DataID )\t\nDataset=NULL"},
      {932, u"[TREE-50007] 該当するプロパティ値が無効です。(プロパティ名:DataID )\t\nDataset=NULL"},
  };
  for (const Case& c : cases) {
    auto tree = Place({}, c.codePage);
    TreeEvents events(tree.get(), &log);
    log.clear();
    Put(tree.get(), u"DataID", Str(u"nowhere"));
    EXPECT_EQ(Text(Get(tree.get(), u"ErrorCode")), "50007");
    EXPECT_EQ(U8(com::testing::ErrorMsgOf(tree.get())), U8(c.text));
    EXPECT_EQ(log, EventLog{"tree.OnError()"});
    // The same id in another letter case does nothing.
    log.clear();
    Put(tree.get(), u"DataID", Str(u"NOWHERE"));
    EXPECT_TRUE(log.empty());
  }
  auto tree = Place({}, 1252);
  Put(tree.get(), u"ImgDataID", Str(u"pictures"));
  EXPECT_EQ(U8(com::testing::ErrorMsgOf(tree.get())).substr(0, 13), "[TREE-50007] ");
  EXPECT_NE(U8(com::testing::ErrorMsgOf(tree.get())).find("\nImgDataset=NULL"), std::string::npos);
}

TEST_F(TreeTest, ColoursAreTheScriptsOnlyAndAnUnreadableOneKeepsTheLast) {
  Levels({0});
  auto bag = com::Make<RecordingBag>();
  bag->given = {{u"BackColor", Str(u"#00FF00")}, {u"ForeColor", Str(u"#00FF00")}};
  auto tree = Place();
  ASSERT_EQ(tree->Load(bag.get(), nullptr), S_OK);
  EXPECT_EQ(Text(Get(tree.get(), u"BackColor")), "");
  Put(tree.get(), u"ForeColor", Str(u"red"));  // before the window: nothing is kept
  EXPECT_EQ(Text(Get(tree.get(), u"ForeColor")), "");
  Show(tree.get());
  HWND w = tree->TreeWindow();
  EXPECT_EQ(SendMessageW(w, TVM_GETBKCOLOR, 0, 0), 0xFFFFFF);  // the page's
  Put(tree.get(), u"BackColor", Str(u"#FF0000"));
  Put(tree.get(), u"ForeColor", Str(u"#0000FF"));
  EXPECT_EQ(SendMessageW(w, TVM_GETBKCOLOR, 0, 0), 0x0000FF);
  EXPECT_EQ(SendMessageW(w, TVM_GETTEXTCOLOR, 0, 0), 0xFF0000);
  Put(tree.get(), u"BackColor", Str(u"no such colour"));
  Put(tree.get(), u"ForeColor", Str(u"no such colour"));
  EXPECT_EQ(SendMessageW(w, TVM_GETBKCOLOR, 0, 0), 0x0000FF);
  EXPECT_EQ(SendMessageW(w, TVM_GETTEXTCOLOR, 0, 0), 0xFF0000);
}

TEST_F(TreeTest, SaveWritesTheGivenPropertiesInItsOrderAndNeverTheElevenReadOnly) {
  auto bag = com::Make<RecordingBag>();
  bag->given = {{u"DataID", Str(u"ds")},          {u"FontName", Str(u"Arial")},  {u"FontSize", Str(u"12")},
                {u"EnableCheckBoxes", Str(u"1")}, {u"ItemHeight", Str(u"20")},   {u"ExpandOneClick", Str(u"-1")},
                {u"EnsureVisible", Str(u"0")},    {u"ReDraw", Str(u"0")},        {u"ItemText", Str(u"x")},
                {u"ItemType", Str(u"2")},         {u"BackColor", Str(u"red")},   {u"ForeColor", Str(u"red")},
                {u"Index", Str(u"3")},            {u"HasLines", Str(u"0")},      {u"ExpandLevel", Str(u"2")},
                {u"SelectColorMode", Str(u"-1")}, {u"IndentSize", Str(u"12")},   {u"MenuData", Str(u"A^0^1")}};
  Levels({0});
  auto tree = Place();
  ASSERT_EQ(tree->Load(bag.get(), nullptr), S_OK);
  auto out = com::Make<RecordingBag>();
  ASSERT_EQ(tree->Save(out.get(), TRUE, FALSE), S_OK);
  std::vector<std::string> written;
  for (auto& [name, value] : out->written)
    written.push_back(U8(name) + ":" + std::to_string(value.vt) + "=" + Text(value));
  EXPECT_EQ(written, (std::vector<std::string>{"DataID:8=ds", "HasLines:11=0", "IndentSize:3=12", "MenuData:8=A^0^1",
                                              "Index:3=3", "ExpandLevel:2=2", "SelectColorMode:11=-1"}));
}

}  // namespace
}  // namespace folio::tree::testing
