#include "installer_desktop.h"

#include <cstdio>

#include "com/message_queue.h"
#include "desktop/window_picture.h"
#include "win/messages.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::installer {

CInstallerDesktop::CInstallerDesktop(const std::optional<std::string>& display) {
  if (!display) return;
  std::string error;
  m_window = desktop::DesktopWindow::Connect(*display, error);
  if (!m_window) {
    std::fprintf(stderr, "DL4: %s; the installer runs headless\n", error.c_str());
    return;
  }
  m_headless = win::GetResponder();
  // Until the dialog is shown, what is asked goes to the headless responder;
  // a box asked right after the dialog was shown shows it first.
  m_responder = std::make_shared<desktop::DesktopResponder>(
      *m_window,
      [this](HWND) -> HWND {
        Show();
        return m_shown && IsWindow(m_dialog) ? m_dialog : nullptr;
      },
      m_headless, nullptr);
  win::SetResponder(m_responder);
}

CInstallerDesktop::~CInstallerDesktop() {
  *m_alive = false;
  if (m_responder && win::GetResponder() == m_responder) win::SetResponder(m_headless);
  m_responder.reset();
  m_window.reset();
}

void CInstallerDesktop::DialogShown(HWND dialog) {
  if (!m_window || m_dialog) return;
  m_dialog = dialog;
  // Shown once the window layer has made it visible.
  if (auto queue = com::MessageQueue::Current())
    queue->PostWork([this, alive = m_alive] {
      if (*alive) Show();
    });
}

void CInstallerDesktop::Show() {
  if (m_showTried || !IsWindow(m_dialog) || !IsWindowVisible(m_dialog)) return;
  m_showTried = true;
  desktop::DesktopWindow::PageSource source{
      [this] { return IsWindow(m_dialog) ? m_dialog : nullptr; },
      [this] {
        WCHAR title[256] = {};
        if (IsWindow(m_dialog)) GetWindowTextW(m_dialog, title, 256);
        return std::u16string(title);
      },
      [this] { return IsWindow(m_dialog) ? desktop::PictureVersion(m_dialog) : 0; },
      [this] { return IsWindow(m_dialog) ? desktop::WindowPicture(m_dialog, false) : nullptr; },
      // As the dialog's own close box: the user is asked before a run is
      // cancelled.
      [this] {
        if (IsWindow(m_dialog)) PostMessageW(m_dialog, WM_CLOSE, 0, 0);
      }};
  std::string error;
  m_shown = m_window->Show(std::move(source), error);
  if (!m_shown) std::fprintf(stderr, "DL4: the dialog cannot be shown: %s\n", error.c_str());
}

}  // namespace folio::installer
