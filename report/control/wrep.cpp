// The report's properties, its errors, its PARAM load and the parse of its
// script.
#include "wrep.h"

#include <cstdlib>

#include "common/page_elements.h"
#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "download_dialog.h"
#include "html/mshtml.h"
#include "report/report_messages.h"

namespace folio::report {

using core::Answer;
using core::BstrView;
using namespace dispid;

CPaxelWRep::CPaxelWRep() : m_info(this) {
  m_info.marginX = 50;
  m_info.marginY = 50;
  m_info.SetPaperByName(u"A4");
  m_info.SetOrientation(1);
}

CPaxelWRep::~CPaxelWRep() {
  m_images.Clear();
  m_download.reset();
  m_report.reset();
  m_model.Clear();
  DestroyControlWindow();
}

IOleClientSite* CPaxelWRep::ReportClientSite() const { return ClientSite(); }

void CPaxelWRep::ReportError(int code, std::optional<std::u16string_view> detail) {
  if (m_parsing) {
    m_parseErrorCode = code;
    m_parseErrorDetail = detail ? std::optional<std::u16string>(*detail) : std::nullopt;
  }
  SetError(code, detail);
}

void CPaxelWRep::ReportDispatchError(HRESULT hr) {
  const char16_t* detail = u"Unknown Error!";
  switch (hr) {
    case DISP_E_UNKNOWNINTERFACE: detail = u"The interface identifier passed in riid is not IID_NULL."; break;
    case DISP_E_MEMBERNOTFOUND:
      detail =
          u"The requested member does not exist, or the call to Invoke tried to set the value of a read-only "
          u"property.";
      break;
    case DISP_E_PARAMNOTFOUND:
      detail =
          u"One of the parameter DISPIDs does not correspond to a parameter on the method. In this case, puArgErr "
          u"should be set to the first argument that contains the error.";
      break;
    case DISP_E_TYPEMISMATCH:
      detail =
          u"One or more of the arguments could not be coerced. The index within rgvarg of the first parameter with "
          u"the incorrect type is returned in the puArgErr parameter.";
      break;
    case DISP_E_NONAMEDARGS: detail = u"This implementation of IDispatch does not support named arguments."; break;
    case DISP_E_BADVARTYPE: detail = u"One of the arguments in rgvarg is not a valid variant type."; break;
    case DISP_E_EXCEPTION:
      detail =
          u"The application needs to raise an exception. In this case, the structure passed in pExcepInfo should "
          u"be filled in.";
      break;
    case DISP_E_OVERFLOW: detail = u"One of the arguments in rgvarg could not be coerced to the specified type."; break;
    case DISP_E_UNKNOWNLCID:
      detail =
          u"The member being invoked interprets string arguments according to the LCID, and the LCID is not "
          u"recognized. If the LCID is not needed to interpret arguments, this error should not be returned.";
      break;
    case DISP_E_BADPARAMCOUNT:
      detail =
          u"The number of elements provided to DISPPARAMS is different from the number of arguments accepted by "
          u"the method or property.\n  ";
      break;
    case DISP_E_PARAMNOTOPTIONAL: detail = u"A required parameter was omitted."; break;
    default: break;
  }
  ReportError(kErrDispatch, detail);
}

com::ComPtr<IDispatch> CPaxelWRep::FindPageObject(std::string_view id) {
  com::ComPtr<IDispatch> found;
  IOleClientSite* site = ClientSite();
  if (id.empty() || !site) return found;
  const UINT codePage = PageCodePage();
  if (m_hasHtmlDocument) {
    common::ForEachPageElement(site, [&](IDispatch* element, std::u16string_view elementId) {
      if (elementId.empty() || !core::StrIEqualAscii(core::ToNarrow(elementId, codePage), id)) return true;
      found = common::ObjectOfElement(element);
      return !found;
    });
    return found;
  }
  com::ComPtr<IOleContainer> container;
  if (FAILED(site->GetContainer(container.put())) || !container) return found;
  auto items = container.As<IOleItemContainer>();
  if (!items) return found;
  std::u16string name = core::ToWide(id, codePage);
  com::ComPtr<IUnknown> object;
  if (SUCCEEDED(items->GetObject(name.data(), BINDSPEED_INDEFINITE, nullptr, IID_IUnknown, object.put_void())) && object)
    object->QueryInterface(IID_IDispatch, found.put_void());
  return found;
}

// ---- The script ---------------------------------------------------------------------

// Every parse decides anew whether the report can be output: a page whose
// data set stands after the report is alive again once `Format` is set
// after the data set exists.
int CPaxelWRep::ParseFormat() {
  m_info.nullRecordFlag = m_nullRecordFlag ? 1 : 0;
  // The engine of a running request reads the model: it stays as it is.
  if (m_outputRunning) return 0;
  m_report.reset();
  m_parsing = true;
  const ParseOutcome outcome = report::ParseFormat(m_format.view(), m_info, *this, m_model);
  m_parsing = false;
  m_reportValid = outcome.valid;
  return outcome.built;
}

void CPaxelWRep::DecideHtmlDocument() {
  IOleClientSite* site = ClientSite();
  if (!site) return;
  com::ComPtr<IOleContainer> container;
  if (FAILED(site->GetContainer(container.put())) || !container) return;
  m_hasHtmlDocument = static_cast<bool>(container.As<IHTMLDocument2>());
}

HRESULT CPaxelWRep::Load(IPropertyBag* bag, IErrorLog* log) {
  m_loading = true;
  const HRESULT hr = ControlFrameCore::Load(bag, log);
  if (SUCCEEDED(hr)) {
    DecideHtmlDocument();
    ParseFormat();
  }
  m_loading = false;
  return hr;
}

// ---- Properties -----------------------------------------------------------------------

HRESULT CPaxelWRep::get_Format(BSTR* pVal) { return Answer(pVal, m_format.view()); }
HRESULT CPaxelWRep::put_Format(BSTR newVal) {
  m_format = core::Bstr(BstrView(newVal));
  if (!m_format.empty()) Saved().Mark(kFormat);
  if (!m_loading) ParseFormat();
  return S_OK;
}

void CPaxelWRep::PutDataId(std::u16string& stored, BSTR value, DISPID dispid) {
  const std::u16string_view text = BstrView(value);
  if (!text.empty()) Saved().Mark(dispid);
  if (core::WcsIEqualAscii(text, stored)) return;
  stored = text;
  m_info.FindDataSets();
}

HRESULT CPaxelWRep::get_DetailDataID(BSTR* pVal) { return Answer(pVal, m_info.detailDataId); }
HRESULT CPaxelWRep::put_DetailDataID(BSTR newVal) {
  PutDataId(m_info.detailDataId, newVal, kDetailDataID);
  return S_OK;
}
HRESULT CPaxelWRep::get_MasterDataID(BSTR* pVal) { return Answer(pVal, m_info.masterDataId); }
HRESULT CPaxelWRep::put_MasterDataID(BSTR newVal) {
  PutDataId(m_info.masterDataId, newVal, kMasterDataID);
  return S_OK;
}

HRESULT CPaxelWRep::put_BandRectDispFlag(VARIANT_BOOL newVal) {
  m_bandRectDispFlag = newVal ? VARIANT_TRUE : VARIANT_FALSE;
  if (newVal == VARIANT_TRUE) Saved().Mark(kBandRectDispFlag);
  return S_OK;
}

HRESULT CPaxelWRep::put_Landscape(VARIANT_BOOL newVal) {
  m_landscape = newVal;
  m_info.SetOrientation(newVal != 0);
  if (newVal != VARIANT_TRUE) Saved().Mark(kLandscape);
  return S_OK;
}

HRESULT CPaxelWRep::get_PaperSize(BSTR* pVal) { return Answer(pVal, m_paperSize.view()); }
HRESULT CPaxelWRep::put_PaperSize(BSTR newVal) {
  m_paperSize = core::Bstr(BstrView(newVal));
  if (!m_paperSize.empty()) Saved().Mark(kPaperSize);
  m_info.SetPaperByName(m_paperSize.view());
  return S_OK;
}

HRESULT CPaxelWRep::get_SuppressColumns(BSTR* pVal) { return Answer(pVal, m_info.suppressColumns); }
HRESULT CPaxelWRep::put_SuppressColumns(BSTR newVal) {
  m_info.suppressColumns = BstrView(newVal);
  if (!m_info.suppressColumns.empty()) Saved().Mark(kSuppressColumns);
  m_info.ParseSuppressColumns();
  return S_OK;
}

HRESULT CPaxelWRep::put_NullRecordFlag(VARIANT_BOOL newVal) {
  m_nullRecordFlag = newVal;
  m_info.nullRecordFlag = newVal ? 1 : 0;
  if (newVal == VARIANT_TRUE) Saved().Mark(kNullRecordFlag);
  return S_OK;
}

HRESULT CPaxelWRep::get_ErrorCode(LONG* pVal) { return Answer(pVal, ErrorCode()); }
HRESULT CPaxelWRep::get_ErrorMsg(BSTR* pVal) { return Answer(pVal, ErrorMsg().view()); }

HRESULT CPaxelWRep::get_MargineX(short* pVal) { return Answer(pVal, static_cast<short>(m_info.marginX)); }
HRESULT CPaxelWRep::put_MargineX(short newVal) {
  m_info.marginX = newVal;
  if (newVal != 50) Saved().Mark(kMargineX);
  return S_OK;
}
HRESULT CPaxelWRep::get_MargineY(short* pVal) { return Answer(pVal, static_cast<short>(m_info.marginY)); }
HRESULT CPaxelWRep::put_MargineY(short newVal) {
  m_info.marginY = newVal;
  if (newVal != 50) Saved().Mark(kMargineY);
  return S_OK;
}

// The custom paper is a rectangle: its width and height are read back as
// distances, whatever direction they were given in.
HRESULT CPaxelWRep::get_PaperWidth(short* pVal) {
  return Answer(pVal, static_cast<short>(std::abs(m_info.rect.right - m_info.rect.left)));
}
HRESULT CPaxelWRep::put_PaperWidth(short newVal) {
  m_info.rect.right = m_info.rect.left + newVal;
  Saved().Mark(kPaperWidth);
  return S_OK;
}
HRESULT CPaxelWRep::get_PaperLength(short* pVal) {
  return Answer(pVal, static_cast<short>(std::abs(m_info.rect.bottom - m_info.rect.top)));
}
HRESULT CPaxelWRep::put_PaperLength(short newVal) {
  m_info.rect.bottom = m_info.rect.top + newVal;
  Saved().Mark(kPaperLength);
  return S_OK;
}

HRESULT CPaxelWRep::get_BandColumn(BSTR* pVal) { return Answer(pVal, m_info.bandColumn); }
HRESULT CPaxelWRep::put_BandColumn(BSTR newVal) {
  m_info.bandColumn = BstrView(newVal);
  if (m_info.bandColumn != u"band") Saved().Mark(kBandColumn);
  return S_OK;
}

HRESULT CPaxelWRep::get_BandSelection(BSTR* pVal) { return Answer(pVal, m_info.bandSelection); }
HRESULT CPaxelWRep::put_BandSelection(BSTR newVal) {
  m_info.selectionValues.clear();
  m_info.selectionBands.clear();
  m_info.bandSelection = BstrView(newVal);
  if (!m_info.bandSelection.empty()) Saved().Mark(kBandSelection);
  m_info.ParseBandSelection();
  return S_OK;
}

HRESULT CPaxelWRep::put_ImagSyncFlag(VARIANT_BOOL newVal) {
  m_imagSyncFlag = newVal;
  if (newVal == VARIANT_TRUE) Saved().Mark(kImagSyncFlag);
  return S_OK;
}

HRESULT CPaxelWRep::get_PrintSetupDlgFlag(VARIANT_BOOL* pVal) { return Answer(pVal, m_printSetupDlgFlag == 1); }
HRESULT CPaxelWRep::put_PrintSetupDlgFlag(VARIANT_BOOL newVal) {
  m_printSetupDlgFlag = newVal == VARIANT_TRUE ? 1 : 0;
  if (m_printSetupDlgFlag) Saved().Mark(kPrintSetupDlgFlag);
  return S_OK;
}

HRESULT CPaxelWRep::get_Background(BSTR* pVal) { return Answer(pVal, m_backgroundText.view()); }
HRESULT CPaxelWRep::put_Background(BSTR newVal) {
  m_backgroundText = core::Bstr(BstrView(newVal));
  if (!m_backgroundText.empty()) Saved().Mark(kBackground);
  ParseBackground(m_backgroundText.view(), m_options.background);
  return S_OK;
}

HRESULT CPaxelWRep::get_Version(BSTR* pVal) { return GetVersionText(pVal); }

HRESULT CPaxelWRep::put_AllowBandOversize(VARIANT_BOOL newVal) {
  m_allowBandOversize = newVal;
  if (newVal == VARIANT_TRUE) Saved().Mark(kAllowBandOversize);
  return S_OK;
}

HRESULT CPaxelWRep::put_DisablePrintBtn(VARIANT_BOOL newVal) {
  if (newVal == m_disablePrintBtn) return S_OK;
  m_disablePrintBtn = newVal;
  if (newVal == VARIANT_TRUE) Saved().Mark(kDisablePrintBtn);
  return S_OK;
}

HRESULT CPaxelWRep::get_RecCount(LONG* pVal) { return Answer(pVal, m_options.recCount); }
HRESULT CPaxelWRep::put_RecCount(LONG newVal) {
  if (newVal > 0) m_options.recCount = newVal;
  return S_OK;
}

HRESULT CPaxelWRep::put_PreviewOption(LONG newVal) {
  if (newVal > 0) m_previewOption = newVal;
  return S_OK;
}

HRESULT CPaxelWRep::get_PrinterName(BSTR* pVal) { return Answer(pVal, m_printerName.view()); }
HRESULT CPaxelWRep::put_PrinterName(BSTR newVal) {
  m_printerName = core::Bstr(BstrView(newVal));
  m_options.printerName = std::u16string(m_printerName.view());
  return S_OK;
}

HRESULT CPaxelWRep::put_FixPaperSize(VARIANT_BOOL newVal) {
  m_fixPaperSize = newVal;
  m_options.fixPaperSize = newVal != VARIANT_FALSE;
  return S_OK;
}

HRESULT CPaxelWRep::get_PrintMargine(VARIANT_BOOL* pVal) { return Answer(pVal, m_options.printMargine); }
HRESULT CPaxelWRep::put_PrintMargine(VARIANT_BOOL newVal) {
  m_options.printMargine = newVal == VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWRep::get_PreviewCaption(BSTR* pVal) { return Answer(pVal, m_previewCaption.view()); }
HRESULT CPaxelWRep::put_PreviewCaption(BSTR newVal) {
  m_previewCaption = core::Bstr(BstrView(newVal));
  return S_OK;
}

HRESULT CPaxelWRep::get_SaveToFileENV(BSTR* pVal) { return Answer(pVal, m_saveToFileEnv.view()); }
HRESULT CPaxelWRep::put_SaveToFileENV(BSTR newVal) {
  m_saveToFileEnv = core::Bstr(BstrView(newVal));
  return S_OK;
}

HRESULT CPaxelWRep::put_NumberOfCopy(LONG newVal) {
  m_numberOfCopy = newVal < 1 ? 1 : newVal;
  return S_OK;
}

// ---- Members that come with the engine and the outputs ------------------------------

HRESULT CPaxelWRep::Print() {
  PageRecord record;
  RunOutput(kActionPrint, record);
  return S_OK;
}
HRESULT CPaxelWRep::Preview() {
  PageRecord record;
  RunOutput(kActionPreview, record);
  return S_OK;
}
HRESULT CPaxelWRep::SaveToFile(VARIANT_BOOL ImmediateSave) {
  m_immediateSave = ImmediateSave != VARIANT_FALSE;
  PageRecord record;
  RunOutput(kActionSave, record);
  return S_OK;
}

// ---- IDataSetBuf ---------------------------------------------------------------------

// The report as one RTF document of metafile pages, from an engine of its
// own (its pictures fetched at once, under the page's cross-domain rule).
// The caller frees the buffer; one that was never handed out is freed here.
HRESULT CPaxelWRep::GetBuffer(LONG* pSize, LPSTR* pVal) {
  if (m_model.elements.empty()) {
    ReportError(kErrNoFormat);
    return S_OK;
  }
  if (!pSize || !pVal) return E_POINTER;
  if (m_outputRunning || m_downloadPending) return E_FAIL;
  m_images.Clear();
  CPaxelReport engine(*this, m_info, m_model, 1, 0, 0, 0);
  engine.Prepare(m_bandRectDispFlag ? 1 : 0);
  m_rtf.Reset();
  m_rtf.Attach(&engine);
  m_action = kActionBuffer;
  m_outputRunning = true;
  PageRecord record;
  engine.Paginate(record);
  const int generated = m_rtf.Generate();
  m_outputRunning = false;
  m_action = kActionPageCount;
  m_rtf.Attach(nullptr);
  if (!generated) {
    m_rtf.Discard();
    return E_FAIL;
  }
  const auto [buffer, length] = m_rtf.GetBuffer();
  *pVal = buffer;
  *pSize = length;
  m_rtf.Reset();
  return S_OK;
}

HRESULT CPaxelWRep::GetBuffer2(LONG* pSize, LPSTR* pVal, LONG* pRowSize) {
  if (pSize) *pSize = 0;
  if (pVal) *pVal = nullptr;
  if (pRowSize) *pRowSize = 0;
  return S_OK;
}
HRESULT CPaxelWRep::SetBuffer2(LONG, LPSTR) { return S_OK; }
HRESULT CPaxelWRep::SetBufferMP(LONG, LPSTR, int, int) { return S_OK; }

}  // namespace folio::report
