// The `Text` property over the mask state (its general, numeric, mask and
// date forms) and the switches that change how the value is held.
#include <algorithm>

#include "common/size_check.h"
#include "core/ascii_text.h"
#include "core/codepage.h"
#include "maskedit/mask_engine.h"

namespace folio::maskedit {

namespace {

// Cut before the first place where the layout has a placeholder and the
// text a blank.
void CutAtFirstBlankPlace(std::string& text, std::string_view layout) {
  for (size_t i = 0; i < text.size() && i < layout.size(); ++i) {
    if (IsPlaceholder(layout[i], false) && text[i] == ' ') {
      text.resize(i);
      return;
    }
  }
}

}  // namespace

void MaskEngine::SetDisplay(std::string_view text) {
  m_display = std::string(text.substr(0, core::CutToBytes(text, kMaxText, m_codePage)));
}

void MaskEngine::SetMaxLength(unsigned length) {
  m_maxLength = std::min<unsigned>(length, kMaxText);
  m_maxLengthAssigned = true;
}

void MaskEngine::SetNumeric(bool on) {
  numeric = on;
  if (!hasWindow) return;
  m_value.clear();
  m_decimals = 0;
  if (on) {
    m_mask.clear();
    m_kinds.clear();
    m_display.clear();
    dataCaret = dispCaret = selStart = selEnd = 0;
  } else {
    BuildDisplay();
    ExtendPrompt();
    PlaceCaret();
  }
}

void MaskEngine::SetGeneralEdit(bool on) {
  if (on == generalEdit) return;
  generalEdit = on;
  if (on) {
    if (!m_maxLengthAssigned) m_maxLength = 100;
    std::u16string wide = core::ToWide(m_value, CP_ACP);
    if (wide.size() > m_maxLength) {
      wide.resize(m_maxLength);
      m_value = core::ToNarrow(wide, CP_ACP);
      m_value.resize(core::CutToBytes(m_value, kMaxText, CP_ACP));
    }
  }
  if (!hasWindow) return;
  if (!on) {
    if (CurrentMode() == Mode::Mask)
      BuildDisplay();
    else if (!m_value.empty())
      BuildNumericDisplay();
    else
      m_display.clear();
  } else if (!m_value.empty()) {
    m_display = m_value;
  }
  ExtendPrompt();
}

bool MaskEngine::SetText(LPCWSTR text) {
  if (common::TxtCheckSizeOver(text, kMaxTextChars, u"Text")) return false;
  // Narrowed into the value's buffer, never inside a character.
  return SetTextNarrow(Narrow(text ? text : u"", kMaxText));
}

bool MaskEngine::SetTextNarrow(std::string_view given) {
  std::string text(given.substr(0, core::CutToBytes(given, kMaxText, m_codePage)));
  if (CurrentMode() == Mode::General) {
    setByScript = true;
    m_display = text;
    return true;
  }
  if (CurrentMode() == Mode::Numeric) m_decimals = 0;
  m_value.clear();
  m_display.clear();
  selStart = selEnd = dispCaret = 0;
  dataCaret = DataIndexOf(0);
  if (!IsDateLayoutMask(m_kinds)) m_dateConversion = false;
  if (CurrentMode() == Mode::Numeric)
    PutNumeric(std::move(text));
  else
    PutMask(std::move(text));
  if (hasWindow) PlaceCaret();
  ExtendPrompt();
  return true;
}

void MaskEngine::PutMask(std::string text) {
  if (!m_kinds.empty() && IsDateLetter(m_kinds[0]) && m_dateConversion) {
    if (m_inputFormat == "YYYYMMDD")
      text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return !core::IsAsciiDigit(c) && c != ' '; }), text.end());
    std::string display = ConvertDateLayout(m_inputFormat, m_kinds, text);
    // The layout was read from the mask's kinds: its literals come back.
    for (size_t i = 0; i < display.size(); ++i)
      if (m_kinds[i] != m_mask[i]) display[i] = m_mask[i];
    display.resize(core::CutToBytes(display, kMaxText, m_codePage));
    m_display = display;
    for (size_t p = 0; p < m_kinds.size() && p < display.size(); ++p)
      if (IsDateTimeLetter(m_kinds[p])) m_value += display[p];
    CutAtFirstBlankPlace(m_value, m_inputFormat);
    BuildDisplay();
    if (lastCharEventByScript) {
      const std::string value = m_value;
      dataCaret = 0;
      dispCaret = DisplayPosOf(0);
      for (char b : value) {
        TypeMaskChar(b);
        BuildDisplay();
        if (CheckLastChar(b)) break;
      }
    }
    return;
  }
  BuildDisplay();
  for (char b : text) {
    TypeMaskChar(b);
    BuildDisplay();
    if (lastCharEventByScript) CheckLastChar(b);
  }
}

std::optional<std::string> MaskEngine::GetText() {
  std::string text;
  switch (CurrentMode()) {
    case Mode::General:
      text = m_display;
      break;
    case Mode::Numeric:
      text = clipMode ? m_value : m_display;
      break;
    case Mode::Mask:
      if (!IsDateLayoutMask(m_kinds)) m_dateConversion = false;
      if (!m_kinds.empty() && IsDateLetter(m_kinds[0]) && inputFormatText && m_dateConversion) {
        text = ConvertDateLayout(m_kinds, m_inputFormat, m_display);
        CutAtFirstBlankPlace(text, m_inputFormat);
      } else if (clipMode) {
        text = m_value;
        std::replace(text.begin(), text.end(), m_prompt, ' ');
      } else {
        text = m_display;
      }
      break;
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::u16string> MaskEngine::GetTextWide() {
  std::optional<std::string> text = GetText();
  if (!text) return std::nullopt;
  return Widen(*text);
}

}  // namespace folio::maskedit
