#include "common/tokenizers.h"

#include <string>

namespace folio::common {
namespace {

struct SplitRule {
  bool quoteAware;
  bool dropSeparator;
  bool stripQuotes;
  bool dropEscape;  // inside quotes, together with stripQuotes
  size_t cap;       // 0: no limit
  UINT codePage;    // narrow texts only; 0 for wide ones
};

template <class C>
bool IsOneOf(C c, const C* set) {
  if (set)
    for (; *set; ++set)
      if (*set == c) return true;
  return false;
}

template <class C>
class Splitter {
 public:
  Splitter(CTextArrayT<C>& out, const SplitRule& rule) : m_out(out), m_rule(rule) {}

  int Run(const C* text, const C* separators, C escape) {
    if (!text) return m_out.GetCount();
    const bool lfSeparates = IsOneOf<C>('\n', separators);
    for (size_t i = 0; text[i];) {
      size_t width = CharWidth(text + i);
      if (width > 1) {  // a multi-byte character is never a control character
        Put(text + i, width);
        i += width;
        continue;
      }
      C c = text[i];
      if (m_quote) {
        if (escape && c == escape) {
          if (!(m_rule.stripQuotes && m_rule.dropEscape)) Put(&c, 1);
          ++i;
          if (text[i]) {
            size_t next = CharWidth(text + i);
            Put(text + i, next);
            i += next;
          }
          continue;
        }
        if (c == m_quote) {
          m_quote = 0;
          if (!m_rule.stripQuotes) Put(&c, 1);
        } else {
          Put(&c, 1);
        }
        ++i;
        continue;
      }
      ++i;
      if (escape && c == escape) continue;
      if (m_rule.quoteAware && (c == '"' || c == '\'')) {
        if (!m_rule.stripQuotes) Put(&c, 1);
        m_quote = c;  // after Put: a cap cut there must not end this new run
        continue;
      }
      if (IsOneOf(c, separators)) {
        Flush();
        if (!m_rule.dropSeparator) Put(&c, 1);
        continue;
      }
      if (c == '\r' && lfSeparates) continue;
      Put(&c, 1);
    }
    if (!m_token.empty()) Flush();
    return m_out.GetCount();
  }

 private:
  size_t CharWidth(const C* p) const {
    if constexpr (sizeof(C) == 1) {
      BYTE lead = static_cast<BYTE>(p[0]);
      if (m_rule.codePage == CP_UTF8 && lead >= 0xC0) {
        size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2, k = 1;
        while (k < n && (static_cast<BYTE>(p[k]) & 0xC0) == 0x80) ++k;
        return k;
      }
      if (m_rule.codePage && p[1] && IsDBCSLeadByteEx(m_rule.codePage, lead)) return 2;
    }
    (void)p;
    return 1;
  }

  void Put(const C* p, size_t n) {
    if (m_rule.cap && m_token.size() + n > m_rule.cap) {
      Flush();
      m_quote = 0;
    }
    m_token.append(p, n);
  }

  void Flush() {
    m_out.Add(m_token.c_str());
    m_token.clear();
  }

  CTextArrayT<C>& m_out;
  const SplitRule& m_rule;
  std::basic_string<C> m_token;
  C m_quote = 0;
};

}  // namespace

int TxtSplitW(LPCWSTR text, CTextArray& out, LPCWSTR separators, WCHAR escape, bool quoteAware, bool dropSeparator,
              bool stripQuotes, bool dropEscape) {
  SplitRule rule{quoteAware, dropSeparator, stripQuotes, dropEscape, 0, 0};
  return Splitter<WCHAR>(out, rule).Run(text, separators, escape);
}

int TxtSplitA(LPCSTR text, CTextArrayA& out, LPCSTR separators, char escape, bool quoteAware, bool dropSeparator,
              bool stripQuotes, UINT codePage) {
  SplitRule rule{quoteAware, dropSeparator, stripQuotes, true, 0, codePage == 0 ? GetACP() : codePage};
  return Splitter<char>(out, rule).Run(text, separators, escape);
}

int TxtSplitCappedA(LPCSTR text, CTextArrayA& out, LPCSTR separators, char escape, bool quoteAware,
                    bool dropSeparator, bool stripQuotes, UINT codePage) {
  SplitRule rule{quoteAware, dropSeparator, stripQuotes, true, kSplitCap, codePage == 0 ? GetACP() : codePage};
  return Splitter<char>(out, rule).Run(text, separators, escape);
}

int TxtSplitBracketsW(LPCWSTR text, CTextArray& out) {
  if (!text) return out.GetCount();
  std::u16string token;
  int depth = 0;
  for (; *text; ++text) {
    WCHAR c = *text;
    if (depth == 0 && c != u']') {
      if (c == u'+' || c == u'-') token.push_back(c);
      if (c == u'[') depth = 1;
      continue;
    }
    // Inside brackets. A stray "]" outside them is kept and takes the depth
    // below zero, so that the next bracketed group does not close.
    if (c == u'[') {
      ++depth;
    } else if (c == u']' && --depth == 0) {
      if (!token.empty()) out.Add(token.c_str());
      token.clear();
      continue;
    }
    token.push_back(c);
  }
  return out.GetCount();
}

}  // namespace folio::common
