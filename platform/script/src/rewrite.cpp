#include "script/rewrite.h"

#include <algorithm>
#include <array>

#include "tokenizer.h"

namespace folio::script {

namespace {

using detail::IsKeyword;
using detail::IsLineTerminator;
using detail::Token;
using detail::TokenKind;

constexpr std::array<std::u16string_view, 12> kAssignments = {u"=",   u"+=",  u"-=",   u"*=", u"/=", u"%=",
                                                               u"<<=", u">>=", u">>>=", u"&=", u"|=", u"^="};

// One `<object><member>(<args>) <op> <value>` found in the source.
struct Assignment {
  enum class Member { Named, Computed, Default } member;
  size_t start;      // first token of the object
  size_t objectEnd;  // last token of the object
  size_t name;       // Named: the member's token; Computed: its `[`
  size_t argsOpen;
  size_t argsClose;
  size_t op;
  size_t end;  // one past the value's last token
};

class Rewriter {
 public:
  explicit Rewriter(std::u16string_view source) : m_text(source) {
    m_tokens = detail::Tokenize(m_text);
    m_balanced = MatchBrackets();
  }

  std::u16string Run() {
    if (!m_balanced) return m_text;
    // From the last to the first, so that a value's end is known for the
    // assignments inside it before it is looked for.
    m_valueEnd.assign(m_tokens.size(), 0);
    for (size_t i = m_tokens.size(); i-- > 1;)
      if (IsAssignment(i) && Is(i - 1, u")")) Find(i);
    if (m_found.empty()) return m_text;
    // Outer assignments before those nested in them.
    std::sort(m_found.begin(), m_found.end(), [](const Assignment& x, const Assignment& y) {
      return x.start != y.start ? x.start < y.start : x.end > y.end;
    });
    if (TooDeep()) return m_text;
    std::u16string out;
    out.reserve(m_text.size() + m_found.size() * 32);
    Emit(0, m_text.size(), out);
    return out;
  }

 private:
  std::u16string_view Text(size_t t) const {
    return std::u16string_view(m_text).substr(m_tokens[t].begin, m_tokens[t].end - m_tokens[t].begin);
  }
  bool Is(size_t t, std::u16string_view punctuator) const {
    return m_tokens[t].kind == TokenKind::Punctuator && Text(t) == punctuator;
  }
  bool IsWord(size_t t) const { return m_tokens[t].kind == TokenKind::Identifier; }
  bool IsName(size_t t) const { return IsWord(t) && !IsKeyword(Text(t)); }
  bool IsWord(size_t t, std::u16string_view word) const { return IsWord(t) && Text(t) == word; }
  bool IsAssignment(size_t t) const {
    if (m_tokens[t].kind != TokenKind::Punctuator) return false;
    return std::find(kAssignments.begin(), kAssignments.end(), Text(t)) != kAssignments.end();
  }
  // A token after which an operand has ended.
  bool EndsOperand(size_t t) const {
    switch (m_tokens[t].kind) {
      case TokenKind::Identifier: {
        std::u16string_view w = Text(t);
        return !IsKeyword(w) || w == u"this" || w == u"null" || w == u"true" || w == u"false";
      }
      case TokenKind::Punctuator: return Is(t, u")") || Is(t, u"]") || Is(t, u"}") || Is(t, u"++") || Is(t, u"--");
      default: return true;
    }
  }
  // A token that cannot continue the expression before a line break, so
  // that the line break ends the statement.
  bool StartsStatement(size_t t) const {
    switch (m_tokens[t].kind) {
      case TokenKind::Identifier: return !IsWord(t, u"in") && !IsWord(t, u"instanceof");
      case TokenKind::Punctuator: return Is(t, u"{") || Is(t, u"++") || Is(t, u"--") || Is(t, u"!") || Is(t, u"~");
      default: return true;
    }
  }

  bool MatchBrackets() {
    m_match.assign(m_tokens.size(), 0);
    std::vector<size_t> open;
    for (size_t t = 0; t < m_tokens.size(); ++t) {
      if (Is(t, u"(") || Is(t, u"[") || Is(t, u"{")) {
        open.push_back(t);
      } else if (Is(t, u")") || Is(t, u"]") || Is(t, u"}")) {
        if (open.empty()) return false;
        const size_t o = open.back();
        open.pop_back();
        const char16_t want = Text(t)[0] == u')' ? u'(' : Text(t)[0] == u']' ? u'[' : u'{';
        if (Text(o)[0] != want) return false;
        m_match[o] = t;
        m_match[t] = o;
      }
    }
    return open.empty();
  }

  // Walks back over `a.b[c](d).e` from its last token; the index of its first
  // token, or npos when the tokens do not form such a chain.
  size_t ChainStart(size_t last) const {
    size_t p = last;
    for (;;) {
      if (IsWord(p)) {
        if (IsKeyword(Text(p)) && Text(p) != u"this") return npos;
        if (p >= 2 && Is(p - 1, u".")) {
          p -= 2;
          continue;
        }
        return p;
      }
      if (Is(p, u")") || Is(p, u"]")) {
        const size_t o = m_match[p];
        // A call or an index continues the chain; otherwise the group (a
        // parenthesised expression, an array literal) begins it.
        if (o > 0 && (IsName(o - 1) || IsWord(o - 1, u"this") || Is(o - 1, u")") || Is(o - 1, u"]"))) {
          p = o - 1;
          continue;
        }
        return o;
      }
      if (m_tokens[p].kind == TokenKind::String || m_tokens[p].kind == TokenKind::Number) return p;
      return npos;
    }
  }

  // Whether an assignment expression may begin at token `start`.
  bool MayBeginAssignment(size_t start) const {
    if (start == 0 || m_tokens[start].newlineBefore) return true;
    const size_t p = start - 1;
    if (IsAssignment(p)) return true;
    for (std::u16string_view punctuator : {u";", u"{", u"}", u"(", u",", u"?", u":", u"[", u")"})
      if (Is(p, punctuator)) return true;
    for (std::u16string_view word : {u"return", u"else", u"do", u"throw", u"case"})
      if (IsWord(p, word)) return true;
    return false;
  }

  // One past the last token of the assignment's value. A value that holds
  // another assignment to a call ends where that one's value ends, when
  // nothing of its own is open there: in a chain `a(1) = b(2) = ... = v`
  // each value is read once, not once for each assignment before it.
  size_t ValueEnd(size_t op) {
    size_t j = op + 1;
    int conditionals = 0;
    while (j < m_tokens.size()) {
      if (conditionals == 0 && m_valueEnd[j]) return m_valueEnd[op] = m_valueEnd[j];
      if (j > op + 1 && m_tokens[j].newlineBefore && EndsOperand(j - 1) && StartsStatement(j)) break;
      if (IsWord(j, u"function")) {
        // A function expression: its body is part of the value, even on the
        // next line.
        size_t k = j + 1;
        if (k < m_tokens.size() && IsName(k)) ++k;
        if (k < m_tokens.size() && Is(k, u"(")) {
          k = m_match[k] + 1;
          if (k < m_tokens.size() && Is(k, u"{")) {
            j = m_match[k] + 1;
            continue;
          }
        }
      }
      if (Is(j, u";") || Is(j, u",") || Is(j, u")") || Is(j, u"]") || Is(j, u"}")) break;
      if (Is(j, u":")) {
        if (conditionals == 0) break;
        --conditionals;
      } else if (Is(j, u"?")) {
        ++conditionals;
      } else if (Is(j, u"(") || Is(j, u"[") || Is(j, u"{")) {
        j = m_match[j];
      }
      ++j;
    }
    return m_valueEnd[op] = j;
  }

  void Find(size_t op) {
    Assignment a{};
    a.op = op;
    a.argsClose = op - 1;
    a.argsOpen = m_match[a.argsClose];
    if (a.argsOpen == 0) return;
    const size_t callee = a.argsOpen - 1;
    size_t objectEnd;
    if (IsWord(callee) && callee >= 2 && Is(callee - 1, u".")) {
      a.member = Assignment::Member::Named;
      a.name = callee;
      objectEnd = callee - 2;
    } else if (Is(callee, u"]") && m_match[callee] > 0 && EndsOperand(m_match[callee] - 1)) {
      a.member = Assignment::Member::Computed;
      a.name = m_match[callee];
      objectEnd = a.name - 1;
    } else if (IsName(callee)) {
      a.member = Assignment::Member::Default;
      objectEnd = callee;
    } else {
      return;  // `(x) = 1`, `if (x) = ...`, `f()(x) = 1`: left to the compiler
    }
    a.objectEnd = objectEnd;
    a.start = a.member == Assignment::Member::Default ? callee : ChainStart(objectEnd);
    if (a.start == npos || !MayBeginAssignment(a.start)) return;
    a.end = ValueEnd(op);
    if (a.end == op + 1) return;
    m_found.push_back(a);
  }

  size_t Begin(size_t t) const { return m_tokens[t].begin; }
  size_t End(size_t t) const { return m_tokens[t].end; }

  // Line breaks of text the rewrite drops, so that the lines after it keep
  // their numbers.
  void KeepLines(size_t from, size_t to, std::u16string& out) const {
    for (size_t k = from; k < to; ++k) {
      char16_t c = m_text[k];
      if (c == u'\r' && k + 1 < to && m_text[k + 1] == u'\n') continue;
      if (IsLineTerminator(c)) out += u'\n';
    }
  }

  // Whether assignments nest in each other deeper than kMostNested: such a
  // script is left as it is, for the compiler to report (it reads no
  // expression that deep), and the rewrite's own depth stays bounded.
  bool TooDeep() const {
    std::vector<size_t> open;  // the ends of the assignments the current one is in
    for (const Assignment& a : m_found) {
      while (!open.empty() && open.back() <= a.start) open.pop_back();
      open.push_back(a.end);
      if (open.size() > kMostNested) return true;
    }
    return false;
  }

  // The first assignment found that begins at `at` or after it.
  std::vector<Assignment>::const_iterator FirstFrom(size_t at) const {
    return std::lower_bound(m_found.begin(), m_found.end(), at,
                            [this](const Assignment& a, size_t position) { return Begin(a.start) < position; });
  }

  // The text of [from, to) with the assignments inside it rewritten. Each
  // call looks only at the assignments that begin in its text, and after
  // writing one, at those that begin after it (the ones inside it were
  // written with it): a script's rewrite costs what its length does, however
  // many assignments it holds.
  void Emit(size_t from, size_t to, std::u16string& out) const {
    size_t cursor = from;
    for (auto next = FirstFrom(from); next != m_found.end();) {
      const Assignment& a = *next;
      const size_t begin = Begin(a.start);
      const size_t end = End(a.end - 1);
      if (begin >= to) break;
      if (end > to) {  // reaches outside the text
        ++next;
        continue;
      }
      out.append(m_text, cursor, begin - cursor);
      const bool plain = Text(a.op) == u"=";
      out += plain ? u"__folio_put(" : u"__folio_update(";
      Emit(begin, End(a.objectEnd), out);
      out += u',';
      switch (a.member) {
        case Assignment::Member::Named:
          KeepLines(End(a.objectEnd), End(a.argsOpen), out);
          out += u'"';
          out += Text(a.name);
          out += u'"';
          break;
        case Assignment::Member::Computed:
          KeepLines(End(a.objectEnd), End(a.name), out);
          out += u'(';
          Emit(End(a.name), Begin(m_match[a.name]), out);
          out += u')';
          KeepLines(Begin(m_match[a.name]), End(a.argsOpen), out);
          break;
        case Assignment::Member::Default:
          KeepLines(End(a.objectEnd), End(a.argsOpen), out);
          out += u"\"\"";
          break;
      }
      out += u",[";
      Emit(End(a.argsOpen), Begin(a.argsClose), out);
      out += u']';
      KeepLines(Begin(a.argsClose), End(a.op), out);
      out += u',';
      if (!plain) {
        out += u'"';
        out += Text(a.op);
        out += u"\",";
      }
      Emit(End(a.op), end, out);
      out += u')';
      cursor = end;
      next = FirstFrom(end);
    }
    out.append(m_text, cursor, to - cursor);
  }

  static constexpr size_t npos = static_cast<size_t>(-1);
  static constexpr size_t kMostNested = 1000;

  std::u16string m_text;
  std::vector<Token> m_tokens;
  std::vector<size_t> m_match;
  std::vector<size_t> m_valueEnd;  // by assignment token, once known; 0 until then
  bool m_balanced = false;
  std::vector<Assignment> m_found;
};

}  // namespace

std::u16string RewriteScript(std::u16string_view source) { return Rewriter(source).Run(); }

}  // namespace folio::script
