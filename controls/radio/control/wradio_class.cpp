// What QvRadio says about itself: the IRadio member table, the script
// events, the property map, the frame's settings and the registration.
#include "radio/radio_messages.h"
#include "wradio.h"

namespace folio::radio {

using namespace dispid;
using com::FieldOf;
using com::FieldProp;
using com::Method;
using com::OnPut;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IRadio;

const com::DispatchTable& RadioTable() {
  const CLSID& page = CLSID_QvRadioPropPage;
  static const com::DispatchTable table(
      I::iid, u"IRadio",
      {
          Prop(u"Format", kFormat, &I::get_Format, &I::put_Format).Saved(page),
          FieldProp<I>(u"Cols", kCols, FieldOf<&CPaxelWRadio::m_cols>, &I::put_Cols).Saved(page),
          Prop(u"DataID", kDataID, &I::get_DataID, &I::put_DataID).Saved(page),
          FieldProp<I>(u"FontName", kFontName, FieldOf<&CPaxelWRadio::m_fontName>, &I::put_FontName).Saved(),
          FieldProp<I>(u"FontSize", kFontSize, FieldOf<&CPaxelWRadio::m_fontSize>, OnPut::Mark).Saved(),
          FieldProp<I>(u"DataColumn", kDataColumn, FieldOf<&CPaxelWRadio::m_dataColumn>, &I::put_DataColumn)
              .Saved(page),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          FieldProp<I>(u"CodeColumn", kCodeColumn, FieldOf<&CPaxelWRadio::m_codeColumn>, &I::put_CodeColumn)
              .Saved(page),
          FieldProp<I>(u"TextColor", kTextColor, FieldOf<&CPaxelWRadio::m_textColorText>, &I::put_TextColor)
              .Saved(page),
          Method(u"Focus", kFocus, &I::Focus),
          FieldProp<I>(u"BackColor", kBackColor, FieldOf<&CPaxelWRadio::m_backColorText>, &I::put_BackColor)
              .Saved(page),
          Method(u"Reset", kReset, &I::Reset),
          FieldProp<I>(u"Enable", kEnable, FieldOf<&CPaxelWRadio::m_enable>, &I::put_Enable).Type(VT_BOOL).Saved(page),
          FieldProp<I>(u"RadioDataID", kRadioDataID, FieldOf<&CPaxelWRadio::m_radioDataID>, &I::put_RadioDataID)
              .Saved(page),
          FieldProp<I>(u"DataRColumn", kDataRColumn, FieldOf<&CPaxelWRadio::m_dataRColumn>, OnPut::Mark).Saved(page),
          FieldProp<I>(u"CodeRColumn", kCodeRColumn, FieldOf<&CPaxelWRadio::m_codeRColumn>, OnPut::Mark).Saved(page),
          Prop(u"DataValue", kDataValue, &I::get_DataValue, &I::put_DataValue).Saved(),
          Prop(u"CodeValue", kCodeValue, &I::get_CodeValue, &I::put_CodeValue).Saved(),
          PropGet(u"Version", kVersion, &I::get_Version),
          FieldProp<I>(u"AutoMargin", kAutoMargin, FieldOf<&CPaxelWRadio::m_autoMargin>, &I::put_AutoMargin)
              .Type(VT_BOOL)
              .Saved()
              .NotWritten(),
          FieldProp<I>(u"DisabledColumn", kDisabledColumn, FieldOf<&CPaxelWRadio::m_disabledColumn>)
              .Saved()
              .NotWritten(),
          Method(u"DisableRadioItem", kDisableRadioItem, &I::DisableRadioItem, {Param(u"Item", VT_BSTR)}),
      });
  return table;
}

const com::DispatchTable& RadioEventsTable() {
  using namespace event;
  using com::Event;
  static const com::DispatchTable table(DIID__IRadioEvents, u"_IRadioEvents",
                                        {
                                            Event(u"OnError", kOnError),
                                            Event(u"OnSelChange", kOnSelChange),
                                            Event(u"OnClick", kOnClick),
                                        });
  return table;
}

const common::FrameIdentity& RadioIdentity() {
  static const common::FrameIdentity identity{
      .clsid = CLSID_QvRadio,
      .coclass = u"QvRadio",
      .progId = u"Radio.QvRadio.1",
      .pageClsid = CLSID_QvRadioPropPage,
      .pageCoclass = u"QvRadioPropPage",
      .pageProgId = u"Radio.QvRadioPropPage.1",
      .libid = LIBID_QVRADIOLib,
  };
  return identity;
}

const com::ControlClass& RadioClass() {
  // AutoMargin and DisabledColumn are read but never written.
  static const com::ControlClass cls =
      common::FrameControlClass(RadioIdentity(), &RadioTable, &RadioEventsTable, {1800, 800});
  return cls;
}

const common::FrameSettings& RadioFrame() {
  static const common::FrameSettings settings{
      .errorTag = "RDIO",
      .catalog = &RadioMessageCatalog(),
      .onErrorEvent = event::kOnError,
      .wholePointFont = true,
  };
  return settings;
}

}  // namespace folio::radio
