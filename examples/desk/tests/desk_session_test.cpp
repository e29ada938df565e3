// The service desk example played as a person uses it (play.sh, the real
// page host and components, a SQLite database of the test's own): what the
// page says, that the database holds exactly what was typed and nothing
// else changed, that the grid's total is the database's, that the books it
// exported read back with every Korean character, and that an export onto
// a full disk keeps the old file and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "example_test.h"
#include "folio_process.h"
#include "png_pixels.h"

namespace folio::examples::desk::testing {
namespace {

using folio::examples::testing::Minus;
using folio::examples::testing::Rows;
using folio::examples::testing::Texts;
using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::ReadFile;
using folio::host::testing::RunProgram;

const std::string kExample = DESK_EXAMPLE;

// The note the session types into ticket 1003: 300 characters.
const std::string kNote =
    "The customer called twice about this delivery: the driver left the boxes at the wrong gate, two cartons were "
    "soaked by rain and one pallet of A4 paper is missing. Promised a call back before Friday noon, a credit note "
    "for the damaged cartons, and a replacement pallet on the next truck to Busan Port.";

// "2483.15" as the grid shows money: "2,483.15".
std::string Grouped(const std::string& number) {
  const size_t point = number.find('.');
  std::string whole = number.substr(0, point);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ",");
  return whole + (point == std::string::npos ? "" : number.substr(point));
}

bool HasNonAscii(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The fields of a dumped row ("table a|b|c" without its table).
Texts Fields(const std::string& row) {
  Texts fields;
  std::string rest = row.substr(row.find(' ') + 1);
  for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest.erase(0, bar + 1)) fields.push_back(rest.substr(0, bar));
  fields.push_back(rest);
  return fields;
}

class DeskSessionTest : public folio::examples::testing::ExampleTest {
 protected:
  // A loaded machine runs the sanitized host slowly.
  void SetUp() override { ::setenv("FOLIO_DESK_TIMEOUT", "900", 1); }
  void TearDown() override { ::unsetenv("FOLIO_DESK_TIMEOUT"); }

  Rows Dump(const std::string& database) { return ExampleTest::Dump(kExample + "/desk_db.py", database); }
  // The tickets' amounts added up, as the grid shows money.
  std::string Total(const std::string& database) {
    const Finished total = Python({kExample + "/desk_db.py", "total", database});
    EXPECT_EQ(total.exitCode, 0) << total.err;
    return Lines(total.out).empty() ? "" : Grouped(Lines(total.out)[0]);
  }
  Rows BookTexts(const std::string& book) {
    const Finished read = Python({kExample + "/read_book.py", book});
    EXPECT_EQ(read.exitCode, 0) << book << ": " << read.err;
    const Texts lines = Lines(read.out);
    return Rows(lines.begin(), lines.end());
  }
  Finished Play(const std::string& folder) {
    return RunProgram("/usr/bin/env",
                      {"bash", kExample + "/play.sh", FOLIO_PROGRAM, folder, FOLIO_SERVER_QvDataSet,
                       FOLIO_SERVER_QvLocalDB, FOLIO_SERVER_QvLogicalTR, FOLIO_SERVER_QvGrid, FOLIO_SERVER_QvReport,
                       FOLIO_SERVER_QvBinder, FOLIO_SERVER_QvMenu},
                      home.dir());
  }
};

TEST_F(DeskSessionTest, TheDatabaseHoldsWhatWasTypedAndTheBooksEveryCharacter) {
  const std::string folder = home.dir() + "/desk";
  const std::string fresh = home.dir() + "/fresh.db";
  ASSERT_EQ(Python({kExample + "/desk_db.py", "create", fresh}).exitCode, 0);
  const Rows before = Dump(fresh);
  ASSERT_EQ(before.size(), 12u + 30u);
  const std::string totalBefore = Total(fresh);

  const Finished played = Play(folder);
  ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
  const std::string database = folder + "/desk.db";
  const std::string totalAfter = Total(database);
  EXPECT_EQ(Lines(played.out),
            (Texts{"database " + database + ", made anew",
                   "loaded 30 tickets, " + totalBefore + " in all",
                   "found for \"Late del\": 5 tickets, 512.95 in all",
                   "saved 1 rows: Success",
                   "loaded again: 5 tickets, 448.70 in all",
                   "all: 30 tickets, 2,533.65 in all",
                   "saved 1 rows: Success",
                   "loaded again: 30 tickets, 2,533.65 in all",
                   "new ticket for 새론전자",
                   "saved 1 rows: Success",
                   "loaded again: 31 tickets, 2,533.65 in all",
                   "ticket 1005 deleted",
                   "saved 1 rows: Success",
                   "loaded again: 30 tickets, " + totalAfter + " in all",
                   "exported to " + folder + "/tickets.xlsx",
                   "exported to " + folder + "/tickets.ods",
                   "grid: 40016 [GRID-40016] A text has characters that the file's code page cannot write; "
                   "nothing was written.",
                   "Row 1, customer: \"새론전자\"",
                   "printed 30 tickets: 1 page",
                   "picture " + folder + "/desk.png",
                   "printed list " + folder + "/tickets.pdf"}))
      << played.err;

  // The page after the session: the menu bar, the tickets with their total
  // and the current ticket's fields (the reports below it name the run's
  // own folder).
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(folder + "/desk.png", kExample + "/tests/golden/desk.png",
                                                            RECT{0, 0, 1024, 500}, 48, 150));

  // Exactly what was typed, and nothing else: the amount typed in the grid,
  // the long note whole and the ISO date as a date, the new ticket, the
  // deleted one; no check box changed anywhere.
  const Rows after = Dump(database);
  EXPECT_EQ(Minus(before, after), (Texts{"tickets 1003|1|Printer toner arrived damaged||2026-03-17|133.75|0|open",
                                         "tickets 1005|4|Refund for a returned stapler||2026-03-10|114.75|0|open",
                                         "tickets 1008|5|Late delivery again||2026-07-14|109.75|0|open"}));
  EXPECT_EQ(Minus(after, before),
            (Texts{"tickets 1003|1|Printer toner arrived damaged|" + kNote + "|2026-12-24|133.75|0|open",
                   "tickets 1008|5|Late delivery again||2026-07-14|45.5|0|open",
                   "tickets 1031|9|Printer jams on A3 paper||2026-12-31|0|0|open"}));

  // The books: every Korean customer and subject of the tickets, as the
  // database holds them, and no question mark standing for one.
  std::map<std::string, std::string> customers;
  for (const std::string& row : after)
    if (row.rfind("customers ", 0) == 0) customers[Fields(row)[0]] = Fields(row)[1];
  std::set<std::string> korean;
  for (const std::string& row : after) {
    if (row.rfind("tickets ", 0) != 0) continue;
    const Texts fields = Fields(row);
    for (const std::string& text : {customers[fields[1]], fields[2]})
      if (HasNonAscii(text)) korean.insert(text);
  }
  ASSERT_EQ(korean.size(), 8u);  // five customers' names (one has no ticket) and three subjects
  for (const char* book : {"tickets.xlsx", "tickets.ods"}) {
    SCOPED_TRACE(book);
    const Rows texts = BookTexts(folder + "/" + book);
    for (const std::string& text : korean) EXPECT_TRUE(texts.count(text)) << text;
    for (const std::string& text : texts) EXPECT_EQ(text.find("??"), std::string::npos) << text;
  }

  // The printed list: its total is the database's.
  const Finished printed = RunProgram("/usr/bin/env", {"pdftotext", "-layout", folder + "/tickets.pdf", "-"}, home.dir());
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_NE(printed.out.find("Total"), std::string::npos) << printed.out;
  EXPECT_NE(printed.out.find(totalAfter), std::string::npos) << printed.out;
}

// An export onto a full disk (a file-size limit stands in for it: writes
// past it fail) leaves the file of the last export byte for byte, and the
// page hears why. The Korean code page lets the text file hold every name.
TEST_F(DeskSessionTest, AnExportOntoAFullDiskKeepsTheOldFileAndSaysWhy) {
  const std::string folder = home.dir() + "/desk";
  std::filesystem::create_directories(folder);
  const std::string database = folder + "/desk.db";
  ASSERT_EQ(Python({kExample + "/desk_db.py", "create", database}).exitCode, 0);
  const Finished registered =
      RunProgram(FOLIO_PROGRAM,
                 {"regsvr", FOLIO_SERVER_QvDataSet, FOLIO_SERVER_QvLocalDB, FOLIO_SERVER_QvGrid, FOLIO_SERVER_QvMenu,
                  FOLIO_SERVER_QvBinder, FOLIO_SERVER_QvReport, FOLIO_SERVER_QvLogicalTR},
                 home.dir());
  ASSERT_EQ(registered.exitCode, 0) << registered.err;
  const std::string odbc = folio::host::testing::WriteFile(folder, "odbc.ini",
                                                           "[FolioDesk]\nDriver=SQLite3\nDatabase=" + database + "\n");
  const std::string page = "file://" + kExample + "/desk.html?export=csv,xlsx&out=" + folder;
  const Texts environment{"ODBCINI=" + odbc, "FOLIO_ACP=949"};

  const Finished first = RunProgram(FOLIO_PROGRAM, {"run", page, "--timeout", "900"}, home.dir(), {}, environment);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_EQ(Lines(first.out), (Texts{"exported to " + folder + "/tickets.csv", "exported to " + folder + "/tickets.xlsx"}))
      << first.err;
  const std::string csv = ReadFile(folder + "/tickets.csv"), xlsx = ReadFile(folder + "/tickets.xlsx");
  ASSERT_GT(csv.size(), 1024u);
  ASSERT_GT(xlsx.size(), 1024u);

  // Files may grow to 1 KB at most; a write past that fails (and the
  // signal it would raise is ignored, so the writer sees the error).
  const Finished full = RunProgram(
      "/usr/bin/env",
      {"bash", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", FOLIO_PROGRAM, "run", page, "--timeout", "900"},
      home.dir(), {}, environment);
  ASSERT_EQ(full.exitCode, 0) << full.out << full.err;
  EXPECT_EQ(ReadFile(folder + "/tickets.csv"), csv);
  EXPECT_EQ(ReadFile(folder + "/tickets.xlsx"), xlsx);
  EXPECT_EQ(Lines(full.out), (Texts{"grid: 40015 [GRID-40015] The file could not be written.",
                                     folder + "/tickets.csv: File too large",
                                     "grid: 40003 [GRID-40003] There is a error when Excel is created",
                                     "The .xlsx book cannot be written: File too large."}))
      << full.err;
}

}  // namespace
}  // namespace folio::examples::desk::testing
