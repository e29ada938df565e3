// The responder: where the questions a person would answer go — message
// boxes, popup menus, dialogs waiting for the user — and the signals a person
// would notice (beeps, flashing windows). Headless, it takes the default
// answer and writes a log line; tests script the answers; the host can ask
// on the terminal by installing its own.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/types.h"
#include "core/windef.h"

namespace folio::win {

enum class QuestionKind { MessageBox, PopupMenu, Dialog };

struct Choice {
  int value = 0;
  std::u16string label;  // as shown: "OK", "Retry", "File > Open"
};

struct Question {
  QuestionKind kind = QuestionKind::MessageBox;
  HWND owner = nullptr;
  std::u16string caption;  // message box or dialog caption
  std::u16string text;     // message box text
  std::vector<Choice> choices;
  // What the user gets by pressing Enter in a message box, Escape in a menu
  // (0: nothing chosen) or in a dialog (IDCANCEL).
  int defaultAnswer = 0;
  UINT style = 0;  // MB_* of a message box, TPM_* of a menu
  POINT point{};   // where a menu opens, on the screen
  HWND dialog = nullptr;
  int templateId = 0;  // the dialog template's id, 0 when it has a name or none
  // A file dialog's filters, description and pattern alternately, as the
  // user sees them.
  std::vector<std::u16string> filters;
};

struct Notice {
  enum class Kind { Beep, Flash, Help } kind = Kind::Beep;
  HWND hwnd = nullptr;
  UINT beepType = 0;  // MessageBeep's type, or 0xFFFFFFFF for Beep(frequency, duration)
  DWORD frequency = 0;
  DWORD duration = 0;
  DWORD flashFlags = 0;
  UINT flashCount = 0;
  std::u16string helpFile;  // the help viewer's file, command and its data
  UINT helpCommand = 0;
  ULONG_PTR helpData = 0;
};

// A dialog's or a popup menu's answer that presses none of its buttons and
// picks none of its items: the responder acted on the dialog or the menu's
// windows itself as a person would (typed, chose, clicked) and is asked
// again once it waits for the user.
inline constexpr int kActedOnDialog = -0x7FFFFFFF - 1;

class Responder {
 public:
  virtual ~Responder() = default;
  // One of the question's choice values (or, for a dialog, kActedOnDialog);
  // anything else counts as the default answer (and is logged).
  virtual int Answer(const Question& question) = 0;
  virtual void Notify(const Notice& notice) = 0;
};

// The responder of the process; a HeadlessResponder writing to standard
// error until another is installed (null puts that one back).
void SetResponder(std::shared_ptr<Responder> responder);
std::shared_ptr<Responder> GetResponder();

// One line telling a question and its answer (UTF-8), as the headless
// responder logs it, e.g.
//   message box "Report": Saved. [OK] -> OK
//   popup menu [Copy, Paste] -> Paste
//   dialog 104 "GridToHtml" [OK, Cancel] -> Cancel
std::string DescribeAnswer(const Question& question, int answer);
std::string DescribeNotice(const Notice& notice);
// The label of a choice value, or the value in digits.
std::u16string ChoiceLabel(const Question& question, int value);

class HeadlessResponder : public Responder {
 public:
  using Log = std::function<void(const std::string& line)>;
  // Lines go to `log`; without one, to standard error prefixed "folio: ".
  explicit HeadlessResponder(Log log = {});
  int Answer(const Question& question) override;
  void Notify(const Notice& notice) override;

 protected:
  void Write(const std::string& line);

 private:
  Log m_log;
};

// Answers given in advance, taken in order; when they run out, the default.
// An answer is a value, a label ("OK", "&Retry", "Paste": ASCII case and '&'
// ignored; a text of digits is a value), or a function that decides (and may
// act on the dialog first). Every question asked is kept.
class ScriptedResponder : public HeadlessResponder {
 public:
  explicit ScriptedResponder(Log log = {});
  void Push(int value);
  void Push(std::u16string label);
  void Push(std::function<int(const Question&)> decide);
  std::vector<Question> Asked() const;
  std::vector<Notice> Noticed() const;
  size_t Remaining() const;
  int Answer(const Question& question) override;
  void Notify(const Notice& notice) override;

 private:
  struct Scripted {
    std::u16string label;
    std::function<int(const Question&)> decide;
  };
  mutable std::mutex m_lock;
  std::deque<Scripted> m_answers;
  std::vector<Question> m_asked;
  std::vector<Notice> m_noticed;
};

}  // namespace folio::win
