// The order-entry example played as the run command plays it (play.sh, the
// real page host and components, a SQLite database of the test's own): what
// the page prints, what the database holds afterwards, the page's picture,
// and the same application from its screen document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "example_test.h"
#include "folio_process.h"
#include "png_pixels.h"

namespace folio::examples::orders::testing {
namespace {

using folio::examples::testing::Minus;
using folio::examples::testing::Rows;
using folio::examples::testing::Texts;
using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::RunProgram;

const std::string kExample = ORDERS_EXAMPLE;

class OrdersSessionTest : public folio::examples::testing::ExampleTest {
 protected:
  // A loaded machine runs the sanitized host slowly: the page may take
  // minutes, not the run command's two.
  void SetUp() override { ::setenv("FOLIO_ORDERS_TIMEOUT", "900", 1); }
  void TearDown() override { ::unsetenv("FOLIO_ORDERS_TIMEOUT"); }

  Rows Dump(const std::string& database) { return ExampleTest::Dump(kExample + "/orders_db.py", database); }
  Finished Play(const std::string& folder) {
    return RunProgram("/usr/bin/env",
                      {"bash", kExample + "/play.sh", FOLIO_PROGRAM, folder, FOLIO_SERVER_QvDataSet,
                       FOLIO_SERVER_QvLocalDB, FOLIO_SERVER_QvLogicalTR, FOLIO_SERVER_QvGrid,
                       FOLIO_SERVER_Quillon, FOLIO_SERVER_QvReport, FOLIO_SERVER_QvBinder},
                      home.dir());
  }

  // A database made anew at `database` for the page's own runs (the
  // components registered, the ODBC settings beside it): the settings'
  // file, empty when something failed.
  std::string NewDatabase(const std::string& database) {
    const std::string folder = std::filesystem::path(database).parent_path().string();
    std::filesystem::create_directories(folder);
    const Finished created = Python({kExample + "/orders_db.py", "create", database});
    EXPECT_EQ(created.exitCode, 0) << created.err;
    const Finished registered = RunProgram(FOLIO_PROGRAM,
                                           {"regsvr", FOLIO_SERVER_QvDataSet, FOLIO_SERVER_QvLocalDB,
                                            FOLIO_SERVER_QvLogicalTR, FOLIO_SERVER_QvGrid, FOLIO_SERVER_QvReport},
                                           home.dir());
    EXPECT_EQ(registered.exitCode, 0) << registered.err;
    if (created.exitCode != 0 || registered.exitCode != 0) return "";
    return folio::host::testing::WriteFile(folder, "odbc.ini",
                                           "[FolioOrders]\nDriver=SQLite3\nDatabase=" + database + "\n");
  }
  // The page on order 1001 with the user's steps, on the database `odbc` names.
  Finished PlaySteps(const std::string& odbc, const std::string& steps, const Texts& options = {}) {
    Texts args{"run", "file://" + kExample + "/orders.html?session&order=1001", "--input", steps, "--timeout", "900"};
    args.insert(args.end(), options.begin(), options.end());
    return RunProgram(FOLIO_PROGRAM, args, home.dir(), {}, {"ODBCINI=" + odbc, "FOLIO_ACP=949"});
  }
};

TEST_F(OrdersSessionTest, TheSessionSavesItsEditsAndTheScreenDocumentShowsThem) {
  const std::string folder = home.dir() + "/orders";
  const std::string fresh = home.dir() + "/fresh.db";
  ASSERT_EQ(Python({kExample + "/orders_db.py", "create", fresh}).exitCode, 0);
  const Rows before = Dump(fresh);
  ASSERT_EQ(before.size(), 24u + 30u + 240u + 735u);

  const Finished played = Play(folder);
  ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
  EXPECT_EQ(Lines(played.out),
            (Texts{"database " + folder + "/orders.db, made anew",
                   "loaded 240 orders of 24 customers, 37,925.95 in all; 30 products",
                   "order 1001 of 한빛상사: 4 lines, 32.20; the customer's orders 1,960.95",
                   "edited: line 1 quantity 3 -> 5, added 3 x A4 paper, deleted the line of Board marker; 47.80",
                   "saved 3 rows: Success",
                   "loaded again: order 1001: 4 lines, 47.80; the customer's orders 1,976.55; 37,941.55 in all "
                   "(+15.60)",
                   "printed order 1001: 1 page",
                   "picture " + folder + "/orders.png",
                   "printed order " + folder + "/order.pdf",
                   "screen document orders.fol translated to " + folder + "/document/orders.html",
                   "loaded 240 orders of 24 customers, 37,941.55 in all; 30 products",
                   "picture " + folder + "/orders-document.png",
                   "screen document header.fol translated to " + folder + "/document/header.html",
                   "header: order 1001 of 한빛상사, 2026/09/03",
                   "saved: order 1001 of Blue Harbor Trading, 2026/09/05, rush, note: Deliver before noon",
                   "picture " + folder + "/header.png"}))
      << played.err;

  // The database changed as the sessions changed it, and nowhere else: the
  // quantity of line 1, a new line, the deleted line 2, the order's total
  // and count that its triggers keep, and its header (another customer, a
  // new date, a note, rush) from the header's form fields.
  const Rows after = Dump(folder + "/orders.db");
  EXPECT_EQ(Minus(before, after), (Texts{"order_lines 1|1001|30|3|3.3", "order_lines 2|1001|27|4|1.95",
                                         "orders 1001|1|2026-09-03|4|32.2||0"}));
  EXPECT_EQ(Minus(after, before), (Texts{"order_lines 1|1001|30|5|3.3", "order_lines 736|1001|11|3|5.6",
                                         "orders 1001|2|2026-09-05|4|47.8|Deliver before noon|1"}));

  // The printed order: the saved lines of order 1001 with their total.
  const Finished printed = RunProgram("/usr/bin/env", {"pdftotext", "-layout", "-nopgbrk", folder + "/order.pdf", "-"}, home.dir());
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  Texts words;
  for (const std::string& line : Lines(printed.out)) {
    std::string joined;
    for (size_t at = 0; at < line.size();) {
      const size_t begin = line.find_first_not_of(' ', at);
      if (begin == std::string::npos) break;
      const size_t end = std::min(line.find(' ', begin), line.size());
      // Words one blank apart belong together ("A4 paper"); more blanks part columns.
      if (!joined.empty()) joined += begin - at > 1 ? "|" : " ";
      joined += line.substr(begin, end - begin);
      at = end;
    }
    if (!joined.empty()) words.push_back(joined);
  }
  EXPECT_EQ(words, (Texts{"Order 1001", "한빛상사, 2026/09/03", "Product|Qty|Price|Amount", "Ink|5|3.30|16.50",
                          "Highlighter|2|1.50|3.00", "Cutter|5|2.30|11.50", "A4 paper|3|5.60|16.80",
                          "Total|47.80", "page 1 of 1"}))
      << printed.out;

  // The order list with its subtotals, the edited order's lines with their
  // sum, and what the session said.
  EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(folder + "/orders.png",
                                                            kExample + "/tests/golden/orders.png",
                                                            RECT{0, 0, 1024, 768}, 48, 150));
  // The screen document's page, a process of its own, loads the saved state
  // and draws the same titles and grids as the page after its session (but
  // for the focus: the session leaves the lines grid's current cell, the
  // Product of line 1, under the cursor, and the Save button it clicked
  // has the focus again once the print job is done).
  for (const RECT& area : {RECT{0, 0, 930, 30}, RECT{0, 30, 560, 540}, RECT{685, 52, 1010, 232}})
    EXPECT_TRUE(folio::host::testing::MatchesGoldenScreenshot(folder + "/orders-document.png",
                                                              folder + "/orders.png", area, 48, 0));

  // Run again, the session goes on from what it saved: its order, moved
  // down the list by the header's new customer, is found and shown, its
  // edits are told against the saved lines and saved.
  const Finished again = Play(folder);
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  const Texts second = Lines(again.out);
  ASSERT_GE(second.size(), 6u) << again.out;
  EXPECT_EQ(Texts(second.begin() + 2, second.begin() + 6),
            (Texts{"order 1001 of Blue Harbor Trading: 4 lines, 47.80; the customer's orders 1,569.85",
                   "edited: line 1 quantity 5 (unchanged), added 3 x A4 paper, deleted the line of Highlighter; 61.60",
                   "saved 2 rows: Success",
                   "loaded again: order 1001: 4 lines, 61.60; the customer's orders 1,583.65; 37,955.35 in all "
                   "(+13.80)"}))
      << again.out << again.err;
}

// A save the database refuses (here a rule of its own on new lines) keeps
// none of the session's edits, and the page says why.
TEST_F(OrdersSessionTest, ARefusedSaveChangesNothing) {
  const std::string folder = home.dir() + "/orders";
  const std::string database = folder + "/orders.db";
  std::filesystem::create_directories(folder);
  const Finished created = Python({kExample + "/orders_db.py", "create", database});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  const Finished ruled = Python(
      {"-c",
       "import sqlite3, sys\n"
       "db = sqlite3.connect(sys.argv[1])\n"
       "db.execute(\"create trigger closed before insert on order_lines "
       "begin select raise(abort, 'the order is closed'); end\")\n"
       "db.commit()\n",
       database});
  ASSERT_EQ(ruled.exitCode, 0) << ruled.err;
  const Rows before = Dump(database);

  const Finished run = Play(folder);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const Texts lines = Lines(run.out);
  ASSERT_GE(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[3], "edited: line 1 quantity 3 -> 5, added 3 x A4 paper, deleted the line of Board marker; 47.80");
  EXPECT_EQ(lines[4].rfind("not saved: [TRNS-", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("the order is closed"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("saved 3 rows"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("loaded again"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("printed order"), std::string::npos) << run.out;
  // The lines are as they were; the header's own session, played after,
  // still saves the header.
  const Rows after = Dump(database);
  EXPECT_EQ(Minus(before, after), (Texts{"orders 1001|1|2026-09-03|4|32.2||0"}));
  EXPECT_EQ(Minus(after, before), (Texts{"orders 1001|2|2026-09-05|4|32.2|Deliver before noon|1"}));
  // The screen document's page, opened next, loads the orders as they were.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "loaded 240 orders of 24 customers, 37,925.95 in all; 30 products"),
            lines.end())
      << run.out;

  // A user who changes only another line's quantity (the rule refuses new
  // lines, not changed ones) is told that line's change, not line 1's, and
  // it is saved.
  const std::string steps = folio::host::testing::WriteFile(home.dir(), "line2.txt",
                                                            "click 818 82\ntype 7\nkey Enter\nclick 972 16\n");
  const Finished edited = PlaySteps(folder + "/odbc.ini", steps);
  ASSERT_EQ(edited.exitCode, 0) << edited.out << edited.err;
  const Texts told = Lines(edited.out);
  ASSERT_GE(told.size(), 4u) << edited.out << edited.err;
  EXPECT_EQ(Texts(told.begin() + 2, told.begin() + 4),
            (Texts{"edited: line 1 quantity 3 (unchanged), line 2 quantity 4 -> 7; 38.05", "saved 1 rows: Success"}))
      << edited.out << edited.err;
  const Rows saved = Dump(database);
  EXPECT_EQ(Minus(after, saved), (Texts{"order_lines 2|1001|27|4|1.95", "orders 1001|2|2026-09-05|4|32.2|Deliver before noon|1"}));
  EXPECT_EQ(Minus(saved, after), (Texts{"order_lines 2|1001|27|7|1.95", "orders 1001|2|2026-09-05|4|38.05|Deliver before noon|1"}));
}

// A user who changed lines and chooses another order on the list is asked
// first: Cancel stays on the order with the changes, which Save then saves;
// OK shows the other order and the changes are dropped.
TEST_F(OrdersSessionTest, ChoosingAnotherOrderAsksBeforeDroppingChanges) {
  const std::string database = home.dir() + "/orders/orders.db";
  const std::string odbc = NewDatabase(database);
  ASSERT_FALSE(odbc.empty());
  // Line 1's quantity typed and order 1002 clicked on the list; then Save.
  struct Case {
    const char* answer;
    const char* steps;
    Texts told;  // after what the page loaded
    Texts saved;
  } cases[] = {
      {"cancel",
       "click 818 62\ntype 5\nkey Enter\nclick 60 82\n"
       "script alert('shown ' + currentOrder + ', changed ' + changedLines())\nclick 972 16\n",
       {"shown 1001, changed 1", "edited: line 1 quantity 3 -> 5; 38.80", "saved 1 rows: Success"},
       {"order_lines 1|1001|30|5|3.3"}},
      {"ok",
       "click 818 62\ntype 7\nkey Enter\nclick 60 82\n"
       "script alert('shown ' + currentOrder + ', changed ' + changedLines())\n",
       {"shown 1002, changed 0"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const Rows start = Dump(database);
    const std::string steps = folio::host::testing::WriteFile(home.dir(), "leave.txt", c.steps);
    const Finished run = PlaySteps(odbc, steps, {"--answer", c.answer});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("The changes to the lines of order 1001 are not saved."), std::string::npos) << run.err;
    const Texts lines = Lines(run.out);
    ASSERT_GE(lines.size(), 2u + c.told.size()) << run.out;
    EXPECT_EQ(Texts(lines.begin() + 2, lines.begin() + 2 + static_cast<long>(c.told.size())), c.told) << run.out;
    const Rows after = Dump(database);
    Texts savedLines;
    for (const std::string& row : Minus(after, start))
      if (row.rfind("order_lines ", 0) == 0) savedLines.push_back(row);
    EXPECT_EQ(savedLines, c.saved);
  }
}

// The page's report lines, once full, move up: after a refused save and a
// saved one the page shows the latest reports, the save last.
TEST_F(OrdersSessionTest, ThePageShowsTheLatestReportsLast) {
  const std::string odbc = NewDatabase(home.dir() + "/orders/orders.db");
  ASSERT_FALSE(odbc.empty());
  // A quantity of 0 (the database refuses it), Save; then 6, Save.
  const std::string steps = folio::host::testing::WriteFile(
      home.dir(), "twice.txt",
      "click 818 62\ntype 0\nkey Enter\nclick 972 16\nclick 818 62\ntype 6\nkey Enter\nclick 972 16\n"
      "script var shown = []; for (var i = 1; i <= 6; ++i) shown.push("
      "document.all.item('said' + i).innerText.split(':')[0]); alert(shown.join(' | '))\n");
  const Finished run = PlaySteps(odbc, steps);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const Texts lines = Lines(run.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "edited | not saved | edited | saved 1 rows | loaded again | printed order 1001") << run.out;
}

}  // namespace
}  // namespace folio::examples::orders::testing
