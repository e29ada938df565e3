// The object's life: construction and destruction, the page it sits on
// (code page, element id) and its version.
#include "common/message_catalog.h"
#include "shell/version.h"
#include "wtr.h"

namespace folio::transaction {

namespace {
// Any address inside this library names its file.
const char kInThisModule = 0;
}  // namespace

CPaxelWTR::CPaxelWTR() = default;

CPaxelWTR::~CPaxelWTR() {
  // A post under way stops, and its callback reaches this control no more.
  ReleaseCallback();
  m_timer.Stop();
  // The plug-in lets go of the sink, and the sink of this control.
  if (m_security) m_security.Detach()->Disconnect();
  std::vector<com::ComPtr<ILogicalTrNotify>> gone = std::move(m_notifySinks);
  m_notifySinks.clear();
}

HRESULT CPaxelWTR::QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) {
  HRESULT hr = ControlCore::QuickActivate(pQaContainer, pQaControl);
  if (SUCCEEDED(hr)) ReadPageCodePage();
  return hr;
}

void CPaxelWTR::ReadPageCodePage() {
  UINT codePage = 0;
  GetAmbientCodePage(&codePage);
  if (codePage == common::kRefusedCodePage) {
    m_codePage = 0;
    SetError(common::kErrorWrongCodePage);
    return;
  }
  m_codePage = common::NormalizePageCodePage(codePage);
}

std::u16string CPaxelWTR::ElementId() {
  core::Bstr name;
  if (FAILED(GetAmbientDisplayName(&name))) return {};
  return std::u16string(name.view());
}

HRESULT CPaxelWTR::get_Version(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const std::u16string version = shell::FileVersionText(com::ModulePathOf(&kInThisModule));
  if (!version.empty()) *pVal = core::Bstr(version).Detach();
  return S_OK;
}

}  // namespace folio::transaction
