#include "dochost/store/delimiter_tokenizer.h"

#include <cstring>

#include "core/ascii_text.h"

namespace folio::dochost {

namespace {

// The end of the input, dispatched like a zero byte of class 0 except where
// a handler needs to know (an open quote).
constexpr int kEndClass = -1;

// Internal answer of an inside handler: the byte's own handler decides.
constexpr int kOwnHandler = 4;
// Internal answer of a flush byte: the next text starts at the byte itself.
constexpr int kRestartAtByte = 12;

// Stack item kinds: the class of the byte that opened them.
constexpr int kPendingName = 2;
constexpr int kGroup = 3;
constexpr int kQuote = 5;
constexpr int kComment = 7;

bool IsAbort(int r) { return r == TK_ABORT || r == TK_ABORT_OTHER || r == TK_TOO_DEEP; }

}  // namespace

DelimiterTokenizer::DelimiterTokenizer(TokenizerCallback callback, void* userData)
    : m_stack(kTokenizerDepth, 1), m_callback(callback), m_userData(userData) {}

std::unique_ptr<DelimiterTokenizer> DelimiterTokenizer::Create(const TokenClassEntry* entries,
                                                               TokenizerCallback callback, void* userData) {
  if (!callback) return nullptr;
  std::unique_ptr<DelimiterTokenizer> t(new DelimiterTokenizer(callback, userData));
  for (const TokenClassEntry* e = entries; e && e->character; ++e) {
    ClassEntry& c = t->m_classes[static_cast<BYTE>(e->character)];
    c.set = true;
    c.tokenClass = e->tokenClass;
    c.token = e->token;
  }
  const std::pair<BYTE, int> defaults[] = {{'\n', 8}, {' ', 1}, {'\t', 1}};
  for (auto [ch, cls] : defaults) {
    ClassEntry& c = t->m_classes[ch];
    if (!c.set) c = ClassEntry{true, cls, 0};
  }
  return t;
}

int DelimiterTokenizer::Event(BYTE c, int event, int detail, const char* text, const char* text2) {
  return m_callback(this, c, event, detail, text, text2, m_userData);
}

int DelimiterTokenizer::Push(const char* text, int token, int kind) {
  return m_stack.Push(text, std::strlen(text), token, kind) ? TK_NEXT : TK_TOO_DEEP;
}

int DelimiterTokenizer::Feed(const void* bytes, size_t count, bool final) {
  m_feedBase = m_work.size();
  if (count) m_work.insert(m_work.end(), static_cast<const char*>(bytes), static_cast<const char*>(bytes) + count);
  int r = Run(final);
  if (r != TK_NEXT) return r;
  // Keep only the unfinished text for the next feed.
  m_work.erase(m_work.begin(), m_work.begin() + static_cast<std::ptrdiff_t>(m_start));
  m_read -= m_start;
  m_start = 0;
  if (m_work.size() > kTokenizerPendingLimit) {
    m_diagnostics += "grow buffer error\r\n";
    m_work.clear();
    m_read = 0;
    return 0;
  }
  if (final) return End();
  return TK_NEXT;
}

int DelimiterTokenizer::Run(bool final) {
  const size_t n = m_work.size();
  for (; m_read < n; ++m_read) {
    const BYTE b = static_cast<BYTE>(m_work[m_read]);
    const ClassEntry& entry = m_classes[b];
    if (entry.set && (entry.tokenClass == 0 || entry.tokenClass == 1) && core::IsBlank(b) && m_read + 1 == n && !final)
      break;  // whether a blank separates depends on the byte after it: wait for it
    if (b == '\n') {
      ++m_line;
      m_column = 1;
    } else {
      ++m_column;
    }
    if (!entry.set) continue;

    int nextClass = 0;
    if (m_read + 1 < n) nextClass = m_classes[static_cast<BYTE>(m_work[m_read + 1])].tokenClass;
    m_work[m_read] = 0;
    int r = Dispatch(b, entry.tokenClass, entry.token, &m_work[m_start], nextClass);
    if (IsAbort(r)) {
      m_abortCode = r;
      const auto position = static_cast<int>(m_read - std::min(m_read, m_feedBase));
      Event(b, TK_ERROR, position, "", "");
      m_work.clear();
      m_start = m_read = 0;
      return r;
    }
    switch (r) {
      case TK_KEEP: m_work[m_read] = static_cast<char>(b); break;
      case TK_DROP:
        if (m_start == m_read) m_start = m_read + 1;
        break;
      case kRestartAtByte:
        m_work[m_read] = static_cast<char>(b);
        m_start = m_read;
        break;
      default: m_start = m_read + 1; break;
    }
  }
  return TK_NEXT;
}

int DelimiterTokenizer::End() {
  // Bytes held back for the byte after them are read now, at the end.
  m_feedBase = m_work.size();
  int r = Run(true);
  if (r != TK_NEXT) return r;
  m_work.push_back(0);
  r = Dispatch(0, kEndClass, 0, &m_work[m_start], 0);
  m_work.clear();
  m_start = m_read = 0;
  if (IsAbort(r)) {
    m_abortCode = r;
    Event(0, TK_ERROR, 0, "", "");
    return r;
  }
  if (m_stack.Count()) m_diagnostics += "ERROR \r\n";
  return TK_NEXT;
}

int DelimiterTokenizer::Dispatch(BYTE c, int cls, int token, char* text, int nextClass) {
  if (cls == 9) return TK_DROP;
  if (cls == 10) return TK_KEEP;
  if (m_stack.Count()) {
    int r = Inside(c, cls, token, text, nextClass);
    if (r != kOwnHandler) return r;
  }
  return Own(c, cls, token, text, nextClass);
}

int DelimiterTokenizer::CompletePair(BYTE c, const char* value) {
  const char* name = nullptr;
  int token = 0;
  m_stack.Pop(&name, nullptr, &token, nullptr);
  m_pairToken = token;
  // The popped item's text stays valid until the next push.
  return Event(c, TK_PAIR, 0, name, value);
}

// What a byte means inside the item on top of the stack.
int DelimiterTokenizer::Inside(BYTE c, int cls, int token, char* text, int nextClass) {
  const TokenStack::Item* top = m_stack.Peek();
  switch (top->kind) {
    case kPendingName:
      switch (cls) {
        case 1:
          if (top->token == 1) return TK_KEEP;
          if (core::IsBlank(c) && !*text) return TK_DROP;
          return CompletePair(c, text);
        case 2: return TK_KEEP;
        case 3: {
          m_pairToken = top->token;
          int r = Event(c, TK_PAIR, 1, top->text, text);
          if (IsAbort(r)) return r;
          return Own(c, cls, token, text, nextClass);
        }
        case 4: {
          int r = CompletePair(c, text);
          if (IsAbort(r)) return r;
          char empty[1] = {0};
          return Own(c, cls, token, empty, nextClass);
        }
        case 5:
        case 8: return Own(c, cls, token, text, nextClass);
        case 6: {
          int r = CompletePair(c, text);
          if (IsAbort(r)) return r;
          return Event(c, TK_STATEMENT_END, 0, nullptr, nullptr);
        }
        case 7: {
          // The comment ends the value; what follows it up to its end is
          // ignored, as everywhere else.
          int r = CompletePair(c, text);
          if (IsAbort(r)) return r;
          char empty[1] = {0};
          return Own(c, cls, token, empty, nextClass);
        }
        default: return CompletePair(c, text);
      }
    case kQuote:
      if (cls == 5) {
        m_stack.Pop(nullptr, nullptr, nullptr, nullptr);
        return TK_DROP;  // the quoted characters stay the current text
      }
      if (cls == kEndClass) {
        m_diagnostics += "Error : close quotation not exist \r\n";
        return TK_NEXT;
      }
      return TK_KEEP;
    case kComment:
      if (cls == 6 || cls == 8) {
        m_stack.Pop(nullptr, nullptr, nullptr, nullptr);
        return TK_NEXT;  // the comment's text is discarded
      }
      return TK_DROP;
    default: return kOwnHandler;
  }
}

// Dispatches the current text as at the end of the input.
int DelimiterTokenizer::Flush(char* text) { return Dispatch(0, kEndClass, 0, text, 0); }

// What a byte means on its own.
int DelimiterTokenizer::Own(BYTE c, int cls, int token, char* text, int nextClass) {
  switch (cls) {
    case kEndClass:
    case 0:
    case 1:
      if (core::IsBlank(c) && (nextClass != 0 || !*text)) return TK_DROP;
      return Event(c, TK_TOKEN, 0, text, nullptr);
    case 2:
      if (!*text) return TK_KEEP;  // a binder at the start of a text is an ordinary character
      return Push(text, token, kPendingName);
    case 3: {
      if (m_stack.Count() >= m_stack.Capacity()) return TK_TOO_DEEP;
      int r = Event(c, TK_GROUP_OPEN, 0, text, nullptr);
      if (IsAbort(r)) return r;
      Push(text, token, kGroup);
      return r;
    }
    case 4: {
      const TokenStack::Item* top = m_stack.Peek();
      if (top && top->kind == kGroup) m_stack.Pop(nullptr, nullptr, nullptr, nullptr);
      top = m_stack.Peek();
      if (top && top->kind == kPendingName) {
        const char* name = nullptr;
        m_stack.Pop(&name, nullptr, nullptr, nullptr);
        return Event(c, TK_GROUP_CLOSE, 2, text, name);
      }
      return Event(c, TK_GROUP_CLOSE, 0, text, nullptr);
    }
    case 5: return Push(text, token, kQuote);
    case 6: {
      if (*text && static_cast<BYTE>(*text) != c) {
        size_t n = std::strlen(text);
        if (static_cast<BYTE>(text[n - 1]) == c) text[n - 1] = 0;
        int r = Flush(text);
        if (IsAbort(r)) return r;
      }
      return Event(c, TK_STATEMENT_END, 0, text, nullptr);
    }
    case 7: return Push(text, token, kComment);
    case 8: return TK_KEEP;
    case 11: {
      int r = Flush(text);
      if (IsAbort(r)) return r;
      return kRestartAtByte;
    }
    default: return TK_NEXT;
  }
}

}  // namespace folio::dochost
