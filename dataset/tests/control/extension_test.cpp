// ExtProp and Do: the keyword tables, ImportData with its options, and
// ApplyXML written back to an XML adapter element.
#include <stdlib.h>
#include <time.h>

#include <filesystem>

#include "control_fixture.h"
#include "core/clock.h"
#include "win/responder.h"

namespace folio::dataset::testing {
namespace {

// The data set in-process, with its script events in the log.
class ExtensionTest : public DataSetTest {
 protected:
  std::u16string GetExt(std::u16string_view name, Variant param = Variant()) {
    Bstr value;
    EXPECT_EQ(ds->get_ExtProp(Bstr(name).get(), param, &value), S_OK);
    return value.get() ? std::u16string(value.view()) : u"<none>";
  }
  HRESULT PutExt(std::u16string_view name, const char16_t* value, Variant param = Variant()) {
    Bstr text = value ? Bstr(value) : Bstr();
    return ds->put_ExtProp(Bstr(name).get(), param, text.get());
  }
  HRESULT Do(std::u16string_view name, Variant param = Variant()) { return ds->Do(Bstr(name).get(), param); }
  std::string Rows() {
    Bstr text;
    ds->get_ExportData(1, 100, VARIANT_FALSE, &text);
    return U8(text.view());
  }
  void TwoColumns() {
    ds->Store().AddColumn(u"s", kTypeString, kPropNormal, 10, 0);
    ds->Store().AddColumn(u"n", kTypeInt, kPropNormal, 20, 0);
  }

  InProcessDataSet object{"script", &log};
  ComPtr<CPaxelWData>& ds = object.ds;
};

TEST_F(ExtensionTest, SwitchesAreSetByTheirWords) {
  using Flag = bool ExtensionSettings::*;
  struct Case {
    const char16_t* name;
    Flag flag;
  } commands[] = {
      {u"FileUploadShareWrite", &ExtensionSettings::fileUploadShareWrite},
      {u"TopPositionSubSum", &ExtensionSettings::topPositionSubSum},
      {u"RejectFindFilteredRow", &ExtensionSettings::rejectFindFilteredRow},
  };
  for (const Case& c : commands) {
    SCOPED_TRACE(U8(c.name));
    EXPECT_FALSE(ds->Extension().*c.flag);
    EXPECT_EQ(Do(c.name, Variant(u"true")), S_OK);  // ASCII case ignored
    EXPECT_TRUE(ds->Extension().*c.flag);
    EXPECT_EQ(Do(c.name, Variant(u"yes")), S_OK);
    EXPECT_FALSE(ds->Extension().*c.flag);
  }
  // The names of Do ignore case too; a name nobody knows does nothing.
  EXPECT_TRUE(ds->SyncDataEvent());
  Do(u"syncdataevent", Variant(u"FALSE"));
  EXPECT_FALSE(ds->SyncDataEvent());
  Do(u"SYNCDATAEVENT", Variant(u"TRUE"));
  EXPECT_TRUE(ds->SyncDataEvent());
  EXPECT_EQ(Do(u"NoSuchCommand", Variant(u"TRUE")), S_OK);
  Do(u"XMLSetHeaderInfo", Variant(u"<h a='1'/>"));
  EXPECT_EQ(ds->Extension().xmlHeaderInfo, u"<h a='1'/>");
  Do(u"StopWriteBinary");
  EXPECT_FALSE(ds->Extension().rawSave);

  // On a page of this computer, which may have a load's diagnosis copy
  // written (a page of the internet may not: ScriptFilesTest).
  auto site = com::Make<Site>(m_page.get(), u"ds1", CodePage(949), true);
  site->pageUrl = u"file:///srv/app/page.html";
  site->makeMoniker = [](LPCWSTR url, IMoniker** moniker) { return CreateURLMoniker(nullptr, url, moniker); };
  ds->SetClientSite(site.get());
  struct Put {
    const char16_t* name;
    const char16_t* value;
    Flag flag;
    bool expected;
  } puts[] = {
      {u"IgnoreI8AtSum", u"true", &ExtensionSettings::ignoreI8AtSum, true},
      {u"IgnoreI8AtSum", u"Tx", &ExtensionSettings::ignoreI8AtSum, true},
      {u"IgnoreI8AtSum", u"yes", &ExtensionSettings::ignoreI8AtSum, false},
      {u"ignorehugefile", u"TrUe", &ExtensionSettings::ignoreHugeFile, true},
      {u"IgnoreHugeFile", u"T", &ExtensionSettings::ignoreHugeFile, false},
      {u"SaveData", u"t", &ExtensionSettings::dataDump, true},
      {u"SaveData", u"x", &ExtensionSettings::dataDump, true},  // another word changes nothing
      {u"SaveData", u"", &ExtensionSettings::dataDump, true},
      {u"savedata", u"F", &ExtensionSettings::dataDump, false},
  };
  for (const Put& p : puts) {
    SCOPED_TRACE(U8(p.name) + "=" + U8(p.value));
    EXPECT_EQ(PutExt(p.name, p.value), S_OK);
    EXPECT_EQ(ds->Extension().*p.flag, p.expected);
  }
  // A null value changes nothing and says so.
  EXPECT_EQ(PutExt(u"SaveData", u"T"), S_OK);
  EXPECT_EQ(PutExt(u"SaveData", nullptr), S_FALSE);
  EXPECT_EQ(GetExt(u"SAVEDATA"), u"T");
  EXPECT_EQ(PutExt(u"NoSuchProperty", u"T"), S_OK);
  EXPECT_EQ(GetExt(u"NoSuchProperty"), u"<none>");
  EXPECT_TRUE(log.empty());
  ds->SetClientSite(nullptr);
  site->Leave();
}

TEST_F(ExtensionTest, PropertiesReadMarksAndTheFilteredRows) {
  TwoColumns();
  for (const char16_t* line : {u"\"a\",1", u"\"b\",2", u"\"c\",3", u"\"d\",4", u"\"e\",5", u"\"f\",6"})
    ds->Store().AppendRowTextW(line, kRowNormal, 0);
  ds->Store().SetRowMark(1, 1);
  ds->Store().SetRowMark(4, 1);
  struct Case {
    const char16_t* name;
    Variant param;
    const char16_t* result;
  } cases[] = {
      {u"rowmarklist", Variant(u"marked"), u"2,5"},
      {u"RowMarkList", Variant(u"NotMarked"), u"1,3,4,6"},
      {u"RowMarkList", Variant(u"Mark"), u"<none>"},
      {u"RowMarkList", Variant(), u"<none>"},
      {u"FilteredRowCount", Variant(), u"0"},
      {u"ExcelReadCount", Variant(), u"0"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetExt(c.name, c.param), c.result) << U8(c.name);
  ds->Store().ClearAllMarks();
  EXPECT_EQ(GetExt(u"RowMarkList", Variant(u"Marked")), u"<none>");

  // Rows 2 and 4 out of view: the filtered list holds them in that order.
  ds->Store().HideRow(3);
  ds->Store().HideRow(1);
  EXPECT_EQ(GetExt(u"FilteredRowCount"), u"2");
  EXPECT_EQ(GetExt(u"FilteredColumnString", Variant(u"1, 0")), u"b");
  EXPECT_EQ(GetExt(u"FilteredColumnString", Variant(u"'0',\"1\"")), u"4");
  EXPECT_EQ(GetExt(u"FilteredColumnString", Variant(u"")), u"d");  // missing numbers count as 0
  EXPECT_EQ(GetExt(u"FilteredColumnString", Variant(u"7,0")), u"<none>");
}

TEST_F(ExtensionTest, ImportDataTakesTheLinesItsNameChooses) {
  const Variant lines(u"\"l1\",1\r\n\"l2\",2\r\n\"l3\",3\r\n\"l4\",4\r\n\"l5\",5");
  struct Case {
    const char16_t* name;
    std::string rows;
  } cases[] = {
      {u"ImportData(3,2)", "\"x\",0\r\n\"l3\",3\r\n\"l4\",4\r\n"},
      {u"importdata(2)", "\"x\",0\r\n\"l2\",2\r\n\"l3\",3\r\n\"l4\",4\r\n\"l5\",5\r\n"},
      {u"ImportData( 5 , 1 , 1 )", "\"l5\",5\r\n\"x\",0\r\n"},
      {u"ImportData(2,1,9)", "\"x\",0\r\n\"l2\",2\r\n"},  // a position past the rows appends
      {u"ImportData", "\"x\",0\r\n"},
      {u"ImportData(0)", "\"x\",0\r\n"},
      {u"ImportData(2,0)", "\"x\",0\r\n"},
      {u"ImportData()", "\"x\",0\r\n"},
      {u"ImportData(2", "\"x\",0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.name));
    ds->Store().ClearAll();
    TwoColumns();
    ds->Store().AppendRowTextW(u"\"x\",0", kRowNormal, 0);
    EXPECT_EQ(Do(c.name, lines), S_OK);
    EXPECT_EQ(Rows(), c.rows);
  }
  // The options are used once: a plain ImportData after them takes every line.
  ds->Store().ClearAll();
  TwoColumns();
  Do(u"ImportData(4,1)", lines);
  ds->ImportData(Bstr(u"\"m\",9").get());
  EXPECT_EQ(Rows(), "\"l4\",4\r\n\"m\",9\r\n");
  EXPECT_EQ(ds->Store().GetSysStatus(0), kRowInserted);

  // A name over 64 characters is refused with a message box.
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  Do(u"ImportData(1)" + std::u16string(52, u' '), lines);
  win::SetResponder(nullptr);
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].caption, u"ImportData-MethodName SizeOver");
  EXPECT_EQ(Rows(), "\"l4\",4\r\n\"m\",9\r\n");
}

TEST_F(ExtensionTest, ImportDataTellsTheControlsAndThePage) {
  TwoColumns();
  auto grid = com::Make<BoundSink>("grid", &log);
  ds->AddDataSink(static_cast<IDataSetNotify*>(grid.get()), 1);
  Do(u"ImportData(1,2)", Variant(u"\"a\",1\n\"b\",2\n\"c\",3"));
  EXPECT_EQ(log, (EventLog{"grid.OnRowsetChanged()", "grid.OnRowPosChanged(1)", "script.OnRowsetChanged()",
                           "script.OnRowPosChanged(1)"}));
  EXPECT_EQ(Status(ds.get()), 4);
  EXPECT_EQ(ds->CurrentRow(), 0);
}

// An XML adapter element of the page, writing down what it is told.
class TestAdapter final : public com::Object<IXMLAdapter, IXMLAdapterData> {
 public:
  HRESULT OpenTable(LPCSTR, LPCSTR, LPCSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT ReleaseTable(LPCSTR) override { return E_NOTIMPL; }
  HRESULT TableData(LPCSTR, LPSTR*, LONG*) override { return E_NOTIMPL; }
  HRESULT UpdateValue(LONG node, BSTR path, BSTR id, VARIANT value) override {
    return Note("update " + std::to_string(node) + " " + U8(core::BstrView(path)) + " " + U8(core::BstrView(id)) +
                "=" + U8(core::VariantToText(value)));
  }
  HRESULT DeleteNode(LONG node, BSTR path) override {
    return Note("delete " + std::to_string(node) + " " + U8(core::BstrView(path)));
  }
  HRESULT UpdateComplete(LONG node, BSTR path) override {
    return Note("complete " + std::to_string(node) + " " + U8(core::BstrView(path)));
  }
  HRESULT CreateNode(BSTR path, LONG a, LONG b, LONG* node) override {
    *node = nextNode ? nextNode++ : 0;
    return Note("create " + U8(core::BstrView(path)) + " " + std::to_string(a) + " " + std::to_string(b) + " -> " +
                std::to_string(*node));
  }
  HRESULT SetNewNodeValue(LONG node, BSTR path, BSTR id, VARIANT value) override {
    return Note("set " + std::to_string(node) + " " + U8(core::BstrView(path)) + " " + U8(core::BstrView(id)) + "=" +
                U8(core::VariantToText(value)));
  }
  std::vector<std::string> heard;
  LONG nextNode = 100;

 private:
  HRESULT Note(std::string what) {
    heard.push_back(std::move(what));
    return S_OK;
  }
};

TEST_F(ExtensionTest, ApplyXmlWritesTheChangesBackToTheAdapter) {
  RowStore& store = ds->Store();
  auto build = [&](int nodeType) {
    store.ClearAll();
    store.AddColumn(u"node", nodeType, kPropNormal, 20, 0);
    store.AddColumn(u"name", kTypeString, kPropNormal, 10, 0);
    store.AddColumn(u"qty", kTypeInt, kPropNormal, 20, 0);
    for (const char16_t* line : {u"1,\"kept\",1", u"2,\"gone\",2", u"3,\"changed\",3", u"4,\"also gone\",4"})
      store.AppendRowTextW(line, kRowNormal, 0);
    store.AppendRowTextW(u"0,\"new\",7", kRowInserted, 0);
    store.SetCellString(2, 1, u"renamed", true);
    store.DeleteRow(3, true);
    store.DeleteRow(1, true);
  };
  auto adapter = com::Make<TestAdapter>();

  // Without an adapter nothing happens.
  build(kTypeInt);
  Do(u"ApplyXML");
  ds->AttachXmlAdapter(adapter.get(), u"/Root/Item");
  // Column 1 must be an int column holding the node numbers.
  build(kTypeString);
  Do(u"ApplyXML");
  EXPECT_TRUE(adapter->heard.empty());

  build(kTypeInt);
  ds->put_RowPosition(2);
  Do(u"ApplyXML", Variant(u"ignored"));
  EXPECT_EQ(adapter->heard,
            (std::vector<std::string>{"update 3 /Root/Item name=renamed", "update 3 /Root/Item qty=3",
                                      "complete 3 /Root/Item", "create /Root/Item 0 0 -> 100",
                                      "set 100 /Root/Item name=new", "set 100 /Root/Item qty=7",
                                      "delete 2 /Root/Item", "delete 4 /Root/Item"}));
  // The deleted rows are out of view again, and the current row is where it was.
  EXPECT_EQ(store.GetRowCount(), 3);
  EXPECT_EQ(ds->CurrentRow(), 1);

  // A node the adapter does not make gets no values.
  adapter->heard.clear();
  adapter->nextNode = 0;
  build(kTypeInt);
  Do(u"ApplyXML");
  EXPECT_EQ(adapter->heard[3], "create /Root/Item 0 0 -> 0");
  EXPECT_EQ(adapter->heard[4], "delete 2 /Root/Item");

  // Nothing changed: nothing to write.
  adapter->heard.clear();
  store.ClearAll();
  store.AddColumn(u"node", kTypeInt, kPropNormal, 20, 0);
  store.AppendRowTextW(u"1", kRowNormal, 0);
  Do(u"ApplyXML");
  EXPECT_TRUE(adapter->heard.empty());
}

// The diagnosis copy of a load goes to a file named after the page and the
// element; an id that holds a path stays inside the folder.
TEST_F(ExtensionTest, TheDataDumpFileStaysInItsFolder) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "folio-dump-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  const char* previousTmp = std::getenv("TMPDIR");
  const char* previousTz = std::getenv("TZ");
  ::setenv("TMPDIR", folder.c_str(), 1);
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  core::ScopedClock clock(std::make_shared<core::VirtualClock>(
      core::Clock::wall_time{std::chrono::seconds{1706745599}}));  // 2024-01-31 23:59:59
  auto site = com::Make<Site>(m_page.get(), u"../../evil", CodePage(949), true);
  ds->SetClientSite(site.get());
  EXPECT_TRUE(ds->PrepareDataDump());
  // After the page and the element, the time and a random part.
  const std::u16string made = ds->DataDumpPath();
  const std::u16string stem = core::Utf8ToUtf16(folder.string()) + u"/__.__.__evil__20240131_235959_";
  EXPECT_EQ(made.substr(0, stem.size()), stem) << U8(made);
  EXPECT_EQ(made.size(), stem.size() + 12 + 4) << U8(made);
  EXPECT_TRUE(made.ends_with(u".dat"));
  EXPECT_TRUE(fs::exists(core::Utf16ToUtf8(made)));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  ds->SetClientSite(nullptr);
  site->Leave();
  if (previousTmp) ::setenv("TMPDIR", previousTmp, 1);
  else ::unsetenv("TMPDIR");
  if (previousTz) ::setenv("TZ", previousTz, 1);
  else ::unsetenv("TZ");
  ::tzset();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace folio::dataset::testing
