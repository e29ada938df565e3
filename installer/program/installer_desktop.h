// The installer's windows on the desktop of the page that started it. A page
// in a window of the X desktop (`folio open`) starts an installer whose
// dialog is shown in an X window of its own from the moment it is first
// shown, with its message boxes asked over it for the user to answer; a
// headless page's installer stays headless, its boxes taking their default
// answers with a line on standard error.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/windef.h"
#include "desktop/desktop_window.h"
#include "win/responder.h"

namespace folio::installer {

class CInstallerDesktop {
 public:
  // Opens `display`, the display the starter's windows are on (nothing:
  // headless). A display that cannot be opened is said on standard error
  // and leaves the installer headless.
  explicit CInstallerDesktop(const std::optional<std::string>& display);
  ~CInstallerDesktop();
  CInstallerDesktop(const CInstallerDesktop&) = delete;
  CInstallerDesktop& operator=(const CInstallerDesktop&) = delete;

  // Whether the installer's windows go to the desktop.
  bool OnDesktop() const { return m_window != nullptr; }
  // The dialog is being shown (WM_SHOWWINDOW): once it is, it is in the X
  // window; closing that window asks the dialog to close.
  void DialogShown(HWND dialog);

 private:
  // Shows the dialog in the X window once it is visible.
  void Show();

  std::unique_ptr<desktop::DesktopWindow> m_window;
  std::shared_ptr<win::Responder> m_headless;  // the responder before this one
  std::shared_ptr<desktop::DesktopResponder> m_responder;
  HWND m_dialog = nullptr;
  bool m_showTried = false;
  bool m_shown = false;
  // False once this is gone: a show posted before then does nothing.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace folio::installer
