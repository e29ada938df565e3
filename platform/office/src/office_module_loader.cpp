#include <dlfcn.h>

#include <cstdio>

#include "office/excel_automation.h"
#include "office/office_module.h"
#include "office/yexcel.h"

namespace folio::office {

namespace {

using ModuleEntry = const OfficeModuleCalls* (*)();

// The module shares the program's libraries (the platform's modules, the
// C++ runtime) and the data they share by name: it binds as a linked
// library would, lazily, and is never unloaded (its objects and threads
// may outlive any caller).
constexpr int kModuleFlags = RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE;

const OfficeModuleCalls* EntryOf(void* module, const char* file) {
  const auto entry = reinterpret_cast<ModuleEntry>(::dlsym(module, kOfficeModuleEntry));
  if (!entry) {
    std::fprintf(stderr, "folio: %s does not export %s\n", file, kOfficeModuleEntry);
    return nullptr;
  }
  return entry();
}

}  // namespace

const OfficeModuleCalls* LoadOfficeModule(const char* file) {
  void* module = ::dlopen(file, kModuleFlags);
  if (!module) {
    const char* why = ::dlerror();
    std::fprintf(stderr, "folio: cannot load the office module %s: %s\n", file, why ? why : "");
    return nullptr;
  }
  return EntryOf(module, file);
}

const OfficeModuleCalls* OfficeModule() {
  static const OfficeModuleCalls* const calls = LoadOfficeModule(kOfficeModuleFile);
  return calls;
}

const OfficeModuleCalls* LoadedOfficeModule() {
  void* module = ::dlopen(kOfficeModuleFile, kModuleFlags | RTLD_NOLOAD);
  return module ? EntryOf(module, kOfficeModuleFile) : nullptr;
}

std::vector<RunningBook> ListRunningBooks() {
  const OfficeModuleCalls* office = LoadedOfficeModule();
  return office ? office->listRunningBooks() : std::vector<RunningBook>{};
}

bool SaveRunningBooks(const std::string& folder, std::vector<std::string>* written, std::string* error) {
  const OfficeModuleCalls* office = LoadedOfficeModule();
  return office ? office->saveRunningBooks(folder, written, error) : true;
}

}  // namespace folio::office

namespace YExcel {

std::unique_ptr<ExcelBook> LoadExcelBook(const char* path, std::string* error) {
  const folio::office::OfficeModuleCalls* office = folio::office::OfficeModule();
  if (!office) {
    if (error) *error = std::string("The office module ") + folio::office::kOfficeModuleFile + " cannot be loaded.";
    return nullptr;
  }
  return office->loadExcelBook(path, error);
}

}  // namespace YExcel
