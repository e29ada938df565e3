// ImportData and ExportData: rows in and out as CSV text, and their round trip.
#include <gtest/gtest.h>

#include <string>

#include "answer_fixtures.h"
#include "core/bstr.h"
#include "dataset/csv_export.h"
#include "dataset/csv_import.h"

using namespace folio;
using namespace folio::dataset;
using namespace folio::dataset::fixtures;
using Lines = std::vector<std::string>;

namespace {

class ImportTest : public ::testing::Test {
 protected:
  ImportTest() { AddIdColumns(store); }

  Lines Import(const char16_t* text) {
    ImportStep step = ImportRows(store, text, options, currentRow);
    return Describe(FinishImport(store, step, currentRow));
  }
  std::string Export(long start, long count, bool withConst = false) {
    core::Bstr text;
    EXPECT_EQ(ExportData(store, start, count, withConst ? VARIANT_TRUE : VARIANT_FALSE, &text), S_OK);
    return text.utf8();
  }

  CPaxelRecord store;
  ImportOptions options;
  int currentRow = -1;
};

TEST_F(ImportTest, ImportedRowsAreInserted) {
  EXPECT_EQ(Import(u"\"x\",1\r\n\"y\",2"),
            (Lines{"Status 4", "sinks OnRowsetChanged", "sinks OnRowPosChanged 1", "page OnRowsetChanged",
                   "page OnRowPosChanged 1"}));
  EXPECT_EQ(TableOf(store), "id:1:2:10,n:2:0:10,\n1 \"x\",1\r\n1 \"y\",2\r\n");
  EXPECT_EQ(currentRow, 0);

  // Do "ImportData(2,1,1)": only the second line, before row 1.
  ASSERT_TRUE(ParseImportOptions(u"ImportData(2,1,1)", store.GetRowCount(), options));
  EXPECT_EQ(options.firstLine, 1);
  EXPECT_EQ(options.lineCount, 1);
  EXPECT_EQ(options.insertAt, 0);
  // The current row stays on its record, now the second row.
  EXPECT_EQ(Import(u"\"x\",1\r\n\"y\",2"),
            (Lines{"Status 4", "sinks OnRowsetChanged", "sinks OnRowPosChanged 2", "page OnRowsetChanged",
                   "page OnRowPosChanged 2"}));
  EXPECT_EQ(TableOf(store), "id:1:2:10,n:2:0:10,\n1 \"y\",2\r\n1 \"x\",1\r\n1 \"y\",2\r\n");
  EXPECT_EQ(options.firstLine, -1);
  EXPECT_EQ(options.lineCount, -1);
  EXPECT_EQ(options.insertAt, -1);
}

TEST_F(ImportTest, OptionsOfTheDoName) {
  const struct {
    const char16_t* name;
    bool taken;
    int first, count, at;
  } cases[] = {
      {u"ImportData(3,2)", true, 2, 2, -1},  {u"ImportData(1)", true, 0, -1, -1},
      {u"ImportData(1,1,9)", true, 0, 1, -1}, {u"ImportData", false, -1, -1, -1},
      {u"ImportData(0)", false, -1, -1, -1}, {u"ImportData(2,0)", false, -1, -1, -1},
      {u"ImportData()", false, -1, -1, -1},  {u"ImportData(2", false, -1, -1, -1},
  };
  for (const auto& c : cases) {
    ImportOptions o;
    EXPECT_EQ(ParseImportOptions(c.name, 3, o), c.taken) << core::Utf16ToUtf8(c.name);
    EXPECT_EQ(o.firstLine, c.first) << core::Utf16ToUtf8(c.name);
    EXPECT_EQ(o.lineCount, c.count) << core::Utf16ToUtf8(c.name);
    EXPECT_EQ(o.insertAt, c.at) << core::Utf16ToUtf8(c.name);
  }
}

TEST_F(ImportTest, AFirstLinePastTheTextImportsNothingAndKeepsTheOptions) {
  options.firstLine = 5;
  ImportStep step = ImportRows(store, u"\"a\",1\n", options, currentRow);
  EXPECT_FALSE(step.hadLines);
  EXPECT_EQ(options.firstLine, 5);
  EXPECT_EQ(store.GetRowCount(), 0);
  EXPECT_TRUE(FinishImport(store, step, currentRow).empty());
}

TEST_F(ImportTest, ExportWritesRowsAsText) {
  store.AddConstColumn(u"c", u"K\"1");
  Import(u"\"a\\\\b\",1\n\"say \\\"hi\\\"\",2\n\"z\",3");
  EXPECT_EQ(Export(1, 2), "\"a\\\\b\",1\r\n\"say \\\"hi\\\"\",2\r\n");
  EXPECT_EQ(Export(3, 5, true), "\"z\",3,\"K\\\"1\"\r\n");
  EXPECT_EQ(Export(5, 1), "");
  // Row 0 does not exist: no line of empty values stands for it.
  EXPECT_EQ(Export(0, 2), "\"a\\\\b\",1\r\n");
  EXPECT_EQ(ExportData(store, 1, 1, VARIANT_FALSE, nullptr), E_POINTER);
}

TEST_F(ImportTest, ADateThatWouldBreakItsLineIsExportedInQuotes) {
  CPaxelRecord dates;
  dates.AddColumn(u"d", kTypeDate, kPropNormal, 8, 0);
  dates.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  dates.AppendRowTextW(u"20240101,1", kRowNormal, 0);
  dates.AppendRowTextW(u"\"1,2\n'\\\\\",2", kRowNormal, 0);
  core::Bstr text;
  ExportData(dates, 1, 2, VARIANT_FALSE, &text);
  EXPECT_EQ(text.utf8(), "20240101,1\r\n\"1,2\n'\\\\\",2\r\n");
  CPaxelRecord again;
  again.AddColumn(u"d", kTypeDate, kPropNormal, 8, 0);
  again.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  ImportOptions none;
  int row = -1;
  ImportRows(again, text.get(), none, row);
  EXPECT_EQ(again.CellTextAt(1, 0), u"1,2\n'\\");

  // A row of one empty date is no empty line.
  CPaxelRecord one;
  one.AddColumn(u"d", kTypeDate, kPropNormal, 8, 0);
  one.AppendRowTextW(u",", kRowNormal, 0);
  ExportData(one, 1, 1, VARIANT_FALSE, &text);
  EXPECT_EQ(text.utf8(), "\"\"\r\n");
}

TEST_F(ImportTest, ExportedRowsImportBackAsTheSameValues) {
  CPaxelRecord mixed;
  AddMixedColumns(mixed);
  AddMixedRows(mixed, 1, 5);
  core::Bstr text;
  ASSERT_EQ(ExportData(mixed, 1, 5, VARIANT_FALSE, &text), S_OK);

  CPaxelRecord again;
  AddMixedColumns(again);
  ImportOptions none;
  int row = -1;
  FinishImport(again, ImportRows(again, text.get(), none, row), row);
  core::Bstr back;
  ExportData(again, 1, 5, VARIANT_FALSE, &back);
  EXPECT_EQ(back.view(), text.view());
  EXPECT_EQ(again.GetRowCount(), 5);
}

}  // namespace
