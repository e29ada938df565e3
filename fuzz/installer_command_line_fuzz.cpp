// The installer's command line: any text is read without a fault, a start
// is granted only with a live window, and what is read comes from the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/command_line.h"

using namespace folio::installer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Every odd number is a live window.
  auto isWindow = [](HWND window) { return (reinterpret_cast<intptr_t>(window) & 1) != 0; };
  const CInstallerCommandLine line = ParseCommandLine(text, "/opt/folio", isWindow);
  if (line.StartMode == 4 || line.StartMode == 3) {
    if (!isWindow(line.ManagerWindow)) std::abort();
  } else if (line.ManagerWindow) {
    std::abort();
  }
  if (line.StartMode == 4 && (line.DocumentAddress.size() > size || line.DocumentSource.size() > size)) std::abort();
  if (line.CaptionText.size() > size || line.ImagePath.size() > size) std::abort();
  (void)ArgumentsOf(text);
  return 0;
}
