// `folio proppage`: a person at a property frame, without a person. The
// driver is the page's responder while the frame is open: each time the
// frame waits for the user it does the next step on the chosen page as a
// person would (typing sends the edit's change notification, choosing a
// combo item its selection change, a click a real click), then lets the
// frame settle before the next one. ok, cancel and reopen answer the frame
// with its buttons; when the steps run out the frame is cancelled. Message
// boxes of the pages are answered as in `folio run` (--answer).
//
// `dump` and `prop` write to the page's standard output; everything else
// the driver tells goes to standard error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "command_line.h"
#include "message_boxes.h"

namespace folio::host {

class PageStepDriver final : public PageResponder {
 public:
  PageStepDriver(MessageBoxAnswers& answers, std::ostream& out, std::ostream& err);

  // The steps, and the control whose properties `prop` reads.
  void Start(std::vector<PageStep> steps, IDispatch* control);
  int Answer(const folio::win::Question& question) override;

  // After the frame closed: whether it was ever asked, whether a reopen
  // step closed it (cleared by asking), whether a step failed.
  bool FrameSeen() const { return m_frameSeen; }
  bool TakeReopen() {
    bool reopen = m_reopen;
    m_reopen = false;
    return reopen;
  }
  bool Failed() const { return m_failed; }
  void ForgetFrame() { m_frameSeen = false; }

 private:
  int Drive(HWND frame);
  // Does one step on the frame; false (with the reason in `why`) when it
  // cannot be done.
  bool Do(const PageStep& step, HWND frame, std::string& why);
  void Dump(HWND page);

  std::ostream& m_out;
  std::ostream& m_err;
  std::vector<PageStep> m_steps;
  size_t m_next = 0;
  folio::com::ComPtr<IDispatch> m_control;
  bool m_frameSeen = false;
  bool m_reopen = false;
  bool m_failed = false;
  // Answers of `color` steps for the colour choosers still to open.
  std::vector<std::u16string> m_colors;
};

// A value as the page's alert shows it: "true"/"false", numbers in their
// shortest form, texts as they are, "null", "undefined".
std::string AlertText(const VARIANT& value);

}  // namespace folio::host
