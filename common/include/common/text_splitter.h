// TextSplitter: the cutting machine behind the tokenizers (tokenizers.h),
// for callers that take tokens one by one instead of in an array, and for
// texts that arrive in pieces (a download, chunk by chunk). Tokens go to a
// callback as they end; nothing is allocated per token, and a text fed in
// pieces is cut exactly as the same text fed whole.
//
// The rules, as the tokenizers document them:
//  - outside quotes the escape character is dropped;
//  - quoteAware: double and single quotes open quoted runs in which
//    separators do not cut; inside them the escape character takes the next
//    character with it (the escape itself is kept unless both stripQuotes and
//    dropEscape are set);
//  - dropSeparator off: the separator starts the next token;
//  - a CR outside quotes is dropped when LF is a separator;
//  - cap (when not 0): no token grows beyond cap units; a longer run is cut
//    there as if a separator stood before the character that does not fit,
//    never inside a multi-byte character, and the quoted state ends;
//  - narrow texts: a double-byte character of the code page (or a UTF-8
//    sequence) is one character, never taken for a separator, quote or
//    escape; a lead byte (or a UTF-8 start) followed by a byte that cannot
//    continue it stands alone, and that byte keeps its own meaning.
// Texts hold no NUL: a zero-terminated text is fed up to its terminator.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/codepage.h"
#include "core/types.h"

namespace folio::common {

struct SplitRule {
  bool quoteAware = false;
  bool dropSeparator = true;
  bool stripQuotes = false;
  bool dropEscape = true;  // inside quotes, together with stripQuotes
  size_t cap = 0;          // 0: no limit
  UINT codePage = 0;       // narrow texts: the code page (CP_ACP resolved by the caller); ignored for wide ones
};

template <class C>
class TextSplitter {
 public:
  using View = std::basic_string_view<C>;

  TextSplitter(const C* separators, C escape, const SplitRule& rule) : m_rule(rule), m_escape(escape) {
    if (separators) m_separators.append(separators, std::char_traits<C>::length(separators));
    for (C s : m_separators) {
      if (s == C('\n')) m_lfSeparates = true;
      if (static_cast<std::make_unsigned_t<C>>(s) < 128)
        m_special[static_cast<unsigned>(s)] = m_separator[static_cast<unsigned>(s)] = true;
    }
    if (escape && static_cast<std::make_unsigned_t<C>>(escape) < 128) m_special[static_cast<unsigned>(escape)] = true;
    if (m_rule.quoteAware) m_special[unsigned{'"'}] = m_special[unsigned{'\''}] = true;
    if (m_lfSeparates) m_special[unsigned{'\r'}] = true;
    if constexpr (kNarrow) {
      // Bytes from 0x80 on are kept as they stand in a whole token unless
      // one may be a separator or the escape, or the code page has a trail
      // byte that reads as a unit that needs a decision (932's backslash).
      bool highKept = !(escape && static_cast<unsigned char>(escape) >= 128);
      for (C s : m_separators)
        if (static_cast<unsigned char>(s) >= 128) highKept = false;
      for (unsigned u = 1; u < 128; ++u)
        if (m_special[u] && folio::core::IsTrailByte(m_rule.codePage, static_cast<BYTE>(u))) highKept = false;
      m_highKept = highKept;
      for (unsigned u = 0; u < 256; ++u) {
        m_narrowStops[u] = u >= 128 || m_special[u];
        m_wholeStops[u] = (u >= 128 && !highKept) || (u < 128 && m_special[u]);
      }
    }
  }

  // Cuts text[0, n). Every token ended by a separator or by the cap goes to
  // take(View); the view is zero-terminated and lasts until take returns.
  // Answers the units consumed: all of them, unless `last` is false and the
  // text ends in a character that needs what follows it (a lead byte, an
  // incomplete UTF-8 sequence, an escape inside quotes): those units are not
  // consumed, and the caller gives them again in front of the next piece.
  template <class Take>
  size_t Feed(const C* text, size_t n, bool last, Take&& take) {
    size_t i = 0;
    while (i < n) {
      // A whole token that keeps every unit as it stands (the CSV lines of a
      // download, mostly) goes in one piece.
      if (size_t length, next; m_token.empty() && WholeToken(text, i, n, length, next)) {
        m_token.assign(text + i, length);
        Flush(take);
        i = next;
        continue;
      }
      // Runs of ordinary characters go in one piece.
      size_t run = PlainRun(text, i, n);
      if (run > i) {
        size_t count = run - i;
        if (m_rule.cap) count = std::min(count, m_rule.cap - std::min(m_rule.cap, m_token.size()));
        if (count) {
          m_token.append(text + i, count);
          i += count;
          continue;
        }
      }
      size_t width = CharWidth(text + i, n - i, last);
      if (width == 0) return i;  // the character is not complete yet
      if (width > 1) {           // a multi-byte character is never a control character
        Put(text + i, width, take);
        i += width;
        continue;
      }
      C c = text[i];
      if (m_quote) {
        if (m_escape && c == m_escape) {
          size_t next = 0;
          if (i + 1 < n) {
            next = CharWidth(text + i + 1, n - i - 1, last);
            if (next == 0) return i;
          } else if (!last) {
            return i;
          }
          if (!(m_rule.stripQuotes && m_rule.dropEscape)) Put(&c, 1, take);
          ++i;
          if (next) {
            Put(text + i, next, take);
            i += next;
          }
          continue;
        }
        if (c == m_quote) {
          m_quote = 0;
          if (!m_rule.stripQuotes) Put(&c, 1, take);
        } else {
          Put(&c, 1, take);
        }
        ++i;
        continue;
      }
      ++i;
      if (m_escape && c == m_escape) continue;
      if (m_rule.quoteAware && (c == C('"') || c == C('\''))) {
        if (!m_rule.stripQuotes) Put(&c, 1, take);
        m_quote = c;  // after Put: a cap cut there must not end this new run
        continue;
      }
      if (IsSeparator(c)) {
        Flush(take);
        if (!m_rule.dropSeparator) Put(&c, 1, take);
        continue;
      }
      if (c == C('\r') && m_lfSeparates) continue;
      Put(&c, 1, take);
    }
    return n;
  }

  // The end of the text: the token in progress, unless it is empty.
  template <class Take>
  void Finish(Take&& take) {
    if (!m_token.empty()) Flush(take);
    m_quote = 0;
  }

  // A whole text at once: Feed as the last piece, then Finish.
  template <class Take>
  void Whole(std::basic_string_view<C> text, Take&& take) {
    Feed(text.data(), text.size(), true, take);
    Finish(take);
  }

  // Where a text fed in pieces stands: the token in progress (not yet ended
  // by a separator), and whether a quoted run is open.
  View Pending() const { return View(m_token); }
  bool InQuotes() const { return m_quote != 0; }

  // Forgets the token in progress and the quoted state.
  void Reset() {
    m_token.clear();
    m_quote = 0;
  }

 private:
  static constexpr bool kNarrow = sizeof(C) == 1;

  bool IsSeparator(C c) const {
    if (static_cast<std::make_unsigned_t<C>>(c) < 128) return m_separator[static_cast<unsigned>(c)];
    return Contains(c);
  }
  bool Contains(C c) const { return m_separators.find(c) != std::basic_string<C>::npos; }

  // Whether the units from `i` on, outside quotes, make a token of the
  // `length` units there, ended by a separator, in which nothing is
  // dropped, cut or needs a character's width: narrow text whose quotes
  // are kept (with the escapes inside them), without an escape outside
  // quotes, no longer than the cap, its separator dropped (and a dropped CR
  // just before it), its bytes from 0x80 on kept as they stand (see
  // m_highKept); the text goes on at `next`. False for any other, which the
  // unit-by-unit loop then reads.
  bool WholeToken(const C* text, size_t i, size_t n, size_t& length, size_t& next) const {
    if constexpr (kNarrow) {
      if (m_quote || m_rule.stripQuotes || !m_rule.dropSeparator) return false;
      size_t j = i;
      while (true) {
        while (j < n && !m_wholeStops[static_cast<unsigned char>(text[j])]) ++j;
        if (j == n) return false;
        const C c = text[j];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 128 || (m_escape && c == m_escape)) return false;
        if (m_rule.quoteAware && (c == C('"') || c == C('\''))) {
          // A quoted run, its escapes with the unit after each.
          const C escape = m_escape ? m_escape : c;
          for (++j; j < n && text[j] != c; ++j) {
            if (!m_highKept && static_cast<unsigned char>(text[j]) >= 128) return false;
            if (text[j] == escape && ++j < n && !m_highKept && static_cast<unsigned char>(text[j]) >= 128) return false;
          }
          if (j >= n) return false;
          ++j;
          continue;
        }
        length = j - i;
        if (m_separator[u]) {
          next = j + 1;
        } else if (j + 1 < n && IsSeparator(text[j + 1])) {
          next = j + 2;  // a CR (the line end of CR LF), dropped
        } else {
          return false;
        }
        return !m_rule.cap || length <= m_rule.cap;
      }
    }
    (void)text, (void)i, (void)n, (void)length, (void)next;
    return false;
  }

  // The end of the run of units from `i` on that need no decision (Plain),
  // in loops of their own for narrow texts: they are most of a download.
  size_t PlainRun(const C* text, size_t i, size_t n) const {
    if constexpr (kNarrow) {
      if (m_quote) {
        const C quote = m_quote, escape = m_escape ? m_escape : m_quote;
        while (i < n && text[i] != quote && text[i] != escape && static_cast<unsigned char>(text[i]) < 128) ++i;
        return i;
      }
      while (i < n && !m_narrowStops[static_cast<unsigned char>(text[i])]) ++i;
      return i;
    } else {
      while (i < n && Plain(text[i])) ++i;
      return i;
    }
  }

  // A unit that needs no decision: below 128 and not special, or (wide
  // texts) any unit that is no separator; inside quotes anything but the
  // escape and the closing quote.
  bool Plain(C c) const {
    const auto u = static_cast<std::make_unsigned_t<C>>(c);
    if (m_quote) {
      if (c == m_quote || (m_escape && c == m_escape)) return false;
      return !kNarrow || u < 128;
    }
    if (u < 128) return !m_special[u];
    return !kNarrow && !Contains(c) && c != m_escape;
  }

  // Units of the character at p (n units left); 0 when it is not complete
  // and more may come.
  size_t CharWidth(const C* p, size_t n, bool last) const {
    if constexpr (kNarrow) {
      const BYTE lead = static_cast<BYTE>(p[0]);
      if (lead < 0x80) return 1;
      if (m_rule.codePage == CP_UTF8) {
        if (lead < 0xC0) return 1;
        size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2, k = 1;
        while (k < want && k < n && (static_cast<BYTE>(p[k]) & 0xC0) == 0x80) ++k;
        if (k < want && k == n && !last) return 0;
        return k;
      }
      if (m_rule.codePage && IsDBCSLeadByteEx(m_rule.codePage, lead)) {
        // The lead takes the next byte only when that byte can be its trail:
        // a lead before a quote, an LF or a separator stands alone.
        if (n >= 2) return folio::core::IsTrailByte(m_rule.codePage, static_cast<BYTE>(p[1])) ? 2 : 1;
        return last ? 1 : 0;
      }
    }
    (void)p, (void)n, (void)last;
    return 1;
  }

  template <class Take>
  void Put(const C* p, size_t n, Take& take) {
    if (m_rule.cap && m_token.size() + n > m_rule.cap) {
      Flush(take);
      m_quote = 0;
    }
    m_token.append(p, n);
  }

  template <class Take>
  void Flush(Take& take) {
    take(View(m_token));
    m_token.clear();
  }

  SplitRule m_rule;
  C m_escape;
  std::basic_string<C> m_separators;
  bool m_special[128] = {};    // ASCII units that need a decision
  // Narrow texts: the bytes that need a decision outside quotes (the ASCII
  // ones above, and every byte from 0x80 on).
  bool m_narrowStops[kNarrow ? 256 : 1] = {};
  // Those a whole token (WholeToken) stops at outside quotes, and whether
  // bytes from 0x80 on are kept there as they stand: so they are by the
  // unit-by-unit loop too, where no separator, escape or trail byte that
  // needs a decision is one of them (a character's width then changes
  // nothing but where the cap cuts).
  bool m_wholeStops[kNarrow ? 256 : 1] = {};
  bool m_highKept = false;
  bool m_separator[128] = {};  // ASCII separators
  bool m_lfSeparates = false;
  std::basic_string<C> m_token;
  C m_quote = 0;
};

// The tokens of a whole text.
template <class C>
std::vector<std::basic_string<C>> SplitText(std::basic_string_view<C> text, const C* separators, C escape,
                                            const SplitRule& rule) {
  std::vector<std::basic_string<C>> tokens;
  TextSplitter<C>(separators, escape, rule).Whole(text, [&tokens](std::basic_string_view<C> t) { tokens.emplace_back(t); });
  return tokens;
}

}  // namespace folio::common
