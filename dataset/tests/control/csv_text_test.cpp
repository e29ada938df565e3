// ImportData and ExportData on the data set: imported lines become inserted
// rows of the loaded table with the notifications of a changed row set, and
// rows go out as text.
#include "buffer_fixtures.h"
#include "control_fixture.h"

namespace folio::dataset::testing {
namespace {

class CsvTextTest : public DataSetTest {
 protected:
  // A table of two columns (id text, n number) with the given rows, loaded
  // as a whole.
  static void LoadTable(IDataSet* ds, std::initializer_list<const char16_t*> rows) {
    CPaxelRecord store;
    store.AddColumn(u"id", kTypeString, kPropNormal, 10, 0);
    store.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
    for (const char16_t* row : rows) store.AppendRowTextW(row, kRowNormal, 0);
    BufferContext context;
    context.useChangeInfo = false;
    std::string image = fixtures::ImageOf(store, context);
    ASSERT_EQ(ComPtr<IDataSet>(ds).As<IDataSetBuf>()->SetBuffer2(static_cast<LONG>(image.size()), image.data()),
              S_OK);
  }
  static HRESULT Import(IDataSet* ds, const Variant& text) {
    com::DispArgs args{text};
    return com::InvokeMethod(ds, Id(ds, u"ImportData"), args);
  }
  static std::string Export(IDataSet* ds, LONG start, LONG count, bool withConst = false) {
    com::DispArgs args{Variant(int(start)), Variant(int(count)), Variant(withConst)};
    Variant text;
    EXPECT_EQ(com::GetProperty(ds, Id(ds, u"ExportData"), &text, &args), S_OK);
    EXPECT_EQ(text.vt, VT_BSTR);
    return U8(core::VariantToText(text));
  }
};

TEST_F(CsvTextTest, ImportedLinesBecomeInsertedRowsAndTheDataIdIsForgotten) {
  auto ds = Place(u"ds");
  auto grid = com::Make<BoundSink>("grid", &log);
  ASSERT_EQ(ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 0), S_OK);
  LoadTable(ds.get(), {u"\"a\",1"});
  ASSERT_EQ(Put(ds.get(), u"DataID", Variant(u"http://server/orders")), S_OK);
  EXPECT_EQ(Status(ds.get()), 1);
  log.clear();

  // CR LF line ends; an empty line adds nothing.
  ASSERT_EQ(Import(ds.get(), Variant(u"\"x\",2\r\n\r\n\"y\",3\r\n")), S_OK);
  EXPECT_EQ(Status(ds.get()), 4);
  EXPECT_EQ(Text(ds.get(), u"DataID"), "");
  // The current row stays on its row: no move to tell.
  EXPECT_EQ(Text(ds.get(), u"RowPosition"), "1");
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "script.OnRowsetChanged()"}));
  EXPECT_EQ(Export(ds.get(), 1, 3), "\"a\",1\r\n\"x\",2\r\n\"y\",3\r\n");
  // The imported rows travel as inserted ones.
  const std::string sent = SendText(ds.get());
  EXPECT_NE(sent.find("I,\"x\",2"), std::string::npos) << sent;
  EXPECT_NE(sent.find("I,\"y\",3"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("\"a\",1"), std::string::npos) << sent;

  // No text, or a text without lines, changes nothing and tells nobody.
  log.clear();
  ASSERT_EQ(Import(ds.get(), Variant()), S_OK);
  ASSERT_EQ(ds->ImportData(nullptr), S_OK);
  ASSERT_EQ(Import(ds.get(), Variant(u"")), S_OK);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Export(ds.get(), 1, 10), "\"a\",1\r\n\"x\",2\r\n\"y\",3\r\n");
  // A Reset does not bring the old DataID back to load from.
  ASSERT_EQ(ds->Reset(), S_OK);
  EXPECT_EQ(Text(ds.get(), u"DataID"), "");
  ds->RemoveDataSink(static_cast<IDataSetNotify*>(grid.get()));
}

TEST_F(CsvTextTest, AnImportIntoAnEmptyTableMakesItsFirstRowCurrent) {
  auto ds = Place(u"ds");
  auto grid = com::Make<BoundSink>("grid", &log);
  ASSERT_EQ(ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 0), S_OK);
  LoadTable(ds.get(), {});
  EXPECT_EQ(Text(ds.get(), u"RowPosition"), "0");
  log.clear();
  ASSERT_EQ(Import(ds.get(), Variant(u"\"x\",2\n\"y\",3")), S_OK);
  EXPECT_EQ(Text(ds.get(), u"RowPosition"), "1");
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(1)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(1)"}));
  EXPECT_EQ(Export(ds.get(), 1, 2), "\"x\",2\r\n\"y\",3\r\n");
  ds->RemoveDataSink(static_cast<IDataSetNotify*>(grid.get()));
}

TEST_F(CsvTextTest, ExportDataCutsAtTheLastRow) {
  auto ds = Place(u"ds");
  LoadTable(ds.get(), {u"\"a\\\"b\",1", u"\"c\",2", u"\"d\",3"});
  struct Case {
    LONG start, count;
    const char* text;
  } cases[] = {
      {1, 2, "\"a\\\"b\",1\r\n\"c\",2\r\n"},
      {3, 5, "\"d\",3\r\n"},
      {5, 1, ""},
      {0, 2, "\"a\\\"b\",1\r\n"},  // there is no row 0
  };
  for (const Case& c : cases) EXPECT_EQ(Export(ds.get(), c.start, c.count), c.text) << c.start << "," << c.count;
  EXPECT_EQ(ds->get_ExportData(1, 1, VARIANT_FALSE, nullptr), E_POINTER);
}

}  // namespace
}  // namespace folio::dataset::testing
