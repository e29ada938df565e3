// A user at the page: keys go to the control they are typed into before
// they are dispatched (its accelerator handling may keep or change them), a
// Tab no control keeps moves the focus to the next control of the page, and
// `--input` plays its lines through the window system's input.
#include <fstream>

#include "com/message_queue.h"
#include "core/wtext.h"
#include "page.h"
#include "win/imm.h"
#include "win/drag_drop.h"
#include "win/input.h"
#include "win/position.h"
#include "win/window.h"

namespace folio::host {

namespace {
// Whether `window` is `ancestor` or lies inside it (children, and pop-ups
// such as drop-down lists by their owners).
bool Within(HWND window, HWND ancestor) {
  for (HWND w = window; w; w = GetParent(w) ? GetParent(w) : GetWindow(w, GW_OWNER))
    if (w == ancestor) return true;
  return false;
}
}  // namespace

bool Page::OfferKey(MSG& msg, bool uiActiveOnly) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN &&
      msg.message != WM_SYSKEYUP)
    return false;
  // The UI-active control first (a browser passes it on to its own page's).
  HostedControl* active = m_uiActive;
  if (active && active->TranslateAccelerator(msg) == S_OK) return true;
  if (uiActiveOnly) return false;
  for (auto& control : m_controls) {
    if (control.get() == active) continue;
    HWND window = control->Window();
    if (!window || !Within(msg.hwnd, window)) continue;
    if (control->TranslateAccelerator(msg) == S_OK) return true;
    break;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) return MoveFocusAcrossControls(GetKeyState(VK_SHIFT) < 0);
  return false;
}

// The next (or previous) control with a window that can take the focus,
// after the one that has it, round the page.
bool Page::MoveFocusAcrossControls(bool backward) {
  std::vector<HWND> windows;
  for (auto& control : m_controls)
    if (HWND w = control->Window(); w && IsWindowVisible(w) && IsWindowEnabled(w)) windows.push_back(w);
  if (windows.empty()) return false;
  const HWND focus = GetFocus();
  int at = -1;
  for (size_t i = 0; i < windows.size(); ++i)
    if (focus && Within(focus, windows[i])) at = static_cast<int>(i);
  const int count = static_cast<int>(windows.size());
  const int next = at < 0 ? (backward ? count - 1 : 0) : (at + (backward ? count - 1 : 1)) % count;
  SetFocus(windows[static_cast<size_t>(next)]);
  return true;
}

void Page::PlayInput() {
  const std::string& input = m_run.Options().input;
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    m_err << "folio: cannot read the input " << input << "\n";
    m_run.Stop(PageRun::State::Failed);
    return;
  }
  int number = 0;
  bool failed = false;
  // The next line that does something, played; false at the end, on a
  // line that cannot be read, or once the run is over.
  auto playNext = [&](InputStep::Kind* kind) {
    std::string line;
    while (!failed && Running() && std::getline(in, line)) {
      ++number;
      std::string error;
      std::optional<InputStep> step = ParseInputLine(line, error);
      if (!step) {
        m_err << "folio: " << input << ":" << number << ": " << error << "\n";
        m_run.Stop(PageRun::State::Failed);
        failed = true;
        return false;
      }
      if (step->kind == InputStep::Kind::Nothing) continue;
      PlayStep(*step, number);
      *kind = step->kind;
      return true;
    }
    return false;
  };
  // A modal loop that follows the mouse (a drag) takes the lines it waits
  // for itself, as a person's hand goes on moving while it runs.
  struct ModalSource {
    explicit ModalSource(folio::win::ModalInputSource source) { folio::win::SetModalInputSource(std::move(source)); }
    ~ModalSource() { folio::win::SetModalInputSource(nullptr); }
  } modal([&] {
    InputStep::Kind kind{};
    return playNext(&kind);
  });
  InputStep::Kind kind{};
  while (playNext(&kind))
    if (Running() && kind != InputStep::Kind::Wait) m_run.Serve();
}

void Page::PlayStep(const InputStep& step, int line) {
  using Kind = InputStep::Kind;
  HWND page = m_pageWindow ? m_pageWindow->Handle() : nullptr;
  POINT at{step.x, step.y};
  if (page) ClientToScreen(page, &at);
  const auto button = step.right ? folio::win::MouseButton::Right : folio::win::MouseButton::Left;
  switch (step.kind) {
    case Kind::Move: folio::win::MouseMoveTo(at); break;
    case Kind::Down: folio::win::MouseDown(button, at); break;
    case Kind::Up: folio::win::MouseUp(button, at); break;
    case Kind::Click:
    case Kind::RClick: folio::win::MouseClick(button, at); break;
    case Kind::DblClick:
      folio::win::MouseClick(button, at);
      folio::win::MouseClick(button, at);
      break;
    case Kind::Wheel: folio::win::MouseWheel(step.delta, at); break;
    case Kind::Key:
    case Kind::KeyDown:
      for (BYTE m : step.modifiers) folio::win::KeyDown(m);
      if (step.kind == Kind::Key) {
        folio::win::KeyPress(step.key);
        for (auto m = step.modifiers.rbegin(); m != step.modifiers.rend(); ++m) folio::win::KeyUp(*m);
      } else {
        folio::win::KeyDown(step.key);
      }
      break;
    case Kind::KeyUp:
      folio::win::KeyUp(step.key);
      for (auto m = step.modifiers.rbegin(); m != step.modifiers.rend(); ++m) folio::win::KeyUp(*m);
      break;
    case Kind::Type: folio::win::TypeText(step.text); break;
    case Kind::Compose: folio::win::Compose(step.text, false); break;
    case Kind::Commit: folio::win::Compose(step.text, true); break;
    case Kind::Wait: m_run.ServeFor(std::chrono::milliseconds(step.milliseconds)); break;
    case Kind::Script: RunScript(step.text, u"input", line); break;
    case Kind::Menu: m_run.Responder().AnswerNextMenu(step.menu); break;
    case Kind::Choose: m_run.Responder().ChooseNextFiles(step.files); break;
    case Kind::Nothing: break;
  }
}

}  // namespace folio::host
