#include "ods_number_format.h"

#include <algorithm>

#include "core/ascii_text.h"
#include "core/wtext.h"

namespace folio::office {

namespace {

using Part = OdsNumberPart;


Part Make(Part::Kind kind, std::string text = {}) {
  Part part;
  part.kind = kind;
  part.text = std::move(text);
  return part;
}

bool IsDatePart(Part::Kind kind) {
  return kind == Part::kYear || kind == Part::kMonth || kind == Part::kMonthName || kind == Part::kDay ||
         kind == Part::kDayOfWeek;
}
bool IsTimePart(Part::Kind kind) {
  return kind == Part::kHours || kind == Part::kMinutes || kind == Part::kSeconds || kind == Part::kAmPm;
}

class CodeReader {
 public:
  explicit CodeReader(std::u16string_view code) : m_code(code) {}

  OdsNumberStyle Read() {
    for (m_at = 0; m_at < m_code.size();) {
      const char16_t c = m_code[m_at];
      if (c == u';') break;  // later sections are for negatives, zero and texts
      if (c == u'"') {
        const size_t end = m_code.find(u'"', m_at + 1);
        Literal(m_code.substr(m_at + 1, (end == std::u16string_view::npos ? m_code.size() : end) - m_at - 1));
        m_at = end == std::u16string_view::npos ? m_code.size() : end + 1;
      } else if (c == u'\\') {
        if (m_at + 1 < m_code.size()) Literal(m_code.substr(m_at + 1, 1));
        m_at += 2;
      } else if (c == u'_') {
        Literal(u" ");  // the width of the next character, as a blank
        m_at += 2;
      } else if (c == u'*') {
        m_at += 2;  // a fill: the cell's width is not the style's to say
      } else if (c == u'[') {
        Bracket();
      } else if (c == u'@') {
        m_parts.push_back(Make(Part::kTextContent));
        ++m_at;
      } else if (c == u'0' || c == u'#' || c == u'?' ||
                 (c == u'.' && m_at + 1 < m_code.size() && std::u16string_view(u"0#?").find(m_code[m_at + 1]) !=
                                                               std::u16string_view::npos)) {
        Number();
      } else if (StartsWithNoCase(u"AM/PM") || StartsWithNoCase(u"A/P")) {
        m_parts.push_back(Make(Part::kAmPm));
        m_at += StartsWithNoCase(u"AM/PM") ? 5 : 3;
      } else if (StartsWithNoCase(u"General")) {
        m_at += 7;
      } else if (std::u16string_view(u"ymdhs").find(core::ToLowerAscii(c)) != std::u16string_view::npos) {
        DateLetters(core::ToLowerAscii(c));
      } else {
        if (c == u'%') m_percent = true;
        Literal(m_code.substr(m_at, 1));
        ++m_at;
      }
    }
    return Finish();
  }

 private:
  bool StartsWithNoCase(std::u16string_view word) const {
    return m_code.size() - m_at >= word.size() && core::WcsIEqualAscii(m_code.substr(m_at, word.size()), word);
  }

  void Literal(std::u16string_view text) {
    if (text.empty()) return;
    const std::string utf8 = core::Utf16ToUtf8(text);
    if (!m_parts.empty() && m_parts.back().kind == Part::kText) m_parts.back().text += utf8;
    else m_parts.push_back(Make(Part::kText, utf8));
  }

  // [$€-407] a currency sign; [h], [mm], [ss] elapsed times; colours and
  // conditions say nothing a data style keeps here.
  void Bracket() {
    const size_t end = m_code.find(u']', m_at);
    if (end == std::u16string_view::npos) {
      m_at = m_code.size();
      return;
    }
    const std::u16string_view inside = m_code.substr(m_at + 1, end - m_at - 1);
    m_at = end + 1;
    if (inside.starts_with(u'$')) {
      const std::u16string_view sign = inside.substr(1, inside.find(u'-') == std::u16string_view::npos
                                                             ? std::u16string_view::npos
                                                             : inside.find(u'-') - 1);
      if (!sign.empty()) m_parts.push_back(Make(Part::kCurrencySymbol, core::Utf16ToUtf8(sign)));
      return;
    }
    if (inside.empty() || inside.find_first_not_of(u"hHmMsS") != std::u16string_view::npos) return;
    const char16_t letter = core::ToLowerAscii(inside[0]);
    Part part = Make(letter == u'h' ? Part::kHours : letter == u'm' ? Part::kMinutes : Part::kSeconds);
    part.longForm = inside.size() >= 2;
    part.elapsed = true;
    m_parts.push_back(part);
  }

  // A run of digit places: "#,##0.00", "0%", "0.00E+00".
  void Number() {
    Part part = Make(Part::kNumber);
    part.integerDigits = 0;
    bool afterPoint = false, sawPlace = false;
    for (; m_at < m_code.size(); ++m_at) {
      const char16_t c = m_code[m_at];
      if (c == u'0' || c == u'#' || c == u'?') {
        if (afterPoint) ++part.decimals;
        else if (c != u'#') ++part.integerDigits;
        sawPlace = true;
      } else if (c == u'.' && !afterPoint) {
        afterPoint = true;
      } else if (c == u',' && !afterPoint && sawPlace && m_at + 1 < m_code.size() &&
                 std::u16string_view(u"0#?").find(m_code[m_at + 1]) != std::u16string_view::npos) {
        part.grouping = true;
      } else if (c == u',') {
        continue;  // a scale of thousands: the value shows unscaled
      } else if ((c == u'E' || c == u'e') && m_at + 1 < m_code.size() && (m_code[m_at + 1] == u'+' || m_code[m_at + 1] == u'-')) {
        part.kind = Part::kScientific;
        part.exponentDigits = 0;
        m_at += 2;
        while (m_at < m_code.size() && (m_code[m_at] == u'0' || m_code[m_at] == u'#')) ++part.exponentDigits, ++m_at;
        break;
      } else {
        break;
      }
    }
    m_parts.push_back(part);
  }

  void DateLetters(char16_t letter) {
    size_t count = 0;
    while (m_at < m_code.size() && core::ToLowerAscii(m_code[m_at]) == letter) ++count, ++m_at;
    Part part;
    switch (letter) {
      case u'y': part.kind = Part::kYear, part.longForm = count >= 3; break;
      case u'm':
        part.kind = count >= 3 ? Part::kMonthName : Part::kMonth;
        part.longForm = count == 2 || count == 4;
        break;
      case u'd':
        part.kind = count >= 3 ? Part::kDayOfWeek : Part::kDay;
        part.longForm = count == 2 || count >= 4;
        break;
      case u'h': part.kind = Part::kHours, part.longForm = count >= 2; break;
      default:
        part.kind = Part::kSeconds, part.longForm = count >= 2;
        // Fractions of a second are left out.
        if (m_at + 1 < m_code.size() && m_code[m_at] == u'.' && m_code[m_at + 1] == u'0') {
          ++m_at;
          while (m_at < m_code.size() && m_code[m_at] == u'0') ++m_at;
        }
        break;
    }
    m_parts.push_back(part);
  }

  OdsNumberStyle Finish() {
    // "m" after hours or before seconds is minutes.
    for (size_t i = 0; i < m_parts.size(); ++i) {
      if (m_parts[i].kind != Part::kMonth) continue;
      auto neighbour = [&](int step) -> const Part* {
        for (long k = static_cast<long>(i) + step; k >= 0 && k < static_cast<long>(m_parts.size()); k += step)
          if (m_parts[static_cast<size_t>(k)].kind != Part::kText) return &m_parts[static_cast<size_t>(k)];
        return nullptr;
      };
      const Part* before = neighbour(-1);
      const Part* after = neighbour(1);
      if ((before && before->kind == Part::kHours) || (after && after->kind == Part::kSeconds))
        m_parts[i].kind = Part::kMinutes;
    }
    OdsNumberStyle style;
    auto any = [&](auto test) { return std::any_of(m_parts.begin(), m_parts.end(), [&](const Part& p) { return test(p.kind); }); };
    if (any([](Part::Kind k) { return k == Part::kTextContent; }))
      style.family = OdsNumberStyle::kText;
    else if (any(IsDatePart))
      style.family = OdsNumberStyle::kDate;
    else if (any(IsTimePart))
      style.family = OdsNumberStyle::kTime;
    else if (std::count_if(m_parts.begin(), m_parts.end(), [](const Part& p) {
               return p.kind == Part::kNumber || p.kind == Part::kScientific;
             }) == 1)  // a fraction's several numbers are beyond a data style
      style.family = m_percent                                                     ? OdsNumberStyle::kPercentage
                     : any([](Part::Kind k) { return k == Part::kCurrencySymbol; }) ? OdsNumberStyle::kCurrency
                                                                                    : OdsNumberStyle::kNumber;
    if (style.family != OdsNumberStyle::kNone) style.parts = std::move(m_parts);
    return style;
  }

  std::u16string_view m_code;
  size_t m_at = 0;
  std::vector<Part> m_parts;
  bool m_percent = false;
};

// Literal text as a format code writes it: bare when every character is
// one codes show as it is, else in quotes (a quote itself escaped).
void AppendLiteral(std::u16string& code, std::u16string_view text) {
  if (text.find_first_not_of(u" -/:.,()$+%") == std::u16string_view::npos) {
    code += text;
    return;
  }
  bool open = false;
  for (char16_t c : text) {
    if (c == u'"') {
      if (open) code += u'"';
      code += u"\\\"";
      open = false;
      continue;
    }
    if (!open) code += u'"';
    open = true;
    code += c;
  }
  if (open) code += u'"';
}

std::u16string Repeat(char16_t c, int n) { return std::u16string(static_cast<size_t>(std::max(n, 0)), c); }

void AppendNumber(std::u16string& code, const Part& p) {
  if (p.grouping) {
    // "#,##0": at least four places with the separator before the last three.
    std::u16string places = Repeat(u'#', std::max(4, p.integerDigits) - p.integerDigits) + Repeat(u'0', p.integerDigits);
    places.insert(places.size() - 3, 1, u',');
    code += places;
  } else {
    code += p.integerDigits > 0 ? Repeat(u'0', p.integerDigits) : u"#";
  }
  if (p.decimals > 0) code += u"." + Repeat(u'0', p.decimals);
  if (p.kind == Part::kScientific) code += u"E+" + Repeat(u'0', std::max(p.exponentDigits, 1));
}

}  // namespace

OdsNumberStyle ReadFormatCode(std::u16string_view code) { return CodeReader(code).Read(); }

std::u16string FormatCodeOf(const OdsNumberStyle& style) {
  if (style.family == OdsNumberStyle::kNone || style.parts.empty()) return u"General";
  std::u16string code;
  for (const Part& p : style.parts) {
    const auto two = [&](const char16_t* one, const char16_t* both) { code += p.longForm ? both : one; };
    switch (p.kind) {
      case Part::kText: AppendLiteral(code, core::Utf8ToUtf16(p.text)); break;
      case Part::kNumber:
      case Part::kScientific: AppendNumber(code, p); break;
      case Part::kCurrencySymbol: code += u"[$" + core::Utf8ToUtf16(p.text) + u"]"; break;
      case Part::kTextContent: code += u'@'; break;
      case Part::kYear: two(u"yy", u"yyyy"); break;
      case Part::kMonth:
      case Part::kMinutes: two(u"m", u"mm"); break;
      case Part::kMonthName: two(u"mmm", u"mmmm"); break;
      case Part::kDay: two(u"d", u"dd"); break;
      case Part::kDayOfWeek: two(u"ddd", u"dddd"); break;
      case Part::kHours: code += p.elapsed ? (p.longForm ? u"[hh]" : u"[h]") : (p.longForm ? u"hh" : u"h"); break;
      case Part::kSeconds: two(u"s", u"ss"); break;
      case Part::kAmPm: code += u"AM/PM"; break;
    }
  }
  return code;
}

}  // namespace folio::office
