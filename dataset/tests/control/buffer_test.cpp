// Whole tables in and out through IDataSetBuf and the Text property: a
// round trip between two data sets, loads in parts, refused and oversized
// buffers, the current row checked before a table goes out.
#include <thread>

#include "buffer_fixtures.h"
#include "control_fixture.h"
#include "core/taskmem.h"

namespace folio::dataset::testing {
namespace {

using BufferTest = DataSetTest;
using fixtures::Bytes;

std::string MixedImage(int first, int rows) {
  CPaxelRecord store;
  fixtures::AddMixedColumns(store);
  fixtures::AddMixedRows(store, first, rows);
  BufferContext context;
  context.useChangeInfo = false;
  return fixtures::ImageOf(store, context);
}

std::string BodyOf(const std::string& wrapped) { return wrapped.substr(13); }

HRESULT Load(IDataSet* ds, std::string image) {
  return ComPtr<IDataSet>(ds).As<IDataSetBuf>()->SetBuffer2(static_cast<LONG>(image.size()), image.data());
}

HRESULT LoadPart(IDataSet* ds, std::string body, int nCFlag, int nPType) {
  return ComPtr<IDataSet>(ds).As<IDataSetBuf>()->SetBufferMP(static_cast<LONG>(body.size()),
                                                             body.empty() ? nullptr : body.data(), nCFlag, nPType);
}

std::string Image(IDataSet* ds, LONG* rows = nullptr, HRESULT* hr = nullptr) {
  LONG size = 0, written = 0;
  LPSTR data = nullptr;
  HRESULT result = ComPtr<IDataSet>(ds).As<IDataSetBuf>()->GetBuffer2(&size, &data, &written);
  if (hr) *hr = result;
  if (rows) *rows = written;
  std::string image = data ? std::string(data, static_cast<size_t>(size)) : std::string();
  CoTaskMemFree(data);
  return image;
}

// The image without its table name (each data set writes its element id).
std::string WithoutName(std::string image) { return image.size() > 53 ? image.erase(13, 40) : image; }

std::uint32_t Word(const std::string& image, size_t at) {
  if (image.size() < at + 4) {
    ADD_FAILURE() << "image of " << image.size() << " bytes";
    return 0;
  }
  std::uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(image[at + k]);
  return v;
}
// A field of the i-th column entry of a wrapped image.
std::uint32_t ColumnField(const std::string& image, int i, size_t offset) {
  return Word(image, 13 + 80 + 64 * i + offset);
}

TEST_F(BufferTest, TablesTravelBetweenDataSets) {
  auto first = Place(u"first");
  auto second = Place(u"second");
  for (auto* ds : {first.get(), second.get()}) ds->put_UseChangeInfo(VARIANT_FALSE);
  const std::string image = MixedImage(1, 3);
  ASSERT_EQ(Load(first.get(), image), S_OK);
  EXPECT_EQ(Status(first.get()), 4);
  EXPECT_EQ(Text(first.get(), u"RowPosition"), "1");

  LONG rows = 0;
  const std::string out = Image(first.get(), &rows);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(out.substr(13, 5), std::string("first"));
  EXPECT_EQ(WithoutName(out), WithoutName(image));

  ASSERT_EQ(Load(second.get(), out), S_OK);
  const std::string back = Image(second.get(), &rows);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(WithoutName(back), WithoutName(out));
  EXPECT_EQ(SendText(second.get()), SendText(first.get()));
  EXPECT_EQ(Text(second.get(), u"Text"), Text(first.get(), u"Text"));
  EXPECT_NE(SendText(first.get()).find(core::ToNarrow(u"이름 2", 949)), std::string::npos);  // the page's code page
}

TEST_F(BufferTest, TablesInPartsCompleteOnceAtTheEnd) {
  auto ds = Place(u"ds1");
  auto grid = com::Make<BoundSink>("grid", &log);
  ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 0);
  ds->put_UseChangeInfo(VARIANT_FALSE);
  std::string part1 = MixedImage(1, 2), part2 = MixedImage(3, 2);
  part1[1] = 'S';
  part2[1] = 'F';
  ASSERT_EQ(Load(ds.get(), part1), S_OK);
  EXPECT_EQ(Status(ds.get()), 0);
  log.clear();
  ASSERT_EQ(Load(ds.get(), part2), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnLoadStarted()", "grid.OnRowPosChanged(0)", "script.OnLoadStarted()",
                           "script.OnRowPosChanged(0)", "grid.OnLayoutChanged(7)", "script.OnLayoutChanged(7)",
                           "grid.OnLoadProcess(4)", "script.OnLoadProcess(4)", "grid.OnRowPosChanged(1)",
                           "script.OnRowPosChanged(1)"}));
  log.clear();
  ASSERT_EQ(Load(ds.get(), std::string("\xFFX         0\xFF", 13)), S_OK);
  EXPECT_EQ(log, (EventLog{"grid.OnLoadStarted()", "grid.OnRowPosChanged(0)", "script.OnLoadStarted()",
                           "script.OnRowPosChanged(0)", "grid.OnLayoutChanged(7)", "script.OnLayoutChanged(7)",
                           "grid.OnLoadCompleted(4)", "grid.OnRowPosChanged(1)", "script.OnLoadCompleted(4)",
                           "script.OnRowPosChanged(1)"}));
  EXPECT_EQ(Status(ds.get()), 4);
  const std::string whole = Image(ds.get());

  // The same table as bodies: first part, a further part, the end.
  auto other = Place(u"ds1");
  other->put_UseChangeInfo(VARIANT_FALSE);
  ASSERT_EQ(LoadPart(other.get(), BodyOf(MixedImage(1, 2)), 0, 1), S_OK);
  ASSERT_EQ(LoadPart(other.get(), BodyOf(MixedImage(3, 2)), 1, 1), S_OK);
  EXPECT_EQ(Status(other.get()), 0);
  log.clear();
  ASSERT_EQ(LoadPart(other.get(), "", 2, 1), S_OK);
  EXPECT_EQ(log, (EventLog{"script.OnLayoutChanged(7)", "script.OnLoadCompleted(4)", "script.OnRowPosChanged(1)"}));
  EXPECT_EQ(Status(other.get()), 4);
  EXPECT_EQ(Image(other.get()), whole);
  // A further part of a table sent in one body is refused.
  log.clear();
  EXPECT_EQ(LoadPart(other.get(), BodyOf(MixedImage(5, 1)), 1, 0), E_FAIL);
  EXPECT_EQ(ErrorCode(other.get()), 50014);
  EXPECT_EQ(log, (EventLog{"script.OnLoadError()", "script.OnRowPosChanged(1)"}));
}

TEST_F(BufferTest, ABufferThatIsRefusedEndsTheLoadAndKeepsTheTable) {
  auto ds = Place(u"ds1");
  auto grid = com::Make<BoundSink>("grid", &log);
  ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 0);
  ds->put_UseChangeInfo(VARIANT_FALSE);
  ASSERT_EQ(Load(ds.get(), MixedImage(1, 2)), S_OK);
  const std::string before = Image(ds.get());

  std::string badLetter = MixedImage(1, 1);
  badLetter[1] = 'Q';
  std::string badLength = MixedImage(1, 1);
  badLength.pop_back();
  for (const std::string& bad : {badLetter, badLength}) {
    log.clear();
    EXPECT_EQ(Load(ds.get(), bad), E_FAIL);
    EXPECT_EQ(Status(ds.get()), 2);
    EXPECT_EQ(ErrorCode(ds.get()), 50014);
    // Told the load started, the bound controls and the script hear it end;
    // the first row is current again.
    EXPECT_EQ(log, (EventLog{"grid.OnLoadStarted()", "grid.OnRowPosChanged(0)", "script.OnLoadStarted()",
                             "script.OnRowPosChanged(0)", "grid.OnLoadCompleted(2)", "grid.OnRowPosChanged(1)",
                             "script.OnLoadError()", "script.OnRowPosChanged(1)"}));
    EXPECT_EQ(Image(ds.get()), before);
  }
  // Nothing given: nothing happens.
  log.clear();
  EXPECT_EQ(ds.As<IDataSetBuf>()->SetBuffer2(0, nullptr), S_OK);
  EXPECT_TRUE(log.empty());
}

TEST_F(BufferTest, AnOversizedTableIsAFailedLoad) {
  auto ds = Place(u"ds1");
  ASSERT_EQ(ds->put_SizeOverCheck(VARIANT_TRUE), S_OK);
  using fixtures::Body;
  using fixtures::Record;
  using fixtures::Terminated;
  const std::string image =
      fixtures::Wrap('G', Body("big", {{"memo", 1, 0, 6146, 0}}, {Record(2, {Terminated("text")})}));
  log.clear();
  ASSERT_EQ(Load(ds.get(), image), S_OK);
  EXPECT_EQ(Status(ds.get()), 2);
  EXPECT_EQ(ErrorCode(ds.get()), 50085);
  EXPECT_EQ(ErrorMsg(ds.get()), u"[DSET-50085] 컬럼 크기는 6k를 넘을 수 없습니다.\nColumn : [memo] Size : [6145]");
  EXPECT_EQ(log, (EventLog{"script.OnLoadStarted()", "script.OnRowPosChanged(0)", "script.OnLoadError()",
                           "script.OnLayoutChanged(0)"}));
}

TEST_F(BufferTest, TheColumnTableFollowsTheSendSwitches) {
  auto ds = Place(u"ds1");
  ds->put_UseChangeInfo(VARIANT_FALSE);
  ASSERT_EQ(Load(ds.get(), MixedImage(1, 1)), S_OK);
  // Column 0 is a string of size 10: sent as 11, or as declared once after
  // SetSendDataHeader.
  EXPECT_EQ(ColumnField(Image(ds.get()), 0, 56), 11u);
  ASSERT_EQ(ds->SetSendDataHeader(VARIANT_TRUE), S_OK);
  EXPECT_EQ(ColumnField(Image(ds.get()), 0, 56), 10u);
  EXPECT_EQ(ColumnField(Image(ds.get()), 0, 56), 11u);
  // Encoded columns by id: blanks outside quotes dropped, quotes taken off.
  ASSERT_EQ(Put(ds.get(), u"EncodeColumns", Variant(u" name , 'qty' ")), S_OK);
  const std::string image = Image(ds.get());
  EXPECT_EQ(ColumnField(image, 0, 48), 1u);
  EXPECT_EQ(ColumnField(image, 1, 48), 0xF1u);
  EXPECT_EQ(ColumnField(image, 2, 48), 0xF2u);
}

// The data set in-process, for the checks an inserted row makes before it
// may be left.
TEST_F(BufferTest, AnIncompleteRowMayNotBeLeft) {
  auto ds = com::Make<CPaxelWData>();
  auto sink = com::Make<ScriptSink>("script", &log);
  ComPtr<IConnectionPoint> point;
  ds->FindConnectionPoint(DIID__IDataSetEvents, point.put());
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);
  RowStore& store = ds->Store();
  fixtures::AddMixedColumns(store);
  store.AppendRowTextW(u",no key,1,1.5,20240101,1,C", kRowInserted, 0);
  store.AppendRowTextW(u"k1,a,1,1.5,20240101,1,C", kRowInserted, 0);
  store.AppendRowTextW(u"k1,b,2,2.5,20240102,2,D", kRowNormal, 0);
  ASSERT_EQ(ds->put_RowPosition(1), S_OK);
  log.clear();

  LONG size = 0, rows = 0;
  LPSTR data = nullptr;
  EXPECT_EQ(ds->GetBuffer2(&size, &data, &rows), E_FAIL);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(ErrorCode(ds.get()), 50018);
  Bstr msg;
  ds->get_ErrorMsg(&msg);
  EXPECT_EQ(msg.view(), u"[DSET-50018] This column cannot have a NULL value. \t\nRowIndex=1,ColumnID=k");
  EXPECT_EQ(log, (EventLog{"script.CanRowPosChange(1)", "script.OnDataError(1,k)"}));
  // The row may not be left for another either.
  ASSERT_EQ(ds->put_RowPosition(2), S_OK);
  EXPECT_EQ(ds->CurrentRow(), 0);

  // A key that another row holds.
  store.SetCellString(0, 0, u"k1", false);
  log.clear();
  EXPECT_EQ(ds->GetBuffer(&size, &data), E_FAIL);
  ds->get_ErrorMsg(&msg);
  EXPECT_EQ(msg.view(),
            u"[DSET-50019] The column specified as the key column cannot contain the same value as other rows. Set "
            u"different values.\t\n(Row:1,DuplicateRow:2)");
  EXPECT_EQ(log.back(), "script.OnDataError(1,Unknown)");
  point->Unadvise(cookie);
}

// Script sinks sit in the global interface table: a worker thread fires
// the data set's events, and the script hears them on the page's thread.
TEST_F(BufferTest, EventsFiredFromAWorkerReachTheScriptOnItsThread) {
  auto ds = Place(u"ds1");
  ComPtr<IConnectionPoint> point;
  ds.As<IConnectionPointContainer>()->FindConnectionPoint(DIID__IDataSetEvents, point.put());
  auto* events = static_cast<com::ConnectionPoint*>(point.get());
  ScriptSink* script = scripts[u"ds1"].get();
  log.clear();

  com::PendingOperation job = com::MessageQueue::Current()->BeginOperation("import worker");
  HRESULT fired = E_FAIL;
  std::thread worker([&, job = std::move(job)]() mutable {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    fired = events->Fire(common::dataset_event::kOnLoadProcess, {Variant(500)});
    CoUninitialize();
    job.End();
  });
  com::RunMessageLoop();
  worker.join();
  EXPECT_EQ(fired, S_OK);
  EXPECT_EQ(script->lastThread, GetCurrentThreadId());
  EXPECT_EQ(log, (EventLog{"script.OnLoadProcess(500)"}));
}

}  // namespace
}  // namespace folio::dataset::testing
