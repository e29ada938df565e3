// The object's life: construction and destruction, the page it sits on
// (code page, user mode, element id), its PARAM loading and its version.
#include "common/message_catalog.h"
#include "core/codepage.h"
#include "shell/version.h"
#include "wdata.h"

namespace folio::dataset {

namespace {
// Any address inside this library names its file.
const char kInThisModule = 0;
}  // namespace

CPaxelWData::CPaxelWData() = default;

CPaxelWData::~CPaxelWData() {
  LetGoOfDownloads();
  StopXmlImport();
  ReleaseSecurity();
  ReleaseSinks();
  Store().ClearAll();
  m_currentRow = -1;
  m_followed = nullptr;
  if (m_follower) {
    m_follower->Disconnect();
    m_follower = nullptr;
  }
}

HRESULT CPaxelWData::QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) {
  HRESULT hr = ControlCore::QuickActivate(pQaContainer, pQaControl);
  if (SUCCEEDED(hr)) ReadPageCodePage();
  return hr;
}

void CPaxelWData::ReadPageCodePage() {
  UINT codePage = 0;
  GetAmbientCodePage(&codePage);
  if (codePage == common::kRefusedCodePage) {
    m_codePage = 0;
    ReportError(common::kErrorWrongCodePage);
    FireScript(common::dataset_event::kOnLoadError);
    return;
  }
  m_codePage = common::NormalizePageCodePage(codePage);
}

bool CPaxelWData::InUserMode() {
  BOOL userMode = FALSE;
  return SUCCEEDED(GetAmbientUserMode(&userMode)) && userMode;
}

std::u16string CPaxelWData::ElementId() {
  core::Bstr name;
  if (FAILED(GetAmbientDisplayName(&name))) return {};
  return std::u16string(name.view());
}

HRESULT CPaxelWData::Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
  HRESULT hr = com::PersistImpl::Load(pPropBag, pErrorLog);
  if (SUCCEEDED(hr)) Reset();
  return hr;
}

HRESULT CPaxelWData::Load(IStream* pStm) {
  HRESULT hr = com::PersistImpl::Load(pStm);
  if (SUCCEEDED(hr)) Reset();
  return hr;
}

HRESULT CPaxelWData::get_Version(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::u16string version = shell::FileVersionText(com::ModulePathOf(&kInThisModule));
  *pVal = core::Bstr(version).Detach();
  return S_OK;
}

}  // namespace folio::dataset
