// What QvReport says about itself: the IReport member table, the events,
// the property map, the frame's settings and the registration.
#include "com/misc_status.h"
#include "report/report_messages.h"
#include "wrep.h"

namespace folio::report {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::Method;
using com::OnPut;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IReport;

const com::DispatchTable& ReportTable() {
  const CLSID& page = CLSID_QvReportPropPage;
  const Param column(u"bstrColumID", VT_BSTR), text(u"bstrInputText", VT_BSTR), face(u"bstrFontName", VT_BSTR),
      size(u"nFontSize", VT_I4);
  static const com::DispatchTable table(
      I::iid, u"IReport",
      {
          Prop(u"Format", kFormat, &I::get_Format, &I::put_Format).Saved(page),
          Method(u"Print", kPrint, &I::Print),
          Prop(u"DetailDataID", kDetailDataID, &I::get_DetailDataID, &I::put_DetailDataID).Saved(page),
          Prop(u"MasterDataID", kMasterDataID, &I::get_MasterDataID, &I::put_MasterDataID).Saved(page),
          FieldProp<I>(u"BandRectDispFlag", kBandRectDispFlag, FieldOf<&CPaxelWRep::m_bandRectDispFlag>,
                       &I::put_BandRectDispFlag)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"Landscape", kLandscape, FieldOf<&CPaxelWRep::m_landscape>, &I::put_Landscape)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"PaperSize", kPaperSize, &I::get_PaperSize, &I::put_PaperSize).Saved(page),
          Prop(u"SuppressColumns", kSuppressColumns, &I::get_SuppressColumns, &I::put_SuppressColumns).Saved(page),
          FieldProp<I>(u"NullRecordFlag", kNullRecordFlag, FieldOf<&CPaxelWRep::m_nullRecordFlag>,
                       &I::put_NullRecordFlag)
              .Type(VT_BOOL)
              .Saved(page),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          Prop(u"MargineX", kMargineX, &I::get_MargineX, &I::put_MargineX).Type(VT_I2).Saved(page),
          Prop(u"MargineY", kMargineY, &I::get_MargineY, &I::put_MargineY).Type(VT_I2).Saved(page),
          Prop(u"PaperWidth", kPaperWidth, &I::get_PaperWidth, &I::put_PaperWidth).Type(VT_I2).Saved(page),
          Prop(u"PaperLength", kPaperLength, &I::get_PaperLength, &I::put_PaperLength).Type(VT_I2).Saved(page),
          Method(u"Preview", kPreview, &I::Preview),
          Prop(u"BandColumn", kBandColumn, &I::get_BandColumn, &I::put_BandColumn).Saved(page),
          Prop(u"BandSelection", kBandSelection, &I::get_BandSelection, &I::put_BandSelection).Saved(page),
          FieldProp<I>(u"ImagSyncFlag", kImagSyncFlag, FieldOf<&CPaxelWRep::m_imagSyncFlag>, &I::put_ImagSyncFlag)
              .Type(VT_BOOL)
              .Saved(page),
          Prop(u"PrintSetupDlgFlag", kPrintSetupDlgFlag, &I::get_PrintSetupDlgFlag, &I::put_PrintSetupDlgFlag)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"PreviewZoom", kPreviewZoom, FieldOf<&CPaxelWRep::m_previewZoom>, OnPut::Mark).Saved(page),
          Prop(u"Background", kBackground, &I::get_Background, &I::put_Background).Saved(page),
          PropGet(u"Version", kVersion, &I::get_Version),
          FieldProp<I>(u"AllowBandOversize", kAllowBandOversize, FieldOf<&CPaxelWRep::m_allowBandOversize>,
                       &I::put_AllowBandOversize)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"DisablePrintBtn", kDisablePrintBtn, FieldOf<&CPaxelWRep::m_disablePrintBtn>,
                       &I::put_DisablePrintBtn)
              .Type(VT_BOOL)
              .Saved(page),
          FieldProp<I>(u"EnglishUI", kEnglishUI, FieldOf<&CPaxelWRep::m_englishUI>).Type(VT_BOOL).Saved().NotWritten(),
          Prop(u"RecCount", kRecCount, &I::get_RecCount, &I::put_RecCount).Saved().NotWritten(),
          FieldProp<I>(u"PreviewOption", kPreviewOption, FieldOf<&CPaxelWRep::m_previewOption>, &I::put_PreviewOption)
              .Saved()
              .NotWritten(),
          Prop(u"PrinterName", kPrinterName, &I::get_PrinterName, &I::put_PrinterName).Saved().NotWritten(),
          FieldProp<I>(u"FixPaperSize", kFixPaperSize, FieldOf<&CPaxelWRep::m_fixPaperSize>, &I::put_FixPaperSize)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          Prop(u"PrintMargine", kPrintMargine, &I::get_PrintMargine, &I::put_PrintMargine)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          Prop(u"PreviewCaption", kPreviewCaption, &I::get_PreviewCaption, &I::put_PreviewCaption).Saved().NotWritten(),
          FieldProp<I>(u"Transparent", kTransparent, FieldOf<&CPaxelWRep::m_transparent>)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          Method(u"SaveToFile", kSaveToFile, &I::SaveToFile, {Param(u"ImmediateSave", VT_BOOL)}),
          Prop(u"SaveToFileENV", kSaveToFileENV, &I::get_SaveToFileENV, &I::put_SaveToFileENV).Saved().NotWritten(),
          FieldProp<I>(u"SaveToFileShowButton", kSaveToFileShowButton, FieldOf<&CPaxelWRep::m_saveToFileShowButton>)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          FieldProp<I>(u"NumberOfCopy", kNumberOfCopy, FieldOf<&CPaxelWRep::m_numberOfCopy>, &I::put_NumberOfCopy)
              .Saved()
              .NotWritten(),
          PropGet(u"TotalPage", kTotalPage, &I::get_TotalPage),
          PropGet(u"RealPrintWidth", kRealPrintWidth, &I::get_RealPrintWidth).Type(VT_I2),
          PropGet(u"RealPrintHeight", kRealPrintHeight, &I::get_RealPrintHeight).Type(VT_I2),
          Method(u"GetColumnStrMaxWidth", kGetColumnStrMaxWidth, &I::GetColumnStrMaxWidth, {column, face, size}),
          Method(u"CalcStringLength", kCalcStringLength, &I::CalcStringLength, {text, face, size}),
          FieldProp<I>(u"BandSizeCheckingMode", kBandSizeCheckingMode, FieldOf<&CPaxelWRep::m_bandSizeCheckingMode>)
              .Saved()
              .NotWritten(),
          FieldProp<I>(u"UserPaperSPrint", kUserPaperSPrint, FieldOf<&CPaxelWRep::m_userPaperSPrint>)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
      });
  return table;
}

const com::DispatchTable& ReportEventsTable() {
  using namespace event;
  using com::Event;
  static const com::DispatchTable table(
      DIID__IReportEvents, u"_IReportEvents",
      {
          Event(u"OnError", kOnError),
          Event(u"OnPrintCompleted", kOnPrintCompleted),
          Event(u"OnPreviewDlgClosed", kOnPreviewDlgClosed),
          Event(u"OnPreviewDlgClosed2", kOnPreviewDlgClosed2, {Param(u"PrintCount", VT_I4)}),
      });
  return table;
}

const common::FrameIdentity& ReportIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_QvReport,
      .coclass = u"QvReport",
      .progId = u"Report.QvReport.1",
      .pageClsid = CLSID_QvReportPropPage,
      .pageCoclass = u"QvReportPropPage",
      .pageProgId = u"Report.QvReportPropPage.1",
      .libid = LIBID_QVREPORTLib,
      .miscStatus = com::kMiscStatusInvisibleControl,
      .safetyCategories = true,
  };
  return identity;
}

const com::ControlClass& ReportClass() {
  static const com::ControlClass cls{
      .coclass = {CLSID_QvReport,
                  u"QvReport",
                  {{&ReportTable, IMPLTYPEFLAG_FDEFAULT},
                   {&ReportEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = com::SavedProperties(ReportTable(), com::ExtentEntries()),
      .miscStatus = com::kMiscStatusInvisibleControl,
      .defaultExtent = {28, 28},
  };
  return cls;
}

const common::FrameSettings& ReportFrame() {
  static const common::FrameSettings settings{
      .errorTag = "REPT",
      .catalog = &ReportMessageCatalog(),
      .onErrorEvent = event::kOnError,
  };
  return settings;
}

}  // namespace folio::report
