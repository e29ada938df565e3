// The module's side of office_module.h: the spreadsheet programs' class
// objects and the calls the loader reaches through the exported table.
#include "com/class_factory.h"
#include "excel_objects.h"
#include "office/excel_automation.h"
#include "office/office_module.h"
#include "office/yexcel.h"

namespace folio::office {

namespace {

// Every instance of a program's class is a program of its own, as every
// start of the program is.
template <HRESULT (*kCreate)(REFIID, void**)>
class ProgramFactory final : public com::Object<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return kCreate(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

template <SpreadsheetProgram kProgram>
HRESULT CreateOtherProgram(REFIID riid, void** ppv) {
  return CreateOtherSpreadsheetApplication(kProgram, riid, ppv);
}

template <HRESULT (*kCreate)(REFIID, void**)>
HRESULT GetFactory(REFIID riid, void** ppv) {
  com::ComPtr<ProgramFactory<kCreate>> factory = com::Make<ProgramFactory<kCreate>>();
  if (!factory) return E_OUTOFMEMORY;
  return factory->QueryInterface(riid, ppv);
}

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (clsid == CLSID_ExcelApplication) return GetFactory<CreateExcelApplication>(riid, ppv);
  // A workbook made by its class: a program of its own with one new book.
  if (clsid == CLSID_ExcelWorkbook) return GetFactory<CreateExcelWorkbook>(riid, ppv);
  if (clsid == CLSID_VirozaApplication)
    return GetFactory<CreateOtherProgram<SpreadsheetProgram::kViroza>>(riid, ppv);
  if (clsid == CLSID_HCellApplication) return GetFactory<CreateOtherProgram<SpreadsheetProgram::kHCell>>(riid, ppv);
  if (clsid == CLSID_CalcServiceManager) return GetFactory<CreateCalcServiceManager>(riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

constexpr OfficeModuleCalls kCalls = {
    &GetClassObject, &ListOpenBooks, &SaveOpenBooks, &YExcel::ReadExcelBook,
};

}  // namespace

}  // namespace folio::office

extern "C" __attribute__((visibility("default"))) const folio::office::OfficeModuleCalls* FolioOfficeModuleCalls() {
  return &folio::office::kCalls;
}
