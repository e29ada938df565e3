// Date layouts: the letter test of a date mask and the rewriting of a date
// text from one layout into another (how dates travel between the mask and
// the `InputFormat` scripts use).
#include <algorithm>
#include <vector>

#include "maskedit/mask_engine.h"
#include "core/ascii_text.h"

namespace folio::maskedit {

bool IsDateLetter(char c) { return c == 'D' || c == 'M' || c == 'Y'; }

bool IsDateTimeLetter(char c) {
  return c == 'D' || c == 'H' || c == 'M' || c == 'N' || c == 'S' || c == 'Y' || c == 'h';
}

bool IsDateLayoutMask(std::string_view mask) {
  std::string letters;
  for (char c : mask)
    if (core::IsAsciiLetter(c)) letters += core::ToUpperAscii(c);
  static constexpr std::string_view kLayouts[] = {"YYYYMMDD", "MMDDYYYY", "DDMMYYYY", "YYMMDD", "MMDDYY", "DDMMYY"};
  return std::any_of(std::begin(kLayouts), std::end(kLayouts),
                     [&](std::string_view layout) { return layout.find(letters) != std::string_view::npos; });
}

std::string ConvertDateLayout(std::string_view source, std::string_view target, std::string_view text) {
  std::string out(target);
  // Places of D, M and Y wait for a byte; the ones no byte reaches end as
  // blanks. Kept apart from the text so that no byte is taken for a marker.
  std::vector<bool> waiting(out.size()), received(out.size());
  for (size_t i = 0; i < out.size(); ++i) waiting[i] = out[i] == 'D' || out[i] == 'M' || out[i] == 'Y';
  auto copy = [&](size_t from, size_t to) {
    if (to >= out.size()) return;
    char b = from < text.size() ? text[from] : 0;
    out[to] = core::IsAsciiDigit(b) ? b : ' ';
    waiting[to] = false;
    received[to] = core::IsAsciiDigit(b);
  };
  auto count = [](std::string_view layout, char letter) {
    return static_cast<size_t>(std::count(layout.begin(), layout.end(), letter));
  };

  const size_t sourceYears = count(source, 'Y'), targetYears = count(target, 'Y');
  if (sourceYears && targetYears) {
    const size_t from = source.find('Y'), to = target.find('Y');
    if (sourceYears < targetYears) {
      for (size_t j = 0; j < sourceYears; ++j) copy(from + j, to + (targetYears - sourceYears) + j);
    } else {
      for (size_t j = 0; j < targetYears; ++j) copy(from + (sourceYears - targetYears) + j, to + j);
    }
  }
  for (char letter : {'M', 'D', 'H', 'h', 'N', 'S'}) {
    const size_t from = source.find(letter), to = target.find(letter);
    if (from == std::string_view::npos || to == std::string_view::npos) continue;
    const size_t places = count(target, letter);
    for (size_t j = 0; j < places; ++j) copy(from + j, to + j);
  }

  size_t end = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (waiting[i]) out[i] = ' ';
    if (received[i] && IsDateTimeLetter(target[i])) end = i + 1;
  }
  if (end) out.resize(end);
  return out;
}

}  // namespace folio::maskedit
