// How a headless page answers the message boxes and dialogs its components
// show: the caption and text (a dialog's text: the path a file dialog
// proposes) go to standard error, and the box takes the next answer
// scripted with --answer, or else its default button. The page installs a
// PageResponder as the window layer's responder, so that every MessageBox
// and dialog of the page's components is answered here; menus take their
// default answer with a line on standard error.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"
#include "win/file_picker.h"
#include "win/responder.h"

namespace folio::host {

// The buttons a box can answer with, by their documented values.
enum class Answer : int {
  Ok = 1,
  Cancel = 2,
  Abort = 3,
  Retry = 4,
  Ignore = 5,
  Yes = 6,
  No = 7,
  TryAgain = 10,
  Continue = 11,
};

// "ok", "cancel", "abort", "retry", "ignore", "yes", "no", "tryagain",
// "continue" (ASCII case ignored); nothing for another text.
std::optional<Answer> ParseAnswer(std::string_view text);
std::string_view AnswerName(Answer answer);

class MessageBoxAnswers {
 public:
  // `texts`: the answers (by index in `scripted`) that come with typed text.
  MessageBoxAnswers(const std::vector<Answer>& scripted, std::ostream& log,
                    const std::map<size_t, std::u16string>& texts = {});

  // A message box or dialog: logs "message box: caption: text" (or
  // "dialog: ...") and answers with one of its buttons. A scripted answer that is none of the box's buttons is
  // logged and the default button taken instead.
  int Respond(const folio::win::Question& box);

  size_t Left() const { return m_scripted.size(); }
  // The text typed with the last answer taken, once (a prompt's answer).
  std::optional<std::u16string> TakeTyped() { return std::exchange(m_typed, std::nullopt); }

 private:
  struct Scripted {
    Answer answer;
    std::optional<std::u16string> text;
  };
  std::deque<Scripted> m_scripted;
  std::optional<std::u16string> m_typed;
  std::ostream& m_log;
};

// The window layer's responder while a page runs.
class PageResponder : public folio::win::HeadlessResponder, public folio::win::FilePicker {
 public:
  PageResponder(MessageBoxAnswers& answers, std::ostream& log);
  int Answer(const folio::win::Question& question) override;
  std::optional<std::vector<std::u16string>> PickFiles(const folio::win::Question& dialog) override;
  // The answer of the next popup menu (0: dismissed), kept until a menu
  // opens; without one a menu takes its default.
  void AnswerNextMenu(int command) { m_menus.push_back(command); }
  // The files the next open-file dialog picks (none: it is cancelled),
  // kept until such a dialog opens; without them the dialog is answered as
  // any other.
  void ChooseNextFiles(std::vector<std::u16string> files) { m_choices.push_back(std::move(files)); }

 private:
  MessageBoxAnswers& m_answers;
  std::deque<int> m_menus;
  std::deque<std::vector<std::u16string>> m_choices;
};

}  // namespace folio::host
