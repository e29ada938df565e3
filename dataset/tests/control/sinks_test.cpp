// Bound controls: registration through AddDataSink and RemoveDataSink, the
// fan-out in registration order before the script, the row-leave question,
// references, and a Logical data set following its source.
#include "buffer_fixtures.h"
#include "control_fixture.h"

namespace folio::dataset::testing {
namespace {

using SinksTest = DataSetTest;

// A wrapped buffer of `rows` rows of the mixed table.
std::string TableImage(int rows) {
  CPaxelRecord store;
  fixtures::AddMixedColumns(store);
  fixtures::AddMixedRows(store, 1, rows);
  BufferContext context;
  context.useChangeInfo = false;
  return fixtures::ImageOf(store, context);
}

HRESULT Load(IDataSet* ds, std::string image) {
  return ComPtr<IDataSet>(ds).As<IDataSetBuf>()->SetBuffer2(static_cast<LONG>(image.size()), image.data());
}

ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

TEST_F(SinksTest, BoundControlsHearFirstInRegistrationOrder) {
  auto ds = Place(u"ds1");
  auto grid = com::Make<BoundSink>("grid", &log);
  auto tree = com::Make<BoundSink>("tree", &log);
  ASSERT_EQ(ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 1), S_OK);
  ASSERT_EQ(ds->AddDataSink(static_cast<IDataSetNotify*>(tree.get()), 2), S_OK);
  ASSERT_EQ(Load(ds.get(), TableImage(3)), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnLoadStarted()", "tree.OnLoadStarted()", "grid.OnRowPosChanged(0)",
                           "tree.OnRowPosChanged(0)", "script.OnLoadStarted()", "script.OnRowPosChanged(0)",
                           "grid.OnLayoutChanged(7)", "tree.OnLayoutChanged(7)", "script.OnLayoutChanged(7)",
                           "grid.OnLoadCompleted(3)", "tree.OnLoadCompleted(3)", "grid.OnRowPosChanged(1)",
                           "tree.OnRowPosChanged(1)", "script.OnLoadCompleted(3)", "script.OnRowPosChanged(1)"}));

  log.clear();
  ASSERT_EQ(Put(ds.get(), u"RowPosition", Variant(3)), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.CanRowPosChange(1,-1)", "tree.CanRowPosChange(1,-1)", "script.CanRowPosChange(1)",
                           "grid.OnRowPosChanged(3)", "tree.OnRowPosChanged(3)", "script.OnRowPosChanged(3)"}));
  EXPECT_EQ(Text(ds.get(), u"RowPosition"), "3");
}

TEST_F(SinksTest, TheFirstControlThatSaysNoStopsTheMove) {
  auto ds = Place(u"ds1");
  auto grid = com::Make<BoundSink>("grid", &log);
  auto tree = com::Make<BoundSink>("tree", &log);
  ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 0);
  ds->AddDataSink(static_cast<IDataSetNotify*>(tree.get()), 0);
  ASSERT_EQ(Load(ds.get(), TableImage(3)), S_OK);

  struct Case {
    VARIANT_BOOL grid, tree;
    Variant script;
    EventLog heard;
    const char* position;
  } cases[] = {
      {VARIANT_FALSE, VARIANT_TRUE, Variant(), {"grid.CanRowPosChange(1,-1)"}, "1"},
      {VARIANT_TRUE, VARIANT_FALSE, Variant(), {"grid.CanRowPosChange(1,-1)", "tree.CanRowPosChange(1,-1)"}, "1"},
      {VARIANT_TRUE,
       VARIANT_TRUE,
       Variant(false),
       {"grid.CanRowPosChange(1,-1)", "tree.CanRowPosChange(1,-1)", "script.CanRowPosChange(1)"},
       "1"},
      // A script answer of 0 is no; nothing, or anything else with low bits, is yes.
      {VARIANT_TRUE,
       VARIANT_TRUE,
       Variant(0x10000),
       {"grid.CanRowPosChange(1,-1)", "tree.CanRowPosChange(1,-1)", "script.CanRowPosChange(1)"},
       "1"},
  };
  for (Case& c : cases) {
    grid->allowLeave = c.grid;
    tree->allowLeave = c.tree;
    scripts[u"ds1"]->answers[common::dataset_event::kCanRowPosChange] = c.script;
    log.clear();
    ASSERT_EQ(ds->put_RowPosition(2), S_OK);
    EXPECT_EQ(log, c.heard);
    EXPECT_EQ(Text(ds.get(), u"RowPosition"), c.position);
  }
  // A row-leave refusal also refuses to hand the table out.
  grid->allowLeave = VARIANT_FALSE;
  LONG size = 7, rows = 7;
  LPSTR data = nullptr;
  EXPECT_EQ(ds.As<IDataSetBuf>()->GetBuffer2(&size, &data, &rows), E_FAIL);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(Text(ds.get(), u"Text"), "");
}

TEST_F(SinksTest, TheLastScriptSinkAnswers) {
  auto ds = Place(u"ds1");
  ASSERT_EQ(Load(ds.get(), TableImage(2)), S_OK);
  auto second = com::Make<ScriptSink>("second", &log);
  ComPtr<IConnectionPoint> point;
  ds.As<IConnectionPointContainer>()->FindConnectionPoint(DIID__IDataSetEvents, point.put());
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(second.get()), &cookie), S_OK);
  scripts[u"ds1"]->answers[common::dataset_event::kCanRowPosChange] = Variant(false);
  second->answers[common::dataset_event::kCanRowPosChange] = Variant(true);
  ds->put_RowPosition(2);
  EXPECT_EQ(Text(ds.get(), u"RowPosition"), "2");
  second->answers[common::dataset_event::kCanRowPosChange] = Variant(false);
  ds->put_RowPosition(1);
  EXPECT_EQ(Text(ds.get(), u"RowPosition"), "2");
  point->Unadvise(cookie);
}

TEST_F(SinksTest, ASinkIsKeptOnceWithOneReference) {
  auto ds = Create();
  auto grid = com::Make<BoundSink>("grid", &log);
  auto tree = com::Make<BoundSink>("tree", &log);
  auto* gridSink = static_cast<IDataSetNotify*>(grid.get());
  const ULONG before = grid->References();

  ASSERT_EQ(ds->AddDataSink(gridSink, 1), S_OK);
  EXPECT_EQ(grid->References(), before + 1);
  ASSERT_EQ(ds->AddDataSink(static_cast<IDataSetNotify*>(tree.get()), 2), S_OK);
  // Added again through another of its interfaces: one entry, moved last.
  ASSERT_EQ(ds->AddDataSink(static_cast<IUnknown*>(gridSink), 3), S_OK);
  EXPECT_EQ(grid->References(), before + 1);
  ASSERT_EQ(Load(ds.get(), TableImage(1)), S_OK);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "tree.OnLoadStarted()");
  EXPECT_EQ(log[1], "grid.OnLoadStarted()");

  // Not a sink: refused, nothing changes.
  auto stranger = com::Make<ScriptSink>("stranger", &log);
  EXPECT_EQ(ds->AddDataSink(static_cast<IDispatch*>(stranger.get()), 0), E_FAIL);
  EXPECT_EQ(ds->AddDataSink(nullptr, 0), E_FAIL);
  EXPECT_EQ(ds->RemoveDataSink(static_cast<IDispatch*>(stranger.get())), E_FAIL);

  ASSERT_EQ(ds->RemoveDataSink(gridSink), S_OK);
  EXPECT_EQ(grid->References(), before);
  EXPECT_EQ(ds->RemoveDataSink(gridSink), S_OK);  // never mind: not registered
  EXPECT_EQ(grid->References(), before);

  // Scripts register through IDispatch, by name.
  {
    com::DispArgs args{Variant(static_cast<IDispatch*>(gridSink)), Variant(9)};
    ASSERT_EQ(com::InvokeByName(ds.get(), u"AddDataSink", DISPATCH_METHOD, args, nullptr), S_OK);
  }
  EXPECT_EQ(grid->References(), before + 1);

  // The data set lets every sink go when it goes.
  const ULONG treeBefore = tree->References();
  ds = nullptr;
  EXPECT_EQ(grid->References(), before);
  EXPECT_EQ(tree->References(), treeBefore - 1);
}

TEST_F(SinksTest, ALogicalDataSetFollowsItsSource) {
  auto source = Place(u"Orders", CodePage(949), "source");
  // The PARAMs name the source before turning Logical on; the property map
  // reads Logical first, so the data set follows it.
  auto follower = Place(u"Pivot", CodePage(949), "pivot");
  auto bag = com::Make<com::PropertyBag>();
  bag->Set(u"DataID", Variant(u"ORDERS"));
  bag->Set(u"Logical", Variant(u"true"));
  const ULONG sourceRefs = References(source.get());
  ASSERT_EQ(follower.As<IPersistPropertyBag>()->Load(bag.get(), nullptr), S_OK);
  // The follower's sink holds the source, and so does the follower.
  EXPECT_EQ(References(source.get()), sourceRefs + 2);

  // An error on the follower shows whether its Reset ran.
  auto failFollower = [&] {
    char junk[] = "junk";
    follower.As<IDataSetBuf>()->SetBuffer2(4, junk);
    ASSERT_EQ(Status(follower.get()), 2);
  };
  failFollower();
  ASSERT_EQ(Load(source.get(), TableImage(2)), S_OK);
  EXPECT_EQ(Status(follower.get()), 4);  // its cross-tab built
  EXPECT_EQ(ErrorCode(follower.get()), 0);

  // Turned off, it follows no more and lets the source go.
  ASSERT_EQ(follower->put_Logical(VARIANT_FALSE), S_OK);
  EXPECT_EQ(References(source.get()), sourceRefs);
  failFollower();
  ASSERT_EQ(Load(source.get(), TableImage(2)), S_OK);
  EXPECT_EQ(Status(follower.get()), 2);
}

TEST_F(SinksTest, AFollowerFindsItsSourceByNameWithoutAnItemContainer) {
  // A container that can only list its objects: the data set whose Name
  // matches, ASCII case ignored.
  auto other = Place(u"a", CodePage(949), "other", true, /*itemContainer=*/false);
  auto source = Place(u"b", CodePage(949), "source", true, false);
  auto follower = Place(u"c", CodePage(949), "follower", true, false);
  ASSERT_EQ(Put(other.get(), u"Name", Variant(u"other")), S_OK);
  ASSERT_EQ(Put(source.get(), u"Name", Variant(u"Sales")), S_OK);
  ASSERT_EQ(follower->put_Logical(VARIANT_TRUE), S_OK);
  ASSERT_EQ(follower->put_DataID(Bstr(u"sALES").get()), S_OK);
  char junk[] = "junk";
  follower.As<IDataSetBuf>()->SetBuffer2(4, junk);
  ASSERT_EQ(Load(other.get(), TableImage(1)), S_OK);
  EXPECT_EQ(Status(follower.get()), 2);
  ASSERT_EQ(Load(source.get(), TableImage(1)), S_OK);
  EXPECT_EQ(Status(follower.get()), 4);
  follower->put_Logical(VARIANT_FALSE);
}

TEST_F(SinksTest, AFollowerOfNothingFollowsNothing) {
  auto follower = Place(u"c");
  auto plain = com::Make<ScriptSink>("plain", &log);
  m_page->Add(u"notadataset", static_cast<IDispatch*>(plain.get()));
  ASSERT_EQ(follower->put_Logical(VARIANT_TRUE), S_OK);
  for (const char16_t* id : {u"missing", u"notadataset", u""}) {
    ASSERT_EQ(follower->put_DataID(Bstr(id).get()), S_OK);
    EXPECT_EQ(Status(follower.get()), 1);
  }
}

}  // namespace
}  // namespace folio::dataset::testing
