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

bool Installed() {
  DWORD installed = 1;
  if (com::RegGetDword(HKEY_LOCAL_MACHINE, kExcelSettingsKey, u"Installed", &installed) != ERROR_SUCCESS) installed = 1;
  return installed != 0;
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
  if (!Installed()) {
    UnregisterAutomationClasses();  // nothing to remove is no failure
    return S_OK;
  }
  com::RegisterRuntimeClass(CLSID_ExcelApplication, &GetFactory<ApplicationFactory>);
  com::RegisterRuntimeClass(CLSID_ExcelWorkbook, &GetFactory<WorkbookFactory>);
  HRESULT hr = com::RegisterServerClass(Registration(), u"");
  return FAILED(hr) ? hr : com::RegisterServerClass(WorkbookRegistration(), u"");
}

HRESULT UnregisterAutomationClasses() {
  com::UnregisterServerClass(WorkbookRegistration());
  return com::UnregisterServerClass(Registration());
}

}  // namespace folio::office
