#include "desktop/inherited_display.h"

#include <cstdlib>

namespace folio::desktop {

std::optional<std::string> InheritedDisplay() {
  const char* display = std::getenv(kDesktopVariable);
  if (!display || !*display) return std::nullopt;
  return std::string(display);
}

void ShowStartedProgramsOn(const std::optional<std::string>& display) {
  // The environment is changed only when it says something else: a page
  // run in a process whose threads may read it (downloads, proxies) leaves
  // it alone when it already names the right display, or none.
  const std::optional<std::string> now = InheritedDisplay();
  const bool wanted = display && !display->empty();
  if (wanted && now != display) ::setenv(kDesktopVariable, display->c_str(), 1);
  else if (!wanted && now) ::unsetenv(kDesktopVariable);
}

}  // namespace folio::desktop
