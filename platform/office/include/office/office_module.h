// The office module (libfolio_office.so: the book model, the readers and
// writers, the spreadsheet programs' objects) is loaded when a program
// first needs it, not linked: most pages never create a book, and a module
// linked is loaded and relocated at every start. Programs link
// folio::office_loader: the classes' registration (excel_automation.h),
// the reader kit's entry (yexcel.h) and this loader; they reach the module
// through the table it exports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/guid.h"
#include "core/hresult.h"

namespace YExcel {
class ExcelBook;
}

namespace folio::office {

struct RunningBook;

// What the module gives: its calls behind the loader's entry points.
struct OfficeModuleCalls {
  // The class object of a spreadsheet program's class (excel_automation.h);
  // CLASS_E_CLASSNOTAVAILABLE for any other class.
  HRESULT (*getClassObject)(REFCLSID clsid, REFIID riid, void** ppv);
  std::vector<RunningBook> (*listRunningBooks)();
  bool (*saveRunningBooks)(const std::string& folder, std::vector<std::string>* written, std::string* error);
  std::unique_ptr<YExcel::ExcelBook> (*loadExcelBook)(const char* path, std::string* error);
};

// The module's file, as the loader finds it beside the program's libraries.
inline constexpr char kOfficeModuleFile[] = "libfolio_office.so";
// The entry point the module exports (extern "C"): its table.
inline constexpr char kOfficeModuleEntry[] = "FolioOfficeModuleCalls";

// The module's table, the module loaded on the first call and kept for the
// life of the process; null, the reason on standard error, when it cannot
// be loaded.
const OfficeModuleCalls* OfficeModule();
// The table when the module is loaded already (by a call above, or linked
// into the program), else null without loading it: what only the module's
// objects can hold (running programs and their books) is none before then.
const OfficeModuleCalls* LoadedOfficeModule();

// Loads the module from `file` and answers its table; null, the reason on
// standard error, when the file cannot be loaded or lacks the entry point.
// OfficeModule's own step, open for a check of a missing module.
const OfficeModuleCalls* LoadOfficeModule(const char* file);

}  // namespace folio::office
