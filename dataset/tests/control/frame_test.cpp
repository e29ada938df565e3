// The file-backed mode seen from the page: its extension properties, and a
// load that reopens a kept record file instead of asking the server.
#include "answer_fixtures.h"
#include "com/registry.h"
#include "common/packet_writer.h"
#include "control_fixture.h"
#include "core/clock.h"
#include "dataset/data_frame_factory.h"
#include "net/scripted_source.h"
#include "net/source.h"

namespace folio::dataset::testing {
namespace {

using FrameControlTest = DataSetTest;

HRESULT PutExt(IDataSet* ds, const char16_t* name, const char16_t* param, const char16_t* value) {
  return ds->put_ExtProp(Bstr(name), Variant(param), Bstr(value));
}

TEST_F(FrameControlTest, ExtensionPropertiesOfTheMode) {
  auto ds = Place(u"ds");
  EXPECT_EQ(PutExt(ds.get(), u"CacheColumn", u"Add", u"AMT"), S_OK);
  EXPECT_EQ(PutExt(ds.get(), u"cachecolumn", u"Add", u"amt"), S_FALSE);
  EXPECT_EQ(PutExt(ds.get(), u"CacheColumn", u"Del", u"NAME"), S_FALSE);
  EXPECT_EQ(PutExt(ds.get(), u"RecordType", u"", u"Huge"), S_OK);
  EXPECT_EQ(PutExt(ds.get(), u"HugeFilter", u"Expression", u"$AMT > 1"), S_OK);
}

// A kept file named after the last segment of DataID is reopened by Reset:
// the load ends with its rows, and the server is never asked.
TEST_F(FrameControlTest, ResetReopensAKeptRecordFile) {
  {
    CDataFrameFactory kept;
    kept.PutProperty(u"RecordType", u"Reuse", u"Huge");
    kept.PutProperty(u"HugeRecordPath", u"", u"frames");
    kept.Frame().NameFromDataId(u"http://nowhere.invalid/app/list.jsp");
    kept.Store().AddColumn(u"NAME", kTypeString, kPropNormal, 10, 0);
    kept.Store().AddColumn(u"AMT", kTypeInt, kPropNormal, 0, 0);
    for (const char* line : {"kim,1500", "lee,20", "park,3000"}) ASSERT_GE(kept.Store().AppendRowTextA(0, line, 0, 0), 0);
    ASSERT_TRUE(kept.Frame().Finish());
  }
  ASSERT_TRUE(std::filesystem::exists(com::FolioHome() + "/frames/list.jsp"));

  // In-process, to read the rows from its store.
  auto ds = com::Make<CPaxelWData>();
  auto site = com::Make<Site>(m_page.get(), u"ds", CodePage(949), true);
  auto sink = com::Make<ScriptSink>("script", &log);
  ASSERT_EQ(Activate(ds.get(), site.get(), sink.get()), S_OK);

  ASSERT_EQ(PutExt(ds.get(), u"RecordType", u"Reuse", u"Huge"), S_OK);
  ASSERT_EQ(PutExt(ds.get(), u"HugeRecordPath", u"", u"frames\\"), S_OK);
  ASSERT_EQ(ds->put_DataID(Bstr(u"http://nowhere.invalid/app/list.jsp")), S_OK);
  log.clear();
  EXPECT_EQ(ds->Reset(), S_OK);
  RowStore& store = ds->Store();
  EXPECT_EQ(store.GetRowCount(), 3);
  EXPECT_EQ(store.GetColumnCount(), 2);
  Bstr text;
  store.GetCellString(2, 1, &text);
  EXPECT_EQ(text.utf8(), "3000");
  EXPECT_EQ(log, (EventLog{"script.OnLoadStarted()", "script.OnRowPosChanged(0)", "script.OnLoadCompleted(3)",
                           "script.OnRowPosChanged(1)"}));

  // A row window, then the rows of the window only.
  EXPECT_EQ(PutExt(ds.get(), u"RowRange", u"", u"1,5"), S_OK);
  EXPECT_EQ(store.GetRowCount(), 2);
  ds->SetClientSite(nullptr);
  site->Leave();
}


class FrameLoadTest : public DataSetTest {
 protected:
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
};

// A load in the mode writes the answer's rows to the record file and
// finishes it at the end, so that sums read them. The answer's result line
// ends the synchronous download: the load reports the server's message, not
// a failed download.
TEST_F(FrameLoadTest, ALoadFinishesItsRecordFile) {
  source->On(u"http://server.test/app/list.asp*",
             net::Script::Ok("name:str(10),amt:int\nkim,1500\nlee,20\npark,3000\n\nSUCC,,,,done\n"));
  ComPtr<IDataSet> ds = Place(u"ds");
  ASSERT_EQ(PutExt(ds.get(), u"RecordType", u"", u"Huge"), S_OK);
  ASSERT_EQ(ds->put_SyncLoad(VARIANT_TRUE), S_OK);
  ASSERT_EQ(ds->put_DataID(Bstr(u"http://server.test/app/list.asp")), S_OK);
  log.clear();
  EXPECT_EQ(ds->Reset(), S_OK);
  EXPECT_EQ(Status(ds.get()), 2);
  EXPECT_EQ(ErrorCode(ds.get()), 50015) << U8(ErrorMsg(ds.get()));
  EXPECT_EQ(log, (EventLog{"script.OnLoadStarted()", "script.OnRowPosChanged(0)", "script.OnLayoutChanged(2)",
                           "script.OnLoadCompleted(3)", "script.OnRowPosChanged(1)"}));

  CDataFrameFactory& stores = static_cast<CPaxelWData*>(ds.get())->Stores();
  RowStore& store = stores.Store();
  EXPECT_TRUE(stores.Frame().Readable());
  EXPECT_EQ(store.GetRowCount(), 3);
  Variant sum;
  store.GetSum(1, &sum, 0, store.GetRowCount());
  EXPECT_EQ(sum.vt, VT_I4);
  EXPECT_EQ(sum.lVal, 4520);
}

// Sort moves the rows of the file; the current row stays on its record.
TEST_F(FrameLoadTest, SortKeepsTheCurrentRowOnItsRecord) {
  source->On(u"http://server.test/app/list.asp*",
             net::Script::Ok("name:str(10),amt:int\nkim,1500\nlee,20\npark,3000\n"));
  ComPtr<IDataSet> ds = Place(u"ds");
  ASSERT_EQ(PutExt(ds.get(), u"RecordType", u"", u"Huge"), S_OK);
  ASSERT_EQ(PutExt(ds.get(), u"CacheColumn", u"Add", u"amt"), S_OK);
  ASSERT_EQ(ds->put_SyncLoad(VARIANT_TRUE), S_OK);
  ASSERT_EQ(ds->put_DataID(Bstr(u"http://server.test/app/list.asp")), S_OK);
  ASSERT_EQ(ds->Reset(), S_OK);
  ASSERT_EQ(Status(ds.get()), 4);
  ASSERT_EQ(ds->put_RowPosition(2), S_OK);
  ASSERT_EQ(ds->put_SortExpr(Bstr(u"-amt")), S_OK);
  log.clear();
  ASSERT_EQ(ds->Sort(), S_OK);
  LONG row = 0;
  ds->get_RowPosition(&row);
  EXPECT_EQ(row, 3);
  Variant name;
  ds->get_ColumnValue(row, 1, &name);
  EXPECT_EQ(U8(core::VariantToText(name)), "lee");
  EXPECT_EQ(log, (EventLog{"script.OnRowsetChanged()", "script.OnRowPosChanged(3)"}));
}

// A table that comes as a data-set buffer goes into the record file like
// one that comes as text: the page sees its rows, and the finished file
// serves sums and the sort.
TEST_F(FrameLoadTest, APacketAnswerAndASetBufferFillTheRecordFile) {
  common::PacketOptions named;
  named.name = "RQ_DATA";
  const std::string body = fixtures::IdTableBody({u"b,2", u"a,1", u"c,3"});
  source->On(u"http://server.test/app/rows.asp*",
             net::Script::Ok(common::WritePacket(1, body) +
                             common::WritePacket(99, common::ResultLines(true, "INFO", "0", "done"), named)));
  ComPtr<IDataSet> ds = Place(u"ds");
  ASSERT_EQ(PutExt(ds.get(), u"RecordType", u"", u"Huge"), S_OK);
  ASSERT_EQ(PutExt(ds.get(), u"CacheColumn", u"Add", u"n"), S_OK);
  ASSERT_EQ(ds->put_SyncLoad(VARIANT_TRUE), S_OK);
  ASSERT_EQ(ds->put_DataID(Bstr(u"http://server.test/app/rows.asp")), S_OK);
  CDataFrameFactory& stores = static_cast<CPaxelWData*>(ds.get())->Stores();
  RowStore& store = stores.Store();
  auto cells = [&] {
    std::string out;
    for (int r = 0; r < store.GetRowCount(); ++r) {
      Bstr id, n;
      store.GetCellString(r, 0, &id);
      store.GetCellString(r, 1, &n);
      out += id.utf8() + "=" + n.utf8() + ";";
    }
    return out;
  };
  EXPECT_EQ(ds->Reset(), S_OK);
  EXPECT_EQ(Status(ds.get()), 4) << U8(ErrorMsg(ds.get()));
  EXPECT_EQ(stores.Frame().EntryCount(), 3);
  EXPECT_EQ(cells(), "b=2;a=1;c=3;");
  EXPECT_TRUE(stores.Frame().Readable());
  Variant sum;
  store.GetSum(1, &sum, 0, store.GetRowCount());
  EXPECT_EQ(sum.lVal, 6);

  // The same table handed over by a transaction.
  ds->put_SortExpr(Bstr(u"-n"));
  const std::string wrapped = fixtures::Wrap('G', body);
  ASSERT_EQ(ds.As<IDataSetBuf>()->SetBuffer2(static_cast<LONG>(wrapped.size()), const_cast<LPSTR>(wrapped.data())),
            S_OK);
  EXPECT_EQ(Status(ds.get()), 4);
  EXPECT_EQ(stores.Frame().EntryCount(), 3);
  EXPECT_EQ(cells(), "c=3;b=2;a=1;");
}

}  // namespace
}  // namespace folio::dataset::testing
