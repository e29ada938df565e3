// The mask edit's properties, methods and persistence.
#include "wmaskedit.h"

#include <algorithm>
#include <climits>

#include "com/errorinfo.h"
#include "com/property_bag.h"
#include "common/text_functions.h"
#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/variant.h"
#include "win/controls.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::maskedit {

using core::Answer;
using core::BstrView;

namespace {

// The colour and font texts answer null while they are empty.
core::Bstr NullIfEmpty(const core::Bstr& text) { return text.empty() ? core::Bstr() : text; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && common::TxtCmpNIW(std::u16string(a).c_str(), std::u16string(b).c_str(),
                                                    static_cast<int>(a.size())) == 0;
}

}  // namespace

CPaxelWMaskEdit::CPaxelWMaskEdit() {
  m_engine.onLastChar = [this](char c) {
    core::Variant ch;
    ch.vt = VT_I2;
    ch.iVal = static_cast<SHORT>(static_cast<unsigned char>(c));
    FireEvent(event::kOnLastChar, {ch});
  };
}

CPaxelWMaskEdit::~CPaxelWMaskEdit() {
  DestroyControlWindow();
  DeleteBrush();
  DeleteFont();
}

HRESULT CPaxelWMaskEdit::PutBool(VARIANT_BOOL& field, VARIANT_BOOL value, DISPID dispid, bool savedWhen) {
  field = value;
  if ((value != 0) == savedWhen) Saved().Mark(dispid);
  return S_OK;
}

HRESULT CPaxelWMaskEdit::PutColor(core::Bstr& field, BSTR value, DISPID dispid, const char16_t* byDefault) {
  field = core::Bstr(BstrView(value));
  if (BstrView(value) != std::u16string_view(byDefault)) Saved().Mark(dispid);
  if (m_edit) UpdateBrush();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::RangeError(const char16_t* description) {
  return com::ReportError(CLSID_QvMaskEdit, IMaskEdit::iid, description, DISP_E_EXCEPTION);
}

// ---- Enabling, visibility and placement ---------------------------------------

// Enabled is Enable under its stock name, never saved.
HRESULT CPaxelWMaskEdit::put_Enabled(VARIANT_BOOL newVal) {
  m_enabled = newVal;
  ApplyEnable(newVal);
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_Enable(VARIANT_BOOL newVal) {
  if (!newVal) Saved().Mark(dispid::kEnable);
  ApplyEnable(newVal);
  return S_OK;
}

void CPaxelWMaskEdit::ApplyEnable(VARIANT_BOOL value) {
  m_enable = value;
  if (!m_edit) return;
  if (m_engine.generalEdit) {
    EnableWindow(m_edit, value != 0);
    UpdateBrush();
  } else {
    RecreateEdit();
  }
}

HRESULT CPaxelWMaskEdit::put_Visible(VARIANT_BOOL newVal) {
  PutBool(m_visible, newVal, dispid::kVisible, false);
  if (m_edit) {
    if (m_engine.generalEdit)
      ShowWindow(m_edit, newVal ? SW_SHOW : SW_HIDE);
    else
      RecreateEdit();
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_Alignment(INT* pVal) { return Answer(pVal, m_alignment); }
HRESULT CPaxelWMaskEdit::put_Alignment(INT newVal) {
  m_alignment = newVal;
  if (newVal != 0) Saved().Mark(dispid::kAlignment);
  if (m_edit) RecreateEdit();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_Border(VARIANT_BOOL newVal) {
  PutBool(m_border, newVal, dispid::kBorder, false);
  if (m_edit) RecreateEdit();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_VAlign(INT* pVal) { return Answer(pVal, m_vAlign); }
HRESULT CPaxelWMaskEdit::put_VAlign(INT newVal) {
  m_vAlign = newVal;
  if (newVal != -1) Saved().Mark(dispid::kVAlign);
  if (m_edit) RecreateEdit();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_LeftMargin(SHORT newVal) {
  m_leftMargin = newVal;
  if (newVal != -1) Saved().Mark(dispid::kLeftMargin);
  if (m_edit) RecreateEdit();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_RightMargin(SHORT newVal) {
  m_rightMargin = newVal;
  if (newVal != -1) Saved().Mark(dispid::kRightMargin);
  if (m_edit) RecreateEdit();
  return S_OK;
}

// ---- Colours, font, cursor -------------------------------------------------------

HRESULT CPaxelWMaskEdit::put_InheritColor(VARIANT_BOOL newVal) {
  PutBool(m_inheritColor, newVal, dispid::kInheritColor, false);
  if (m_edit) UpdateBrush();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_DisabledBackColor(BSTR* pVal) { return Answer(pVal, NullIfEmpty(m_disabledBackColor)); }
HRESULT CPaxelWMaskEdit::put_DisabledBackColor(BSTR newVal) {
  return PutColor(m_disabledBackColor, newVal, dispid::kDisabledBackColor, u"white");
}
HRESULT CPaxelWMaskEdit::get_ReadOnlyForeColor(BSTR* pVal) { return Answer(pVal, NullIfEmpty(m_readOnlyForeColor)); }
HRESULT CPaxelWMaskEdit::put_ReadOnlyForeColor(BSTR newVal) {
  return PutColor(m_readOnlyForeColor, newVal, dispid::kReadOnlyForeColor, u"black");
}
HRESULT CPaxelWMaskEdit::get_ReadOnlyBackColor(BSTR* pVal) { return Answer(pVal, NullIfEmpty(m_readOnlyBackColor)); }
HRESULT CPaxelWMaskEdit::put_ReadOnlyBackColor(BSTR newVal) {
  return PutColor(m_readOnlyBackColor, newVal, dispid::kReadOnlyBackColor, u"white");
}

HRESULT CPaxelWMaskEdit::get_FontName(BSTR* pVal) { return Answer(pVal, NullIfEmpty(m_fontName)); }
HRESULT CPaxelWMaskEdit::put_FontName(BSTR newVal) {
  m_fontName = core::Bstr(BstrView(newVal));
  Saved().Mark(dispid::kFontName);
  if (m_edit) RebuildFont();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_FontSize(float newVal) {
  m_fontSize = newVal;
  Saved().Mark(dispid::kFontSize);
  if (m_edit) RebuildFont();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_Cursor(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = SysAllocString(CursorNameOf(m_cursor));
  return S_OK;
}
HRESULT CPaxelWMaskEdit::put_Cursor(BSTR newVal) {
  m_cursor = CursorCodeOf(BstrView(newVal));
  if (newVal) Saved().Mark(dispid::kCursor);
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_Language(LONG newVal) {
  m_language = newVal;
  if (newVal != -1) Saved().Mark(dispid::kLanguage);
  return S_OK;
}

// ---- The value ----------------------------------------------------------------------

HRESULT CPaxelWMaskEdit::get_Text(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (m_engine.generalEdit) {
    std::u16string text = m_edit ? WindowText() : m_engine.Widen(m_engine.Display());
    if (!text.empty()) *pVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  }
  if (std::optional<std::u16string> text = m_engine.GetTextWide())
    *pVal = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_Text(BSTR newVal) {
  const bool hadWindow = m_edit != nullptr;
  if (!m_engine.SetText(newVal)) return S_OK;
  if (!BstrView(newVal).empty()) Saved().Mark(dispid::kText);
  if (!hadWindow) return S_OK;
  if (m_engine.generalEdit) {
    SetWindowTextW(m_edit, m_engine.Widen(m_engine.Display()).c_str());
  } else {
    ShowDisplay();
    UpdateCaret();
  }
  NotifyChange();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_Format(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_engine.Mask().empty()) *pVal = core::Bstr(m_engine.Widen(m_engine.Mask())).Detach();
  return S_OK;
}
HRESULT CPaxelWMaskEdit::put_Format(BSTR newVal) {
  if (!m_engine.SetFormat(newVal)) return S_OK;
  if (!BstrView(newVal).empty()) Saved().Mark(dispid::kFormat);
  if (m_edit && !m_engine.generalEdit) {
    ShowDisplay();
    UpdateCaret();
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_InputFormat(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_engine.InputFormat().empty()) *pVal = core::Bstr(m_engine.Widen(m_engine.InputFormat())).Detach();
  return S_OK;
}
HRESULT CPaxelWMaskEdit::put_InputFormat(BSTR newVal) {
  m_engine.SetInputFormat(newVal);
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_Numeric(VARIANT_BOOL* pVal) { return Answer(pVal, m_engine.numeric); }
HRESULT CPaxelWMaskEdit::put_Numeric(VARIANT_BOOL newVal) {
  if (!newVal) Saved().Mark(dispid::kNumeric);
  m_engine.SetNumeric(newVal != 0);
  if (m_edit && !m_engine.generalEdit) {
    ShowDisplay();
    if (!newVal) UpdateCaret();
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_IsComma(VARIANT_BOOL* pVal) { return Answer(pVal, m_engine.isComma); }
HRESULT CPaxelWMaskEdit::put_IsComma(VARIANT_BOOL newVal) {
  m_engine.isComma = newVal != 0;
  if (!newVal) Saved().Mark(dispid::kIsComma);
  if (m_edit && m_engine.CurrentMode() == MaskEngine::Mode::Numeric) {
    m_engine.BuildNumericDisplay();
    ShowDisplay();
    WriteSelection(m_engine.dispCaret, m_engine.dispCaret);
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_MaxLength(UINT* pVal) { return Answer(pVal, m_engine.MaxLength()); }
HRESULT CPaxelWMaskEdit::put_MaxLength(UINT newVal) {
  m_engine.SetMaxLength(newVal);
  if (newVal != 18) Saved().Mark(dispid::kMaxLength);
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_MaxDecimalPlace(INT* pVal) { return Answer(pVal, m_engine.maxDecimalPlace); }
HRESULT CPaxelWMaskEdit::put_MaxDecimalPlace(INT newVal) {
  if (newVal != 0) Saved().Mark(dispid::kMaxDecimalPlace);
  if (newVal < -1) return RangeError(u"0, -1, positive");
  m_engine.maxDecimalPlace = newVal;
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_UpperFlag(INT* pVal) { return Answer(pVal, m_engine.upperFlag); }
HRESULT CPaxelWMaskEdit::put_UpperFlag(INT newVal) {
  if (newVal != 0) Saved().Mark(dispid::kUpperFlag);
  if (newVal < 0 || newVal > 2) return RangeError(u"0, 1, 2");
  m_engine.upperFlag = newVal;
  if (m_edit && m_engine.generalEdit) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(m_edit, GWL_STYLE)) & ~(ES_UPPERCASE | ES_LOWERCASE);
    if (newVal == 1) style |= ES_UPPERCASE;
    if (newVal == 2) style |= ES_LOWERCASE;
    SetWindowLongW(m_edit, GWL_STYLE, static_cast<LONG>(style));
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_OverWrite(VARIANT_BOOL* pVal) { return Answer(pVal, m_engine.overWrite); }
HRESULT CPaxelWMaskEdit::put_OverWrite(VARIANT_BOOL newVal) {
  m_engine.overWrite = newVal != 0;
  if (newVal) Saved().Mark(dispid::kOverWrite);
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_ClipMode(VARIANT_BOOL* pVal) { return Answer(pVal, m_engine.clipMode); }
HRESULT CPaxelWMaskEdit::put_ClipMode(VARIANT_BOOL newVal) {
  m_engine.clipMode = newVal != 0;
  if (!newVal) Saved().Mark(dispid::kClipMode);
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_SelectedYear(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::u16string year(m_selectedYear);
  *pVal = core::Bstr(year + u"00").Detach();
  return S_OK;
}
HRESULT CPaxelWMaskEdit::put_SelectedYear(BSTR newVal) {
  Saved().Mark(dispid::kSelectedYear);
  if (BstrView(newVal).size() >= 2) {
    m_selectedYear[0] = newVal[0];
    m_selectedYear[1] = newVal[1];
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_PromptChar(BSTR* pVal) { return Answer(pVal, NullIfEmpty(m_promptChar)); }
HRESULT CPaxelWMaskEdit::put_PromptChar(BSTR newVal) {
  if (!m_engine.SetPromptChar(newVal)) return S_OK;
  m_promptChar = core::Bstr(BstrView(newVal));
  if (BstrView(newVal) != u"_") Saved().Mark(dispid::kPromptChar);
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_ReadOnly(VARIANT_BOOL newVal) {
  PutBool(m_readOnly, newVal, dispid::kReadOnly, true);
  if (m_edit) {
    SendMessageW(m_edit, EM_SETREADONLY, newVal ? TRUE : FALSE, 0);
    UpdateBrush();
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_GeneralEdit(VARIANT_BOOL* pVal) { return Answer(pVal, m_engine.generalEdit); }
HRESULT CPaxelWMaskEdit::put_GeneralEdit(VARIANT_BOOL newVal) {
  if ((newVal != 0) == m_engine.generalEdit) return S_OK;
  if (newVal) Saved().Mark(dispid::kGeneralEdit);
  m_engine.SetGeneralEdit(newVal != 0);
  if (m_edit) {
    SetWindowTextW(m_edit, m_engine.Widen(m_engine.Display()).c_str());
    m_acceptedText = m_engine.Display();
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_ShowLiteral(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = SysAllocString(m_engine.showLiteral ? u"true" : u"false");
  return S_OK;
}
HRESULT CPaxelWMaskEdit::put_ShowLiteral(BSTR newVal) {
  m_engine.showLiteral = !EqualsNoCase(BstrView(newVal), u"false");
  if (newVal) Saved().Mark(dispid::kShowLiteral);
  if (m_edit && m_engine.CurrentMode() == MaskEngine::Mode::Mask) {
    m_engine.BuildDisplay();
    ShowDisplay();
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_VisibleMaxDecimal(VARIANT_BOOL* pVal) { return Answer(pVal, m_engine.visibleMaxDecimal); }
HRESULT CPaxelWMaskEdit::put_VisibleMaxDecimal(VARIANT_BOOL newVal) {
  m_engine.visibleMaxDecimal = newVal != 0;
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_NumericRange(BSTR* pVal) { return Answer(pVal, core::Bstr()); }
HRESULT CPaxelWMaskEdit::put_NumericRange(BSTR newVal) {
  m_engine.SetNumericRange(newVal);
  if (m_edit && m_engine.CurrentMode() == MaskEngine::Mode::Numeric) {
    ShowDisplay();
    WriteSelection(m_engine.dispCaret, m_engine.dispCaret);
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_DateModify(VARIANT_BOOL newVal) {
  m_dateModify = newVal;
  m_engine.dateModify = newVal != 0;
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_InputFormatText(VARIANT_BOOL* pVal) { return Answer(pVal, m_engine.inputFormatText); }
HRESULT CPaxelWMaskEdit::put_InputFormatText(VARIANT_BOOL newVal) {
  m_engine.inputFormatText = newVal == VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_LastCharEventByScript(VARIANT_BOOL newVal) {
  m_lastCharEventByScript = newVal;
  m_engine.lastCharEventByScript = newVal == VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_AllowNumberFormatForUnActiveEditor(VARIANT_BOOL* pVal) {
  return Answer(pVal, m_engine.allowNumberFormatForUnActiveEditor);
}
HRESULT CPaxelWMaskEdit::put_AllowNumberFormatForUnActiveEditor(VARIANT_BOOL newVal) {
  m_engine.allowNumberFormatForUnActiveEditor = newVal == VARIANT_TRUE;
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_UsePartMask(VARIANT_BOOL newVal) {
  m_usePartMask = newVal;
  m_engine.usePartMask = newVal != 0;
  return S_OK;
}

// ---- Selection and click behaviour -----------------------------------------------

HRESULT CPaxelWMaskEdit::get_SelStart(INT* pVal) { return Answer(pVal, m_engine.selStart); }
HRESULT CPaxelWMaskEdit::put_SelStart(INT newVal) {
  Saved().Mark(dispid::kSelStart);
  if (m_edit && m_engine.generalEdit) {
    SendMessageW(m_edit, EM_SETSEL, static_cast<WPARAM>(newVal), newVal);
    SendMessageW(m_edit, EM_SCROLLCARET, 0, 0);
  }
  m_engine.selStart = newVal;
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_SelLength(INT* pVal) { return Answer(pVal, m_engine.selEnd - m_engine.selStart); }
HRESULT CPaxelWMaskEdit::put_SelLength(INT newVal) {
  Saved().Mark(dispid::kSelLength);
  m_selLength = newVal;
  const int end = static_cast<int>(std::clamp<long long>(static_cast<long long>(m_engine.selStart) + newVal, INT_MIN, INT_MAX));
  if (m_edit && m_engine.generalEdit) {
    DWORD start = 0;
    SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SendMessageW(m_edit, EM_SETSEL, start, static_cast<LPARAM>(start) + newVal);
    return S_OK;
  }
  m_engine.selEnd = end;
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_MoveCaret(VARIANT_BOOL newVal) { return PutBool(m_moveCaret, newVal, dispid::kMoveCaret, true); }

HRESULT CPaxelWMaskEdit::put_SelectAll(VARIANT_BOOL newVal) {
  PutBool(m_selectAll, newVal, dispid::kSelectAll, true);
  if (newVal && m_directSelectAll && m_edit) {
    m_engine.SelectAllDisplay();
    WriteSelection(m_engine.selStart, m_engine.selEnd);
    SetFocus(m_edit);
  }
  return S_OK;
}

HRESULT CPaxelWMaskEdit::put_SelectAllOnClick(VARIANT_BOOL newVal) {
  m_selectAllOnClick = core::VariantBool(newVal == VARIANT_TRUE);
  return S_OK;
}
HRESULT CPaxelWMaskEdit::put_SelectAllOnClickAny(VARIANT_BOOL newVal) {
  m_selectAllOnClickAny = core::VariantBool(newVal == VARIANT_TRUE);
  return S_OK;
}

HRESULT CPaxelWMaskEdit::GetSelectAllOnClick(INT Factor, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = Factor == 0 ? m_selectAllOnClick : Factor == 1 ? m_selectAllOnClickAny : VARIANT_FALSE;
  return S_OK;
}
HRESULT CPaxelWMaskEdit::PutSelectAllOnClick(VARIANT_BOOL bSelectAll, VARIANT_BOOL bAlways) {
  put_SelectAllOnClick(bSelectAll);
  return put_SelectAllOnClickAny(bAlways);
}

// ---- Methods ------------------------------------------------------------------------------

HRESULT CPaxelWMaskEdit::Focus() {
  if (HWND window = ControlWindow()) SetFocus(window);
  return S_OK;
}

namespace {

// `length` bytes of the text from `start`, kept inside the text.
std::string Slice(const std::string& text, long long start, long long length) {
  if (start < 0) {
    length += start;
    start = 0;
  }
  if (length <= 0 || start >= static_cast<long long>(text.size())) return {};
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

}  // namespace

HRESULT CPaxelWMaskEdit::GetSelText(INT SelStart, INT SelLength, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_edit) return S_OK;
  std::string part = Slice(WindowTextNarrow(), SelStart, SelLength);
  if (!part.empty()) *pVal = core::Bstr(m_engine.Widen(part)).Detach();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::GetSelClipText(INT SelStart, INT SelLength, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_edit) return S_OK;
  if (m_engine.generalEdit) return GetSelText(SelStart, SelLength, pVal);
  std::string part = Slice(m_engine.Value(), m_engine.DataIndexOf(SelStart), SelLength);
  if (m_engine.CurrentMode() != MaskEngine::Mode::Numeric) std::replace(part.begin(), part.end(), m_engine.Prompt(), ' ');
  if (!part.empty()) *pVal = core::Bstr(m_engine.Widen(part)).Detach();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::PutSelText(INT SelStart, INT SelLength, BSTR val) {
  const std::string text = m_engine.Narrow(BstrView(val), 1024);
  if (SelLength == 0) return S_OK;
  const size_t count = std::min<size_t>(SelLength < 0 ? 0 : static_cast<size_t>(SelLength), text.size());
  if (m_engine.generalEdit) {
    if (!m_edit) return S_OK;
    // Only the bytes of the window text are written over.
    std::string window = WindowTextNarrow();
    const long long start = std::clamp<long long>(SelStart, 0, static_cast<long long>(window.size()));
    const size_t n = std::min<size_t>(count, window.size() - static_cast<size_t>(start));
    window.replace(static_cast<size_t>(start), n, text, 0, n);
    SetWindowTextW(m_edit, m_engine.Widen(window).c_str());
  } else {
    m_engine.PutSelText(SelStart, SelLength, text.substr(0, count));
    if (!m_edit) return S_OK;
    ShowDisplay();
    if (m_engine.CurrentMode() == MaskEngine::Mode::Mask) UpdateCaret();
    else WriteSelection(m_engine.dispCaret, m_engine.dispCaret);
  }
  NotifyChange();
  return S_OK;
}

HRESULT CPaxelWMaskEdit::PutSelClipText(INT SelStart, INT SelLength, BSTR val) {
  return PutSelText(SelStart, SelLength, val);
}

HRESULT CPaxelWMaskEdit::DoMethod(BSTR newVal, BSTR params, BSTR* pVal) {
  if (pVal) *pVal = nullptr;
  const bool on = !EqualsNoCase(BstrView(params), u"false");
  if (EqualsNoCase(BstrView(newVal), u"DirectSelectAll"))
    m_directSelectAll = on;
  else if (EqualsNoCase(BstrView(newVal), u"OverWriteMode"))
    m_engine.overWriteMode = on;
  return S_OK;
}

HRESULT CPaxelWMaskEdit::get_Version(BSTR* pVal) { return GetVersionText(pVal); }

// ---- Saving ----------------------------------------------------------------------------------

HRESULT CPaxelWMaskEdit::Save(IPropertyBag* bag, BOOL, BOOL) {
  if (!bag) return E_POINTER;
  MarkedWriter write(bag, Saved());
  auto boolean = [](bool value) {
    core::Variant v;
    v.vt = VT_BOOL;
    v.boolVal = core::VariantBool(value);
    return v;
  };
  auto typed = [](VARTYPE vt, long long value) {
    core::Variant v;
    v.vt = vt;
    if (vt == VT_I2) v.iVal = static_cast<SHORT>(value);
    else if (vt == VT_UINT) v.uintVal = static_cast<UINT>(value);
    else if (vt == VT_INT) v.intVal = static_cast<INT>(value);
    else v.lVal = static_cast<LONG>(value);
    return v;
  };
  auto text = [](const std::u16string& value) { return core::Variant(std::u16string_view(value)); };
  using namespace dispid;
  write(kEnable, u"Enable", boolean(m_enable));
  write(kVisible, u"Visible", boolean(m_visible));
  write(kText, u"Text", text(m_engine.Widen(m_engine.Display())));
  write(kIsComma, u"IsComma", boolean(m_engine.isComma));
  write(kAlignment, u"Alignment", typed(VT_INT, m_alignment));
  write(kMaxLength, u"MaxLength", typed(VT_UINT, m_engine.MaxLength()));
  write(kFormat, u"Format", text(m_engine.Widen(m_engine.Mask())));
  write(kNumeric, u"Numeric", boolean(m_engine.numeric));
  write(kInheritColor, u"InheritColor", boolean(m_inheritColor));
  write(kBorder, u"Border", boolean(m_border));
  write(kMoveCaret, u"MoveCaret", boolean(m_moveCaret));
  write(kSelectAll, u"SelectAll", boolean(m_selectAll));
  write(kMaxDecimalPlace, u"MaxDecimalPlace", typed(VT_INT, m_engine.maxDecimalPlace));
  write(kDisabledBackColor, u"DisabledBackColor", text(std::u16string(m_disabledBackColor.view())));
  write(kOverWrite, u"OverWrite", boolean(m_engine.overWrite));
  write(kClipMode, u"ClipMode", boolean(m_engine.clipMode));
  write(kUpperFlag, u"UpperFlag", typed(VT_INT, m_engine.upperFlag));
  write(kPromptChar, u"PromptChar", text(std::u16string(m_promptChar.view())));
  write(kReadOnly, u"ReadOnly", boolean(m_readOnly));
  write(kReadOnlyForeColor, u"ReadOnlyForeColor", text(std::u16string(m_readOnlyForeColor.view())));
  write(kReadOnlyBackColor, u"ReadOnlyBackColor", text(std::u16string(m_readOnlyBackColor.view())));
  write(kGeneralEdit, u"GeneralEdit", boolean(m_engine.generalEdit));
  write(kSelStart, u"SelStart", typed(VT_INT, m_engine.selStart));
  write(kSelLength, u"SelLength", typed(VT_INT, m_selLength));
  write(kFontName, u"FontName", text(std::u16string(m_fontName.view())));
  {
    core::Variant size;
    size.vt = VT_R4;
    size.fltVal = m_fontSize;
    write(kFontSize, u"FontSize", size);
  }
  write(kSelectedYear, u"SelectedYear", text(std::u16string(m_selectedYear)));
  write(kLanguage, u"Language", typed(VT_I4, m_language));
  write(kCursor, u"Cursor", text(CursorNameOf(m_cursor)));
  write(kShowLiteral, u"ShowLiteral", text(m_engine.showLiteral ? u"true" : u"false"));
  write(kVAlign, u"VAlign", typed(VT_INT, m_vAlign));
  write(kLeftMargin, u"LeftMargin", typed(VT_I2, m_leftMargin));
  write(kRightMargin, u"RightMargin", typed(VT_I2, m_rightMargin));
  return write.Result();
}

}  // namespace folio::maskedit
