// What page scripts do to a multi-row grid through its methods: rows
// inserted, deleted and moved with the data set and the row tree in step,
// tree rows expanded and collapsed as the page allows, cell texts and
// column ids read, the block set as a property, the selected rows listed,
// the popup menu, LayoutInfo surviving the next rebuild, and Enable.
#include <string>
#include <vector>

#include "com/connection_point.h"
#include "counting_dataset.h"
#include "core/variant.h"
#include "mgrid_input_fixture.h"
#include "win/menu.h"
#include "win/responder.h"

namespace folio::mgrid {
namespace {

// A level tree: NAME is the tree column over the level column LV.
//   1 Europe (1)  2 Oslo (2)  3 Bergen (3)  4 Rome (2)  5 Asia (1)  6 Tokyo (2)
constexpr const char16_t* kTree =
    u"<L><COLUMN id=\"NAME\" referencecolumnid=\"NAME\"><HEADER left=\"0\" right=\"150\" top=\"0\" bottom=\"20\" "
    u"text=\"Place\"/><VIEW left=\"0\" right=\"150\" top=\"0\" bottom=\"20\"/><TREE type=\"2\" levelcolumn=\"LV\"/>"
    u"</COLUMN><COLUMN id=\"QTY\" referencecolumnid=\"QTY\" index=\"0\"><HEADER left=\"150\" right=\"210\" top=\"0\" "
    u"bottom=\"20\"/><VIEW left=\"150\" right=\"210\" top=\"0\" bottom=\"20\"/><CHILD type=\"edit\"/></COLUMN></L>";

class MGridScriptTest : public MGridInputTest {
 protected:
  void StartTree() {
    ASSERT_EQ(ds->SetDataHeader(core::Bstr(u"LV:int,NAME:str(20),QTY:int").get()), S_OK);
    const struct {
      int level;
      const char16_t* name;
    } rows[] = {{1, u"Europe"}, {2, u"Oslo"}, {3, u"Bergen"}, {2, u"Rome"}, {1, u"Asia"}, {2, u"Tokyo"}};
    for (const auto& row : rows) {
      ds->AddRow();
      LONG at = 0;
      ds->get_RowPosition(&at);
      ds->put_ColumnValue(at, 1, Variant(row.level));
      ds->put_ColumnString(at, 2, core::Bstr(row.name).get());
      ds->put_ColumnValue(at, 3, Variant(static_cast<int>(at * 10)));
    }
    ds->ResetStatus();
    grid->put_ColumnInfo(core::Bstr(kTree).get());
    m_hwnd = MakeWindow();
    ASSERT_TRUE(m_hwnd);
    grid->put_DataID(core::Bstr(u"ds").get());
    ds->put_RowPosition(1);
    Follow();
  }
  // The data set's names in order, with the tree's depth of each row.
  std::string Names() {
    LONG count = 0;
    ds->get_CountRow(&count);
    std::string out;
    for (LONG r = 1; r <= count; ++r) {
      BSTR name = nullptr;
      ds->get_ColumnString(r, 2, &name);
      const RowNode* node = grid->Rows().NodeOfRow(r);
      out += (r > 1 ? " " : "") + core::Utf16ToUtf8(std::u16string_view(name ? name : u"", SysStringLen(name))) +
             (node ? std::to_string(node->depth) : "-");
      SysFreeString(name);
    }
    return out;
  }
  std::string Text(BSTR text) {
    std::string out = core::Utf16ToUtf8(std::u16string_view(text ? text : u"", SysStringLen(text)));
    SysFreeString(text);
    return out;
  }
  void SelectRows(std::initializer_list<long> rows) {
    ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"").get()), S_OK);
    for (long row : rows) {
      if (row == *rows.begin()) continue;
      ds->put_RowMark(row, 1);
      grid->Rows().selectedRows.push_back(grid->Rows().NodeOfRow(row));
    }
  }
};

TEST_F(MGridScriptTest, DeletingRowsKeepsTheTreeAndTheDataSetInStep) {
  StartTree();
  ASSERT_EQ(Names(), "Europe1 Oslo2 Bergen3 Rome2 Asia1 Tokyo2");
  // A parent and its child selected: the parent's subtree goes once.
  ASSERT_EQ(grid->put_RowPosition(1), S_OK);
  SelectRows({1, 3});
  ASSERT_EQ(grid->Delete(0), S_OK);
  EXPECT_EQ(Names(), "Asia1 Tokyo2");
  EXPECT_EQ(grid->Rows().Tree().NodeCount(), 2);
  EXPECT_FALSE(grid->Rows().suppressRowPosEcho);
  // Out of range: nothing.
  ASSERT_EQ(grid->Delete(3), S_OK);
  ASSERT_EQ(grid->Delete(-1), S_OK);
  EXPECT_EQ(Names(), "Asia1 Tokyo2");
}

TEST_F(MGridScriptTest, DeleteWithoutACurrentRowDeletesNothing) {
  Start(kBands, 3);
  // The data set's row gone from the grid: no current row. The data set's
  // DeleteRow(0) would take every row.
  grid->OnRowPosChanged(-1, 99);
  ASSERT_EQ(grid->CurrentRow(), nullptr);
  ASSERT_EQ(grid->Delete(0), S_OK);
  LONG count = 0;
  ds->get_CountRow(&count);
  EXPECT_EQ(count, 3);
}

TEST_F(MGridScriptTest, DeletedRowsStayInViewButInsertedOnes) {
  StartTree();
  ds->put_ViewDeletedRow(VARIANT_TRUE);
  // A new row after Asia's subtree, then Asia deleted with its child.
  ASSERT_EQ(grid->Insert(5, Variant(0), Variant(u" NAME::Seoul ,LV::1,skipped")), S_OK);
  EXPECT_EQ(Names(), "Europe1 Oslo2 Bergen3 Rome2 Asia1 Tokyo2 Seoul1");
  ASSERT_EQ(grid->Delete(7), S_OK);
  ASSERT_EQ(grid->Delete(5), S_OK);
  // Asia and Tokyo stay shown as deleted rows; the inserted Seoul is gone.
  EXPECT_EQ(Names(), "Europe1 Oslo2 Bergen3 Rome2 Asia1 Tokyo2");
  LONG status = 0;
  ds->get_SysStatus(6, &status);
  EXPECT_EQ(status, 2);
}

TEST_F(MGridScriptTest, MovesInATreeGoWithTheirSubtrees) {
  StartTree();
  struct Case {
    long source, target, option;
    std::string names;
  } cases[] = {
      // Onto its own descendant, or with an option other than 0 and 4:
      // nothing.
      {1, 3, 0, "Europe1 Oslo2 Bergen3 Rome2 Asia1 Tokyo2"},
      {5, 1, 1, "Europe1 Oslo2 Bergen3 Rome2 Asia1 Tokyo2"},
      // Oslo with Bergen after Asia's subtree, then back as Europe's first
      // child.
      {2, 5, 0, "Europe1 Rome2 Asia1 Tokyo2 Oslo1 Bergen2"},
      {5, 1, 4, "Europe1 Oslo2 Bergen3 Rome2 Asia1 Tokyo2"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(grid->Move(c.source, c.target, Variant(static_cast<int>(c.option))), S_OK);
    EXPECT_EQ(Names(), c.names) << c.source << "->" << c.target << " " << c.option;
    EXPECT_FALSE(grid->Rows().suppressRowPosEcho);
  }
  // The moved row is the current one.
  EXPECT_EQ(GridRow(), 2);
}

// A subtotal tree over a data set that writes down what the grid asks of
// it: G groups at level 2, H at level 1, the data set's subtotal rows after
// their groups.
//   1 a x  2 a x  3 (x)  4 a y  5 (y)  6 (a)  7 b z  8 (z)  9 (b)
class MGridSubtotalTest : public MGridScriptTest {
 protected:
  void StartGroups() {
    ASSERT_EQ(ds->SetDataHeader(core::Bstr(u"G:str(12),H:str(12),AMT:int").get()), S_OK);
    const struct {
      const char16_t *g, *h;
      int amount;
    } rows[] = {{u"a", u"x", 1}, {u"a", u"x", 2}, {u"a", u"y", 3}, {u"b", u"z", 4}};
    for (const auto& row : rows) {
      ds->AddRow();
      LONG at = 0;
      ds->get_RowPosition(&at);
      ds->put_ColumnString(at, 1, core::Bstr(row.g).get());
      ds->put_ColumnString(at, 2, core::Bstr(row.h).get());
      ds->put_ColumnValue(at, 3, Variant(row.amount));
    }
    ds->put_SubsumExpr(core::Bstr(u"2:G,1:H").get());
    ds->ResetSubsum();
    ds->ResetStatus();
    watched = com::Make<common::testing::CountingDataSet>(ds.get());
    page->Add(u"watched", watched.get());
    grid->put_ColumnInfo(core::Bstr(kGroups).get());
    m_hwnd = MakeWindow();
    ASSERT_TRUE(m_hwnd);
    grid->put_DataID(core::Bstr(u"watched").get());
    ds->put_RowPosition(1);
    Follow();
    watched->changes.clear();
  }
  // The data set's rows: G/H/AMT of each, "(level)" for a subtotal row.
  std::string Data() {
    LONG count = 0;
    ds->get_CountRow(&count);
    std::string out;
    for (LONG r = 1; r <= count; ++r) {
      LONG level = 0;
      ds->get_RowLevel(r, &level);
      std::string row;
      if (level > 0) {
        row = "(" + std::to_string(level) + ")";
      } else {
        for (LONG c = 1; c <= 3; ++c) {
          BSTR text = nullptr;
          ds->get_ColumnString(r, c, &text);
          row += Text(text);
        }
      }
      out += (r > 1 ? " " : "") + row;
    }
    return out;
  }
  // The tree in display order: row:depth of each node.
  std::string Tree() {
    std::string out;
    for (const RowNode* node : grid->Rows().Tree().Descendants(grid->Rows().Tree().Root()))
      out += (out.empty() ? "" : " ") + std::to_string(node->row) + ":" + std::to_string(node->depth);
    return out;
  }

  static constexpr const char16_t* kGroups =
      u"<L><COLUMN id=\"G\" referencecolumnid=\"G\"><HEADER left=\"0\" right=\"150\" top=\"0\" bottom=\"20\"/>"
      u"<VIEW left=\"0\" right=\"150\" top=\"0\" bottom=\"20\"/><TREE type=\"1\"/></COLUMN>"
      u"<COLUMN id=\"AMT\" referencecolumnid=\"AMT\"><HEADER left=\"150\" right=\"210\" top=\"0\" "
      u"bottom=\"20\"/><VIEW left=\"150\" right=\"210\" top=\"0\" bottom=\"20\"/></COLUMN></L>";
  ComPtr<common::testing::CountingDataSet> watched;
};

TEST_F(MGridSubtotalTest, DeletingRowsAndGroupsAsksTheDataSetInOrder) {
  StartGroups();
  ASSERT_EQ(Tree(), "6:1 3:2 1:3 2:3 5:2 4:3 9:1 8:2 7:3");
  struct Case {
    long row;
    Lines changes;
    std::string tree;
  } cases[] = {
      // A detail row of a group of two: that row alone.
      {2, {"DeleteRow(2)"}, "5:1 2:2 1:3 4:2 3:3 8:1 7:2 6:3"},
      // A group: its detail rows, each at the first one's place, which
      // the next one takes when its own group goes.
      {5, {"DeleteRow(1)", "DeleteRow(1)"}, "3:1 2:2 1:3"},
      // The last detail row of a group: the group goes with it, and so
      // does its outer group, left empty too.
      {1, {"DeleteRow(1)"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    watched->changes.clear();
    ASSERT_EQ(grid->Delete(c.row), S_OK);
    EXPECT_EQ(watched->changes, c.changes);
    EXPECT_EQ(Tree(), c.tree);
    EXPECT_FALSE(grid->Rows().suppressRowPosEcho);
  }
}

TEST_F(MGridSubtotalTest, MovingADetailRowCopiesItAfterTheTargetThenDeletesIt) {
  StartGroups();
  // Row 1 (a x 1) after row 4 (a y 3): a new row after the target with
  // every column of the source, then the source deleted.
  ASSERT_EQ(grid->Move(1, 4, Variant()), S_OK);
  EXPECT_EQ(watched->changes, (Lines{"InsertRow(5)", "put_ColumnValue(5,1,a)", "put_ColumnValue(5,2,x)",
                                     "put_ColumnValue(5,3,1)", "DeleteRow(1)"}));
  EXPECT_EQ(Tree(), "6:1 2:2 1:3 5:2 3:3 4:3 9:1 8:2 7:3");
  EXPECT_EQ(Data(), "ax2 (1) ay3 ax1 (1) (2) bz4 (1) (2)");
  EXPECT_EQ(GridRow(), 4);
  // Nothing moves onto a group, onto itself, or a group itself.
  for (const auto& [source, target] : {std::pair{1, 6}, std::pair{4, 4}, std::pair{5, 7}}) {
    watched->changes.clear();
    ASSERT_EQ(grid->Move(source, target, Variant()), S_OK);
    EXPECT_TRUE(watched->changes.empty()) << source << "->" << target;
  }
}

TEST_F(MGridScriptTest, ExpandingAndCollapsingAskThePage) {
  StartTree();
  struct Case {
    bool expand;
    long row;
    int answer;  // 0: no answer
    Lines events;
    int state;
  } cases[] = {
      {true, 1, 0, {}, RowNode::kExpanded},
      {false, 1, 2, {"g.OnCollapsing(1)"}, RowNode::kExpanded},
      {false, 1, 1, {"g.OnCollapsing(1)", "g.OnCollapsed(1)"}, RowNode::kCollapsed},
      {false, 1, 0, {}, RowNode::kCollapsed},
      {true, 1, 0, {"g.OnExpanding(1)", "g.OnExpanded(1)"}, RowNode::kExpanded},
  };
  for (const Case& c : cases) {
    log.clear();
    m_events->sink->answers.erase(event::kOnCollapsing);
    if (c.answer) Answer(event::kOnCollapsing, Variant(c.answer == 1));
    ASSERT_EQ(c.expand ? grid->Expand(c.row) : grid->Collapse(c.row), S_OK);
    EXPECT_EQ(Only(log, {"g.OnExpand", "g.OnCollaps"}), c.events) << c.expand << " " << c.answer;
    EXPECT_EQ(grid->Rows().NodeOfRow(c.row)->state, c.state) << c.expand << " " << c.answer;
  }
  // The current row under a collapsed row moves to it.
  ASSERT_EQ(grid->put_RowPosition(3), S_OK);
  ASSERT_EQ(grid->Collapse(1), S_OK);
  EXPECT_EQ(GridRow(), 1);
  // The whole tree at once fires nothing.
  log.clear();
  ASSERT_EQ(grid->ExpandAll(), S_OK);
  EXPECT_EQ(Only(log, {"g.OnExpand", "g.OnCollaps"}), Lines{});
  EXPECT_EQ(grid->Rows().Tree().VisibleCount(), 6);
  ASSERT_EQ(grid->CollapseAll(), S_OK);
  EXPECT_EQ(grid->Rows().Tree().VisibleCount(), 2);
  EXPECT_EQ(Only(log, {"g.OnExpand", "g.OnCollaps"}), Lines{});
  // Space on the tree column toggles the row; a click on its box too.
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"NAME").get()), S_OK);
  Key(VK_SPACE);
  EXPECT_EQ(grid->Rows().NodeOfRow(1)->state, RowNode::kExpanded);
  const RECT cell = grid->Geometry().GetCellRect(grid->BandView(), grid->Columns()[0], 0);
  const CTreeSettings& tree = grid->Rows().Tree().Settings();
  Click(TreeLevelX(tree, 1, cell.left, grid->Columns()[0].view.leftmargin), (cell.top + cell.bottom) / 2);
  EXPECT_EQ(grid->Rows().NodeOfRow(1)->state, RowNode::kCollapsed);
}

TEST_F(MGridScriptTest, TextsIdsCountsAndSelectedRows) {
  StartTree();
  const auto text = [&](const char16_t* id, long row, Variant type) {
    BSTR out = nullptr;
    EXPECT_EQ(grid->get_GetText(core::Bstr(id).get(), row, type, &out), S_OK);
    return Text(out);
  };
  EXPECT_EQ(text(u"NAME", 2, Variant(3)), "Oslo");
  EXPECT_EQ(text(u"QTY", 4, Variant(3)), "40");
  EXPECT_EQ(text(u"NAME", 1, Variant(2)), "Place");
  // Kinds 1 and 6, and an id in another case, give nothing.
  EXPECT_EQ(text(u"NAME", 2, Variant(1)), "");
  EXPECT_EQ(text(u"NAME", 2, Variant(6)), "");
  EXPECT_EQ(text(u"name", 2, Variant(3)), "");
  BSTR out = nullptr;
  grid->get_GetColumnID(0, &out);
  EXPECT_EQ(Text(out), "QTY");
  grid->get_GetColumnID2(1, &out);
  EXPECT_EQ(Text(out), "NAME");
  grid->get_GetColumnID2(3, &out);
  EXPECT_EQ(Text(out), "");
  grid->get_GetRefColumnID(core::Bstr(u"QTY").get(), &out);
  EXPECT_EQ(Text(out), "QTY");
  LONG count = -1;
  for (const auto& [type, expected] : std::vector<std::pair<LONG, LONG>>{{1, 2}, {2, 2}, {3, 1}, {9, 0}}) {
    grid->get_CountColumn(type, &count);
    EXPECT_EQ(count, expected) << type;
  }
  // Cell mode: the current row; row mode: the selected rows in order.
  grid->get_SelectedRows(&out);
  EXPECT_EQ(Text(out), "1");
  ASSERT_EQ(grid->put_RowPosition(5), S_OK);
  SelectRows({5, 3, 2});
  grid->get_SelectedRows(&out);
  EXPECT_EQ(Text(out), "2,3,5");
  // The editor's text only while it is open.
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"QTY").get()), S_OK);
  grid->get_GetEditText(&out);
  EXPECT_EQ(Text(out), "");
  ASSERT_EQ(grid->ActivateEdit(), S_OK);
  grid->get_GetEditText(&out);
  EXPECT_EQ(Text(out), "50");
}

TEST_F(MGridScriptTest, TheBlockAsAProperty) {
  Start(kWide, 6);
  grid->put_DragDrop(2);
  const auto get = [&](const char16_t* name) {
    Variant value;
    grid->get_BlockSelect(core::Bstr(name).get(), &value);
    return core::Utf16ToUtf8(core::VariantToText(value));
  };
  EXPECT_EQ(get(u"top"), "-1");
  const auto put = [&](const char16_t* name, Variant value) {
    ASSERT_EQ(grid->put_BlockSelect(core::Bstr(name).get(), value), S_OK);
  };
  put(u"init", Variant());
  put(u"left", Variant(u"s2"));
  EXPECT_FALSE(grid->Block().active);
  put(u"top", Variant(u"2"));
  ASSERT_TRUE(grid->Block().active);
  put(u"right", Variant(u"S3"));
  put(u"bottom", Variant(4.7));
  // A row beyond the data set is refused.
  put(u"bottom", Variant(7));
  EXPECT_EQ(get(u"left") + " " + get(u"right") + " " + get(u"top") + " " + get(u"bottom") + " " + get(u"other"),
            "S2 S3 2 4 -1");
  put(u"init", Variant());
  EXPECT_EQ(get(u"left"), "-1");
}

TEST_F(MGridScriptTest, ThePopupMenuFiresTheChosenItem) {
  Start(kBands, 1);
  grid->put_MenuInfo(core::Bstr(u"<MENU><ITEM text=\"Open\" code=\"10\"/><ITEM text=\"SEPARATOR\"/>"
                                u"<ITEM text=\"Off\" code=\"11\" enable=\"false\"/><ITEM text=\"File\" code=\"20\">"
                                u"<ITEM text=\"Save\" code=\"12\"/></ITEM></MENU>")
                         .get());
  ASSERT_EQ(grid->MenuItems().size(), 4u);
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  struct Case {
    int answer;
    Lines events;
  } cases[] = {{12, {"g.OnMenuSelected(12,Save)"}}, {11, {}}, {0, {}}};
  for (const Case& c : cases) {
    responder->Push(c.answer);
    log.clear();
    ASSERT_EQ(grid->TrackPopupMenu(5, 5), S_OK);
    EXPECT_EQ(Only(log, {"g.OnMenuSelected"}), c.events) << c.answer;
  }
  // An empty menu shows and fires nothing.
  grid->put_MenuInfo(core::Bstr(u"<MENU/>").get());
  log.clear();
  ASSERT_EQ(grid->TrackPopupMenu(5, 5), S_OK);
  EXPECT_EQ(Only(log, {"g.OnMenuSelected"}), Lines{});
  win::SetResponder(nullptr);
}

TEST_F(MGridScriptTest, EnableOffTwiceAnnouncesOnce) {
  Start(kBands, 2);
  struct Notified : com::Object<IPropertyNotifySink> {
    std::vector<DISPID> changed;
    HRESULT OnChanged(DISPID id) override {
      changed.push_back(id);
      return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
  };
  auto sink = com::Make<Notified>();
  com::ComPtr<IConnectionPoint> point;
  ASSERT_EQ(
      static_cast<IConnectionPointContainer*>(grid.get())->FindConnectionPoint(IID_IPropertyNotifySink, point.put()),
      S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(sink.get(), &cookie), S_OK);
  // An open edit ends as if the focus had gone, storing its text.
  ASSERT_EQ(grid->put_ColumnPosition(core::Bstr(u"A").get()), S_OK);
  ASSERT_EQ(grid->ActivateEdit(), S_OK);
  SetWindowTextW(grid->Editor().Window(), u"kept");
  ASSERT_EQ(grid->put_Enable(VARIANT_FALSE), S_OK);
  ASSERT_EQ(grid->put_Enable(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(grid->EditorOpen());
  EXPECT_FALSE(IsWindowEnabled(m_hwnd));
  EXPECT_EQ(sink->changed, std::vector<DISPID>{DISPID_ENABLED});
  BSTR text = nullptr;
  ds->get_ColumnString(1, 1, &text);
  EXPECT_EQ(Text(text), "kept");
  ASSERT_EQ(grid->put_Enable(VARIANT_TRUE), S_OK);
  EXPECT_TRUE(IsWindowEnabled(m_hwnd));
  EXPECT_EQ(sink->changed.size(), 2u);
  point->Unadvise(cookie);
}

}  // namespace
}  // namespace folio::mgrid
