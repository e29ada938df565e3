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

MessageBoxAnswers::MessageBoxAnswers(const std::vector<Answer>& scripted, std::ostream& log,
                                     const std::map<size_t, std::u16string>& texts)
    : m_log(log) {
  for (size_t i = 0; i < scripted.size(); ++i) {
    auto text = texts.find(i);
    m_scripted.push_back({scripted[i], text == texts.end() ? std::nullopt : std::optional(text->second)});
  }
}

int MessageBoxAnswers::Respond(const folio::win::Question& box) {
  m_log << (box.kind == folio::win::QuestionKind::Dialog ? "folio: dialog: " : "folio: message box: ")
        << folio::core::Utf16ToUtf8(box.caption) << ": " << folio::core::Utf16ToUtf8(box.text) << "\n";
  int chosen = box.defaultAnswer;
  m_typed.reset();
  if (!m_scripted.empty()) {
    Scripted scripted = std::move(m_scripted.front());
    m_scripted.pop_front();
    const Answer next = scripted.answer;
    bool fits = false;
    for (const folio::win::Choice& button : box.choices) fits = fits || button.value == static_cast<int>(next);
    if (fits) {
      chosen = static_cast<int>(next);
      m_typed = std::move(scripted.text);
    } else m_log << "folio: the answer \"" << AnswerName(next) << "\" is not a button of this box; \""
               << AnswerName(static_cast<Answer>(chosen)) << "\" was taken\n";
  }
  m_log << "folio: answered " << AnswerName(static_cast<Answer>(chosen));
  if (m_typed) m_log << " with \"" << folio::core::Utf16ToUtf8(*m_typed) << "\" typed";
  m_log << "\n";
  m_log.flush();
  return chosen;
}

PageResponder::PageResponder(MessageBoxAnswers& answers, std::ostream& log)
    : HeadlessResponder([&log](const std::string& line) {
        log << "folio: " << line << "\n";
        log.flush();
      }),
      m_answers(answers) {}

int PageResponder::Answer(const folio::win::Question& question) {
  if (question.kind == folio::win::QuestionKind::PopupMenu) {
    if (m_menus.empty()) return HeadlessResponder::Answer(question);
    const int command = m_menus.front();
    m_menus.pop_front();
    Write(folio::win::DescribeAnswer(question, command));
    return command;
  }
  return m_answers.Respond(question);
}

std::optional<std::vector<std::u16string>> PageResponder::PickFiles(const folio::win::Question& dialog) {
  if (m_choices.empty()) return std::nullopt;
  std::vector<std::u16string> files = std::move(m_choices.front());
  m_choices.pop_front();
  std::string line = "dialog \"" + folio::core::Utf16ToUtf8(dialog.caption) + "\": ";
  if (files.empty()) {
    Write(line + "cancelled");
    return files;
  }
  for (size_t i = 0; i < files.size(); ++i) line += (i ? ", " : "") + folio::core::Utf16ToUtf8(files[i]);
  Write(line + " chosen");
  return files;
}

}  // namespace folio::host
