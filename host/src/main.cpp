// folio: the page host. Runs a page of the system headless, or registers
// its in-process servers.
#include <iostream>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "com/apartment.h"
#include "com/message_queue.h"
#include "com/registry.h"
#include "command_line.h"
#include "core/process_memory.h"
#include "exit_codes.h"
#include "hresult_text.h"
#include "office/excel_automation.h"
#include "page_run.h"
#include "regsvr.h"
#include "script/vbscript.h"
#include "sites.h"
#include "web_browser.h"
#include "xml/xml.h"

namespace {

using namespace folio::host;

// The page's thread is an apartment for as long as the command runs.
class Apartment {
 public:
  Apartment() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~Apartment() {
    if (SUCCEEDED(m_hr)) {
      folio::com::PumpMessages();
      CoUninitialize();
    }
  }
  HRESULT Result() const { return m_hr; }

 private:
  HRESULT m_hr;
};

int RunCommand(const Command& command) {
  if (const auto* usage = std::get_if<UsageRequest>(&command)) {
    if (usage->error.empty()) {
      std::cout << UsageText();
      return kExitOk;
    }
    std::cerr << "folio: " << usage->error << "\n" << UsageText();
    return kExitUsage;
  }
  Apartment apartment;
  if (FAILED(apartment.Result())) {
    std::cerr << "folio: no apartment for the page: " << HresultText(apartment.Result()) << "\n";
    return kExitFailure;
  }
  if (const auto* regsvr = std::get_if<RegsvrOptions>(&command)) return RunRegsvr(*regsvr, std::cout, std::cerr);
  if (const auto* sites = std::get_if<SitesOptions>(&command)) return RunSites(*sites, std::cout, std::cerr);
  {
    // The classes' keys are checked (and written where missing) in one pass
    // over the registry file, not a look at the file for every value.
    folio::com::RegistryTransaction registration;
    // Components create XML documents by ProgID.
    if (HRESULT hr = folio::xml::RegisterClasses(); FAILED(hr))
      std::cerr << "folio: the XML classes are not available: " << HresultText(hr) << "\n";
    // The local database reaches its database through the data-access objects.
    if (HRESULT hr = folio::ado::RegisterClasses(); FAILED(hr))
      std::cerr << "folio: the data-access classes are not available: " << HresultText(hr) << "\n";
    // Manager files and the pages' VBScript blocks run in the VBScript engine.
    if (HRESULT hr = folio::script::RegisterVBScript(); FAILED(hr))
      std::cerr << "folio: the VBScript engine is not available: " << HresultText(hr) << "\n";
    // Components drive the spreadsheet program by automation ("Excel.Application").
    if (HRESULT hr = folio::office::RegisterAutomationClasses(); FAILED(hr))
      std::cerr << "folio: the spreadsheet program is not available: " << HresultText(hr) << "\n";
    // Pages and components create the browser control by its class.
    RegisterWebBrowserClass();
    if (LSTATUS status = registration.Commit(); status != ERROR_SUCCESS)
      std::cerr << "folio: the classes' keys could not be written to the registry: "
                << HresultText(HRESULT_FROM_WIN32(status)) << "\n";
  }
  PageRun run(std::get<RunOptions>(command), std::cout, std::cerr);
  return run.Run();
}

}  // namespace

int main(int argc, char** argv) {
  folio::core::KeepFreedMemoryForReuse();
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunCommand(ParseCommandLine(args));
}
