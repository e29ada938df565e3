// How the XML import starts its worker thread. Tests put in a starter that
// refuses, to see a failed start handled.
#pragma once

#include <functional>
#include <thread>

namespace folio::dataset {

// Starts `routine` on `thread`; false when no thread could be started.
using XmlImportThreadStarter = std::function<bool(std::function<void()> routine, std::thread& thread)>;
// Null puts the standard starter back.
void SetXmlImportThreadStarter(XmlImportThreadStarter starter);

}  // namespace folio::dataset
