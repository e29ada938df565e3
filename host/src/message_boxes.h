// How a headless page answers the message boxes its components show: the
// caption and text go to standard error, and the box takes the next answer
// scripted with --answer, or else its default button. The window layer's
// responder hands every MessageBox of the page's components here.
#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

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
  MessageBoxAnswers(std::vector<Answer> scripted, std::ostream& log) : m_scripted(scripted.begin(), scripted.end()), m_log(log) {}

  // A box of the given type (the MB_ button set and default button bits)
  // with its caption and text: logs "caption: text" and answers. A scripted
  // answer that is none of the box's buttons is logged and the default
  // button taken instead.
  Answer Respond(std::u16string_view caption, std::u16string_view text, UINT type);

  size_t Left() const { return m_scripted.size(); }

 private:
  std::deque<Answer> m_scripted;
  std::ostream& m_log;
};

}  // namespace folio::host
