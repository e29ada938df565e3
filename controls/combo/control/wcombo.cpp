// The combo box's plain properties: stored, marked for saving, and passed
// to the windows where they show.
#include "wcombo.h"

#include "combo/combo_messages.h"
#include "common/size_check.h"
#include "core/bstr_text.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::combo {

using core::Answer;
using core::Bstr;
using core::BstrView;
using core::TextOf;

namespace {

constexpr int kMaxBindColumnChars = 40;
constexpr int kMaxFontNameChars = 32;
constexpr int kMaxFormatChars = 256;
constexpr int kMaxDefaultStringChars = 128;
constexpr int kMaxEditChars = 8;

struct EditModeName {
  EditMode mode;
  const char16_t* name;
};
constexpr EditModeName kEditModes[] = {
    {EditMode::Normal, u"normal"},
    {EditMode::Alpha, u"alpha"},
    {EditMode::Numeric, u"numeric"},
    {EditMode::Native, u"native"},
};

}  // namespace

CDravoWCombo::CDravoWCombo()
    : m_fontName(common::LoadMessageTextW(ComboMessageCatalog(), 1252, kTextDefaultFont)),
      m_sink(com::Make<common::CPaxelDataset>()) {}

CDravoWCombo::~CDravoWCombo() {
  DestroyControlWindow();
  DestroyWindows();
  m_sink->Disconnect();
}

// ---- Item columns ----------------------------------------------------------------

HRESULT CDravoWCombo::put_BindColumn(BSTR newVal) {
  Saved().Mark(dispid::kBindColumn);
  if (common::TxtCheckSizeOver(newVal, kMaxBindColumnChars, u"BindColumn")) return S_OK;
  m_bindColumn = TextOf(newVal);
  return S_OK;
}

// The item store splits the names whenever it loads.
HRESULT CDravoWCombo::put_SearchColumn(BSTR newVal) {
  if (core::WcsIEqualAscii(m_searchColumn.view(), BstrView(newVal))) return S_OK;
  m_searchColumn = TextOf(newVal);
  Saved().Mark(dispid::kSearchColumn);
  return S_OK;
}

HRESULT CDravoWCombo::put_SortColumn(BSTR newVal) {
  if (m_sortColumn.view() == BstrView(newVal)) return S_OK;
  m_sortColumn = TextOf(newVal);
  Saved().Mark(dispid::kSortColumn);
  return S_OK;
}

HRESULT CDravoWCombo::put_EditExprFormat(BSTR newVal) {
  if (common::TxtCheckSizeOver(newVal, kMaxFormatChars, u"EditExprFormat")) return S_OK;
  m_editExprFormat = TextOf(newVal);
  Saved().Mark(dispid::kEditExprFormat);
  return S_OK;
}

HRESULT CDravoWCombo::put_ListExprFormat(BSTR newVal) {
  if (common::TxtCheckSizeOver(newVal, kMaxFormatChars, u"ListExprFormat")) return S_OK;
  m_listExprFormat = TextOf(newVal);
  Saved().Mark(dispid::kListExprFormat);
  return S_OK;
}

HRESULT CDravoWCombo::put_DefaultString(BSTR newVal) {
  if (common::TxtCheckSizeOver(newVal, kMaxDefaultStringChars, u"DefaultString")) return S_OK;
  m_defaultString = TextOf(newVal);
  return S_OK;
}

// ---- The edit part ---------------------------------------------------------------

HRESULT CDravoWCombo::put_MaxLength(LONG newVal) {
  if (newVal < 0) newVal = 0;
  if (newVal == m_maxLength) return S_OK;
  Saved().Mark(dispid::kMaxLength);
  m_maxLength = newVal;
  if (m_combo) SendMessageW(m_combo, CB_LIMITTEXT, static_cast<WPARAM>(newVal), 0);
  else m_pendingLimit = newVal > 0;
  return S_OK;
}

HRESULT CDravoWCombo::get_Edit(BSTR* pVal) {
  for (const EditModeName& mode : kEditModes)
    if (mode.mode == m_editMode) return core::Answer(pVal, mode.name);
  return core::Answer(pVal, u"normal");
}
HRESULT CDravoWCombo::put_Edit(BSTR newVal) {
  if (common::TxtCheckSizeOver(newVal, kMaxEditChars, u"Edit")) return S_OK;
  Saved().Mark(dispid::kEdit);
  m_editMode = EditMode::Normal;
  for (const EditModeName& mode : kEditModes)
    if (core::WcsIEqualAscii(mode.name, BstrView(newVal))) m_editMode = mode.mode;
  return S_OK;
}

// ---- The header ------------------------------------------------------------------

HRESULT CDravoWCombo::put_HeaderBackColor(BSTR newVal) {
  Saved().Mark(dispid::kHeaderBackColor);
  m_headerBackColorText = TextOf(newVal);
  m_headerBackColor = common::ParseColor(m_headerBackColorText.get(), 1);
  FireViewChange();
  return S_OK;
}

HRESULT CDravoWCombo::put_HeaderTextColor(BSTR newVal) {
  Saved().Mark(dispid::kHeaderTextColor);
  m_headerTextColorText = TextOf(newVal);
  m_headerTextColor = common::ParseColor(m_headerTextColorText.get(), 1);
  FireViewChange();
  return S_OK;
}

HRESULT CDravoWCombo::put_HeaderFontName(BSTR newVal) {
  Saved().Mark(dispid::kHeaderFontName);
  if (common::TxtCheckSizeOver(newVal, kMaxFontNameChars, u"HeaderFontName")) return S_OK;
  m_headerFontName = TextOf(newVal);
  return S_OK;
}

// ---- Appearance ------------------------------------------------------------------

HRESULT CDravoWCombo::put_DisableBackColor(BSTR newVal) {
  Saved().Mark(dispid::kDisableBackColor);
  m_disableBackColorText = TextOf(newVal);
  m_disableBackColor = common::ParseColor(m_disableBackColorText.get());
  FireViewChange();
  return S_OK;
}

HRESULT CDravoWCombo::put_InheritColor(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kInheritColor);
  m_inheritColor = newVal;
  FireViewChange();
  return S_OK;
}


HRESULT CDravoWCombo::put_FontName(BSTR newVal) {
  if (common::TxtCheckSizeOver(newVal, kMaxFontNameChars, u"FontName")) return S_OK;
  m_fontName = TextOf(newVal);
  Saved().Mark(dispid::kFontName);
  m_fontSetByProperty = true;
  RebuildControlFont();
  return S_OK;
}

HRESULT CDravoWCombo::put_FontSize(float newVal) {
  m_fontSize = newVal;
  Saved().Mark(dispid::kFontSize);
  m_fontSetByProperty = true;
  RebuildControlFont();
  return S_OK;
}

HRESULT CDravoWCombo::SetFont(BSTR Name, float Size) {
  if (common::TxtCheckSizeOver(Name, kMaxFontNameChars, u"SetFont-FontName")) return S_OK;
  m_fontName = TextOf(Name);
  m_fontSize = Size;
  Saved().Mark(dispid::kFontName);
  Saved().Mark(dispid::kFontSize);
  m_fontSetByProperty = true;
  if (m_showHeader) {
    m_headerFontName = m_fontName;
    m_headerFontSize = Size;
    BuildHeaderFont();
  }
  RebuildControlFont();
  return S_OK;
}

// ---- Enabling --------------------------------------------------------------------

HRESULT CDravoWCombo::put_Enable(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kEnable);
  // Enable2 took over the enabling: Enable is no longer heard.
  if (m_enable2Used) return S_OK;
  m_enable = newVal;
  ApplyEnable();
  FireOnChanged(dispid::kEnable);
  return S_OK;
}

HRESULT CDravoWCombo::put_Enable2(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kEnable);
  m_enable = newVal;
  m_enable2Used = true;
  ApplyEnable();
  FireOnChanged(dispid::kEnable);
  return S_OK;
}

// ---- The rest --------------------------------------------------------------------

HRESULT CDravoWCombo::get_ErrorCode(LONG* pVal) { return Answer(pVal, ErrorCode()); }
HRESULT CDravoWCombo::get_ErrorMsg(BSTR* pVal) { return Answer(pVal, ErrorMsg()); }
HRESULT CDravoWCombo::get_Version(BSTR* pVal) { return GetVersionText(pVal); }

HRESULT CDravoWCombo::Focus() {
  if (HWND window = ControlWindow()) SetFocus(window);
  return S_OK;
}

}  // namespace folio::combo
