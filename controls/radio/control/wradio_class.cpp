// What QvRadio says about itself: the IRadio member table, the script
// events, the property map, the frame's settings and the registration.
#include "radio/radio_messages.h"
#include "wradio.h"

namespace folio::radio {

using namespace dispid;
using com::Field;
using com::FieldProp;
using com::Method;
using com::OnPut;
using com::Param;
using com::Prop;
using com::PropGet;
using I = IRadio;

const com::DispatchTable& RadioTable() {
  static const com::DispatchTable table(
      I::iid, u"IRadio",
      {
          Prop(u"Format", kFormat, &I::get_Format, &I::put_Format),
          FieldProp<I>(u"Cols", kCols, Field<&CPaxelWRadio::m_cols>, &I::put_Cols),
          Prop(u"DataID", kDataID, &I::get_DataID, &I::put_DataID),
          FieldProp<I>(u"FontName", kFontName, Field<&CPaxelWRadio::m_fontName>, &I::put_FontName),
          FieldProp<I>(u"FontSize", kFontSize, Field<&CPaxelWRadio::m_fontSize>, OnPut::Mark),
          FieldProp<I>(u"CodeColumn", kCodeColumn, Field<&CPaxelWRadio::m_codeColumn>, &I::put_CodeColumn),
          PropGet(u"ErrorMsg", kErrorMsg, &I::get_ErrorMsg),
          PropGet(u"ErrorCode", kErrorCode, &I::get_ErrorCode),
          FieldProp<I>(u"TextColor", kTextColor, Field<&CPaxelWRadio::m_textColorText>, &I::put_TextColor),
          FieldProp<I>(u"BackColor", kBackColor, Field<&CPaxelWRadio::m_backColorText>, &I::put_BackColor),
          Method(u"Focus", kFocus, &I::Focus),
          FieldProp<I>(u"Enable", kEnable, Field<&CPaxelWRadio::m_enable>, &I::put_Enable).Type(VT_BOOL),
          Method(u"Reset", kReset, &I::Reset),
          FieldProp<I>(u"RadioDataID", kRadioDataID, Field<&CPaxelWRadio::m_radioDataID>, &I::put_RadioDataID),
          FieldProp<I>(u"CodeRColumn", kCodeRColumn, Field<&CPaxelWRadio::m_codeRColumn>, OnPut::Mark),
          Prop(u"DataValue", kDataValue, &I::get_DataValue, &I::put_DataValue),
          Prop(u"CodeValue", kCodeValue, &I::get_CodeValue, &I::put_CodeValue),
          FieldProp<I>(u"DataColumn", kDataColumn, Field<&CPaxelWRadio::m_dataColumn>, &I::put_DataColumn),
          FieldProp<I>(u"DataRColumn", kDataRColumn, Field<&CPaxelWRadio::m_dataRColumn>, OnPut::Mark),
          PropGet(u"Version", kVersion, &I::get_Version),
          FieldProp<I>(u"AutoMargin", kAutoMargin, Field<&CPaxelWRadio::m_autoMargin>, &I::put_AutoMargin)
              .Type(VT_BOOL),
          FieldProp<I>(u"DisabledColumn", kDisabledColumn, Field<&CPaxelWRadio::m_disabledColumn>),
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
  using com::Persisted;
  const CLSID& page = CLSID_QvRadioPropPage;
  // AutoMargin and DisabledColumn are read but never written.
  static const com::ControlClass cls =
      common::FrameControlClass(RadioIdentity(), &RadioTable, &RadioEventsTable,
                                {
                                    Persisted(u"Format", kFormat, page),
                                    Persisted(u"Cols", kCols, page),
                                    Persisted(u"DataID", kDataID, page),
                                    Persisted(u"FontName", kFontName),
                                    Persisted(u"FontSize", kFontSize),
                                    Persisted(u"DataColumn", kDataColumn, page),
                                    Persisted(u"CodeColumn", kCodeColumn, page),
                                    Persisted(u"TextColor", kTextColor, page),
                                    Persisted(u"BackColor", kBackColor, page),
                                    Persisted(u"Enable", kEnable, page),
                                    Persisted(u"RadioDataID", kRadioDataID, page),
                                    Persisted(u"DataRColumn", kDataRColumn, page),
                                    Persisted(u"CodeRColumn", kCodeRColumn, page),
                                    Persisted(u"DataValue", kDataValue),
                                    Persisted(u"CodeValue", kCodeValue),
                                    Persisted(u"AutoMargin", kAutoMargin),
                                    Persisted(u"DisabledColumn", kDisabledColumn),
                                },
                                {kFormat, kCols, kDataID, kFontName, kFontSize, kDataColumn, kCodeColumn, kTextColor,
                                 kBackColor, kEnable, kRadioDataID, kDataRColumn, kCodeRColumn, kDataValue, kCodeValue},
                                {1800, 800});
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
