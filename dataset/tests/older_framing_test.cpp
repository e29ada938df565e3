// The older framings: one stream read at the end (form 40) and parts read
// as they come (form 4022).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_fixtures.h"
#include "dataset/answer_loader.h"

using namespace folio;
using namespace folio::dataset;
using namespace folio::dataset::fixtures;
using Lines = std::vector<std::string>;

namespace {

class FramingTest : public ::testing::Test {
 protected:
  FramingTest() {
    loader.settings.dataId = u"x.asp";
    loader.BeginLoad(false);
  }
  CPaxelRecord store;
  BufferContext context;
  AnswerLoader loader{store, context};
};

const Lines kCompleted = {"ReleaseDownload",         "Status 4",
                          "sinks OnLoadCompleted 2", "sinks OnRowPosChanged 1",
                          "page OnLoadCompleted 2",  "page OnRowPosChanged 1"};


TEST_F(FramingTest, OneStreamLoadsItsFirstBufferAtTheEnd) {
  const std::string answer = OneStream(7, "OK:detail:all fine", IdTableBody({u"a,1", u"b,2"}), 2);
  LoadStep step = loader.Receive(answer.data(), answer.size());
  EXPECT_EQ(Describe(step.events), Lines{});  // read whole at the end
  step = loader.ReceiveEnd();
  ASSERT_TRUE(step.completes);
  EXPECT_EQ(Describe(step.events),
            (Lines{"ServerMessage 7 all fine", "sinks OnLayoutChanged 2", "page OnLayoutChanged 2"}));
  EXPECT_EQ(Describe(loader.CompleteLoad()), kCompleted);
  EXPECT_EQ(TableOf(store), "id:1:2:10,n:2:0:10,\n0 \"a\",1\r\n0 \"b\",2\r\n");
  EXPECT_EQ(loader.HeaderText(), "4.0");
  EXPECT_EQ(loader.Form(), kFormOneStream);
}

TEST_F(FramingTest, OneStreamFailures) {
  const std::string good = OneStream(0, "x", IdTableBody({u"a,1"}));
  std::string longer = good + "!";
  std::string badLetter = good;
  badLetter[good.size() - IdTableBody({u"a,1"}).size() - 12] = 'Q';
  const struct {
    const char* what;
    std::string answer;
    Lines failure;
  } cases[] = {
      {"a negative result code", OneStream(-5, "ERR:db:no such table", IdTableBody({u"a,1"})),
       {"Status 2", "ReportError 50015 no such table"}},
      {"a stream longer than its total", longer, {"Status 2", "ReportError 50014"}},
      {"no buffer announced", OneStream(0, "x", IdTableBody({u"a,1"}), 0),
       {"ServerMessage 0 x", "Status 2", "ReportError 50012 DataID=x.asp"}},
      {"a buffer of another letter", badLetter, {"ServerMessage 0 x", "Status 2", "ReportError 50012 DataID=x.asp"}},
      {"a buffer that breaks its format", OneStream(0, "x", std::string(90, '\0')),
       {"ServerMessage 0 x", "Status 2", "ReportError 50014"}},
  };
  for (const auto& c : cases) {
    CPaxelRecord s;
    AnswerLoader l(s, context);
    l.settings.dataId = u"x.asp";
    l.BeginLoad(false);
    Lines expected = c.failure;
    // The load-failure sequence, then the stream-failure one.
    for (const char* line : {"sinks OnLoadCompleted 0", "page OnLoadError", "ReleaseDownload",
                             "sinks OnLayoutChanged 0", "page OnLayoutChanged 0"})
      expected.push_back(line);
    EXPECT_EQ(Download(l, c.answer, {}), expected) << c.what;
    EXPECT_EQ(s.GetRowCount(), 0) << c.what;
  }
}

std::string ThreeParts() {
  return Part('S', IdTableBody({u"a,1"})) + Part('F', IdTableBody({u"b,2"})) + Part('X', "");
}

// The two data parts; the end part, which nothing follows, is not read.
const Lines kPartEvents = {"ServerMessage 0 fine", "sinks OnLayoutChanged 2", "page OnLayoutChanged 2",
                           "ServerMessage 0 fine", "sinks OnLayoutChanged 2", "page OnLayoutChanged 2"};

TEST_F(FramingTest, PartsLoadAsTheyComeHoweverTheyAreCut) {
  const std::string answer = ThreeParts();
  for (std::size_t cut = 0; cut < answer.size(); ++cut) {
    CPaxelRecord s;
    AnswerLoader l(s, context);
    l.BeginLoad(false);
    Lines expected = kPartEvents;
    expected.insert(expected.end(), kCompleted.begin(), kCompleted.end());
    ASSERT_EQ(Download(l, answer, {cut}), expected) << "cut at " << cut;
    ASSERT_EQ(TableOf(s), "id:1:2:10,n:2:0:10,\n0 \"a\",1\r\n0 \"b\",2\r\n") << "cut at " << cut;
    EXPECT_EQ(l.HeaderText(), "4022");
  }
}

TEST_F(FramingTest, APartIsReadOnceMoreBytesFollowIt) {
  const std::string first = Part('S', IdTableBody({u"a,1"}));
  const std::string end = Part('X', "");
  LoadStep step = loader.Receive(first.data(), first.size());
  EXPECT_EQ(store.GetRowCount(), 0);
  EXPECT_EQ(Describe(step.events), Lines{});
  step = loader.Receive(end.data(), 1);
  EXPECT_EQ(store.GetRowCount(), 1);
  EXPECT_EQ(Describe(step.events), (Lines{"ServerMessage 0 fine", "sinks OnLayoutChanged 2", "page OnLayoutChanged 2",
                                          "sinks OnLoadProcess 1", "page OnLoadProcess 1"}));
  step = loader.Receive(end.data() + 1, end.size() - 1);
  EXPECT_EQ(Describe(step.events), Lines{});
  // The end part is never read; the end of the download completes the load.
  step = loader.ReceiveEnd();
  EXPECT_TRUE(step.completes);
  EXPECT_EQ(Describe(step.events), Lines{});
}

TEST_F(FramingTest, ADataPartThatNothingFollowsIsReadAtTheEnd) {
  // Without the byte after it, and without an end part behind it: its rows
  // are not lost.
  std::string answer = Part('S', IdTableBody({u"a,1"})) + Part('F', IdTableBody({u"b,2"}));
  answer.pop_back();
  Lines expected = kPartEvents;
  expected.insert(expected.end(), kCompleted.begin(), kCompleted.end());
  EXPECT_EQ(Download(loader, answer, {}), expected);
  EXPECT_EQ(store.GetRowCount(), 2);
}

TEST_F(FramingTest, ABadPartFailsTheLoadAndTheRestIsIgnored) {
  std::string bad = Part('S', IdTableBody({u"a,1"})) + Part('F', IdTableBody({u"b,2"}));
  bad[bad.size() - IdTableBody({u"b,2"}).size() - 13] = 'Q';  // the letter of the second part
  const Lines events = Download(loader, bad + Part('F', IdTableBody({u"c,3"})), {});
  EXPECT_EQ(events, (Lines{"ServerMessage 0 fine", "sinks OnLayoutChanged 2", "page OnLayoutChanged 2",
                           "ServerMessage 0 fine", "Status 2", "ReportError 50012 DataID=x.asp",
                           "sinks OnLoadCompleted 1", "sinks OnRowPosChanged 1", "page OnLoadError",
                           "page OnRowPosChanged 1", "AbortDownload", "ReleaseDownload"}));
  EXPECT_EQ(store.GetRowCount(), 1);
}

TEST_F(FramingTest, AnAnswerCutShortInAPartFailsAtTheEnd) {
  const std::string answer = Part('S', IdTableBody({u"a,1"})) + Part('F', IdTableBody({u"b,2"})).substr(0, 60);
  const Lines events = Download(loader, answer, {});
  EXPECT_EQ(events, (Lines{"ServerMessage 0 fine", "sinks OnLayoutChanged 2", "page OnLayoutChanged 2", "Status 2",
                           "ReportError 50014", "sinks OnLoadCompleted 1", "sinks OnRowPosChanged 1",
                           "page OnLoadError", "page OnRowPosChanged 1", "ReleaseDownload"}));
}

}  // namespace
