#include "mgrid/layout/cell_style.h"

#include <memory>
#include <algorithm>
#include <cstring>
#include <string>

#include "common/colors.h"
#include "common/control_frame.h"
#include "core/bstr_text.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "mgrid/expr/expr_engine.h"
#include "mgrid/layout/layout_words.h"
#include "win/metrics.h"

namespace folio::mgrid {

namespace {

void ApplyStyle(LOGFONTA& font, int style) {
  font.lfWeight = (style & kFontBold) ? FW_BOLD : 0;
  font.lfItalic = (style & kFontItalic) ? 1 : 0;
  font.lfUnderline = (style & kFontUnderline) ? 1 : 0;
}

void CopyFaceName(LOGFONTA& font, std::string_view name, UINT codePage) {
  const size_t n = core::CutToBytes(name, kFaceNameBytes, codePage);
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::memcpy(font.lfFaceName, name.data(), n);
}

}  // namespace

LONG FontHeightOfPoints(int points) { return -MulDiv(points, common::ScreenPixelsPerInchY(), 72); }

int FontPointsOfHeight(LONG height) { return -MulDiv(height, 72, common::ScreenPixelsPerInchY()); }

CCellStyle::CCellStyle()
    : bordercolor(common::ParseColor(u"gray", 1)), bgcolor(GetSysColor(COLOR_WINDOW)) {}

void CCellStyle::SetFontSize(int points) {
  m_fontsize = points;
  m_logfont.lfHeight = FontHeightOfPoints(points);
}

void CCellStyle::SetFontStyle(int style) {
  m_fontstyle = style;
  ApplyStyle(m_logfont, style);
}

void CCellStyle::SetFontName(LPCSTR name, UINT codePage) {
  CopyFaceName(m_logfont, name ? std::string_view(name) : std::string_view(), codePage);
}

void CCellStyle::SetExprFlags(DWORD value, bool orFlag) { m_exprflags = orFlag ? (m_exprflags | value) : value; }

void CCellStyle::SetExpression(int slot, XExprModule* expression) {
  if (!expression || slot < 0 || slot >= kExprSlotCount) return;
  m_exprslots[slot] = expression;
  m_exprflags |= DWORD{1} << slot;
}

XExprModule* CCellStyle::GetExpression(int slot) const {
  return slot >= 0 && slot < kExprSlotCount ? m_exprslots[slot] : nullptr;
}

bool CCellStyle::IsBound(int slot) const {
  return slot >= 0 && slot < kExprSlotCount && (m_exprflags & (DWORD{1} << slot)) && m_exprslots[slot];
}

bool CCellStyle::Evaluate(int slot, core::Variant* result) const {
  result->Clear();
  return EvaluateExpression(m_exprslots[slot], result);
}

COLORREF CCellStyle::EffectiveColorOf(int slot, COLORREF stored) const {
  if (!IsBound(slot)) return stored;
  core::Variant value;
  // An expression that fails for this row leaves the stored colour.
  if (!Evaluate(slot, &value)) return stored;
  if (value.vt == VT_I4) return static_cast<COLORREF>(value.lVal);
  if (value.vt == VT_BSTR) return common::ParseColor(value.bstrVal ? value.bstrVal : u"", 1);
  return 0xFFFFFF;
}

COLORREF CCellStyle::GetEffectiveColor() const { return EffectiveColorOf(kSlotColor, color); }
COLORREF CCellStyle::GetEffectiveBgColor() const { return EffectiveColorOf(kSlotBgColor, bgcolor); }
COLORREF CCellStyle::GetEffectiveBorderColor() const { return EffectiveColorOf(kSlotBorderColor, bordercolor); }

int CCellStyle::GetEffectiveFontSize() const {
  if (!IsBound(kSlotFontSize)) return m_fontsize;
  core::Variant value;
  if (!Evaluate(kSlotFontSize, &value)) return m_fontsize;
  if (value.vt == VT_I4) return value.lVal;
  if (value.vt == VT_BSTR) return core::WToI(value.bstrVal);
  return 0;
}

void CCellStyle::GetEffectiveFontName(char (&name)[LF_FACESIZE], UINT codePage) const {
  LOGFONTA font = m_logfont;
  if (IsBound(kSlotFontName)) {
    core::Variant value;
    if (!Evaluate(kSlotFontName, &value)) {
      std::memcpy(name, font.lfFaceName, sizeof name);
      return;
    }
    const std::string ansi = value.vt == VT_BSTR ? core::ToNarrow(core::TextOf(value), codePage) : std::string();
    CopyFaceName(font, ansi, codePage);
  }
  std::memcpy(name, font.lfFaceName, sizeof name);
}

int CCellStyle::GetEffectiveFontStyle() const {
  if (!IsBound(kSlotFontStyle)) return m_fontstyle;
  core::Variant value;
  if (!Evaluate(kSlotFontStyle, &value)) return m_fontstyle;
  return value.vt == VT_BSTR ? FontStyleWordToValue(core::TextOf(value)) : 0;
}

int CCellStyle::EffectiveCursor(int stored) const {
  if (!IsBound(kSlotCursor)) return stored;
  core::Variant value;
  if (!Evaluate(kSlotCursor, &value)) return stored;
  if (value.vt != VT_BSTR) return kCursorArrow;
  const int cursor = CursorWordToValue(core::TextOf(value));
  return cursor ? cursor : kCursorArrow;
}

void CCellStyle::EffectiveText(const common::CWideString& stored, VARIANT* value) const {
  VariantClear(value);
  // A text expression that fails gives an empty text.
  if (IsBound(kSlotText)) {
    if (!EvaluateExpression(m_exprslots[kSlotText], value)) {
      value->vt = VT_BSTR;
      value->bstrVal = SysAllocStringLen(u"", 0);
    }
    return;
  }
  value->vt = VT_BSTR;
  value->bstrVal = SysAllocStringLen(stored.c_str(), static_cast<UINT>(stored.GetLength()));
}

common::CWideString CCellStyle::GetEffectiveDisplayFormat() const {
  if (!IsBound(kSlotDisplayFormat)) return displayformat;
  core::Variant value;
  if (!Evaluate(kSlotDisplayFormat, &value)) return displayformat;
  return value.vt == VT_BSTR ? common::CWideString(core::TextOf(value)) : common::CWideString();
}

LOGFONTA CCellStyle::GetEffectiveFont(UINT codePage) const {
  LOGFONTA font = m_logfont;
  if (IsBound(kSlotFontSize)) font.lfHeight = FontHeightOfPoints(GetEffectiveFontSize());
  if (IsBound(kSlotFontName)) GetEffectiveFontName(font.lfFaceName, codePage);
  if (IsBound(kSlotFontStyle)) ApplyStyle(font, GetEffectiveFontStyle());
  return font;
}

}  // namespace folio::mgrid
