// The responder of the process and the headless and scripted ones.
#include "win/responder.h"

#include <algorithm>
#include <cstdio>

#include "core/wtext.h"
#include "win/msgbox.h"

namespace folio::win {

namespace {

std::mutex g_lock;
std::shared_ptr<Responder> g_responder;

// One line of text: line breaks shown as "\n".
std::string OneLine(std::u16string_view text) {
  std::string out;
  std::string utf8 = core::Utf16ToUtf8(text);
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    if (utf8[i] == '\n' || utf8[i] == '\r') out += "\\n";
    else out += utf8[i];
  }
  return out;
}

std::u16string WithoutAmpersands(std::u16string_view label) {
  std::u16string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == u'&') {
      if (i + 1 < label.size() && label[i + 1] == u'&') out += u'&', ++i;
      continue;
    }
    if (label[i] == u'\t') break;  // the accelerator text after a tab
    out += label[i];
  }
  return out;
}

std::string ChoiceList(const Question& q) {
  std::string out = "[";
  for (size_t i = 0; i < q.choices.size(); ++i) {
    if (i) out += ", ";
    out += OneLine(WithoutAmpersands(q.choices[i].label));
  }
  return out + "]";
}

bool IsChoice(const Question& q, int value) {
  return std::any_of(q.choices.begin(), q.choices.end(), [&](const Choice& c) { return c.value == value; });
}

}  // namespace

void SetResponder(std::shared_ptr<Responder> responder) {
  std::lock_guard guard(g_lock);
  g_responder = std::move(responder);
}

std::shared_ptr<Responder> GetResponder() {
  std::lock_guard guard(g_lock);
  if (!g_responder) g_responder = std::make_shared<HeadlessResponder>();
  return g_responder;
}

std::u16string ChoiceLabel(const Question& question, int value) {
  for (const Choice& c : question.choices)
    if (c.value == value) return WithoutAmpersands(c.label);
  if (question.kind == QuestionKind::PopupMenu && value == 0) return u"nothing chosen";
  if (question.kind == QuestionKind::Dialog && value == kActedOnDialog) return u"(acted on the dialog)";
  if (question.kind == QuestionKind::PopupMenu && value == kActedOnDialog) return u"(acted on the menu)";
  return core::FormatInt(value);
}

std::string DescribeAnswer(const Question& q, int answer) {
  std::string line;
  switch (q.kind) {
    case QuestionKind::MessageBox:
      line = "message box \"" + OneLine(q.caption) + "\": " + OneLine(q.text) + " " + ChoiceList(q);
      break;
    case QuestionKind::PopupMenu: line = "popup menu " + ChoiceList(q); break;
    case QuestionKind::Dialog:
      line = "dialog ";
      if (q.templateId) line += std::to_string(q.templateId) + " ";
      line += '"';
      line += OneLine(q.caption);
      line += "\" ";
      line += ChoiceList(q);
      break;
  }
  return line + " -> " + OneLine(ChoiceLabel(q, answer));
}

std::string DescribeNotice(const Notice& n) {
  if (n.kind == Notice::Kind::Help)
    return "help \"" + OneLine(n.helpFile) + "\" command " + std::to_string(n.helpCommand) + " data " +
           std::to_string(n.helpData);
  if (n.kind == Notice::Kind::Flash)
    return n.flashFlags == FLASHW_STOP ? "window stops flashing" : "window flashes";
  if (n.beepType == 0xFFFFFFFF && n.frequency)
    return "beep " + std::to_string(n.frequency) + " Hz for " + std::to_string(n.duration) + " ms";
  return "beep";
}

HeadlessResponder::HeadlessResponder(Log log) : m_log(std::move(log)) {}

void HeadlessResponder::Write(const std::string& line) {
  if (m_log) m_log(line);
  else std::fprintf(stderr, "folio: %s\n", line.c_str());
}

int HeadlessResponder::Answer(const Question& question) {
  Write(DescribeAnswer(question, question.defaultAnswer));
  return question.defaultAnswer;
}

void HeadlessResponder::Notify(const Notice& notice) { Write(DescribeNotice(notice)); }

ScriptedResponder::ScriptedResponder(Log log) : HeadlessResponder(std::move(log)) {}

void ScriptedResponder::Push(int value) {
  std::lock_guard guard(m_lock);
  m_answers.push_back({core::FormatInt(value), nullptr});
}

void ScriptedResponder::Push(std::u16string label) {
  std::lock_guard guard(m_lock);
  m_answers.push_back({std::move(label), nullptr});
}

void ScriptedResponder::Push(std::function<int(const Question&)> decide) {
  std::lock_guard guard(m_lock);
  m_answers.push_back({u"", std::move(decide)});
}

std::vector<Question> ScriptedResponder::Asked() const {
  std::lock_guard guard(m_lock);
  return m_asked;
}

std::vector<Notice> ScriptedResponder::Noticed() const {
  std::lock_guard guard(m_lock);
  return m_noticed;
}

size_t ScriptedResponder::Remaining() const {
  std::lock_guard guard(m_lock);
  return m_answers.size();
}

int ScriptedResponder::Answer(const Question& question) {
  std::optional<Scripted> next;
  {
    std::lock_guard guard(m_lock);
    m_asked.push_back(question);
    if (!m_answers.empty()) {
      next = std::move(m_answers.front());
      m_answers.pop_front();
    }
  }
  if (!next) return HeadlessResponder::Answer(question);
  int answer = question.defaultAnswer;
  bool found = false;
  if (next->decide) {
    answer = next->decide(question);
    found = true;
  } else if (auto number = core::ParseInt64(next->label)) {
    answer = static_cast<int>(*number);
    found = true;
  } else {
    std::u16string want = WithoutAmpersands(next->label);
    for (const Choice& c : question.choices)
      if (core::WcsIEqualAscii(WithoutAmpersands(c.label), want)) {
        answer = c.value;
        found = true;
        break;
      }
  }
  const bool acted =
      (question.kind == QuestionKind::Dialog || question.kind == QuestionKind::PopupMenu) && answer == kActedOnDialog;
  if (!found || (!IsChoice(question, answer) && answer != question.defaultAnswer && !acted)) {
    Write("scripted answer \"" + OneLine(next->label) + "\" is not a choice here; taking the default");
    answer = question.defaultAnswer;
  }
  Write(DescribeAnswer(question, answer));
  return answer;
}

void ScriptedResponder::Notify(const Notice& notice) {
  {
    std::lock_guard guard(m_lock);
    m_noticed.push_back(notice);
  }
  HeadlessResponder::Notify(notice);
}

}  // namespace folio::win
