// Editing the value under a caret and a selection: typing over the mask,
// deleting, the display of a mask shown without its literals, the single
// undo step, and the steps a typed character, a deleting key, a cut and a
// paste run.
#include <algorithm>
#include <climits>

#include "core/codepage.h"
#include "maskedit/mask_engine.h"

namespace folio::maskedit {

size_t MaskEngine::CharLenAt(const std::string& text, size_t index) const {
  if (index + 1 < text.size() && IsDBCSLeadByteEx(m_codePage, static_cast<BYTE>(text[index])) &&
      core::IsTrailByte(m_codePage, static_cast<BYTE>(text[index + 1])))
    return 2;
  return 1;
}

size_t MaskEngine::CharStartOf(const std::string& text, size_t index) const {
  size_t start = 0;
  while (start < text.size()) {
    size_t length = CharLenAt(text, start);
    if (start + length > index) break;
    start += length;
  }
  return start;
}

void MaskEngine::TrimTrailingPrompts() {
  if (m_mask.empty()) return;
  while (!m_value.empty() && m_value.back() == m_prompt) m_value.pop_back();
}

void MaskEngine::ResetTrackerOfIndex(int index) {
  const int place = TrackerOf(DisplayPosOf(index));
  if (place >= 0) m_trackers[place] = '0';
}

void MaskEngine::TypeMaskChar(char c) {
  if (dataCaret < 0) dataCaret = 0;
  if (m_mask.empty()) {
    size_t at = std::min(static_cast<size_t>(dataCaret), m_value.size());
    if (at < m_value.size()) {
      // Typing over a double-byte character replaces all of it.
      size_t start = CharStartOf(m_value, at);
      m_value.replace(start, CharLenAt(m_value, start) + (at - start), 1, c);
      at = start;
    } else if (m_value.size() < kMaxText) {
      m_value += c;
    } else {
      return;
    }
    dataCaret = static_cast<int>(at) + 1;
    dispCaret = dataCaret;
    return;
  }

  const char ch = AcceptChar(dispCaret, c);
  if (!ch) {
    if (overWriteMode && static_cast<size_t>(dispCaret) >= m_display.size() &&
        static_cast<size_t>(dataCaret) < kMaxText)
      ++dataCaret;
    return;
  }
  const int cleared = m_firstCleared;
  if (selEnd - selStart > 1) {
    DeleteMaskRange(selStart, selEnd);
    selEnd = selStart;
  }
  if (static_cast<size_t>(dataCaret) >= kMaxText) return;
  if (static_cast<size_t>(dataCaret) >= m_value.size())
    m_value.resize(static_cast<size_t>(dataCaret) + 1, m_prompt);
  m_value[dataCaret++] = ch;
  if (cleared >= 0) {
    dispCaret = cleared;
    dataCaret = DataIndexOf(cleared);
    m_firstCleared = -1;
  } else {
    dispCaret = DisplayPosOf(dataCaret);
  }
}

void MaskEngine::DeleteDataChar(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_value.size()) return;
  if (m_mask.empty()) {
    size_t start = CharStartOf(m_value, index);
    m_value.erase(start, CharLenAt(m_value, start));
    return;
  }
  ResetTrackerOfIndex(index);
  if (static_cast<size_t>(index) + 1 < m_value.size())
    m_value[index] = m_prompt;
  else
    m_value.pop_back();
  TrimTrailingPrompts();
}

void MaskEngine::DeleteMaskRange(int start, int end) {
  if (end - static_cast<long long>(start) < 2) {
    dataCaret = DataIndexOf(start);
    DeleteDataChar(dataCaret);
    return;
  }
  const int low = std::min(start, end), high = std::max(start, end);
  const int from = DataIndexOf(low) + (!m_mask.empty() && IsLiteralAt(low) ? 1 : 0);
  const int to = DataIndexOf(high - 1);
  if (m_mask.empty()) {
    if (static_cast<size_t>(from) < m_value.size()) {
      size_t first = CharStartOf(m_value, from);
      size_t lastStart = CharStartOf(m_value, std::min<size_t>(to, m_value.size() - 1));
      size_t last = lastStart + CharLenAt(m_value, lastStart);
      if (last > first) m_value.erase(first, last - first);
    }
  } else {
    for (int i = from; i <= to && static_cast<size_t>(i) < m_value.size(); ++i) {
      ResetTrackerOfIndex(i);
      m_value[i] = m_prompt;
    }
    TrimTrailingPrompts();
  }
  dataCaret = std::max(0, from);
}

void MaskEngine::TrimDisplay() {
  const int size = static_cast<int>(m_kinds.size());
  if (static_cast<int>(m_display.size()) < size) m_display.resize(size, m_prompt);
  int last = -1;
  for (int p = size - 1; p >= 0; --p) {
    if (IsLiteralAt(p)) {
      m_display[p] = m_mask[p];
    } else if (PlaceFilled(p)) {
      last = p;
      break;
    }
  }
  if (last < 0) {
    m_display.resize(dataCaret != 0 && !m_display.empty() ? 1 : 0);
    return;
  }
  int next = last + 1;
  while (next < size && IsLiteralAt(next)) ++next;
  int end = last + 1;
  if (focused && selStart != 0 && selStart == selEnd && next < size) {
    m_display[next] = m_prompt;
    end = next + 1;
  } else if (!usePartMask) {
    end = next;
  }
  m_display.resize(std::min<size_t>(end, kMaxText));
  for (int p = 0; p < static_cast<int>(m_display.size()); ++p) {
    if (IsLiteralAt(p)) continue;
    if (focused && m_display[p] == ' ') m_display[p] = m_prompt;
    if (!focused && m_display[p] == m_prompt) m_display[p] = ' ';
  }
}

void MaskEngine::ExtendPrompt() {
  if (CurrentMode() != Mode::Mask || m_mask.empty()) return;
  const int size = static_cast<int>(m_kinds.size());
  const int shown = static_cast<int>(m_display.size());
  int target = -1;
  for (int p = std::max(0, shown - 1); p < size; ++p) {
    if (!IsLiteralAt(p) && !PlaceFilled(p)) {
      target = p;
      break;
    }
  }
  if (target < 0) return;
  for (int p = 0; p < std::min(shown, target); ++p)
    if (!IsLiteralAt(p) && !PlaceFilled(p)) m_display[p] = m_prompt;
  for (int p = shown; p <= target && static_cast<size_t>(p) < kMaxText; ++p)
    m_display += IsLiteralAt(p) ? m_mask[p] : m_prompt;
}

bool MaskEngine::RecheckOnLeave() {
  if (m_kinds.empty() || !IsDateTimeLetter(m_kinds[0])) return false;
  BuildDisplay();
  const bool modify = dateModify;
  dateModify = false;
  for (int p = 0; p < static_cast<int>(m_kinds.size()); ++p) {
    const char kind = KindAt(p);
    if (!IsDateTimeLetter(kind)) continue;
    const int index = DataIndexOf(p);
    if (static_cast<size_t>(index) >= m_value.size()) continue;
    const char b = m_value[index];
    if (b < '0' || b > '9') continue;
    if (kind == 'Y' || kind == 'M' || kind == 'D') {
      if (CheckDateDigit(p, b)) continue;
      for (int q = 0; q < static_cast<int>(m_kinds.size()); ++q) {
        const char k = KindAt(q);
        const int i = DataIndexOf(q);
        if ((k == 'Y' || k == 'M' || k == 'D') && static_cast<size_t>(i) < m_value.size()) m_value[i] = m_prompt;
      }
      TrimTrailingPrompts();
    } else if ((kind == 'H' || kind == 'h') ? !CheckHourDigit(p, b) : !CheckMinuteSecondDigit(p, b)) {
      DeleteDataChar(index);
    } else {
      continue;
    }
    BuildDisplay();
  }
  dateModify = modify;
  BuildDisplay();
  ExtendPrompt();
  return true;
}

std::string MaskEngine::TrimOnLeave(std::string_view windowText) const {
  std::string text(windowText);
  if (text.empty() || text.size() > m_kinds.size()) return text;
  size_t end = 0;
  for (size_t p = 0; p < text.size(); ++p)
    if (!IsLiteralAt(static_cast<int>(p)) && Filled(text[p])) end = p + 1;
  text.resize(end);
  for (size_t p = 0; p < text.size(); ++p)
    if (!IsLiteralAt(static_cast<int>(p)) && text[p] == m_prompt) text[p] = ' ';
  return text;
}

// ---- Steps of the handlers -------------------------------------------------------

void MaskEngine::SaveUndo() { m_undo = {m_value, selStart, selEnd, dataCaret, dispCaret, m_decimals}; }

void MaskEngine::RestoreUndo() {
  m_value = m_undo.value;
  selStart = m_undo.selStart;
  selEnd = m_undo.selEnd;
  dataCaret = m_undo.dataCaret;
  dispCaret = m_undo.dispCaret;
  m_decimals = m_undo.decimals;
  if (CurrentMode() == Mode::Numeric) {
    BuildNumericDisplay();
    if (selStart == selEnd) selStart = selEnd = dispCaret;
  } else {
    BuildDisplay();
    ExtendPrompt();
    PlaceCaret();
  }
}

void MaskEngine::PlaceCaret() {
  if (CurrentMode() != Mode::Numeric) {
    dataCaret = std::clamp(dataCaret, 0, static_cast<int>(m_value.size()));
    dispCaret = DisplayPosOf(dataCaret);
  }
  selStart = selEnd = dispCaret;
}

void MaskEngine::CollapseSelection() { PlaceCaret(); }

void MaskEngine::SelectAllDisplay() {
  dispCaret = 0;
  selStart = 0;
  selEnd = static_cast<int>(m_display.size());
}

bool MaskEngine::EnterChar(char c) {
  if (CurrentMode() == Mode::Numeric) {
    if (NumericGuardRefuses(c, false)) return false;
    SaveUndo();
    TypeNumericChar(c);
    BuildNumericDisplay();
    selStart = selEnd = dispCaret;
    return true;
  }
  dispCaret = selStart;
  dataCaret = DataIndexOf(dispCaret);
  SaveUndo();
  TypeMaskChar(c);
  BuildDisplay();
  CheckLastChar(c);
  ExtendPrompt();
  PlaceCaret();
  return true;
}

void MaskEngine::KeyBackspace() {
  if (CurrentMode() == Mode::Numeric) {
    if (selStart != selEnd) {
      SaveUndo();
      DeleteNumericRange(selStart, selEnd);
    } else if (selStart > 0) {
      // The byte before the caret, counted in the value: the caret may
      // stand just after a group comma.
      SaveUndo();
      DeleteNumericByte(DataIndexOf(selStart) - 1);
    }
    BuildNumericDisplay();
    return;
  }
  if (m_mask.empty() && selStart == static_cast<int>(m_value.size()) && selStart > 0) {
    --dataCaret;
    --dispCaret;
    --selStart;
  }
  SaveUndo();
  if (overWriteMode) {
    if (selStart != selEnd)
      DeleteMaskRange(selStart, selEnd);
    else if (selStart > 0)
      DeleteMaskRange(selStart - 1, selStart);
  } else {
    DeleteMaskRange(selStart, selEnd);
    dataCaret = std::max(0, dataCaret - 1);
  }
  BuildDisplay();
  ExtendPrompt();
}

void MaskEngine::KeyDelete() {
  SaveUndo();
  if (CurrentMode() == Mode::Numeric) {
    DeleteNumericRange(selStart, selEnd);
    BuildNumericDisplay();
    return;
  }
  DeleteMaskRange(selStart, selEnd);
  BuildDisplay();
  ExtendPrompt();
}

void MaskEngine::DeleteSelection() {
  if (selStart == selEnd) return;
  SaveUndo();
  if (CurrentMode() == Mode::Numeric) {
    DeleteNumericRange(selStart, selEnd);
    BuildNumericDisplay();
  } else {
    DeleteMaskRange(selStart, selEnd);
    BuildDisplay();
    ExtendPrompt();
  }
}

bool MaskEngine::Paste(std::string_view bytes) {
  SaveUndo();
  const bool numericMode = CurrentMode() == Mode::Numeric;
  if (selEnd > selStart) {
    if (numericMode) {
      DeleteNumericRange(selStart, selEnd);
      BuildNumericDisplay();
    } else {
      DeleteMaskRange(selStart, selEnd);
      BuildDisplay();
    }
    selStart = selEnd = dispCaret;
  } else {
    dispCaret = selStart;
    dataCaret = DataIndexOf(selStart);
  }
  const int before = dataCaret;
  if (numericMode) {
    if (!bytes.empty() && NumericGuardRefuses(bytes[0], true)) return false;
    for (char b : bytes) {
      TypeNumericChar(b);
      BuildNumericDisplay();
      selStart = selEnd = dispCaret;
    }
    if (m_rangeSet && !m_value.empty() && OutsideRange(m_value)) {
      m_value = DefaultText();
      RecountDecimals();
      dataCaret = static_cast<int>(m_value.size());
      BuildNumericDisplay();
    }
    selStart = selEnd = dispCaret;
  } else {
    for (char b : bytes) {
      TypeMaskChar(b);
      BuildDisplay();
      CheckLastChar(b);
      selStart = selEnd = dispCaret;
    }
    ExtendPrompt();
    PlaceCaret();
  }
  return dataCaret != before;
}

void MaskEngine::PutSelText(int start, int length, std::string_view text) {
  if (length == 0) return;
  const size_t count = std::min<size_t>(length < 0 ? 0 : static_cast<size_t>(length), text.size());
  selStart = start;
  selEnd = static_cast<int>(std::clamp<long long>(static_cast<long long>(start) + length - 1, INT_MIN, INT_MAX));
  if (!hasWindow) return;
  // The typing goes in at the caret; the stored selection is not a window
  // selection to be deleted first.
  selEnd = selStart;
  if (CurrentMode() == Mode::Numeric) {
    dispCaret = start < INT_MAX ? start + 1 : start;
    dataCaret = DataIndexOf(dispCaret);
    for (size_t i = 0; i < count; ++i) {
      if (maxDecimalPlace == 0 && text[i] == '.') break;
      TypeNumericChar(text[i]);
      BuildNumericDisplay();
    }
    selStart = selEnd = dispCaret;
    return;
  }
  dispCaret = start;
  dataCaret = DataIndexOf(dispCaret);
  for (size_t i = 0; i < count; ++i) {
    TypeMaskChar(text[i]);
    BuildDisplay();
    CheckLastChar(text[i]);
  }
  ExtendPrompt();
  PlaceCaret();
}

}  // namespace folio::maskedit
