#include "office/display_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/variant.h"
#include "core/wtext.h"
#include "office/number_format.h"

namespace folio::office {

namespace {

// ---- Sections ------------------------------------------------------------------

struct Section {
  std::u16string_view text;
  bool hasCondition = false;
  char16_t op[3] = {0, 0, 0};
  double operand = 0;
};

std::vector<Section> Split(std::u16string_view format) {
  std::vector<Section> sections;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i <= format.size(); ++i) {
    if (i < format.size()) {
      const char16_t c = format[i];
      if (quoted) {
        if (c == u'"') quoted = false;
        continue;
      }
      if (c == u'"') {
        quoted = true;
        continue;
      }
      if (c == u'\\' || c == u'_' || c == u'*') {
        ++i;
        continue;
      }
      if (c == u'[') {
        const size_t end = format.find(u']', i);
        if (end != std::u16string_view::npos) i = end;
        continue;
      }
      if (c != u';') continue;
    }
    Section s;
    s.text = format.substr(start, i - start);
    sections.push_back(s);
    start = i + 1;
  }
  // Conditions: [<op><number>] at the start of a section.
  for (Section& s : sections) {
    size_t at = 0;
    while (at < s.text.size() && s.text[at] == u'[') {
      const size_t end = s.text.find(u']', at);
      if (end == std::u16string_view::npos) break;
      std::u16string_view inside = s.text.substr(at + 1, end - at - 1);
      size_t n = 0;
      while (n < inside.size() && n < 2 && (inside[n] == u'<' || inside[n] == u'>' || inside[n] == u'=')) ++n;
      if (n > 0) {
        std::optional<double> operand = core::ParseDouble(inside.substr(n));
        if (operand) {
          s.hasCondition = true;
          s.op[0] = inside[0];
          s.op[1] = n > 1 ? inside[1] : 0;
          s.operand = *operand;
        }
      }
      at = end + 1;
    }
  }
  return sections;
}

bool Holds(const Section& s, double value) {
  const std::u16string op(s.op, s.op[1] ? 2 : 1);
  if (op == u"<") return value < s.operand;
  if (op == u">") return value > s.operand;
  if (op == u"=") return value == s.operand;
  if (op == u"<=") return value <= s.operand;
  if (op == u">=") return value >= s.operand;
  if (op == u"<>") return value != s.operand;
  return false;
}

bool HasTextPlace(std::u16string_view section) {
  bool quoted = false;
  for (size_t i = 0; i < section.size(); ++i) {
    if (quoted) {
      quoted = section[i] != u'"';
      continue;
    }
    if (section[i] == u'"') quoted = true;
    else if (section[i] == u'\\') ++i;
    else if (section[i] == u'@') return true;
  }
  return false;
}

// ---- Tokens ---------------------------------------------------------------------

enum class Kind { kLiteral, kDigit, kPoint, kComma, kPercent, kExponent, kText, kDate, kAmPm, kElapsed };

struct Token {
  Kind kind;
  std::u16string text;  // literal text; the placeholder; the date code ("yyyy", "mm", "m" as minutes is "M")
};

std::vector<Token> Tokens(std::u16string_view s) {
  std::vector<Token> tokens;
  auto literal = [&](std::u16string text) {
    if (!tokens.empty() && tokens.back().kind == Kind::kLiteral) tokens.back().text += text;
    else tokens.push_back({Kind::kLiteral, std::move(text)});
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    const char16_t lower = core::ToLowerAscii(c);
    if (c == u'"') {
      const size_t end = s.find(u'"', i + 1);
      literal(std::u16string(s.substr(i + 1, (end == std::u16string_view::npos ? s.size() : end) - i - 1)));
      i = end == std::u16string_view::npos ? s.size() : end;
    } else if (c == u'\\') {
      if (i + 1 < s.size()) literal(std::u16string(1, s[++i]));
    } else if (c == u'_') {
      ++i;
      literal(u" ");
    } else if (c == u'*') {
      ++i;  // a fill: nothing in a text
    } else if (c == u'[') {
      const size_t end = s.find(u']', i);
      const std::u16string_view inside =
          s.substr(i + 1, (end == std::u16string_view::npos ? s.size() : end) - i - 1);
      if (!inside.empty() && inside.find_first_not_of(u"hHmMsS") == std::u16string_view::npos)
        tokens.push_back({Kind::kElapsed, core::ToLowerAscii(inside)});
      i = end == std::u16string_view::npos ? s.size() : end;
    } else if (c == u'0' || c == u'#' || c == u'?') {
      tokens.push_back({Kind::kDigit, std::u16string(1, c)});
    } else if (c == u'.') {
      tokens.push_back({Kind::kPoint, u"."});
    } else if (c == u',') {
      tokens.push_back({Kind::kComma, u","});
    } else if (c == u'%') {
      tokens.push_back({Kind::kPercent, u"%"});
    } else if ((c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
      tokens.push_back({Kind::kExponent, std::u16string(1, s[i + 1])});
      ++i;
    } else if (c == u'@') {
      tokens.push_back({Kind::kText, u"@"});
    } else if (s.substr(i, 5) == u"AM/PM" || s.substr(i, 5) == u"am/pm") {
      tokens.push_back({Kind::kAmPm, u"AM/PM"});
      i += 4;
    } else if (s.substr(i, 3) == u"A/P" || s.substr(i, 3) == u"a/p") {
      tokens.push_back({Kind::kAmPm, std::u16string(s.substr(i, 3))});
      i += 2;
    } else if (lower == u'y' || lower == u'm' || lower == u'd' || lower == u'h' || lower == u's') {
      size_t n = 1;
      while (i + n < s.size() && core::ToLowerAscii(s[i + n]) == lower) ++n;
      tokens.push_back({Kind::kDate, std::u16string(n, lower)});
      i += n - 1;
    } else if (lower == u'g' && core::ToLowerAscii(std::u16string(s.substr(i, 7))) == u"general") {
      tokens.push_back({Kind::kDigit, u"G"});  // General inside a section
      i += 6;
    } else {
      literal(std::u16string(1, c));
    }
  }
  // Minutes: an m or mm after an hour or before a second.
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Kind::kDate || tokens[i].text[0] != u'm' || tokens[i].text.size() > 2) continue;
    bool minutes = false;
    for (size_t j = i; j-- > 0;) {
      if (tokens[j].kind == Kind::kLiteral) continue;
      minutes = (tokens[j].kind == Kind::kDate && tokens[j].text[0] == u'h') ||
                (tokens[j].kind == Kind::kElapsed && tokens[j].text[0] == u'h');
      break;
    }
    for (size_t j = i + 1; !minutes && j < tokens.size(); ++j) {
      if (tokens[j].kind == Kind::kLiteral || tokens[j].kind == Kind::kPoint) continue;
      minutes = tokens[j].kind == Kind::kDate && tokens[j].text[0] == u's';
      break;
    }
    if (minutes) tokens[i].text.assign(tokens[i].text.size(), u'M');
  }
  return tokens;
}

// ---- Numbers ----------------------------------------------------------------------

// The decimal digits of |value| rounded half away from zero at `decimals`
// places after the point, from the value's 15 significant digits (as the
// programs round what they show): the integer part and the fraction.
void Rounded(double value, int decimals, std::string* whole, std::string* fraction) {
  value = std::fabs(value);
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
  std::string sci(text, end);
  const size_t e = sci.find('e');
  std::string digits = sci.substr(0, 1) + (e > 2 ? sci.substr(2, e - 2) : "");
  int exponent = std::atoi(sci.c_str() + e + 1);
  // digits d0 d1 ... with the point after d(exponent).
  int pointAt = exponent + 1;
  if (pointAt < 0) {
    digits.insert(0, static_cast<size_t>(-pointAt), '0');
    pointAt = 0;
  }
  if (static_cast<int>(digits.size()) < pointAt + decimals) digits.append(static_cast<size_t>(pointAt + decimals) - digits.size(), '0');
  const size_t keep = static_cast<size_t>(pointAt + decimals);
  bool up = keep < digits.size() && digits[keep] >= '5';
  digits.resize(keep);
  for (size_t i = keep; up && i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      up = false;
    }
  }
  if (up) {
    digits.insert(digits.begin(), '1');
    ++pointAt;
  }
  *whole = digits.substr(0, static_cast<size_t>(pointAt));
  *fraction = digits.substr(static_cast<size_t>(pointAt));
  while (whole->size() > 1 && (*whole)[0] == '0') whole->erase(0, 1);
  if (whole->empty()) *whole = "0";
}

std::u16string General(double value) {
  if (value == 0) return u"0";
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  const int room = negative ? 10 : 11;
  std::string whole, fraction;
  const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  if (exponent < room && exponent >= -9) {
    // As many decimals as fit beside the integer digits and the point.
    const int integerDigits = exponent >= 0 ? exponent + 1 : 1;
    const int decimals = std::max(0, room - integerDigits - 1);
    Rounded(magnitude, decimals, &whole, &fraction);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (static_cast<int>(whole.size()) <= room && !(whole == "0" && fraction.empty())) {
      std::string text = (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
      return core::Widen(text);
    }
  }
  // Exponent form with six significant digits.
  char text[64];
  std::snprintf(text, sizeof text, "%.5E", magnitude);
  std::string s = text;
  const size_t e = s.find('E');
  std::string mantissa = s.substr(0, e);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  int exp = std::atoi(s.c_str() + e + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  return core::Widen((negative ? "-" : "") + mantissa + tail);
}

std::string Grouped(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::u16string FormatDigits(double value, const std::vector<Token>& tokens) {
  // The shape of the section.
  int integerPlaces = 0, decimalPlaces = 0, exponentPlaces = 0, percents = 0, scale = 0;
  bool grouping = false, point = false, exponent = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == Kind::kDigit && t.text != u"G") {
      if (exponent) ++exponentPlaces;
      else if (point) ++decimalPlaces;
      else ++integerPlaces;
    } else if (t.kind == Kind::kPoint && !exponent) {
      point = true;
    } else if (t.kind == Kind::kPercent) {
      ++percents;
    } else if (t.kind == Kind::kExponent) {
      exponent = true;
    }
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != Kind::kComma) continue;
    // A comma between digit places groups; commas after the last digit
    // place (before the point or the end) divide by a thousand each.
    bool digitBefore = false, digitAfter = false;
    for (size_t j = 0; j < i; ++j) digitBefore |= tokens[j].kind == Kind::kDigit;
    for (size_t j = i + 1; j < tokens.size() && tokens[j].kind != Kind::kPoint; ++j)
      digitAfter |= tokens[j].kind == Kind::kDigit;
    if (digitBefore && digitAfter) grouping = true;
    else if (digitBefore) ++scale;
  }
  double v = std::fabs(value) * std::pow(100.0, percents) / std::pow(1000.0, scale);

  std::string whole, fraction, exponentDigits;
  char exponentSign = '+';
  if (exponent) {
    int exp = v == 0 ? 0 : static_cast<int>(std::floor(std::log10(v)));
    const int step = std::max(1, integerPlaces);
    // With more than one integer place and a #, exponents come in steps.
    bool engineering = false;
    for (const Token& t : tokens)
      if (t.kind == Kind::kDigit && t.text == u"#") engineering = true;
    if (engineering && step > 1) exp = static_cast<int>(std::floor(static_cast<double>(exp) / step)) * step;
    else exp -= std::max(0, integerPlaces - 1);
    double mantissa = v / std::pow(10.0, exp);
    Rounded(mantissa, decimalPlaces, &whole, &fraction);
    if (!engineering && static_cast<int>(whole.size()) > std::max(1, integerPlaces)) {
      ++exp;
      Rounded(v / std::pow(10.0, exp), decimalPlaces, &whole, &fraction);
    }
    exponentSign = exp < 0 ? '-' : '+';
    exponentDigits = std::to_string(std::abs(exp));
    while (static_cast<int>(exponentDigits.size()) < exponentPlaces) exponentDigits.insert(0, "0");
  } else {
    Rounded(v, decimalPlaces, &whole, &fraction);
  }
  // Integer digits: '0' places show zeros, '#' nothing, '?' a space.
  if (whole == "0") whole.clear();

  std::u16string out;
  bool negative = value < 0;
  if (negative && !(whole.empty() && fraction.find_first_not_of('0') == std::string::npos)) out += u'-';
  int integerSeen = 0, decimalSeen = 0, exponentSeen = 0;
  bool inFraction = false, inExponent = false;
  const std::string groupedWhole = grouping ? Grouped(whole) : whole;
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Kind::kLiteral: out += t.text; break;
      case Kind::kText: break;
      case Kind::kPercent: out += u'%'; break;
      case Kind::kComma: break;
      case Kind::kPoint:
        if (inExponent) break;
        inFraction = true;
        out += u'.';
        break;
      case Kind::kExponent:
        inExponent = true;
        out += u'E';
        if (exponentSign == '-' || t.text == u"+") out += static_cast<char16_t>(exponentSign);
        break;
      case Kind::kDigit: {
        const char16_t place = t.text[0];
        if (inExponent) {
          const int k = exponentSeen++;
          const int extra = static_cast<int>(exponentDigits.size()) - exponentPlaces;
          if (k == 0 && extra > 0) out += core::Widen(exponentDigits.substr(0, static_cast<size_t>(extra)));
          const int at = k + std::max(0, extra);
          out += static_cast<char16_t>(exponentDigits[static_cast<size_t>(at)]);
        } else if (inFraction) {
          const int k = decimalSeen++;
          const char digit = fraction[static_cast<size_t>(k)];
          // Trailing zeros show only where a '0' place asks for them.
          bool trailing = true;
          for (size_t j = static_cast<size_t>(k); j < fraction.size(); ++j) trailing &= fraction[j] == '0';
          if (!trailing || place == u'0') out += static_cast<char16_t>(digit);
          else if (place == u'?') out += u' ';
        } else {
          const int k = integerSeen++;
          const int missing = integerPlaces - static_cast<int>(whole.size());
          if (grouping) {
            // The grouped digits all go at the first place; zero places
            // before them pad.
            if (k < missing) {
              if (place == u'0') out += u'0';
              else if (place == u'?') out += u' ';
            }
            if (k == std::max(0, missing)) out += core::Widen(groupedWhole);
          } else {
            // Digits fill the places from the right; more digits than
            // places all go at the first.
            if (k == 0 && missing < 0) out += core::Widen(whole.substr(0, static_cast<size_t>(-missing)));
            const int at = k - missing;
            if (at >= 0) out += static_cast<char16_t>(whole[static_cast<size_t>(at)]);
            else if (place == u'0') out += u'0';
            else if (place == u'?') out += u' ';
          }
        }
        break;
      }
      default: break;
    }
  }
  return out;
}

// ---- Dates ------------------------------------------------------------------------

const char16_t* const kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                   u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

std::u16string Two(int n) {
  std::u16string s = core::FormatInt(n);
  return s.size() < 2 ? u"0" + s : s;
}

std::u16string FormatDate(double serial, const std::vector<Token>& tokens, DateSystem dates) {
  // Fractions of a second shown: the most any ".0" after seconds asks.
  int fractionDigits = 0;
  for (size_t i = 0; i + 1 < tokens.size(); ++i)
    if (tokens[i].kind == Kind::kDate && tokens[i].text[0] == u's' && tokens[i + 1].kind == Kind::kPoint) {
      int n = 0;
      for (size_t j = i + 2; j < tokens.size() && tokens[j].kind == Kind::kDigit && tokens[j].text == u"0"; ++j) ++n;
      fractionDigits = std::max(fractionDigits, std::min(n, 3));
    }
  const double unit = std::pow(10.0, fractionDigits);
  const double ticks = std::round(serial * 86400.0 * unit);
  const double days = std::floor(ticks / (86400.0 * unit));
  const double inDay = ticks - days * 86400.0 * unit;
  const long long seconds = static_cast<long long>(inDay / unit);
  const long long fraction = static_cast<long long>(inDay) % static_cast<long long>(unit);
  SYSTEMTIME day{};
  if (!VariantTimeToSystemTime(OleDateFromSerial(days, dates), &day)) return u"";
  const int hour = static_cast<int>(seconds / 3600), minute = static_cast<int>(seconds / 60 % 60),
            second = static_cast<int>(seconds % 60);
  const double totalTicks = ticks;
  bool twelveHour = false;
  for (const Token& t : tokens) twelveHour |= t.kind == Kind::kAmPm;

  std::u16string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    switch (t.kind) {
      case Kind::kLiteral: out += t.text; break;
      case Kind::kAmPm:
        if (t.text == u"AM/PM") out += hour < 12 ? u"AM" : u"PM";
        else out += hour < 12 ? t.text.substr(0, 1) : t.text.substr(2, 1);
        break;
      case Kind::kElapsed: {
        const double totalSeconds = std::floor(totalTicks / unit);
        const double value = t.text[0] == u'h'   ? std::floor(totalSeconds / 3600)
                             : t.text[0] == u'm' ? std::floor(totalSeconds / 60)
                                                 : totalSeconds;
        std::u16string digits = core::FormatInt(static_cast<long long>(value));
        while (digits.size() < t.text.size()) digits.insert(0, 1, u'0');
        out += digits;
        break;
      }
      case Kind::kPoint:
        if (fractionDigits > 0 && i > 0 && tokens[i - 1].kind == Kind::kDate && tokens[i - 1].text[0] == u's') {
          std::u16string digits = core::FormatInt(fraction);
          while (static_cast<int>(digits.size()) < fractionDigits) digits.insert(0, 1, u'0');
          out += u'.' + digits;
          while (i + 1 < tokens.size() && tokens[i + 1].kind == Kind::kDigit) ++i;
        } else {
          out += u'.';
        }
        break;
      case Kind::kDate: {
        const size_t n = t.text.size();
        switch (t.text[0]) {
          case u'y': out += n <= 2 ? Two(day.wYear % 100) : core::FormatInt(day.wYear); break;
          case u'm':
            if (n == 1) out += core::FormatInt(day.wMonth);
            else if (n == 2) out += Two(day.wMonth);
            else if (n == 3) out += std::u16string(kMonths[day.wMonth - 1]).substr(0, 3);
            else if (n == 5) out += std::u16string(kMonths[day.wMonth - 1]).substr(0, 1);
            else out += kMonths[day.wMonth - 1];
            break;
          case u'M': out += n == 1 ? core::FormatInt(minute) : Two(minute); break;
          case u'd':
            if (n == 1) out += core::FormatInt(day.wDay);
            else if (n == 2) out += Two(day.wDay);
            else if (n == 3) out += std::u16string(kDays[day.wDayOfWeek]).substr(0, 3);
            else out += kDays[day.wDayOfWeek];
            break;
          case u'h': {
            int h = hour;
            if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            out += n == 1 ? core::FormatInt(h) : Two(h);
            break;
          }
          case u's': out += n == 1 ? core::FormatInt(second) : Two(second); break;
          default: break;
        }
        break;
      }
      case Kind::kDigit:
      case Kind::kComma:
      case Kind::kPercent: out += t.text; break;
      default: break;
    }
  }
  return out;
}

}  // namespace

std::u16string FormatNumber(double value, std::u16string_view format, DateSystem dates) {
  if (IsGeneralFormat(format)) return General(value);
  std::vector<Section> sections = Split(format);
  // The sections for numbers: a text section (one with @, the fourth) is not.
  std::vector<Section> numeric;
  for (size_t i = 0; i < sections.size() && i < 3; ++i)
    if (!(HasTextPlace(sections[i].text) && sections.size() > 1 && i == sections.size() - 1 && i > 0))
      numeric.push_back(sections[i]);
  if (numeric.empty()) numeric.push_back(sections[0]);
  const Section* chosen = &numeric[0];
  bool absolute = false;
  const bool conditional = std::any_of(numeric.begin(), numeric.end(), [](const Section& s) { return s.hasCondition; });
  if (conditional) {
    chosen = nullptr;
    for (const Section& s : numeric)
      if (s.hasCondition && Holds(s, value)) {
        chosen = &s;
        break;
      }
    if (!chosen)
      for (const Section& s : numeric)
        if (!s.hasCondition) {
          chosen = &s;
          break;
        }
    if (!chosen) chosen = &numeric.back();
    absolute = chosen != &numeric[0] && value < 0;
  } else if (numeric.size() >= 2 && value < 0) {
    chosen = &numeric[1];
    absolute = true;
  } else if (numeric.size() >= 3 && value == 0) {
    chosen = &numeric[2];
  }
  const double shown = absolute ? -value : value;
  std::vector<Token> tokens = Tokens(chosen->text);
  bool date = false, digits = false;
  for (const Token& t : tokens) {
    date |= t.kind == Kind::kDate || t.kind == Kind::kAmPm || t.kind == Kind::kElapsed;
    digits |= t.kind == Kind::kDigit;
  }
  if (date) return FormatDate(shown, tokens, dates);
  for (const Token& t : tokens)
    if (t.kind == Kind::kDigit && t.text == u"G") {
      // General within a section, with the section's literals around it.
      std::u16string out;
      for (const Token& u : tokens) out += u.kind == Kind::kDigit ? General(shown) : u.kind == Kind::kLiteral ? u.text : u"";
      return out;
    }
  if (!digits) {
    // A section of literals alone (and a negative value under the first
    // section keeps its sign).
    std::u16string out = shown < 0 ? u"-" : u"";
    for (const Token& t : tokens)
      if (t.kind == Kind::kLiteral || t.kind == Kind::kPercent) out += t.text;
    if (tokens.size() == 1 && tokens[0].kind == Kind::kText) return General(value);
    return out;
  }
  return FormatDigits(shown, tokens);
}

std::u16string FormatText(std::u16string_view text, std::u16string_view format) {
  const std::vector<Section> sections = Split(format);
  const Section* section = nullptr;
  if (sections.size() >= 4) section = &sections[3];
  else if (!sections.empty() && HasTextPlace(sections.back().text)) section = &sections.back();
  if (!section) return std::u16string(text);
  std::u16string out;
  for (const Token& t : Tokens(section->text)) {
    if (t.kind == Kind::kText) out += text;
    else if (t.kind == Kind::kLiteral) out += t.text;
  }
  return out;
}

std::u16string DisplayText(const Book& book, const Cell* cell) {
  if (!cell) return {};
  const std::u16string& format = book.Style(cell->style).numberFormat;
  switch (cell->type) {
    case CellType::kNumber: return FormatNumber(cell->number, format, book.Dates());
    case CellType::kText: return FormatText(book.TextOf(*cell), format);
    case CellType::kBoolean: return cell->number != 0 ? u"TRUE" : u"FALSE";
    case CellType::kError: return std::u16string(book.TextOf(*cell));
    case CellType::kEmpty: return {};
  }
  return {};
}

}  // namespace folio::office
