// CSV text answers, streamed and in type-2 packets: constant line, header
// line, rows, result line, and the markers of appends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_fixtures.h"
#include "common/packet_writer.h"
#include "dataset/answer_loader.h"

using namespace folio;
using namespace folio::dataset;
using namespace folio::dataset::fixtures;
using Lines = std::vector<std::string>;

namespace {

std::vector<std::size_t> EveryByte(std::string_view text) {
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i < text.size(); ++i) cuts.push_back(i);
  return cuts;
}

class CsvTest : public ::testing::Test {
 protected:
  CsvTest() { loader.BeginLoad(false); }

  // Loads the answer whole, cut at every position and cut into single bytes,
  // and checks that each gives the same table and events; answers them.
  Lines Load(std::string_view answer, bool append = false) {
    Lines whole;
    std::string table;
    std::vector<std::vector<std::size_t>> ways = {{}};
    for (std::size_t cut = 1; cut < answer.size(); ++cut) ways.push_back({cut});
    ways.push_back(EveryByte(answer));
    for (const auto& cuts : ways) {
      CPaxelRecord s;
      Prepare(s);
      AnswerLoader l(s, context);
      l.HeaderText() = headerText;
      l.BeginLoad(append);
      Lines events = Download(l, answer, cuts);
      if (cuts.empty()) {
        whole = events;
        table = TableOf(s);
        headerAfter = l.HeaderText();
      } else {
        EXPECT_EQ(events, whole) << "cut at " << cuts[0] << " of " << cuts.size();
        EXPECT_EQ(TableOf(s), table) << "cut at " << cuts[0] << " of " << cuts.size();
      }
    }
    Prepare(store);
    loader.HeaderText() = headerText;
    loader.BeginLoad(append);
    Download(loader, answer, {});
    return whole;
  }

  // What the store holds before the load (an append's earlier load).
  void Prepare(CPaxelRecord& s) {
    s.ClearAll();
    if (!prepared.empty()) {
      AddIdColumns(s);
      for (const char16_t* row : prepared) s.AppendRowTextW(row, kRowNormal, 0);
    }
  }

  CPaxelRecord store;
  BufferContext context;
  AnswerLoader loader{store, context};
  std::vector<const char16_t*> prepared;
  std::string headerText, headerAfter;
};

TEST_F(CsvTest, ASuccessfulAnswerLoadsItsRowsAndEndsWithTheServersMessage) {
  const Lines events = Load("id:str(10),n:int\n\"a\",1\n\"b\",2\n\nSUCC,,,,done\n");
  EXPECT_EQ(events, (Lines{"sinks OnLayoutChanged 2", "page OnLayoutChanged 2", "Status 2", "ReportError 50015 done",
                           "sinks OnLoadCompleted 2", "sinks OnRowPosChanged 1", "page OnLoadCompleted 2",
                           "page OnRowPosChanged 1", "AbortDownload", "ReleaseDownload"}));
  EXPECT_EQ(TableOf(store), "id:1:0:10,n:2:0:20,\n0 \"a\",1\r\n0 \"b\",2\r\n");
  EXPECT_EQ(loader.HeaderText(), "id:str(10),n:int");
  EXPECT_EQ(loader.LastLoadResult(), S_OK);
}

TEST_F(CsvTest, AFailureAnswerAddsNoColumn) {
  EXPECT_EQ(Load("\nFAIL,x,y,z,denied\n"),
            (Lines{"Status 2", "ReportError 50015 denied", "sinks OnLoadCompleted 0", "page OnLoadError",
                   "AbortDownload", "ReleaseDownload"}));
  EXPECT_EQ(store.GetColumnCount(), 0);
  EXPECT_EQ(loader.LastLoadResult(), E_FAIL);
}

TEST_F(CsvTest, AResultLineOfAnotherKindIsAFormatError) {
  EXPECT_EQ(Load("id\n\"a\"\n\nERROR,,,,x\n\"b\"\n"),
            (Lines{"sinks OnLayoutChanged 1", "page OnLayoutChanged 1", "Status 2", "ReportError 50014",
                   "sinks OnLoadCompleted 1", "sinks OnRowPosChanged 1", "page OnLoadError", "page OnRowPosChanged 1",
                   "AbortDownload", "ReleaseDownload"}));
  EXPECT_EQ(store.GetRowCount(), 1);
}

TEST_F(CsvTest, NothingLoadsUntilALineHasEnded) {
  LoadStep step = loader.Receive("id:str", 6);
  EXPECT_EQ(store.GetColumnCount(), 0);
  EXPECT_EQ(Describe(step.events), (Lines{"sinks OnLoadProcess 0", "page OnLoadProcess 0"}));
  step = loader.Receive("(10),n:int\n\"a\",1\n\"b\",2", 22);
  EXPECT_EQ(store.GetColumnCount(), 2);
  EXPECT_EQ(store.GetRowCount(), 1);
  // The last row has no LF, but a value for every column: the end of the
  // answer ends it.
  EXPECT_TRUE(loader.ReceiveEnd().completes);
  EXPECT_EQ(store.GetRowCount(), 2);
}

// An answer cut short never ends as a success with rows missing: a last
// line without its LF loads when it is whole, and fails the load, naming
// its line, when it is not.
TEST_F(CsvTest, TheLastLineOfAnAnswerLoadsWhenWholeAndFailsWhenCutShort) {
  const Lines failed1 = {"Status 2", "sinks OnLoadCompleted 1", "sinks OnRowPosChanged 1", "page OnLoadError",
                         "page OnRowPosChanged 1", "ReleaseDownload"};
  const struct {
    const char* what;
    std::string answer;
    std::string error;  // "" for none
    int rows;
  } cases[] = {
      {"a whole row", "id,n:int\n\"a\",1\n\"b\",2", "", 2},
      {"a whole row of more values", "id,n:int\n\"a\",1\n\"b\",2,9", "", 2},
      {"a row cut short", "id,n:int\n\"a\",1\n\"b\"",
       "ReportError 50014 Line 3: the answer ends in a row of 1 of 2 values", 1},
      {"an apostrophe that swallows the result line", "id,memo\n\"a\",it's\n\nSUCC,,,,ok\n",
       "ReportError 50014 Line 2: a quoted value that begins here is never closed", 0},
      {"a double quote left open", "id,n:int\n\"a\",1\n\"b,2\n\"c\",3\n",
       "ReportError 50014 Line 3: a quoted value that begins here is never closed", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines events = Load(c.answer);
    EXPECT_EQ(store.GetRowCount(), c.rows);
    if (c.error.empty()) {
      EXPECT_EQ(loader.LastLoadResult(), S_OK);
      EXPECT_EQ(events.back(), "page OnRowPosChanged 1");
      continue;
    }
    EXPECT_EQ(loader.LastLoadResult(), E_FAIL);
    ASSERT_GE(events.size(), 2u);
    // After the header's layout: the failure.
    Lines expected = {"sinks OnLayoutChanged 2", "page OnLayoutChanged 2", "Status 2", c.error};
    if (c.rows) {
      expected.insert(expected.end(), failed1.begin() + 1, failed1.end());
    } else {
      for (const char* line : {"sinks OnLoadCompleted 0", "page OnLoadError", "ReleaseDownload"})
        expected.push_back(line);
    }
    EXPECT_EQ(events, expected);
  }
  // A result line without its LF is read.
  EXPECT_EQ(Load("id\n\"a\"\n\nSUCC,,,,ok")[3], "ReportError 50015 ok");
}

TEST_F(CsvTest, BlankLinesBeforeTheHeaderAreSkipped) {
  Load("\r\n \n\t\nid,n:int\n\"a\",1\n");
  EXPECT_EQ(TableOf(store), "id:1:0:255,n:2:0:20,\n0 \"a\",1\r\n");
}

TEST_F(CsvTest, TheResultLineIsWaitedForAfterItsEmptyLine) {
  // However the chunks fall, the empty line leads to the result line.
  const Lines events = Load("id\n\"a\"\n\n\n \nSUCC,,,,ok\n\"late\"\n");
  EXPECT_EQ(events[3], "ReportError 50015 ok");
  EXPECT_EQ(store.GetRowCount(), 1);
  // An answer that ends after its empty line simply completes.
  Load("id\n\"a long value\"\n\n");
  EXPECT_EQ(store.GetRowCount(), 1);
  EXPECT_EQ(loader.LastLoadResult(), S_OK);
}

TEST_F(CsvTest, ConstantLineAddsConstColumnsBeforeTheHeader) {
  Load("constantkey:dept=10,\"name\"=\" A \",skipped\nid,n:int\n\"a\",1\n");
  ASSERT_EQ(store.GetColumnCount(), 4);
  core::Variant value;
  store.GetConstValue(1, &value);
  EXPECT_EQ(core::BstrView(value.bstrVal), u" A ");
  store.GetConstValue(0, &value);
  EXPECT_EQ(core::BstrView(value.bstrVal), u"10");
  EXPECT_EQ(TableOf(store), "dept:1:1:2,name:1:1:3,id:1:0:255,n:2:0:20,\n0 \"10\",\" A \",\"a\",1\r\n");
}

TEST_F(CsvTest, AnApostropheOpensAStretchThatLineFeedsDoNotEnd) {
  Load("id,memo\n\"a\",it's\nnot\nover'\n\"b\",x\n");
  EXPECT_EQ(store.GetRowCount(), 2);
  EXPECT_EQ(store.CellTextAt(0, 1), u"its\nnot\nover");
}

// What a row line's values become in each type of column: quoted runs
// (double quotes or apostrophes) keep separators and line feeds, the
// escape takes the next character inside them and is dropped outside,
// empty and missing values leave the cell empty, numbers are read from the
// start of their text, texts are cut to their column, and narrow texts are
// read in the page's code page (whose trail bytes may be a backslash).
TEST_F(CsvTest, RowValuesKeepWhatTheLineHolds) {
  struct Case {
    const char* name;
    UINT codePage;
    std::string row;
    std::u16string t, u;
    int n;
    double d;
    long long b;
    std::u16string day;
  };
  const Case cases[] = {
      {"plain", 949, R"("x","y",5,1.25,7,20240105)", u"x", u"y", 5, 1.25, 7, u"20240105"},
      {"separators inside quotes", 949, R"("a,b",'c,d',1,2,3,)", u"a,b", u"c,d", 1, 2, 3, u""},
      {"line feeds inside quotes", 949, "\"one\ntwo\",\"\n\",1,2,3,", u"one\ntwo", u"\n", 1, 2, 3, u""},
      {"CR before the LF", 949, "\"x\",\"y\",1,2,3,20240105\r", u"x", u"y", 1, 2, 3, u"20240105"},
      {"CR inside quotes", 949, "\"a\rb\",,0,0,0,", u"a\rb", u"", 0, 0, 0, u""},
      {"escapes inside quotes", 949, R"("say \"hi\"","\\",0,0,0,)", u"say \"hi\"", u"\\", 0, 0, 0, u""},
      {"escape outside quotes", 949, R"(a\b,c,0,0,0,)", u"ab", u"c", 0, 0, 0, u""},
      {"apostrophes", 949, R"('it''s',"a'b",1,2,3,)", u"its", u"a'b", 1, 2, 3, u""},
      {"empty values", 949, R"(,"",,,,)", u"", u"", 0, 0, 0, u""},
      {"missing values", 949, R"("only")", u"only", u"", 0, 0, 0, u""},
      {"more values than columns", 949, "a,b,1,2,3,20240105,x,y", u"a", u"b", 1, 2, 3, u"20240105"},
      {"blanks", 949, " x y ,  z,  42, 1.5 , 9,", u" x y ", u"  z", 42, 1.5, 9, u""},
      {"number limits", 949, "x,y,99999999999,1e3,-9223372036854775808,", u"x", u"y", 2147483647, 1000,
       -9223372036854775807LL - 1, u""},
      {"numbers before text", 949, "x,y,-12abc,3.5kg,+7 days,", u"x", u"y", -12, 3.5, 7, u""},
      {"texts cut to the column", 949, R"("abcdefghijklmnopqrstuvwxyz",abcdef,0,0,0,)", u"abcdefghijklmnopqrst", u"abc",
       0, 0, 0, u""},
      {"UTF-8", CP_UTF8, "\"naïve, café\",日本語です,1,2,3,", u"naïve, café", u"日本語", 1, 2, 3, u""},
      {"UTF-8 escaped", CP_UTF8, "\"\\€\",Grüße,4,0.5,6,", u"€", u"Grü", 4, 0.5, 6, u""},
      {"932 trail byte 0x5C", 932, "\"\x95\x5C\",\x95\x5C\x95\x5C,1,2,3,", u"表", u"表表", 1, 2, 3, u""},
      {"949", 949, "\"\xC7\xD1\xB1\xDB\",\xC7\xD1,1,2,3,", u"한글", u"한", 1, 2, 3, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context.codePage = c.codePage;
    Load("t:str(20),u:str(3),n:int,d:dec(12.2),b:bigint,day:date\n" + c.row + "\n");
    ASSERT_EQ(store.GetRowCount(), 1);
    EXPECT_EQ(store.CellTextAt(0, 0), c.t);
    EXPECT_EQ(store.CellTextAt(0, 1), c.u);
    EXPECT_EQ(store.CellIntAt(0, 2), c.n);
    EXPECT_EQ(store.CellDoubleAt(0, 3), c.d);
    EXPECT_EQ(store.CellInt64At(0, 4), c.b);
    EXPECT_EQ(store.CellTextAt(0, 5), c.day);
  }
}

// Long texts, with separators, quotes and line feeds inside, keep every
// character however the download cuts them.
TEST_F(CsvTest, LongTextsKeepEveryCharacter) {
  std::string text;
  std::u16string expected;
  for (int i = 0; i < 5000; ++i) {
    const char c = "ab,\n\"x"[i % 6];
    if (c == '"') text += '\\';
    text += c;
    expected += static_cast<char16_t>(c);
  }
  const std::string answer = "id:str(6000),n:int\n\"" + text + "\",5\n\"" + text + "\",6\n";
  for (std::size_t chunk : {answer.size(), std::size_t{4096}, std::size_t{1000}, std::size_t{7}}) {
    SCOPED_TRACE(chunk);
    CPaxelRecord s;
    AnswerLoader l(s, context);
    l.BeginLoad(false);
    std::vector<std::size_t> cuts;
    for (std::size_t at = chunk; at < answer.size(); at += chunk) cuts.push_back(at);
    Download(l, answer, cuts);
    ASSERT_EQ(s.GetRowCount(), 2);
    EXPECT_EQ(s.CellTextAt(0, 0), expected);
    EXPECT_EQ(s.CellIntAt(0, 1), 5);
    EXPECT_EQ(s.CellTextAt(1, 0), expected);
    EXPECT_EQ(s.CellIntAt(1, 1), 6);
  }
}

TEST_F(CsvTest, AppendMarkers) {
  prepared = {u"a,1"};
  headerText = "id:str(10),n:int";
  Load("usetitle\nthe title\n\"b\",2\n", true);
  EXPECT_EQ(TableOf(store), "id:1:2:10,n:2:0:10,\n0 \"a\",1\r\n0 \"b\",2\r\n");
  Load("noheader\n\"bb\",2\n", true);
  EXPECT_EQ(store.GetRowCount(), 2);
  // A header line in the marker's place is dropped, the header text kept.
  Load("id:str(10),n:int\n\"b\",2\n", true);
  EXPECT_EQ(TableOf(store), "id:1:2:10,n:2:0:10,\n0 \"a\",1\r\n0 \"b\",2\r\n");
  EXPECT_EQ(headerAfter, "id:str(10),n:int");
  // On an append the constant line is not read: it is the dropped line.
  Load("constantkey:x=1\n\"b\",2\n", true);
  EXPECT_EQ(store.GetColumnCount(), 2);
}

TEST_F(CsvTest, AnAppendsTextPacketIsReadAsAnAppend) {
  AddIdColumns(store);
  store.AppendRowTextW(u"a,1", kRowNormal, 0);
  loader.HeaderText() = "id:str(10),n:int";
  loader.BeginLoad(true);
  // Its header line is dropped, as in a streamed append: no columns join
  // the table that already holds rows.
  Download(loader, common::WritePacket(2, "x:int,y:int,z:int\n\"b\",2\n"), {});
  EXPECT_EQ(TableOf(store), "id:1:2:10,n:2:0:10,\n0 \"a\",1\r\n0 \"b\",2\r\n");
}

TEST_F(CsvTest, AfterTheSingleStreamFramingAnAppendNeedsAMarker) {
  prepared = {u"a,1"};
  headerText = "4.0";
  EXPECT_EQ(Load("id:str(10),n:int\n\"b\",2\n", true),
            (Lines{"Status 2", "ReportError 50016", "sinks OnLoadCompleted 1", "sinks OnRowPosChanged 1",
                   "page OnLoadError", "page OnRowPosChanged 1", "AbortDownload", "ReleaseDownload"}));
  EXPECT_EQ(store.GetRowCount(), 1);
  Load("noheader\n\"bb\",2\n", true);
  EXPECT_EQ(store.GetRowCount(), 2);
}

TEST_F(CsvTest, TheTextEndsAtANulByte) {
  const std::string answer("id\n\"a\"\n\"bbbbbbbbbbbb\0\"\n\"c\"\n", 26);
  Load(answer);
  EXPECT_EQ(TableOf(store), "id:1:0:255,\n0 \"a\"\r\n");
}

// A line is a line however long it is and however the download cuts it
// (in 64 KB chunks here, as downloads deliver it): a row of 78 KB is one
// row, a header of 25,000 columns declares them all and one of 32,768 is
// refused whole. A line past kMaxAnswerLine fails the load with its line
// named, as soon as that much of it has come, and adds no row.
TEST_F(CsvTest, LongLinesLoadWholeUpToTheirLimit) {
  auto chunks = [](std::size_t size) {
    std::vector<std::size_t> cuts;
    for (std::size_t at = 65536; at < size; at += 65536) cuts.push_back(at);
    return cuts;
  };
  auto header = [](int columns, const char* type) {
    std::string text;
    for (int i = 0; i < columns; ++i) text += (i ? ",c" : "c") + std::to_string(i) + type;
    return text + "\n";
  };

  {
    SCOPED_TRACE("a row of 78 KB");
    std::string row;
    for (int i = 0; i < 13; ++i) row += (i ? ",\"" : "\"") + std::string(5999, static_cast<char>('a' + i)) + "!\"";
    const std::string answer = header(13, ":str(6000)") + row + "\n" + "\"b\"\n";
    CPaxelRecord s;
    AnswerLoader l(s, context);
    l.BeginLoad(false);
    Download(l, answer, chunks(answer.size()));
    ASSERT_EQ(s.GetRowCount(), 2);
    for (int c = 0; c < 13; ++c)
      EXPECT_EQ(s.CellTextAt(0, c), std::u16string(5999, static_cast<char16_t>(u'a' + c)) + u"!") << c;
    EXPECT_EQ(s.CellTextAt(1, 0), u"b");
    EXPECT_EQ(l.LastLoadResult(), S_OK);
  }
  for (const int columns : {25000, 32768}) {
    SCOPED_TRACE(columns);
    std::string row;
    for (int i = 0; i < columns; ++i) row += (i ? "," : "") + std::to_string(i % 10);
    const std::string answer = header(columns, ":int") + row + "\n";
    CPaxelRecord s;
    AnswerLoader l(s, context);
    l.BeginLoad(false);
    const Lines events = Download(l, answer, chunks(answer.size()));
    if (columns == 25000) {
      EXPECT_EQ(s.GetColumnCount(), 25000);
      ASSERT_EQ(s.GetRowCount(), 1);
      EXPECT_EQ(s.CellIntAt(0, 24999), 9);
      EXPECT_EQ(l.LastLoadResult(), S_OK);
    } else {
      EXPECT_EQ(s.GetColumnCount(), 0);
      EXPECT_EQ(s.GetRowCount(), 0);
      EXPECT_EQ(events.at(1), "ReportError 50014 the header has 32768 columns, more than the 32767 a table can have");
    }
  }
  {
    SCOPED_TRACE("a line past the limit, without a line feed");
    std::string answer = "id:str(10)\n\"a\"\n" + std::string(kMaxAnswerLine + 1, 'x');
    CPaxelRecord s;
    AnswerLoader l(s, context);
    l.BeginLoad(false);
    const Lines events = Download(l, answer, chunks(answer.size()));
    EXPECT_EQ(events,
              (Lines{"sinks OnLayoutChanged 1", "page OnLayoutChanged 1", "Status 2",
                     "ReportError 50014 Line 3: the line is longer than 64 MB, the most a line of an answer may be",
                     "sinks OnLoadCompleted 1", "sinks OnRowPosChanged 1", "page OnLoadError", "page OnRowPosChanged 1",
                     "AbortDownload", "ReleaseDownload"}));
    EXPECT_EQ(s.GetRowCount(), 1);
    EXPECT_EQ(l.LastLoadResult(), E_FAIL);
  }
}

TEST_F(CsvTest, TextPacketsDeclareColumnsOnceAndAppendAfterwards) {
  const std::string answer = common::WritePacket(2, "constantkey:c=1\nid,n:int\n\"a\",1\n") +
                             common::WritePacket(2, "noheader\n\"b\",2\n\"unfinished\",3") +
                             common::WritePacket(2, "id\n\"c\",3\n\n\"last\"\n\"\",\"\",\"\",\"\",x\n");
  EXPECT_EQ(Download(loader, answer, {}),
            (Lines{// the first body's header line, then every packet read
                   "sinks OnLayoutChanged 3", "page OnLayoutChanged 3", "sinks OnLayoutChanged 3",
                   "page OnLayoutChanged 3", "sinks OnLayoutChanged 3", "page OnLayoutChanged 3", "Status 2", "ReportError 50014", "sinks OnLoadCompleted 3",
                   "sinks OnRowPosChanged 1", "page OnLoadError", "page OnRowPosChanged 1", "AbortDownload",
                   "ReleaseDownload"}));
  EXPECT_EQ(TableOf(store), "c:1:1:1,id:1:0:255,n:2:0:20,\n0 \"1\",\"a\",1\r\n0 \"1\",\"b\",2\r\n0 \"1\",\"c\",3\r\n");
  EXPECT_TRUE(loader.Appending());
}

}  // namespace
