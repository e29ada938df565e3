#include "dochost/store/delimiter_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace folio::dochost;

namespace {

// The classes of the mapping-table language.
const TokenClassEntry kTable[] = {
    {',', 1, 0}, {'=', 2, '='}, {':', 2, ':'}, {'(', 3, 0},  {')', 4, 0},  {'"', 5, 0},
    {';', 6, 0}, {'#', 7, 0},   {'\n', 9, 0},  {'\r', 9, 0}, {'\0', 0, 0},
};

struct Recorder {
  std::vector<std::string> events;
  int abortOn = 0;  // answer 6 to the n-th event (1-based); 0: never
  int abortWith = TK_ABORT;

  static int Callback(DelimiterTokenizer* t, BYTE, int event, int detail, const char* text, const char* text2,
                      void* user) {
    auto* self = static_cast<Recorder*>(user);
    std::string e;
    switch (event) {
      case TK_TOKEN: e = "token"; break;
      case TK_PAIR: e = "pair"; break;
      case TK_GROUP_OPEN: e = "open"; break;
      case TK_GROUP_CLOSE: e = "close"; break;
      case TK_STATEMENT_END: e = "end"; break;
      case TK_ERROR: e = "error"; break;
      default: e = "?" + std::to_string(event);
    }
    if (event == TK_ERROR) {
      e += "@" + std::to_string(t->AbortCode());
    } else {
      e += std::to_string(detail) + "(" + (text ? text : "-");
      if (text2) e += std::string(",") + text2;
      e += ")";
      if (event == TK_PAIR) e += static_cast<char>(t->PairToken());
    }
    self->events.push_back(e);
    if (self->abortOn && static_cast<int>(self->events.size()) == self->abortOn) return self->abortWith;
    return TK_NEXT;
  }

  std::unique_ptr<DelimiterTokenizer> Make() { return DelimiterTokenizer::Create(kTable, Callback, this); }
};

std::vector<std::string> Events(const std::string& text) {
  Recorder r;
  auto t = r.Make();
  EXPECT_EQ(t->Feed(text.data(), text.size(), true), TK_NEXT);
  return r.events;
}

using Ev = std::vector<std::string>;

}  // namespace

TEST(DelimiterTokenizer, ANamedGroupWithPairsAndTokensGivesItsEvents) {
  EXPECT_EQ(Events("a = (b, c = d);"),
            (Ev{"pair1(a,)=", "open0()", "token0(b)", "pair0(c,d)=", "close2(,a)", "end0()", "token0()"}));
}

TEST(DelimiterTokenizer, TextsAndTheirEdgesAsTable) {
  const struct {
    const char* text;
    Ev events;
  } cases[] = {
      // A binder at the start of a text is an ordinary character.
      {"=x;", {"token0(=x)", "end0(=x)", "token0()"}},
      // Two quotes give an empty token; quoted text keeps separators.
      {"\"\",", {"token0()", "token0()"}},
      {"\"a, (b);#\",", {"token0(a, (b);#)", "token0()"}},
      // A line break inside a text cuts it: what follows up to the next class byte is lost.
      {"ab\ncd,", {"token0(ab)", "token0()"}},
      // A separator after a pending name's value completes the pair, no token.
      {"n = v, w", {"pair0(n,v)=", "token0(w)"}},
      {"n:v", {"pair0(n,v):"}},
      // A second binder inside a value is part of it.
      {"n = a=b,", {"pair0(n,a=b)=", "token0()"}},
      // A comment runs to ';', over line breaks too, and is not reported.
      {"a, # note, (x) \n more ; b,", {"token0(a)", "token0(b)", "token0()"}},
      {"n = v # c;\nw,", {"pair0(n,v)=", "token0(w)", "token0()"}},
      // Blanks separate only before a token character.
      {"a  b ,c", {"token0(a)", "token0(b)", "token0(c)"}},
      // A terminator after a text flushes it.
      {"x;", {"token0(x)", "end0(x)", "token0()"}},
      {"n=v;", {"pair0(n,v)=", "end0(-)", "token0()"}},
      // An anonymous group.
      {"(a)", {"open0()", "close0(a)", "token0()"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Events(c.text), c.events) << c.text;
}

TEST(DelimiterTokenizer, FeedingInTwoPiecesAtEverySplitGivesTheSameEvents) {
  const std::string texts[] = {
      "a = (b, c = d);",
      "DEFINE:( FOLIO_PREFIX = \"<html> x=1;\"; # comment ; \r\n  list=( a, b ,c = d, ) );",
      "text=(\"<param \", name=$*name, \" \", value=$*value, \">\",)",
  };
  for (const auto& text : texts) {
    const Ev whole = Events(text);
    for (size_t split = 0; split <= text.size(); ++split) {
      Recorder r;
      auto t = r.Make();
      ASSERT_EQ(t->Feed(text.data(), split, false), TK_NEXT);
      ASSERT_EQ(t->Feed(text.data() + split, text.size() - split, true), TK_NEXT);
      EXPECT_EQ(r.events, whole) << text << " split at " << split;
    }
  }
}

TEST(DelimiterTokenizer, LineAndColumnCountEveryByteRead) {
  Recorder r;
  r.abortOn = 2;  // the second event: the token "cd" ended by the ',' on line 3
  auto t = r.Make();
  const std::string text = "a,\r\n\n cd, e";
  EXPECT_EQ(t->Feed(text.data(), text.size(), true), TK_ABORT);
  EXPECT_EQ(r.events, (Ev{"token0(a)", "token0(cd)", "error@6"}));
  EXPECT_EQ(t->Line(), 3);
  EXPECT_EQ(t->Column(), 5);  // the ',' is the 4th byte of its line
}

TEST(DelimiterTokenizer, AnAbortEndsTheFeedWithEventElevenAndItsCode) {
  for (int code : {TK_ABORT, TK_ABORT_OTHER}) {
    Recorder r;
    r.abortOn = 1;
    r.abortWith = code;
    auto t = r.Make();
    EXPECT_EQ(t->Feed("x, y, z", 7, false), code);
    EXPECT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events.back(), "error@" + std::to_string(code));
  }
}

TEST(DelimiterTokenizer, AnOpenerBeyondTheDeepestNestingAbortsTheFeed) {
  Recorder r;
  auto t = r.Make();
  std::string text = "\n";
  for (int i = 0; i < kTokenizerDepth; ++i) text += "(";
  EXPECT_EQ(t->Feed(text.data(), text.size(), false), TK_NEXT);
  EXPECT_EQ(t->OpenItems(), kTokenizerDepth);
  EXPECT_EQ(t->Feed("x(", 2, false), TK_TOO_DEEP);
  EXPECT_EQ(r.events.back(), "error@8");
  EXPECT_EQ(t->Line(), 2);
  EXPECT_EQ(t->Column(), kTokenizerDepth + 3);
}

TEST(DelimiterTokenizer, UnfinishedTextBeyondTheLimitIsRefused) {
  Recorder r;
  auto t = r.Make();
  const std::string longToken(kTokenizerPendingLimit + 1, 'x');
  EXPECT_EQ(t->Feed(longToken.data(), longToken.size(), false), 0);
  EXPECT_NE(t->Diagnostics().find("grow buffer error"), std::string::npos);
  // A long token that ends within its feed is fine.
  Recorder r2;
  auto t2 = r2.Make();
  const std::string ended = longToken + ",";
  EXPECT_EQ(t2->Feed(ended.data(), ended.size(), false), TK_NEXT);
  EXPECT_EQ(r2.events.size(), 1u);
}

TEST(DelimiterTokenizer, WhatIsOpenAtTheEndIsToldAndTheTextBeforeItStands) {
  Recorder r;
  auto t = r.Make();
  const std::string text = "a, n = (b, \"open";
  EXPECT_EQ(t->Feed(text.data(), text.size(), true), TK_NEXT);
  EXPECT_EQ(r.events, (Ev{"token0(a)", "pair1(n,)=", "open0()", "token0(b)"}));
  EXPECT_NE(t->Diagnostics().find("Error : close quotation not exist"), std::string::npos);
  EXPECT_NE(t->Diagnostics().find("ERROR \r\n"), std::string::npos);
}
