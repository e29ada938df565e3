// The installer's parameters as the update manager writes them: whatever
// the page's address and the document's title hold, the installer reads
// back the address (encoded), the window, the title (cleaned) and no
// picture or all-site word that the manager did not write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "installer/command_line.h"
#include "updatemanager/manager_rules.h"

using namespace folio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first NUL (or the middle) splits the address from the title.
  size_t split = text.find('\0');
  if (split == std::string::npos) split = size / 2;
  updatemanager::InstallerStart start;
  start.documentAddress = text.substr(0, split);
  start.title = split < size ? text.substr(split + 1) : std::string();
  start.waitWindow = reinterpret_cast<HWND>(static_cast<intptr_t>(77));
  const std::string parameters = updatemanager::InstallerParameters(start);
  const auto line = installer::ParseCommandLine(parameters, "/opt/folio", [](HWND) { return true; });
  if (line.ApplyAllSite != -1 || !line.ImagePath.empty()) std::abort();
  if (line.CaptionText != updatemanager::TitleForCommandLine(start.title)) std::abort();
  // The encoded address has no blank and is read whole; the window is the
  // manager's. (An address must begin with its scheme: one that begins
  // with a number would be read as a window.)
  const std::string address = updatemanager::AddressForCommandLine(start.documentAddress);
  if (address.find(' ') != std::string::npos) std::abort();
  const char first = address.empty() ? '\0' : address[0];
  if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) {
    if (line.StartMode != 4 || line.DocumentAddress != address ||
        line.ManagerWindow != reinterpret_cast<HWND>(static_cast<intptr_t>(77)))
      std::abort();
  }
  return 0;
}
