// The grid bound to the real data set and to an image set of its page: what
// binding keeps and resets, the key-column count, the sort mark, the
// picture cache, the handlers' events, the image set's load error, event
// delivery with its result rules, the worker's marshalled sink, and error
// texts.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <atomic>
#include <future>
#include <thread>

#include "com/git.h"
#include "fake_imageset.h"
#include "gdi/ole_picture.h"
#include "grid/picture_cache.h"
#include "grid_events.h"
#include "grid_fixture.h"

namespace folio::grid::testing {
namespace {

std::string DataSetPath() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

using common::testing::FakeImageSet;

class GridBindingTest : public GridTest {
 protected:
  void SetUp() override { ASSERT_EQ(com::RegisterServerLibrary(DataSetPath()), S_OK); }
  void TearDown() override {
    for (auto& ds : m_dataSets) ds.As<IOleObject>()->SetClientSite(nullptr);
    m_dataSets.clear();
    GridTest::TearDown();
    EXPECT_EQ(com::UnregisterServerLibrary(DataSetPath()), S_OK);
  }
  // A data set of the page under `id`.
  ComPtr<IDataSet> DataSet(std::u16string id) {
    ComPtr<IDataSet> ds;
    EXPECT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    page->Add(std::move(id), ds.get());
    m_dataSets.push_back(ds);
    return ds;
  }
  // Columns and rows through the data set's import; the import tells bound
  // controls of the new rows but not of a completed load, which the grids
  // are then told as the data set's download ends.
  static void Load(IDataSet* ds, const char16_t* header, const char16_t* rows,
                   std::initializer_list<CPaxelWGrid*> grids = {}) {
    ASSERT_EQ(ds->SetDataHeader(Bstr(header).get()), S_OK);
    ASSERT_EQ(ds->ImportData(Bstr(rows).get()), S_OK);
    LONG count = 0;
    ds->get_CountRow(&count);
    for (CPaxelWGrid* grid : grids) grid->OnLoadCompleted(1, count);
  }
  std::vector<ComPtr<IDataSet>> m_dataSets;
  EventLog log;
};

TEST_F(GridBindingTest, TheGridFollowsTheDataSetOfItsIdAndIgnoresTheSameIdInOtherCase) {
  auto ds = DataSet(u"ds");
  Load(ds.get(), u"A:str(5),B:int", u"\"x\",1\r\n\"y\",2\r\n");
  auto grid = Place();
  Put(grid.get(), u"Format", Str(u"<C> id=A </C><C> id=B </C>"));
  Put(grid.get(), u"DataID", Str(u"ds"));
  ASSERT_EQ(grid->DataSet(), ds.get());
  EXPECT_EQ(grid->Model().columns.GetAt(1)->valueindex, 2);
  // The same id in other case changes nothing; another id rebinds.
  Put(grid.get(), u"DataID", Str(u"DS"));
  EXPECT_EQ(Text(Get(grid.get(), u"DataID")), "ds");
  Put(grid.get(), u"DataID", Str(u"nowhere"));
  EXPECT_EQ(grid->DataSet(), nullptr);
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "0");
  // The old data set no longer calls the grid.
  Connected script(grid.get(), "grid", &log);
  Put(grid.get(), u"ColSelect", Bool(-1));
  ds->ResetStatus();
  EXPECT_TRUE(log.empty());
}

TEST_F(GridBindingTest, HandlersMoveTheCurrentRowAndTellTheScript) {
  auto ds = DataSet(u"ds");
  auto grid = Place();
  Connected script(grid.get(), "grid", &log);
  Put(grid.get(), u"Format", Str(u"<C> id=A </C><C> id=B </C>"));
  Put(grid.get(), u"ColSelect", Bool(-1));
  Put(grid.get(), u"DataID", Str(u"ds"));
  Load(ds.get(), u"A:str(5),B:int", u"\"x\",1\r\n\"y\",2\r\n\"z\",3\r\n");
  EXPECT_EQ(grid->CurrentRow(), 0);
  log.clear();
  ASSERT_EQ(ds->put_RowPosition(3), S_OK);
  EXPECT_EQ(grid->CurrentRow(), 2);
  // The current row is the row the grid marks.
  EXPECT_EQ(grid->MarkedRows(), std::vector<int>{2});
  LONG mark = 0;
  ds->get_RowMark(3, &mark);
  EXPECT_EQ(mark, 1);
  ds->ResetStatus();
  EXPECT_EQ(log, (EventLog{"grid.OnColumnPosChanged(3,A)"}));
  // While Redraw is off the grid does not follow.
  Put(grid.get(), u"Redraw", Bool(0));
  ds->put_RowPosition(1);
  EXPECT_EQ(grid->CurrentRow(), 2);
}

TEST_F(GridBindingTest, TheKeyColumnCountWaitsForTheDataSetsFirstLoad) {
  auto ds = DataSet(u"ds");
  auto grid = Place();
  Put(grid.get(), u"Format", Str(u"<C> id=K </C><C> id=N </C><C> id=L, edit=none </C>"));
  EXPECT_EQ(grid->Model().editNoneCount, 1);
  Put(grid.get(), u"DataID", Str(u"ds"));
  EXPECT_TRUE(grid->KeyColumnsPending());
  EXPECT_EQ(grid->Model().editNoneCount, 1);
  Load(ds.get(), u"K:str(5):keyvalue,N:int,L:str(3):keyvalue", u"\"a\",1,\"b\"\r\n", {grid.get()});
  EXPECT_FALSE(grid->KeyColumnsPending());
  // K counts; L's edit is none already.
  EXPECT_EQ(grid->Model().editNoneCount, 2);

  // A data set that has its columns already counts at once.
  auto loaded = DataSet(u"loaded");
  Load(loaded.get(), u"K:str(5):keyvalue,N:int", u"\"a\",1\r\n");
  auto other = Place();
  Put(other.get(), u"Format", Str(u"<C> id=K </C><C> id=N </C>"));
  Put(other.get(), u"DataID", Str(u"loaded"));
  EXPECT_FALSE(other->KeyColumnsPending());
  EXPECT_EQ(other->Model().editNoneCount, 1);
}

TEST_F(GridBindingTest, TheSortMarkFollowsTheDataSetsSortTextInItsExactCase) {
  auto ds = DataSet(u"ds");
  auto grid = Place();
  Put(grid.get(), u"Format", Str(u"<C> id=A </C><C> id=Amt </C>"));
  Put(grid.get(), u"DataID", Str(u"ds"));
  ds->put_SortExpr(Bstr(u"-Amt").get());
  Load(ds.get(), u"A:str(5),Amt:int", u"\"x\",1\r\n", {grid.get()});
  EXPECT_EQ(grid->SortColumn(), 1);
  EXPECT_FALSE(grid->SortAscending());
  // A grid column named in other case shows no mark.
  Put(grid.get(), u"Format", Str(u"<C> id=A </C><C> id=AMT </C>"));
  Load(ds.get(), u"A:str(5),Amt:int", u"\"x\",1\r\n", {grid.get()});
  EXPECT_EQ(grid->Model().columns.GetAt(1)->valueindex, 2);
  EXPECT_EQ(grid->SortColumn(), -1);
}

TEST_F(GridBindingTest, PicturesAreAskedOncePerNameAndAFailingImageSetIsDropped) {
  auto ds = DataSet(u"ds");
  auto images = com::Make<FakeImageSet>();
  page->Add(u"img", static_cast<IImageSet*>(images.get()));
  auto grid = Place();
  Put(grid.get(), u"Format", Str(u"<C> id=P, imgcol=true </C>"));
  Put(grid.get(), u"DataID", Str(u"ds"));
  Put(grid.get(), u"ImgDataID", Str(u"img"));
  ASSERT_EQ(images->sinks.size(), 1u);
  images->Notify([](IImageSetNotify* s) { s->OnLoadCompleted(1); });
  Load(ds.get(), u"P:str(10)", u"\"logo\"\r\n\"logo\"\r\n\"missing\"\r\n\"\"\r\n\"missing\"\r\n", {grid.get()});
  EXPECT_EQ(images->asked, (std::vector<std::string>{"logo", "missing"}));
  EXPECT_EQ(grid->Pictures().Find("LOGO"), 0);
  EXPECT_EQ(grid->Pictures().Find("missing"), -1);
  ASSERT_NE(grid->Pictures().PictureAt(0), nullptr);

  // A second grid on the same image set; the load error reaches both from
  // inside the image set's loop, and both let it go once the loop is over.
  auto second = Place();
  Put(second.get(), u"ImgDataID", Str(u"img"));
  ASSERT_EQ(images->sinks.size(), 2u);
  images->Notify([](IImageSetNotify* s) { s->OnLoadError(); });
  EXPECT_EQ(grid->ImageSet(), nullptr);
  EXPECT_EQ(second->ImageSet(), nullptr);
  com::PumpMessages();
  EXPECT_TRUE(images->sinks.empty());
  // Cached pictures stay; a later ImgDataID binds again.
  EXPECT_EQ(grid->Pictures().Find("logo"), 0);
  Put(grid.get(), u"ImgDataID", Str(u"other"));
  Put(grid.get(), u"ImgDataID", Str(u"img"));
  EXPECT_EQ(grid->ImageSet(), static_cast<IImageSet*>(images.get()));
  EXPECT_EQ(images->sinks.size(), 1u);
}

// Two sinks: the answer is the last sink's; the result rules of the events
// that ask.
TEST_F(GridBindingTest, EventsGoToEverySinkAndTheLastAnswerCounts) {
  auto grid = Place();
  // Without a sink.
  EXPECT_EQ(grid->FireBoolEvent(event::kOnKillFocus), VARIANT_TRUE);
  EXPECT_EQ(grid->FireDragEvent(event::kOnDataDragBefore, 1, u"A"), 0);
  EXPECT_TRUE(grid->FireCanColumnPosChange(1, u"A"));
  EXPECT_EQ(grid->FireTextEvent(event::kOnUserColor, {Variant(1), Variant(u"K")}), u"");

  Connected first(grid.get(), "first", &log);
  Connected second(grid.get(), "second", &log);
  first.sink->answers[event::kOnUserColor] = Variant(u"red");
  second.sink->answers[event::kOnUserColor] = Variant(u"#00ff00");
  EXPECT_EQ(grid->FireTextEvent(event::kOnUserColor, {Variant(2), Variant(u"KEY")}), u"#00ff00");
  EXPECT_EQ(log, (EventLog{"first.OnUserColor(2,KEY)", "second.OnUserColor(2,KEY)"}));

  struct Case {
    Variant answer;
    bool allows;
  } cases[] = {{Variant(), true}, {Variant(0), false}, {Variant(1), true}, {Variant(-1), true}, {Bool(0), false}};
  for (const Case& c : cases) {
    second.sink->answers[event::kCanColumnPosChange] = c.answer;
    EXPECT_EQ(grid->FireCanColumnPosChange(1, u"A"), c.allows) << Text(c.answer);
  }
  second.sink->answers[event::kOnKillFocus] = Bool(0);
  EXPECT_EQ(grid->FireBoolEvent(event::kOnKillFocus), VARIANT_FALSE);
  second.sink->answers[event::kOnDataDragBefore] = Variant(2);
  EXPECT_EQ(grid->FireDragEvent(event::kOnDataDragBefore, 1, u"A"), 2);
}

TEST_F(GridBindingTest, OnUserColorOnTheExportWorkerReachesOnlyItsMarshalledSink) {
  auto grid = Place();
  Connected first(grid.get(), "first", &log);
  Connected second(grid.get(), "second", &log);
  first.sink->answers[event::kOnUserColor] = Variant(u"blue");
  second.sink->answers[event::kOnUserColor] = Variant(u"red");
  const ULONG secondBefore = second.sink->References();
  std::u16string colour, afterRelease;
  std::promise<DWORD> workerId;
  std::promise<void> go;
  std::atomic<bool> done{false};
  const DWORD page = GetCurrentThreadId();
  std::thread worker([&] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    workerId.set_value(GetCurrentThreadId());
    go.get_future().wait();
    grid->UnmarshalSinks();
    colour = grid->FireTextEvent(event::kOnUserColor, {Variant(1), Variant(u"K")});
    grid->ReleaseWorkerSink();
    afterRelease = grid->FireTextEvent(event::kOnUserColor, {Variant(1), Variant(u"K")});
    CoUninitialize();
    done = true;
    PostThreadMessageW(page, WM_NULL, 0, 0);
  });
  // The page's thread marshals before the worker asks.
  ASSERT_EQ(grid->MarshalSinksForWorker(workerId.get_future().get()), S_OK);
  EXPECT_EQ(second.sink->References(), secondBefore + 1);
  go.set_value();
  com::MessageQueue::Current()->WaitServingSentCalls([&] { return done.load(); });
  worker.join();
  grid->FreeMarshalledSinks();
  com::PumpMessages();
  EXPECT_EQ(colour, u"blue");
  EXPECT_EQ(afterRelease, u"");
  EXPECT_EQ(log, (EventLog{"first.OnUserColor(1,K)"}));
  EXPECT_EQ(first.sink->lastThread, GetCurrentThreadId());
  // The second sink's marshalled reference was given back.
  EXPECT_EQ(second.sink->References(), secondBefore);
}

TEST_F(GridBindingTest, ErrorTextsInThePagesLanguage) {
  struct Case {
    ULONG codePage;
    const char16_t* text;
  } cases[] = {
      {949, u"[TREE-50051] DataSet의 Data 총 개수 정보를 얻는데 실패하였습니다.\t\nErrorMsg=broken"},
      {1252, u"[TREE-50051] Failed to obtain the total number of data from the dataset.\t\nErrorMsg=broken"},
      {932, u"[TREE-50051] \nErrorMsg=broken"},
  };
  for (const Case& c : cases) {
    auto grid = Place(c.codePage);
    Connected script(grid.get(), "grid", &log);
    log.clear();
    grid->SetTreeErrorF(50051, u"ErrorMsg=%s", u"broken");
    EXPECT_EQ(Get(grid.get(), u"ErrorMsg").bstrVal, std::u16string(c.text)) << c.codePage;
    EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "50051");
    EXPECT_EQ(log, (EventLog{"grid.OnError()"}));
  }
  auto grid = Place(1252);
  // A long detail is cut at 2047 characters in all.
  grid->SetTreeErrorF(50051, u"ErrorMsg=%s", std::u16string(10000, u'x'));
  EXPECT_EQ(SysStringLen(Get(grid.get(), u"ErrorMsg").bstrVal), 2047u);
  // A detail goes into the first "%s" of a grid error's text only, as text.
  grid->SetGridError(50051, u"%s%n");
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorMsg")), "[GRID-50051] Failed to obtain the total number of data from the dataset.\t");
  grid->SetGridError(99999);
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorMsg")), "[GRID-99999] ");
  // Format sequences in a detail or an argument are text.
  grid->SetTreeError(50051, u"%s%n");
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorMsg")),
            "[TREE-50051] Failed to obtain the total number of data from the dataset.\t\n%s%n");
  grid->SetTreeErrorF(50051, u"ErrorMsg=%s", u"%s%n%d");
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorMsg")),
            "[TREE-50051] Failed to obtain the total number of data from the dataset.\t\nErrorMsg=%s%n%d");
}

// When the page ends, every reference the grids took on the data set, the
// image set and their sinks is given back.
TEST_F(GridBindingTest, ReferencesBalanceWhenThePageEnds) {
  auto refs = [](IUnknown* object) {
    object->AddRef();
    return object->Release();
  };
  auto ds = DataSet(u"ds");
  auto images = com::Make<FakeImageSet>();
  page->Add(u"img", static_cast<IImageSet*>(images.get()));
  const ULONG dsBefore = refs(ds.get());
  const ULONG imagesBefore = refs(static_cast<IImageSet*>(images.get()));
  auto script = MakeScriptSink("grid", &log);
  for (int i = 0; i < 2; ++i) {
    auto grid = Place();
    {
      ComPtr<IConnectionPoint> point;
      ASSERT_EQ(grid->FindConnectionPoint(DIID__IGridEvents, point.put()), S_OK);
      DWORD cookie = 0;
      ASSERT_EQ(point->Advise(static_cast<IDispatch*>(script.get()), &cookie), S_OK);
    }
    Put(grid.get(), u"Format", Str(u"<C> id=P, imgcol=true </C>"));
    Put(grid.get(), u"DataID", Str(u"ds"));
    Put(grid.get(), u"ImgDataID", Str(u"img"));
  }
  Load(ds.get(), u"P:str(10)", u"\"logo\"\r\n", {m_placed[0].get(), m_placed[1].get()});
  images->Notify([](IImageSetNotify* s) { s->OnLoadCompleted(1); });
  EXPECT_GT(refs(ds.get()), dsBefore);
  EXPECT_EQ(images->sinks.size(), 2u);
  // The page lets its controls go (what the fixture does at the end).
  for (auto& site : m_sites) site->Leave();
  page->Clear();
  for (auto& grid : m_placed) grid->SetClientSite(nullptr);
  m_placed.clear();
  m_sites.clear();
  com::PumpMessages();
  // The page's own reference is gone too.
  EXPECT_EQ(refs(ds.get()), dsBefore - 1);
  EXPECT_EQ(refs(static_cast<IImageSet*>(images.get())), imagesBefore - 1);
  EXPECT_TRUE(images->sinks.empty());
  EXPECT_EQ(refs(static_cast<IDispatch*>(script.get())), 1u);
}

}  // namespace
}  // namespace folio::grid::testing
