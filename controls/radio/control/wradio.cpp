// The radio group's properties and methods.
#include "wradio.h"

#include "common/colors.h"
#include "common/size_check.h"
#include "core/bstr_text.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "radio/radio_messages.h"
#include "win/msgbox.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::radio {

using core::Answer;
using core::BstrView;
using core::TextOf;

namespace {

constexpr int kMaxFormatChars = 1024;
constexpr int kMaxFontNameChars = 32;

HRESULT AnswerOptional(BSTR* out, const std::optional<core::Bstr>& text) {
  if (!out) return E_POINTER;
  *out = text ? text->Copy() : nullptr;
  return S_OK;
}

}  // namespace

CPaxelWRadio::CPaxelWRadio()
    : m_valueSink(com::Make<common::CPaxelDataset>()), m_itemSink(com::Make<common::CPaxelDataset>()) {}

CPaxelWRadio::~CPaxelWRadio() {
  DestroyControlWindow();
  DestroyButtons();
  m_valueSink->Disconnect();
  m_itemSink->Disconnect();
}

std::string CPaxelWRadio::ToPage(std::u16string_view text) const { return core::ToNarrow(text, PageCodePage()); }
std::u16string CPaxelWRadio::FromPage(std::string_view text) const { return core::ToWide(text, PageCodePage()); }

// ---- Items -------------------------------------------------------------------

HRESULT CPaxelWRadio::get_Format(BSTR* pVal) { return AnswerOptional(pVal, m_format); }
HRESULT CPaxelWRadio::put_Format(BSTR newVal) {
  if (common::TxtCheckSizeOver(newVal, kMaxFormatChars, u"Format")) return S_OK;
  m_format = TextOf(newVal);
  Reset();
  FireViewChange();
  Saved().Mark(dispid::kFormat);
  return S_OK;
}

HRESULT CPaxelWRadio::put_Cols(LONG newVal) {
  if (newVal > kMaxCols) {
    const std::u16string caption = u"Cols SizeOver";
    const std::u16string text = core::FormatInt(newVal) + u" SIZE가 " + core::FormatInt(kMaxCols) + u" 이상이 될 수 없습니다.";
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
    return S_OK;
  }
  m_cols = newVal;
  FireViewChange();
  Saved().Mark(dispid::kCols);
  return S_OK;
}

HRESULT CPaxelWRadio::put_AutoMargin(VARIANT_BOOL newVal) {
  if (newVal == m_autoMargin) return S_OK;
  m_autoMargin = newVal;
  FireViewChange();
  return S_OK;
}

HRESULT CPaxelWRadio::DisableRadioItem(BSTR Item) {
  const std::string item = ToPage(BstrView(Item));
  for (size_t i = 0; i < m_items.size(); ++i) {
    CBuffer& buffer = *m_items[i];
    if (!core::StrIEqualAscii(buffer.Text(), item) && !core::StrIEqualAscii(buffer.Code(), item)) continue;
    buffer.SetDisabled(true);
    if (CRadio* button = Button(static_cast<LONG>(i + 1))) {
      button->m_disabled = 1;
      button->DrawCircle(false, false);
    }
  }
  if (HWND window = ControlWindow()) {
    RECT client{};
    GetClientRect(window, &client);
    m_layout = std::make_unique<CGridLayout>(static_cast<int>(m_items.size()), m_cols, client);
  }
  CreateButtons();
  SelectByText(m_dataValue.value_or(core::Bstr()));
  SelectByCode(m_codeValue.value_or(core::Bstr()));
  ReadSelection();
  return S_OK;
}

// ---- Appearance --------------------------------------------------------------

HRESULT CPaxelWRadio::put_FontName(BSTR newVal) {
  if (common::TxtCheckSizeOver(newVal, kMaxFontNameChars, u"FontName")) return S_OK;
  m_fontName = TextOf(newVal);
  Saved().Mark(dispid::kFontName);
  return S_OK;
}

// A colour text that differs only in letter case changes nothing; an
// unknown one reads as no colour, so the container's is used.
static HRESULT PutColorText(core::Bstr& text, COLORREF& color, BSTR newVal) {
  if (core::WcsIEqualAscii(text.view(), BstrView(newVal))) return S_FALSE;
  text = TextOf(newVal);
  color = common::ParseColor(text.get(), 1);
  return S_OK;
}

HRESULT CPaxelWRadio::put_TextColor(BSTR newVal) {
  if (PutColorText(m_textColorText, m_textColor, newVal) == S_OK) FireViewChange();
  Saved().Mark(dispid::kTextColor);
  return S_OK;
}

HRESULT CPaxelWRadio::put_BackColor(BSTR newVal) {
  if (PutColorText(m_backColorText, m_backColor, newVal) == S_OK) FireViewChange();
  Saved().Mark(dispid::kBackColor);
  return S_OK;
}

HRESULT CPaxelWRadio::put_Enable(VARIANT_BOOL newVal) {
  if (newVal == m_enable) return S_OK;
  m_enable = newVal;
  Saved().Mark(dispid::kEnable);
  if (HWND window = ControlWindow()) {
    EnableWindow(window, newVal != 0);
    CreateButtons();
    FireViewChange();
  }
  return S_OK;
}

HRESULT CPaxelWRadio::get_ErrorCode(LONG* pVal) { return Answer(pVal, ErrorCode()); }
HRESULT CPaxelWRadio::get_ErrorMsg(BSTR* pVal) { return Answer(pVal, ErrorMsg()); }
HRESULT CPaxelWRadio::get_Version(BSTR* pVal) { return GetVersionText(pVal); }

HRESULT CPaxelWRadio::Focus() {
  if (HWND window = ControlWindow()) SetFocus(window);
  FocusSelected();
  return S_OK;
}

// ---- Values ------------------------------------------------------------------

// With an item chosen, the value is that item's; otherwise the value last
// held.
HRESULT CPaxelWRadio::get_DataValue(BSTR* pVal) {
  if (CRadio* button = Button(m_selected)) m_dataValue = core::Bstr(FromPage(button->m_text));
  return AnswerOptional(pVal, m_dataValue);
}
HRESULT CPaxelWRadio::put_DataValue(BSTR newVal) {
  m_dataValue = TextOf(newVal);
  SelectByText(*m_dataValue);
  Saved().Mark(dispid::kDataValue);
  return S_OK;
}

HRESULT CPaxelWRadio::get_CodeValue(BSTR* pVal) {
  if (CRadio* button = Button(m_selected)) m_codeValue = core::Bstr(FromPage(button->m_code));
  return AnswerOptional(pVal, m_codeValue);
}
HRESULT CPaxelWRadio::put_CodeValue(BSTR newVal) {
  m_codeValue = TextOf(newVal);
  SelectByCode(*m_codeValue);
  Saved().Mark(dispid::kCodeValue);
  return S_OK;
}

// ---- Bindings ----------------------------------------------------------------

HRESULT CPaxelWRadio::get_DataID(BSTR* pVal) { return Answer(pVal, m_dataID); }
HRESULT CPaxelWRadio::put_DataID(BSTR newVal) { return Bind(m_dataID, newVal, dispid::kDataID, 2); }
HRESULT CPaxelWRadio::put_RadioDataID(BSTR newVal) { return Bind(m_radioDataID, newVal, dispid::kRadioDataID, 1); }

HRESULT CPaxelWRadio::put_DataColumn(BSTR newVal) {
  m_dataColumn = TextOf(newVal);
  if (!m_dataColumn.view().empty()) m_dataColumnInUse = true;
  Saved().Mark(dispid::kDataColumn);
  return S_OK;
}

HRESULT CPaxelWRadio::put_CodeColumn(BSTR newVal) {
  m_codeColumn = TextOf(newVal);
  if (!m_codeColumn.view().empty()) m_codeColumnInUse = true;
  Saved().Mark(dispid::kCodeColumn);
  return S_OK;
}

// ---- The window --------------------------------------------------------------

HRESULT CPaxelWRadio::SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) {
  const HRESULT hr = ControlFrameCore::SetObjectRects(lprcPosRect, lprcClipRect);
  HWND window = ControlWindow();
  if (window && m_layout) {
    RECT client{};
    GetClientRect(window, &client);
    m_layout = std::make_unique<CGridLayout>(m_layout->Count(), m_layout->Cols(), client);
    MoveButtons();
  }
  return hr;
}

void CPaxelWRadio::OnAmbientChanged(DISPID) {
  if (OwnFont()) return;
  BuildControlFont({}, 0.0f);
  FireViewChange();
}

bool CPaxelWRadio::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      Reset();
      if (m_enable == VARIANT_FALSE) EnableWindow(hwnd, FALSE);
      BuildControlFont(m_fontName.view(), m_fontSize);
      result = 0;
      return true;
    case WM_DESTROY:
      ClearAll();
      return false;
    case WM_SETFOCUS:
      FocusSelected();
      return false;
    case WM_ERASEBKGND:
      OnEraseBackground(reinterpret_cast<HDC>(wParam));
      result = 0;
      return true;
    case WM_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      DrawItem(dis->hDC, dis->rcItem, static_cast<int>(dis->CtlID), dis->itemState, true);
      result = 0;
      return true;
    }
    case kRadioSelect:
    case kRadioClick:
      OnSelect(static_cast<LONG>(wParam), message == kRadioClick);
      result = 0;
      return true;
    case kRadioFireSelChange:
      FireEvent(event::kOnSelChange);
      result = 0;
      return true;
    case kRadioFireClick:
      FireEvent(event::kOnClick);
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace folio::radio
