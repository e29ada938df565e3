#include "regsvr.h"

#include <filesystem>

#include "com/activation.h"
#include "com/registry.h"
#include "exit_codes.h"
#include "hresult_text.h"

namespace folio::host {

int RunRegsvr(const RegsvrOptions& options, std::ostream& out, std::ostream& err) {
  int failures = 0;
  for (const std::string& library : options.libraries) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(library, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
      err << "folio: " << library << ": no such library\n";
      ++failures;
      continue;
    }
    HRESULT hr = options.unregister ? folio::com::UnregisterServerLibrary(path.string())
                                    : folio::com::RegisterServerLibrary(path.string());
    if (FAILED(hr)) {
      err << "folio: " << (options.unregister ? "unregistering " : "registering ") << path.string()
          << " failed: " << HresultText(hr) << "\n";
      ++failures;
      continue;
    }
    out << "folio: " << (options.unregister ? "unregistered " : "registered ") << path.string() << " in "
        << folio::com::RegistryFile() << "\n";
  }
  return failures ? kExitFailure : kExitOk;
}

}  // namespace folio::host
