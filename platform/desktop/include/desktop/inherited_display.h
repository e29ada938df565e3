// Which desktop a program's windows go to. A program started by one whose
// windows are on the X desktop (`folio open`) shows its own windows there
// too: the installer a page starts shows its dialog beside the page. One
// started by a headless run (`folio run`, a test) stays headless, whatever
// DISPLAY says. The starter tells its children in the environment they
// inherit.
#pragma once

#include <optional>
#include <string>

namespace folio::desktop {

inline constexpr char kDesktopVariable[] = "FOLIO_DESKTOP";

// The display the starter's windows are on; nothing (headless) when it
// named none.
std::optional<std::string> InheritedDisplay();

// The programs this process starts from now on show their windows on
// `display`; with nothing, they are headless.
void ShowStartedProgramsOn(const std::optional<std::string>& display);

}  // namespace folio::desktop
