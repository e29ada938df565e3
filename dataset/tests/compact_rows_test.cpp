// A table read as it comes keeps its rows compact until their page is first
// reached. Whatever reaches it first, the store must then hold exactly what
// the same table stored value by value holds.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "buffer_fixtures.h"
#include "core/bstr.h"
#include "dataset/buffer_context.h"

namespace folio::dataset::testing {
namespace {

using namespace fixtures;

constexpr int kRows = 300;  // pages of 16, 32, 64, 128 rows and part of one of 256

// A packet body of every kind of value: texts ASCII and not, a repeated
// short code, empty values, decimals, ints, bigints, dates, and long texts
// (over 255 bytes) in some rows.
std::string TableBody() {
  CPaxelRecord store;
  AddMixedColumns(store);
  store.AddColumn(u"memo", kTypeString, kPropNormal, 4000, 0);
  store.AddColumn(u"n", kTypeInt, kPropNormal, 10, 0);
  for (int i = 0; i < kRows; ++i) {
    const std::u16string n = core::FormatInt(i);
    // Long texts fill the first pages: deleting those rows leaves the heap
    // mostly garbage.
    const std::u16string memo = i < 100 && i % 3 == 0 ? std::u16string(3900, u'a' + i % 26)
                                : i % 50 == 0          ? std::u16string(300, u'z')
                                : i % 3                ? u"memo " + n
                                                       : u"";
    const std::u16string line = u"k" + n + u"," + (i % 2 ? u"이름 " + n : u"name " + n) + u"," +
                                (i % 5 ? n : u"") + u"," + n + u".25,2024010" + core::FormatInt(i % 9 + 1) + u"," +
                                (i % 4 ? u"-" + n + u"000000000" : u"") + u",C" + core::FormatInt(i % 5) + u"," +
                                memo + u"," + core::FormatInt(i * 7);
    store.AppendRowTextW(line.c_str(), kRowNormal, 0);
  }
  BufferContext context;
  context.useChangeInfo = false;
  const std::string image = ImageOf(store, context);
  return image.substr(wire::kWrapperSize);
}

// The body read in steps into a store with its columns: each record kept
// compact (compact), or read into values and stored at once.
void Load(CPaxelRecord& store, const std::string& body, bool compact) {
  CBinaryDataBuffer buffer(949);
  buffer.BeginSteps(body.size());
  CPaxelRecord::BufferRowPlan plan;
  std::vector<WireValue> values;
  bool made = false;
  const bool fed = buffer.Feed(body, [&](std::span<const CBinaryDataBuffer::Record> records) {
    if (!made) {
      store.AddBufferColumns(buffer, 949);
      plan = store.PlanBufferRows(buffer, 949);
      made = true;
    }
    std::size_t taken = 0;
    if (compact) {
      store.AppendBufferRecords(plan, records, taken);
      return taken;
    }
    for (; taken < records.size(); ++taken) {
      if (!buffer.CheckRecord(records[taken])) break;
      buffer.ReadValues(records[taken], values);
      if (!store.AppendBufferRow(plan, values)) break;
    }
    return taken;
  });
  ASSERT_TRUE(fed && buffer.FinishSteps());
  ASSERT_TRUE(plan.bareRecords);
  ASSERT_EQ(store.GetRowCount(), kRows);
}

// Every cell of every row, live and filtered, with its original, and the
// rows' statuses.
std::u16string Dump(CPaxelRecord& store) {
  std::u16string out;
  for (bool hidden : {false, true}) {
    const int rows = hidden ? store.GetHiddenRowCount() : store.GetRowCount();
    for (int r = 0; r < rows; ++r) {
      out += core::FormatInt(hidden ? store.GetHiddenRowStatus(r) : store.GetRowStatus(r)) + u":";
      for (int c = 0; c < store.GetColumnCount(); ++c)
        for (bool original : {false, true}) out += std::u16string(store.CellTextAt(r, c, hidden, original)) + u"|";
      out += u"\n";
    }
    out += u"--\n";
  }
  return out;
}

// A text handed out by the store, "" for none.
std::u16string Taken(BSTR text) {
  std::u16string out = text ? std::u16string(text, SysStringLen(text)) : u"";
  SysFreeString(text);
  return out;
}

struct Operation {
  const char* name;
  // What the operation answers, to compare too.
  std::function<std::u16string(CPaxelRecord&, bool compact)> run;
};

TEST(CompactRowsTest, AnyFirstOperationFindsTheRowsALoadStores) {
  const std::string body = TableBody();
  const std::vector<Operation> operations = {
      {"read a cell of a late page",
       [](CPaxelRecord& s, bool) { return std::u16string(s.CellTextAt(kRows - 1, 7)); }},
      {"set a cell",
       [](CPaxelRecord& s, bool) { return core::FormatInt(s.SetCellString(200, 1, u"changed", true)); }},
      // Narrow texts are converted in a buffer of the store's that the
      // decode of the row's page converts its own texts in too.
      {"set a cell from narrow text",
       [](CPaxelRecord& s, bool) {
         return core::FormatInt(s.SetCellStringA(250, 1, 949, "\xB9\xD9\xB2\xEF \xC0\xCC\xB8\xA7", false));
       }},
      {"append a row from a narrow line",
       [](CPaxelRecord& s, bool) {
         return core::FormatInt(s.AppendRowTextA(949, "k9,\xB9\xD9\xB2\xEF,1,2.5,20240101,7,C1,\xB8\xDE\xB8\xF0,3",
                                                 kRowNormal, 0));
       }},
      {"delete and undo a row",
       [](CPaxelRecord& s, bool) {
         s.DeleteRow(150, false);
         s.DeleteRow(20, true);
         return core::FormatInt(s.UndoRow(150));
       }},
      {"sort",
       [](CPaxelRecord& s, bool) {
         s.AddIndex(u"code", -1);
         s.AddIndex(u"n", 1);
         return core::FormatInt(s.SortRows());
       }},
      {"filter",
       [](CPaxelRecord& s, bool) {
         s.HideRow(290);
         return core::FormatInt(s.HideRow(3));
       }},
      {"add a column",
       [](CPaxelRecord& s, bool) { return core::FormatInt(s.AddColumn(u"extra", kTypeDecimal, kPropNormal, 10, 2)); }},
      {"adopt into another store",
       [&](CPaxelRecord& s, bool compact) {
         // The store hands its rows over and takes those of another load.
         CPaxelRecord other;
         Load(other, body, compact);
         CBinaryDataBuffer buffer(949);
         buffer.LoadBody(body.data(), body.size());
         CPaxelRecord taker;
         taker.AddBufferColumns(buffer, 949);
         const bool taken = taker.AdoptRows(s);
         s.ClearAll();
         s.AddBufferColumns(buffer, 949);
         return core::FormatInt(taken) + core::FormatInt(s.AdoptRows(other)) + Dump(taker);
       }},
      {"send text",
       [](CPaxelRecord& s, bool) {
         BSTR text = nullptr;
         s.GetInsertedRowsText(&text);
         return Taken(text);
       }},
      {"export",
       [](CPaxelRecord& s, bool) {
         BSTR text = nullptr;
         s.ExportText(1, kRows, 1, &text);
         return Taken(text);
       }},
      // Texts released from the first pages while later ones wait: the
      // heap is compacted past rows that hold no text yet.
      {"overwrite long texts",
       [](CPaxelRecord& s, bool) {
         int changed = 0;
         for (int r = 0; r < 100; r += 3) changed += s.SetCellString(r, 7, u"short", false);
         return core::FormatInt(changed);
       }},
      {"delete many rows and commit",
       [](CPaxelRecord& s, bool) {
         for (int r = 0; r < 100; ++r) s.DeleteRow(0, true);
         return core::FormatInt(s.ResetStatus());
       }},
      // Rows marked in pages they reach (the first, and the one after a
      // waiting page, from its first row on), the others still waiting.
      {"mark rows and clear the marks",
       [](CPaxelRecord& s, bool) {
         std::u16string out;
         for (int r : {5, 112, 239}) out += core::FormatInt(s.SetRowMark(r, 1));
         out += core::FormatInt(s.ClearAllMarks());
         for (int r : {5, 112, 239, 299}) out += core::FormatInt(s.GetRowMark(r));
         return out;
       }},
      {"clear", [](CPaxelRecord& s, bool) { return core::FormatInt(s.ClearRows()); }},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    CPaxelRecord compact, eager;
    Load(compact, body, true);
    Load(eager, body, false);
    EXPECT_EQ(operation.run(compact, true), operation.run(eager, false));
    EXPECT_EQ(Dump(compact), Dump(eager));
  }
}

}  // namespace
}  // namespace folio::dataset::testing
