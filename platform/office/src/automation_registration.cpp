// The spreadsheet programs' classes as a program registers them: their
// names, settings and class objects, which load the office module.
#include "com/activation.h"
#include "com/registration.h"
#include "com/registry.h"
#include "office/excel_automation.h"
#include "office/office_module.h"

namespace folio::office {

namespace {

// A class whose class object the office module gives, the module loaded
// when the class is first created: registering the classes loads nothing.
template <const CLSID& kClsid>
HRESULT ModuleClassObject(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const OfficeModuleCalls* office = OfficeModule();
  if (!office) return CO_E_DLLNOTFOUND;
  return office->getClassObject(kClsid, riid, ppv);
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
  CLSID clsid;
  const char16_t* progId;
  const char16_t* description;
  const char16_t* settings;
  com::ClassObjectGetter factory;
};

const OtherProgram kOtherPrograms[] = {
    {CLSID_VirozaApplication, u"Viroza.Application", u"Spreadsheet program (Viroza.Application)",
     kVirozaSettingsKey, &ModuleClassObject<CLSID_VirozaApplication>},
    {CLSID_HCellApplication, u"HCell.Application", u"Spreadsheet program (HCell.Application)", kHCellSettingsKey,
     &ModuleClassObject<CLSID_HCellApplication>},
    {CLSID_CalcServiceManager, u"com.sun.star.ServiceManager", u"Spreadsheet program (com.sun.star.ServiceManager)",
     kCalcSettingsKey, &ModuleClassObject<CLSID_CalcServiceManager>},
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
  com::RegisterRuntimeClass(CLSID_ExcelApplication, &ModuleClassObject<CLSID_ExcelApplication>);
  com::RegisterRuntimeClass(CLSID_ExcelWorkbook, &ModuleClassObject<CLSID_ExcelWorkbook>);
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
