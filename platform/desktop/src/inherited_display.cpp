#include "desktop/inherited_display.h"

#include <cstdlib>

namespace folio::desktop {

std::optional<std::string> InheritedDisplay() {
  const char* display = std::getenv(kDesktopVariable);
  if (!display || !*display) return std::nullopt;
  return std::string(display);
}

void ShowStartedProgramsOn(const std::optional<std::string>& display) {
  if (display && !display->empty()) ::setenv(kDesktopVariable, display->c_str(), 1);
  else ::unsetenv(kDesktopVariable);
}

}  // namespace folio::desktop
