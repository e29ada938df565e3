// The menu bar's properties and their persistence.
#include "wmenu.h"

#include "common/size_check.h"
#include "core/bstr_text.h"
#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "gdi/syscolor.h"
#include "menu/menu_messages.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::menu {

using core::Answer;
using core::BstrView;
using core::TextOf;

namespace {

constexpr int kMaxDataIDChars = 256;
constexpr int kMaxImgDataIDChars = 512;
constexpr int kMaxColumnChars = 40;

}  // namespace

UINT EdgeOfBorderStyle(SHORT style) {
  switch (style) {
    case 0: return 0;
    case 1: return 6;
    case 2: return 8;
    default: return 4;
  }
}

CPaxelWMenu::CPaxelWMenu()
    : m_highLightColor(GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_highLightBackColor(GetSysColor(COLOR_HIGHLIGHT)),
      m_disableColor(GetSysColor(COLOR_GRAYTEXT)),
      m_dataSink(com::Make<common::CPaxelDataset>()),
      m_imageSink(com::Make<common::CPaxelImgDataset>()) {
  TakeMenuColors();
}

CPaxelWMenu::~CPaxelWMenu() {
  DestroyControlWindow();
  if (m_hPopup) DestroyMenu(m_hPopup);
  m_dataSink->Disconnect();
  m_imageSink->Disconnect();
}

// ---- Binding -------------------------------------------------------------------

HRESULT CPaxelWMenu::put_DataID(BSTR newVal) {
  Saved().Mark(dispid::kDataID);
  if (common::TxtCheckSizeOver(newVal, kMaxDataIDChars, u"DataID")) return S_OK;
  if (core::WcsIEqualAscii(m_dataID.view(), BstrView(newVal))) return S_OK;
  m_dataID = TextOf(newVal);
  if (FAILED(m_dataSink->Connect(this, m_dataID.get(), 7, 1))) {
    m_dataSet.Reset();
    return S_OK;
  }
  m_dataSet = m_dataSink->Source();
  if (!m_dataSet) {
    // The id goes through the page's code page, as the page wrote it.
    SetError(kErrNotFound, core::ToWide(core::ToNarrow(m_dataID.view(), PageCodePage()), PageCodePage()));
    m_rowCount = -1;
  }
  return S_OK;
}

HRESULT CPaxelWMenu::put_ImgDataID(BSTR newVal) {
  Saved().Mark(dispid::kImgDataID);
  if (common::TxtCheckSizeOver(newVal, kMaxImgDataIDChars, u"ImgDataID")) return S_OK;
  if (core::WcsIEqualAscii(m_imgDataID.view(), BstrView(newVal))) return S_OK;
  m_imgDataID = TextOf(newVal);
  m_imageSink->Connect(this, m_imgDataID.get(), 2);
  m_imageSet = m_imageSink->Source();
  if (!m_imageSet) SetError(kErrNotFound, u"ImgDataset=NULL");
  return S_OK;
}

HRESULT CPaxelWMenu::PutLimited(core::Bstr& target, BSTR value, int limit, const char16_t* name, DISPID dispid) {
  Saved().Mark(dispid);
  if (limit > 0 && common::TxtCheckSizeOver(value, limit, name)) return S_OK;
  target = TextOf(value);
  return S_OK;
}

HRESULT CPaxelWMenu::put_TextColumn(BSTR newVal) {
  return PutLimited(m_textColumn, newVal, kMaxColumnChars, u"TextColumn", dispid::kTextColumn);
}
HRESULT CPaxelWMenu::put_LevelColumn(BSTR newVal) {
  return PutLimited(m_levelColumn, newVal, kMaxColumnChars, u"LevelColumn", dispid::kLevelColumn);
}
HRESULT CPaxelWMenu::put_ImgIndexColumn(BSTR newVal) {
  return PutLimited(m_imgIndexColumn, newVal, 0, nullptr, dispid::kImgIndexColumn);
}
HRESULT CPaxelWMenu::put_EnableColumn(BSTR newVal) {
  return PutLimited(m_enableColumn, newVal, 0, nullptr, dispid::kEnableColumn);
}
HRESULT CPaxelWMenu::put_FontName(BSTR newVal) { return PutLimited(m_fontName, newVal, 0, nullptr, dispid::kFontName); }

// ---- Appearance -----------------------------------------------------------------

HRESULT CPaxelWMenu::put_InheritColor(VARIANT_BOOL newVal) {
  m_inheritColor = newVal;
  Saved().Mark(dispid::kInheritColor);
  TakeMenuColors();
  return S_OK;
}

HRESULT CPaxelWMenu::PutColor(core::Bstr& text, COLORREF& color, BSTR value, DISPID dispid, int fallback) {
  text = TextOf(value);
  color = text.view().empty() ? GetSysColor(fallback) : common::ParseColor(text.get(), 1);
  Saved().Mark(dispid);
  return S_OK;
}

HRESULT CPaxelWMenu::put_HighLightColor(BSTR newVal) {
  return PutColor(m_highLightColorText, m_highLightColor, newVal, dispid::kHighLightColor, COLOR_HIGHLIGHTTEXT);
}
HRESULT CPaxelWMenu::put_HighLightBackColor(BSTR newVal) {
  return PutColor(m_highLightBackColorText, m_highLightBackColor, newVal, dispid::kHighLightBackColor, COLOR_HIGHLIGHT);
}
HRESULT CPaxelWMenu::put_DisableColor(BSTR newVal) {
  return PutColor(m_disableColorText, m_disableColor, newVal, dispid::kDisableColor, COLOR_GRAYTEXT);
}

// The property reads back as the edge it gave.
HRESULT CPaxelWMenu::get_BorderStyle(SHORT* pVal) { return Answer(pVal, static_cast<SHORT>(m_bar.m_nEdge)); }
HRESULT CPaxelWMenu::put_BorderStyle(SHORT newVal) {
  m_bar.m_nEdge = EdgeOfBorderStyle(newVal);
  Reset();
  return S_OK;
}

HRESULT CPaxelWMenu::get_ErrorCode(LONG* pVal) { return Answer(pVal, ErrorCode()); }
HRESULT CPaxelWMenu::get_ErrorMsg(BSTR* pVal) { return Answer(pVal, ErrorMsg()); }
HRESULT CPaxelWMenu::get_Version(BSTR* pVal) { return GetVersionText(pVal); }

HRESULT CPaxelWMenu::Load(IPropertyBag* bag, IErrorLog* log) {
  const HRESULT hr = ControlFrameCore::Load(bag, log);
  if (SUCCEEDED(hr)) LoadItems();
  return hr;
}

void CPaxelWMenu::OnAmbientChanged(DISPID) {
  TakeMenuColors();
  if (!OwnFont()) BuildControlFont({}, 0.0f);
  FireViewChange();
}

void CPaxelWMenu::OnClientSiteChanged() { TakeMenuColors(); }

}  // namespace folio::menu
