// DelimiterTokenizer: a table-driven tokenizer for 8-bit text. Every byte
// may have a class; bytes without one are token characters. Class bytes end,
// open, close or quote tokens, and the tokenizer reports what it recognised
// to its caller as events. It knows no language of its own: the mapping-table
// parser installs its class table and gives the events their meaning.
//
// Classes:
//   0 plain class character: ends the current text (no blank handling)
//   1 separator; a space or tab is taken as one only before a token character
//   2 binder: joins the text before it (a name) to the text after it (a value)
//   3 group opener          4 group closer          5 quote
//   6 statement terminator  7 comment opener (the comment runs to a class 6 or 8 byte)
//   8 literal               9 dropped (line breaks; a dropped byte cuts the token it is in)
//  10 literal counted as a blank
//  11 flush: the current text is reported as at the end of input; the byte starts the next text
//
// Events (callback: character, event, detail, text, text2):
//   1 token: a text ended by a class 0 or 1 byte, or flushed
//   2 pair, detail 0: a pending name's value ended (name, value)
//   2 pair, detail 1: a group opener follows the name (name, the value so far)
//   3 group open: the text before the opener
//   4 group close, detail 0: the text before the closer
//   4 group close, detail 2: the group was a pending name's value (text, name)
//   6 statement end: the text before it, or none after a pair
//  11 error: the feed is aborted (detail: the byte's position in this feed)
//
// Callback results: 2 keeps the byte in the current text, 3 drops it, 6 or 7
// abort the feed; anything else starts the next text after the byte.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "dochost/store/grow_buffer.h"

namespace folio::dochost {

class DelimiterTokenizer;

// Events.
inline constexpr int TK_TOKEN = 1;
inline constexpr int TK_PAIR = 2;
inline constexpr int TK_GROUP_OPEN = 3;
inline constexpr int TK_GROUP_CLOSE = 4;
inline constexpr int TK_STATEMENT_END = 6;
inline constexpr int TK_ERROR = 11;

// Callback results and Feed's answers.
inline constexpr int TK_NEXT = 1;
inline constexpr int TK_KEEP = 2;
inline constexpr int TK_DROP = 3;
inline constexpr int TK_ABORT = 6;
inline constexpr int TK_ABORT_OTHER = 7;
// Feed's answer when an opener finds every one of the open items in use: the
// nesting cannot be recorded, so the text cannot be read as written.
inline constexpr int TK_TOO_DEEP = 8;

// The most items (pending names, open groups, an open quote, an open comment)
// that can be open at once.
inline constexpr int kTokenizerDepth = 40;
// The most bytes of unfinished text kept from one feed to the next.
inline constexpr size_t kTokenizerPendingLimit = 4096;

struct TokenClassEntry {
  char character;  // 0 ends the list
  int tokenClass;
  int token;
};

using TokenizerCallback = int (*)(DelimiterTokenizer* tokenizer, BYTE character, int event, int detail,
                                  const char* text, const char* text2, void* userData);

class DelimiterTokenizer {
 public:
  // Null without a callback.
  static std::unique_ptr<DelimiterTokenizer> Create(const TokenClassEntry* entries, TokenizerCallback callback,
                                                    void* userData);

  // Reads count bytes (the caller's bytes are not changed). Answers 1, 0 when
  // the unfinished text cannot be kept, TK_ABORT or TK_ABORT_OTHER when the
  // callback aborted, TK_TOO_DEEP when an opener found every item in use.
  // With final set, End follows.
  int Feed(const void* bytes, size_t count, bool final);
  // Reports the pending text as at the end of input.
  int End();

  // Position of the byte being read; both start at 1. A line feed adds 1 to
  // the line and sets the column to 1, every other byte adds 1 to the column.
  int Line() const { return m_line; }
  int Column() const { return m_column; }
  // The callback's message for its caller (set through SetMessage).
  const std::string& Message() const { return m_message; }
  void SetMessage(std::string message) { m_message = std::move(message); }
  // The token number of the binder of the pair being reported.
  int PairToken() const { return m_pairToken; }
  // Why the feed was aborted (TK_ABORT, TK_ABORT_OTHER or TK_TOO_DEEP), while
  // event 11 is reported and afterwards.
  int AbortCode() const { return m_abortCode; }
  // What was open at the end, an unclosed quote and the like; the caller may
  // show it or not.
  const std::string& Diagnostics() const { return m_diagnostics; }
  int OpenItems() const { return m_stack.Count(); }

 private:
  struct ClassEntry {
    bool set = false;
    int tokenClass = 0;
    int token = 0;
  };

  DelimiterTokenizer(TokenizerCallback callback, void* userData);

  int Run(bool final);
  int Dispatch(BYTE c, int cls, int token, char* text, int nextClass);
  int Inside(BYTE c, int cls, int token, char* text, int nextClass);
  int Own(BYTE c, int cls, int token, char* text, int nextClass);
  int CompletePair(BYTE c, const char* value);
  int Flush(char* text);
  int Event(BYTE c, int event, int detail, const char* text, const char* text2);
  int Push(const char* text, int token, int kind);

  ClassEntry m_classes[256];
  TokenStack m_stack;
  TokenizerCallback m_callback;
  void* m_userData;
  int m_line = 1;
  int m_column = 1;
  std::string m_message;
  std::string m_diagnostics;
  int m_pairToken = 0;
  int m_abortCode = 0;

  // The text being read: the unfinished text of earlier feeds, then the new
  // bytes. m_start is where the current text begins, m_read the next byte.
  std::vector<char> m_work;
  size_t m_start = 0;
  size_t m_read = 0;
  size_t m_feedBase = 0;  // where this feed's bytes begin in m_work
};

}  // namespace folio::dochost
