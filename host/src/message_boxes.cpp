#include "message_boxes.h"

#include "core/wtext.h"

namespace folio::host {

namespace {

struct Named {
  std::string_view name;
  Answer answer;
};
constexpr Named kNames[] = {
    {"ok", Answer::Ok},         {"cancel", Answer::Cancel},     {"abort", Answer::Abort},
    {"retry", Answer::Retry},   {"ignore", Answer::Ignore},     {"yes", Answer::Yes},
    {"no", Answer::No},         {"tryagain", Answer::TryAgain}, {"continue", Answer::Continue},
};

// The button sets of the MB_ type bits (low four bits), in button order.
std::vector<Answer> Buttons(UINT type) {
  switch (type & 0xF) {
    case 1: return {Answer::Ok, Answer::Cancel};
    case 2: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case 3: return {Answer::Yes, Answer::No, Answer::Cancel};
    case 4: return {Answer::Yes, Answer::No};
    case 5: return {Answer::Retry, Answer::Cancel};
    case 6: return {Answer::Cancel, Answer::TryAgain, Answer::Continue};
    default: return {Answer::Ok};
  }
}

}  // namespace

std::optional<Answer> ParseAnswer(std::string_view text) {
  for (const Named& n : kNames)
    if (folio::core::StrIEqualAscii(text, n.name)) return n.answer;
  return std::nullopt;
}

std::string_view AnswerName(Answer answer) {
  for (const Named& n : kNames)
    if (n.answer == answer) return n.name;
  return "?";
}

Answer MessageBoxAnswers::Respond(std::u16string_view caption, std::u16string_view text, UINT type) {
  m_log << "folio: message box: " << folio::core::Utf16ToUtf8(caption) << ": " << folio::core::Utf16ToUtf8(text)
        << "\n";
  const std::vector<Answer> buttons = Buttons(type);
  // MB_DEFBUTTON2..4 name the default by position.
  size_t defaultIndex = (type >> 8) & 0xF;
  Answer fallback = defaultIndex < buttons.size() ? buttons[defaultIndex] : buttons.front();
  Answer chosen = fallback;
  if (!m_scripted.empty()) {
    Answer next = m_scripted.front();
    m_scripted.pop_front();
    bool fits = false;
    for (Answer b : buttons) fits = fits || b == next;
    if (fits) chosen = next;
    else m_log << "folio: the answer \"" << AnswerName(next) << "\" is not a button of this box; \""
               << AnswerName(fallback) << "\" was taken\n";
  }
  m_log << "folio: answered " << AnswerName(chosen) << "\n";
  m_log.flush();
  return chosen;
}

}  // namespace folio::host
