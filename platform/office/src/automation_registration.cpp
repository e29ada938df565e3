#include "com/activation.h"
#include "com/class_factory.h"
#include "com/registration.h"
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

HRESULT GetFactory(REFIID riid, void** ppv) {
  com::ComPtr<ApplicationFactory> factory = com::Make<ApplicationFactory>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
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
  com::RegisterRuntimeClass(CLSID_ExcelApplication, &GetFactory);
  return com::RegisterServerClass(Registration(), u"");
}

HRESULT UnregisterAutomationClasses() { return com::UnregisterServerClass(Registration()); }

}  // namespace folio::office
