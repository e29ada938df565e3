// Grid content as text: the text of a cell for scripts (VirtualString,
// VirtualString2, SummaryString), the combo, lookup and check-box texts,
// the painted content's height, and the text file export byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/registry_value.h"
#include "core/codepage.h"
#include "file_size_limit.h"
#include "grid/export_text.h"
#include "grid_window_fixture.h"
#include "net/url_moniker.h"
#include "win/responder.h"

namespace folio::grid::testing {
namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The system's ANSI code page for one test.
struct AnsiCodePage {
  explicit AnsiCodePage(UINT codePage) : before(GetACP()) { core::SetSystemAnsiCodePage(codePage); }
  ~AnsiCodePage() { core::SetSystemAnsiCodePage(before); }
  UINT before;
};

class GridTextTest : public GridWindowWithDataTest {
 protected:
  void SetUp() override {
    GridWindowWithDataTest::SetUp();
    m_responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(m_responder);
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    GridWindowWithDataTest::TearDown();
  }
  // A grid on a page of this machine, bound to `ds`.
  ComPtr<CPaxelWGrid> Grid(const char16_t* format, std::initializer_list<std::pair<const char16_t*, Variant>> props = {},
                           const std::u16string& dataId = u"ds") {
    auto grid = Show({0, 0, 400, 200}, props, format);
    m_sites.back()->pageUrl = u"file:///work/page.html";
    m_sites.back()->makeMoniker = [](LPCWSTR u, IMoniker** moniker) { return CreateURLMoniker(nullptr, u, moniker); };
    EXPECT_EQ(Put(grid.get(), u"DataID", Str(dataId)), S_OK);
    return grid;
  }
  std::string File(const char* name) { return com::FolioHome() + "/" + name; }
  std::u16string WinPath(const char* name) { return core::Utf8ToUtf16(File(name)); }
  static std::string VString(CPaxelWGrid* grid, const char16_t* name, LONG row, const char16_t* id, LONG option = 0) {
    Bstr text;
    if (std::u16string_view(name) == u"VirtualString") grid->get_VirtualString(row, Bstr(id), &text);
    else grid->get_VirtualString2(row, Bstr(id), option, &text);
    return text.get() ? U8(text.view()) : "(null)";
  }
  static std::string Summary(CPaxelWGrid* grid, const char16_t* id, LONG option = 0) {
    Bstr text;
    grid->get_SummaryString(Bstr(id), option, &text);
    return text.get() ? U8(text.view()) : "(null)";
  }

  std::shared_ptr<win::ScriptedResponder> m_responder;
};

TEST(ExportTextRule, ValuesByTypeWithAndWithoutNumberFormatting) {
  Variant big(static_cast<LONG>(1234567)), real(1234.5678), none, boolTrue(true), boolFalse(false);
  Variant wide;
  wide.vt = VT_I8;
  wide.llVal = 12345678901LL;
  Variant single;
  single.vt = VT_R4;
  single.fltVal = 2.5f;
  struct Case {
    const Variant* value;
    int decimals, scale;
    bool format;
    std::optional<std::u16string> text;
  } cases[] = {
      {&boolTrue, -1, -1, false, u"TRUE"},       {&boolFalse, 2, 0, true, u"FALSE"},
      {&big, -1, -1, false, u"1234567"},         {&big, 2, 2, true, u"1,234,567"},
      {&wide, -1, -1, false, u"12345678901"},    {&wide, -1, -1, true, u"12,345,678,901"},
      {&real, -1, -1, false, u"1234.5678"},      {&real, 2, 0, true, u"1,234.57"},
      {&real, 2, 4, true, u"1,234.56"},          {&real, -1, 1, true, u"1,234.5"},
      {&real, 300, 4, true, u"1,234.57"},        {&single, 1, 0, true, u"2.5"},
      {&none, 2, 2, true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VariantToExportText(*c.value, c.decimals, c.scale, c.format), c.text)
        << c.value->vt << " " << c.decimals << " " << c.scale << " " << c.format;
}

TEST(ExportTextRule, FieldsByFileType) {
  EXPECT_EQ(TextFileTypeOf(",", 0), TextFileType::kCsv);
  EXPECT_EQ(TextFileTypeOf(",", kExportAltType), TextFileType::kCsvUnquoted);
  EXPECT_EQ(TextFileTypeOf("\t", 0), TextFileType::kTab);
  EXPECT_EQ(TextFileTypeOf("\t", kExportAltType), TextFileType::kOther);
  EXPECT_EQ(TextFileTypeOf("", 0), TextFileType::kFixed);
  EXPECT_EQ(TextFileTypeOf("", kExportAltType), TextFileType::kOther);
  EXPECT_EQ(TextFileTypeOf(";", 0), TextFileType::kOther);
  EXPECT_EQ(ConvertTextField(u"a\"b\\c", TextFileType::kCsv, true), u"\"a\\\"b\\\\c\"");
  EXPECT_EQ(ConvertTextField(u"a\"b\\c", TextFileType::kCsv, false), u"a\\\"b\\\\c");
  EXPECT_EQ(ConvertTextField(u"a\"b\\c", TextFileType::kCsvUnquoted, true), u"a\\\"b\\\\c");
  EXPECT_EQ(ConvertTextField(u"a\"b", TextFileType::kTab, true), u"a\"b");
}

// Combo, lookup and check-box texts as the painter and the exports ask for
// them, and as scripts read them.
TEST_F(GridTextTest, ListAndCheckBoxTextsAndScriptReads) {
  PageDataSet(u"codes", u"CODE:str(5),NAME:str(10)", u"\"A\",\"Alpha\"\r\n\"B\",\"Beta\"\r\n");
  PageDataSet(u"ds", u"T:str(10),N:int,K:str(5),L:str(5),B:str(5),CAP:str(10),R:dec(10.2)",
              u"\"text\",1234567,\"1\",\"B\",\"T\",\"caption\",2.5\r\n"
              u"\"other\",-7,\"x\",\"Z\",\"F\",\"\",1\r\n");
  auto grid = Grid(u"<C> id=T </C><C> id=N </C>"
                   u"<C> id=K, editstyle=combo, data=\"10:Ten,1:One,x\" </C>"
                   u"<C> id=L, editstyle=lookup, data=\"codes:CODE:NAME\", lookupdefaultstring=none </C>"
                   u"<C> id=M, value=$L, editstyle=lookup, data=\"codes:CODE:NAME\" </C>"
                   u"<C> id=B, editstyle=checkbox, checkboxtext=CAP </C>"
                   u"<C> id=E, value=$B, editstyle=checkbox </C>"
                   u"<C> id=X, value={N * 2} </C><C> id=R, dec=2 </C>");
  auto column = [&](const char16_t* id) {
    LONG index = -1;
    grid->GetColumnIndex(Bstr(id), &index);
    return static_cast<int>(index);
  };
  struct Cell {
    const char16_t* id;
    int row;
    bool translate;
    bool written;
    const char* text;
  } cells[] = {
      {u"K", 0, true, true, "One"},     {u"K", 0, false, true, ""},   {u"K", 1, true, false, ""},
      {u"L", 0, true, true, "Beta"},    {u"L", 1, true, false, ""},   {u"L", 0, false, false, ""},
      {u"B", 0, true, true, "caption"}, {u"B", 0, false, true, "caption"}, {u"E", 0, true, true, ""},
      {u"T", 0, true, false, ""},
  };
  for (const Cell& c : cells) {
    core::Variant value;
    grid->Model().GetCellValue(0, c.row, column(c.id), &value);
    std::u16string text;
    EXPECT_EQ(grid->GetExportCellText(value, c.row, column(c.id), c.translate, 0, &text), c.written)
        << U8(c.id) << c.row << c.translate;
    if (c.written) EXPECT_EQ(U8(text), c.text) << U8(c.id) << c.row << c.translate;
  }

  struct Read {
    const char16_t* property;
    LONG row;
    const char16_t* id;
    LONG option;
    const char* text;
  } reads[] = {
      {u"VirtualString2", 1, u"n", 0, "1,234,567"},  {u"VirtualString2", 1, u"N", 1, "1234567"},
      {u"VirtualString2", 1, u"K", 0, "One"},        {u"VirtualString2", 2, u"K", 0, "x"},
      {u"VirtualString2", 1, u"L", 0, "Beta"},       {u"VirtualString2", 2, u"L", 0, "none"},
      {u"VirtualString2", 2, u"M", 0, "Z"},          {u"VirtualString2", 1, u"B", 0, "T"},
      {u"VirtualString2", 1, u"R", 0, "2.50"},       {u"VirtualString2", 1, u"T", 0, "text"},
      {u"VirtualString2", 0, u"T", 0, "(null)"},     {u"VirtualString2", 1, u"nope", 0, "(null)"},
      {u"VirtualString", 1, u"T", 0, ""},            {u"VirtualString", 1, u"N", 0, ""},
      {u"VirtualString", 1, u"x", 0, "2,469,134"},   {u"VirtualString", 2, u"X", 0, "-14"},
      {u"VirtualString", 1, u"K", 0, "One"},         {u"VirtualString", 1, u"L", 0, "Beta"},
      {u"VirtualString", 1, u"B", 0, "caption"},     {u"VirtualString", 0, u"X", 0, "(null)"},
  };
  for (const Read& r : reads)
    EXPECT_EQ(VString(grid.get(), r.property, r.row, r.id, r.option), r.text)
        << U8(r.property) << " " << r.row << " " << U8(r.id);
}

TEST_F(GridTextTest, SummaryStringsSubtotalTextsAndContentHeight) {
  PageDataSet(u"ds", u"T:str(10),N:int,R:dec(10.2),W:bigint,S:str(5)",
              u"\"a\",1000,1.5,5,\"s\"\r\n\"b\",2345,2.25,7,\"t\"\r\n");
  auto grid = Grid(u"<C> id=T, sum=@sum </C><C> id=N, sum=@sum </C><C> id=R, sum=@avg, dec=2 </C>"
                   u"<C> id=W, sum=@sum </C><C> id=S, sum=@cnt </C><C> id=C, value=$T, sum=@cnt </C>"
                   u"<C> id=L, sum=Total </C><C> id=E, value=$T </C>");
  struct Case {
    const char16_t* id;
    LONG option;
    const char* text;
  } cases[] = {{u"T", 0, ""},        {u"N", 0, "3,345"},   {u"N", 1, "3345"}, {u"R", 0, "1.88"},
               {u"W", 0, "12"},      {u"S", 0, "2"},       {u"C", 0, ""},       {u"L", 0, "Total"}, {u"E", 0, "(null)"},
               {u"nope", 0, "(null)"}};
  for (const Case& c : cases) EXPECT_EQ(Summary(grid.get(), c.id, c.option), c.text) << U8(c.id);

  // Content height: the title band and the rows that fit, or every row
  // plus the summary row on top.
  Put(grid.get(), u"RowHeight", Long(20));
  Put(grid.get(), u"TitleHeight", Long(-1));
  const int client = grid->Layout().clientHeight;
  EXPECT_EQ(grid->GetContentHeight(), 20 * std::min(client / 20, 2));
  Put(grid.get(), u"TitleHeight", Long(30));
  Put(grid.get(), u"ViewSummary", Long(2));
  EXPECT_EQ(grid->GetContentHeight(), 30 + 20 * 3);
}

TEST_F(GridTextTest, RegistryDwordReadsFourBytesWhateverTheirType) {
  const char16_t* key = u"Software\\Vuv";
  com::RegSetDword(HKEY_CURRENT_USER, key, u"IsViroza", 7);
  EXPECT_EQ(common::ReadRegistryDword(HKEY_CURRENT_USER, key, u"IsViroza", 3), 7u);
  EXPECT_EQ(common::ReadRegistryDword(HKEY_CURRENT_USER, key, u"Missing", 3), 3u);
  // "a" and its terminator are four bytes; a longer text is too long.
  com::RegSetString(HKEY_CURRENT_USER, key, u"Short", u"a");
  EXPECT_EQ(common::ReadRegistryDword(HKEY_CURRENT_USER, key, u"Short", 3), 0x61u);
  com::RegSetString(HKEY_CURRENT_USER, key, u"Long", u"abc");
  EXPECT_EQ(common::ReadRegistryDword(HKEY_CURRENT_USER, key, u"Long", 3), 3u);
}


// One export of a grid over a data set, and the file's bytes.
struct FileCase {
  const char* name;
  const char16_t* columns;  // the data set's
  const char16_t* rows;
  const char16_t* format;
  LONG viewSummary;
  // ExportFileEx's type, or ExportFile2's delimiter and options.
  int type;
  const char16_t* delimiter;
  int options;
  std::string bytes;
};

TEST_F(GridTextTest, TextFilesByteForByte) {
  AnsiCodePage ansi(949);
  const std::string korean = core::ToNarrow(u"가나", 949);
  const FileCase cases[] = {
      {"csv", u"T:str(10),N:int", u"\"x\",5\r\n", u"<C> id=T, name=T1 </C><C> id=N, name=T2 </C>", 0, 0, nullptr, 0,
       "\"T1\",\"T2\"\r\n\"a\\\"b\",5\r\n"},
      {"csv unquoted", u"T:str(10),N:int", u"\"x\",5\r\n", u"<C> id=T, name=T1 </C><C> id=N, name=T2 </C>", 0, 3,
       nullptr, 0, "T1,T2\r\na\\\"b,5\r\n"},
      {"fixed", u"T:str(10),N:int", u"\"x\",5\r\n", u"<C> id=T, name=T1 </C><C> id=N, name=T2 </C>", 0, 2, nullptr, 0,
       "T1T2\r\na\"b5\r\n"},
      {"tab", u"T:str(10),N:int", u"\"x\",5\r\n", u"<C> id=T, name=T1 </C><C> id=N, name=T2 </C>", 0, 1, nullptr, 0,
       "T1\tT2\r\na\"b\t5\r\n"},
      {"semicolon", u"T:str(10),N:int", u"\"x\",5\r\n", u"<C> id=T, name=T1 </C><C> id=N, name=T2 </C>", 0, -1, u";",
       kExportNoDialog, "T1;T2\r\na\"b;5\r\n"},
      {"padded", u"T:str(10),U:str(4)", u"\"x\",\"y\"\r\n", u"<C> id=T, name=T1 </C><C> id=U, name=T2 </C>", 0, -1, u"",
       kExportNoDialog | kExportPadToSize, "T1        T2  \r\n" + korean + "      y   \r\n"},
      {"upper group", u"T:str(10),N:int", u"\"x\",5\r\n",
       u"<X> name=G <C> id=T, name=T1 </C><C> id=N, name=T2 </C></X>", 0, 0, nullptr, 0,
       "\"G\",*\r\n\"T1\",\"T2\"\r\n\"a\\\"b\",5\r\n"},
      {"upper group empty fill", u"T:str(10),N:int", u"\"x\",5\r\n",
       u"<X> name=G <C> id=T, name=T1 </C><C> id=N, name=T2 </C></X>", 0, -1, u",",
       kExportNoDialog | kExportEmptySpanFill, "\"G\",\r\n\"T1\",\"T2\"\r\n\"a\\\"b\",5\r\n"},
      {"lower groups", u"T:str(10),N:int,M:int", u"\"x\",5,6\r\n",
       u"<C> id=T, name=T1 </C><G> name=L <C> id=N, name=T2 </C><C> id=M, name=T3 </C></G>", 0, 1, nullptr, 0,
       "\tL\t*\r\nT1\tT2\tT3\r\na\"b\t5\t6\r\n"},
      {"two bands", u"T:str(10),N:int,M:int", u"\"x\",5,6\r\n",
       u"<X> name=U <C> id=T, name=T1 </C><G> name=L <C> id=N, name=T2 </C></G></X>"
       u"<G> name=K <C> id=M, name=T3 </C></G>",
       0, 1, nullptr, 0, "U\t*\t\r\n\tL\tK\r\nT1\tT2\tT3\r\na\"b\t5\t6\r\n"},
      {"summary on top", u"T:str(10),N:int,S:str(10)", u"\"x\",5,\"\"\r\n",
       u"<C> id=T, name=T1 </C><C> id=N, name=T2, sum=@sum </C><C> id=S, name=T3, sum=@cnt </C>", 2, 0, nullptr, 0,
       "\"T1\",\"T2\",\"T3\"\r\n\"\",5,\"1\"\r\n\"a\\\"b\",5,\"\"\r\n"},
      {"summary below", u"T:str(10),N:int", u"\"x\",5\r\n",
       u"<C> id=T, name=T1, sum=Total </C><C> id=N, name=T2, sum=@cnt </C>", 1, 1, nullptr, 0,
       "T1\tT2\r\na\"b\t5\r\nTotal\t1\r\n"},
      // The summary as the grid shows it: the text after its value, and a
      // literal that the column's mask does not shape.
      {"summary texts", u"T:str(10),N:int", u"\"x\",5\r\n",
       u"<C> id=T, name=T1, mask=\"XXXX-X\", sum=Stock </C><C> id=N, name=T2, sum=@cnt, sumplustext=\" products\" </C>",
       1, 1, nullptr, 0, "T1\tT2\r\na\"b - \t5\r\nStock\t1 products\r\n"},
      // A number with text after it is a text: quoted as one, so that a
      // comma in the text stays inside its field.
      {"summary text quoted", u"T:str(10),N:int", u"\"x\",5\r\n",
       u"<C> id=T, name=T1 </C><C> id=N, name=T2, sum=@cnt, sumplustext=\", in all\" </C>", 1, 0, nullptr, 0,
       "\"T1\",\"T2\"\r\n\"a\\\"b\",5\r\n\"\",\"1, in all\"\r\n"},
      {"dates masked", u"T:str(10),D:date", u"\"x\",\"20261214\"\r\n",
       u"<C> id=T, name=T1 </C><C> id=D, name=Day, sum=@max </C>", 1, 0, nullptr, 0,
       "\"T1\",\"Day\"\r\n\"a\\\"b\",\"2026/12/14\"\r\n\"\",\"2026/12/14\"\r\n"},
      {"all hidden", u"T:str(10),N:int", u"\"x\",5\r\n",
       u"<C> id=T, name=T1, show=false </C><C> id=N, name=T2, show=false </C>", 0, 0, nullptr, 0, ""},
      {"hidden exported", u"T:str(10),N:int", u"\"x\",5\r\n",
       u"<C> id=T, name=T1, show=false </C><C> id=N, name=T2 </C>", 0, -1, u",",
       kExportNoDialog | kExportHidden | kExportNoHeader, "\"a\\\"b\",5\r\n"},
  };
  int n = 0;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string id = u"ds" + core::Utf8ToUtf16(std::to_string(++n));
    PageDataSet(id, c.columns, c.rows);
    ComPtr<IDataSet> ds = m_dataSets.back();
    ds->put_NameValue(1, Bstr(u"T"), Variant(std::string_view(c.name) == "padded" ? u"가나" : u"a\"b"));
    auto grid = Grid(c.format, {{u"ViewSummary", Long(c.viewSummary)}}, id);
    EventLog events;
    Connected sink(grid.get(), "grid", &events);
    const std::string file = File(("out" + std::to_string(n) + ".txt").c_str());
    const Bstr path(core::Utf8ToUtf16(file));
    if (c.delimiter) {
      EXPECT_EQ(grid->ExportFile2(path, Bstr(c.delimiter), c.options), S_OK);
    } else {
      EXPECT_EQ(Put(grid.get(), u"OpenSaveAsDlg", Bool(VARIANT_FALSE)), S_OK);
      EXPECT_EQ(grid->ExportFileEx(path, VARIANT_FALSE, Long(c.type), Bool(VARIANT_FALSE)), S_OK);
    }
    EXPECT_EQ(ReadBytes(file), c.bytes);
    const std::vector<std::string> fired = c.bytes.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"grid.OnExportFileSuccess(" + file + ")"};
    EXPECT_EQ(events, fired);
    EXPECT_EQ(Text(Get(grid.get(), u"OpenSaveAsDlg")), "-1");
  }
}

TEST_F(GridTextTest, AppendWritesTheHeaderAgainAndNeverAsks) {
  PageDataSet(u"ds", u"T:str(10)", u"\"x\"\r\n");
  auto grid = Grid(u"<C> id=T, name=T1 </C>");
  const Bstr path(WinPath("append.csv"));
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(grid->ExportFile2(path, Bstr(u","), kExportNoDialog | kExportAppend), S_OK);
  EXPECT_EQ(ReadBytes(File("append.csv")), "\"T1\"\r\n\"x\"\r\n\"T1\"\r\n\"x\"\r\n");
  EXPECT_TRUE(m_responder->Asked().empty());
}

// The file's code page cannot write a Korean name: nothing is written in
// its place (never question marks), the old file stays, and the page hears
// which text it was.
TEST_F(GridTextTest, KoreanTextInAWesternCodePageIsRefusedWithTheCell) {
  AnsiCodePage ansi(1252);
  PageDataSet(u"ds", u"T:str(10)", u"\"x\"\r\n");
  m_dataSets.back()->put_NameValue(1, Bstr(u"T"), Variant(u"가é"));
  auto grid = Grid(u"<C> id=T, name=T1 </C>");
  EventLog events;
  Connected sink(grid.get(), "grid", &events);
  std::ofstream(File("west.txt")) << "old";
  EXPECT_EQ(grid->ExportFile2(Bstr(WinPath("west.txt")), Bstr(u"\t"), kExportNoDialog | kExportNoHeader), S_OK);
  EXPECT_EQ(ReadBytes(File("west.txt")), "old");
  EXPECT_EQ(events, std::vector<std::string>{"grid.OnError()"});
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "40016");
  EXPECT_EQ(Text(Get(grid.get(), u"ErrorMsg")),
            "[GRID-40016] A text has characters that the file's code page cannot write; nothing was written.\n"
            "Row 1, T: 가é");
}

// A disk that fills up while the file is written: the old file stays byte
// for byte, no success is told, and the page hears why.
TEST_F(GridTextTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  std::u16string rows;
  for (int i = 0; i < 400; ++i) rows += u"\"0123456789\"\r\n";
  PageDataSet(u"ds", u"T:str(10)", rows);
  auto grid = Grid(u"<C> id=T, name=T1 </C>");
  EventLog events;
  Connected sink(grid.get(), "grid", &events);
  const std::string file = File("full.csv");
  const std::string old(3000, 'o');
  std::ofstream(file) << old;
  for (const int option : {0, kExportAppend}) {
    SCOPED_TRACE(option);
    events.clear();
    if (option == 0) m_responder->Push(IDYES);  // replacing is asked first
    {
      core::testing::FileSizeLimit full(4096);
      grid->ExportFile2(Bstr(core::Utf8ToUtf16(file)), Bstr(u","), kExportNoDialog | option);
    }
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(events, std::vector<std::string>{"grid.OnError()"});
    EXPECT_EQ(Text(Get(grid.get(), u"ErrorCode")), "40015");
    EXPECT_EQ(Text(Get(grid.get(), u"ErrorMsg")),
              "[GRID-40015] The file could not be written.\n" + file + ": File too large");
  }
  EXPECT_EQ(m_responder->Asked().size(), 1u);
}

// A file is never replaced without a question: with the dialog the dialog
// asks (after 0x200 only), without it the grid does, even after 0x200.
TEST_F(GridTextTest, ReplacingAFileIsAlwaysAsked) {
  PageDataSet(u"ds", u"T:str(10)", u"\"x\"\r\n");
  auto grid = Grid(u"<C> id=T, name=T1 </C>");
  EventLog events;
  Connected sink(grid.get(), "grid", &events);
  const std::string file = File("kept.csv");
  std::ofstream(file) << "old";
  const Bstr path(core::Utf8ToUtf16(file));
  // Without the dialog, with 0x200 as well: the grid's question, cancelled.
  m_responder->Push(IDCANCEL);
  grid->ExportFile2(path, Bstr(u","), kExportNoDialog | kExportDialogAsks);
  ASSERT_EQ(m_responder->Asked().size(), 1u);
  EXPECT_EQ(U8(m_responder->Asked()[0].caption), "Save As");
  EXPECT_EQ(U8(m_responder->Asked()[0].text), file + " already exists.   \nDo you want to replace it?");
  EXPECT_EQ(ReadBytes(file), "old");
  // The dialog, cancelled: nothing written, no event.
  m_responder->Push(IDCANCEL);
  grid->ExportFile2(path, Bstr(u","), 0);
  ASSERT_EQ(m_responder->Asked().size(), 2u);
  EXPECT_EQ(m_responder->Asked()[1].kind, win::QuestionKind::Dialog);
  EXPECT_EQ(ReadBytes(file), "old");
  // The dialog confirmed; after 0x200 it asks before replacing.
  m_responder->Push(IDOK);
  m_responder->Push(IDYES);
  grid->ExportFile2(path, Bstr(u","), 0);
  ASSERT_EQ(m_responder->Asked().size(), 4u);
  EXPECT_EQ(U8(m_responder->Asked()[3].caption), "Confirm Save As");
  EXPECT_EQ(ReadBytes(file), "\"T1\"\r\n\"x\"\r\n");
  EXPECT_EQ(events, std::vector<std::string>{"grid.OnExportFileSuccess(" + file + ")"});
}

// A page from elsewhere may not name the file: the user chooses it.
TEST_F(GridTextTest, APageFromTheInternetGetsTheDialog) {
  PageDataSet(u"ds", u"T:str(10)", u"\"x\"\r\n");
  auto grid = Grid(u"<C> id=T, name=T1 </C>");
  m_sites.back()->pageUrl = u"http://example.com/page.html";
  grid->ExportFile2(Bstr(WinPath("remote.csv")), Bstr(u","), kExportNoDialog);
  ASSERT_EQ(m_responder->Asked().size(), 1u);
  EXPECT_EQ(m_responder->Asked()[0].kind, win::QuestionKind::Dialog);
  EXPECT_EQ(ReadBytes(File("remote.csv")), "");
}

}  // namespace
}  // namespace folio::grid::testing
