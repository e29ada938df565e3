#include "com/activation.h"
#include "com/class_factory.h"
#include "com/registration.h"
#include "com/registry.h"
#include "excel_objects.h"

namespace folio::office {

namespace {

// The application's class factory: every instance is an application of its
// own, as every start of the program is.
class ApplicationFactory final : public com::Object<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateExcelApplication(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// A workbook made by its class: a program of its own with one new book.
class WorkbookFactory final : public com::Object<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateExcelWorkbook(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// Viroza's and HCell's: a program of its own per instance, as Excel's.
template <SpreadsheetProgram kProgram>
class OtherProgramFactory final : public com::Object<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (kProgram == SpreadsheetProgram::kCalc) return CreateCalcServiceManager(riid, ppv);
    return CreateOtherSpreadsheetApplication(kProgram, riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

template <class Factory>
HRESULT GetFactory(REFIID riid, void** ppv) {
  com::ComPtr<Factory> factory = com::Make<Factory>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

com::ClassRegistration WorkbookRegistration() {
  com::ClassRegistration r;
  r.clsid = CLSID_ExcelWorkbook;
  r.description = u"Spreadsheet workbook (Excel.Sheet.8)";
  r.progId = u"Excel.Sheet.8";
  r.versionIndependentProgId = u"Excel.Sheet";
  r.threadingModel = u"Both";
  r.programmable = true;
  return r;
}

bool Installed(const char16_t* key = kExcelSettingsKey) {
  DWORD installed = 1;
  if (com::RegGetDword(HKEY_LOCAL_MACHINE, key, u"Installed", &installed) != ERROR_SUCCESS) installed = 1;
  return installed != 0;
}

struct OtherProgram {
  SpreadsheetProgram program;
  CLSID clsid;
  const char16_t* progId;
  const char16_t* description;
  const char16_t* settings;
  com::ClassObjectGetter factory;
};

const OtherProgram kOtherPrograms[] = {
    {SpreadsheetProgram::kViroza, CLSID_VirozaApplication, u"Viroza.Application",
     u"Spreadsheet program (Viroza.Application)", kVirozaSettingsKey,
     &GetFactory<OtherProgramFactory<SpreadsheetProgram::kViroza>>},
    {SpreadsheetProgram::kHCell, CLSID_HCellApplication, u"HCell.Application",
     u"Spreadsheet program (HCell.Application)", kHCellSettingsKey,
     &GetFactory<OtherProgramFactory<SpreadsheetProgram::kHCell>>},
    {SpreadsheetProgram::kCalc, CLSID_CalcServiceManager, u"com.sun.star.ServiceManager",
     u"Spreadsheet program (com.sun.star.ServiceManager)", kCalcSettingsKey,
     &GetFactory<OtherProgramFactory<SpreadsheetProgram::kCalc>>},
};

com::ClassRegistration OtherRegistration(const OtherProgram& other) {
  com::ClassRegistration r;
  r.clsid = other.clsid;
  r.description = other.description;
  r.progId = other.progId;
  r.versionIndependentProgId = r.progId;
  r.threadingModel = u"Both";
  r.programmable = true;
  return r;
}

// The other programs, each by its own settings.
HRESULT RegisterOtherPrograms() {
  HRESULT result = S_OK;
  for (const OtherProgram& other : kOtherPrograms) {
    if (!Installed(other.settings)) {
      com::UnregisterServerClass(OtherRegistration(other));
      continue;
    }
    com::RegisterRuntimeClass(other.clsid, other.factory);
    if (HRESULT hr = com::RegisterServerClass(OtherRegistration(other), u""); FAILED(hr)) result = hr;
  }
  return result;
}

com::ClassRegistration Registration() {
  com::ClassRegistration r;
  r.clsid = CLSID_ExcelApplication;
  r.description = u"Spreadsheet program (Excel.Application)";
  r.progId = u"Excel.Application";
  r.versionIndependentProgId = u"Excel.Application";
  r.threadingModel = u"Both";
  r.programmable = true;
  return r;
}

}  // namespace

HRESULT RegisterAutomationClasses() {
  const HRESULT others = RegisterOtherPrograms();
  if (!Installed()) {
    com::UnregisterServerClass(WorkbookRegistration());
    com::UnregisterServerClass(Registration());  // nothing to remove is no failure
    return others;
  }
  com::RegisterRuntimeClass(CLSID_ExcelApplication, &GetFactory<ApplicationFactory>);
  com::RegisterRuntimeClass(CLSID_ExcelWorkbook, &GetFactory<WorkbookFactory>);
  HRESULT hr = com::RegisterServerClass(Registration(), u"");
  if (SUCCEEDED(hr)) hr = com::RegisterServerClass(WorkbookRegistration(), u"");
  return FAILED(hr) ? hr : others;
}

HRESULT UnregisterAutomationClasses() {
  for (const OtherProgram& other : kOtherPrograms) com::UnregisterServerClass(OtherRegistration(other));
  com::UnregisterServerClass(WorkbookRegistration());
  return com::UnregisterServerClass(Registration());
}

}  // namespace folio::office
