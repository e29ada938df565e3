#include <dlfcn.h>

#include "core/system_library.h"
#include "office/excel_automation.h"
#include "office/office_module.h"
#include "office/yexcel.h"

namespace folio::office {

namespace {

using ModuleEntry = const OfficeModuleCalls* (*)();

}  // namespace

const OfficeModuleCalls* LoadOfficeModule(const char* file) {
  const ModuleEntry entry = core::PlatformModuleEntry<ModuleEntry>(file, kOfficeModuleEntry);
  return entry ? entry() : nullptr;
}

const OfficeModuleCalls* OfficeModule() {
  static const OfficeModuleCalls* const calls = LoadOfficeModule(kOfficeModuleFile);
  return calls;
}

const OfficeModuleCalls* LoadedOfficeModule() {
  // Not loaded is no error here: asked without a word.
  void* module = ::dlopen(kOfficeModuleFile, core::kPlatformModuleFlags | RTLD_NOLOAD);
  if (!module) return nullptr;
  ModuleEntry entry = nullptr;
  core::SystemLibraryEntry(module, kOfficeModuleFile, kOfficeModuleEntry, &entry);
  // The look-up took a reference of its own; the module stays (it is never
  // unloaded) and its table with it.
  ::dlclose(module);
  return entry ? entry() : nullptr;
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
