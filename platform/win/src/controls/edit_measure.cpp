#include "edit_measure.h"

#include <algorithm>
#include <string>

#include "win/paint.h"

namespace folio::win::detail {

namespace {

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// A character whose width is its own whatever stands beside it, with
// kerning and ligatures off: not a combining mark, not of a script whose
// letters join or reorder.
bool StandsAlone(char16_t c) {
  return c < 0x0300 || (c >= 0x3040 && c <= 0x3098) || (c >= 0x309B && c <= 0x30FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xFF01 && c <= 0xFF5E);
}


// Where `at` goes when [edit, edit + removed) becomes `inserted` units: a
// place inside what was removed goes to the start of what came (or its
// end, `toEnd`).
size_t Moved(size_t at, size_t edit, size_t removed, size_t inserted, bool toEnd) {
  if (at <= edit) return at;
  if (at >= edit + removed) return at - removed + inserted;
  return toEnd ? edit + inserted : edit;
}

}  // namespace

bool MeasuresApartAt(std::u16string_view shown, size_t at) {
  // At an end of the text only the character there counts: one that does
  // not stand alone may have been measured beside what stood there before.
  auto alone = [](char16_t c) { return IsBreak(c) || StandsAlone(c); };
  if (shown.empty()) return true;
  if (at == 0) return alone(shown.front());
  if (at >= shown.size()) return alone(shown.back());
  const char16_t before = shown[at - 1], after = shown[at];
  return IsBreak(before) || IsBreak(after) || (StandsAlone(before) && StandsAlone(after));
}

void EditMeasure::Reset() {
  m_all = true;
  m_dirty = false;
  m_valid = 0;
}

void EditMeasure::Replaced(size_t at, size_t removed, size_t inserted) {
  if (m_all) return;
  if (at > m_advance.size() || removed > m_advance.size() - at) {
    Reset();
    return;
  }
  m_advance.erase(m_advance.begin() + static_cast<std::ptrdiff_t>(at),
                  m_advance.begin() + static_cast<std::ptrdiff_t>(at + removed));
  m_advance.insert(m_advance.begin() + static_cast<std::ptrdiff_t>(at), inserted, 0);
  m_valid = std::min(m_valid, at);
  size_t from = at, to = at + inserted;
  if (m_dirty) {
    from = std::min(from, Moved(m_dirtyFrom, at, removed, inserted, false));
    to = std::max(to, Moved(m_dirtyTo, at, removed, inserted, true));
  }
  m_dirty = true;
  m_dirtyFrom = from;
  m_dirtyTo = to;
}

bool EditMeasure::Ready(size_t units, HFONT font, WCHAR password) const {
  return !m_all && !m_dirty && units == m_advance.size() && font == m_font && password == m_password;
}

void EditMeasure::Update(std::u16string_view text, HFONT font, WCHAR password) {
  // A text changed other than by Replaced, or shown otherwise, is
  // measured whole.
  if (m_all || text.size() != m_advance.size() || font != m_font || password != m_password) {
    m_font = font;
    m_password = password;
    m_advance.assign(text.size(), 0);
    m_valid = 0;
    MeasureRange(text, 0, text.size());
  } else if (m_dirty) {
    size_t from = std::min(m_dirtyFrom, text.size()), to = std::min(std::max(m_dirtyTo, from), text.size());
    // From and to places where the text measures apart, around what
    // changed (a character beside a change, or at an end that moved, is
    // measured again unless it stands alone). Password characters stand
    // alone or never.
    const bool passwordApart = MeasuresApartAt(std::u16string(1, password), 0);
    auto apart = [&](size_t at) { return password ? passwordApart : MeasuresApartAt(text, at); };
    while (from > 0 && !apart(from)) --from;
    while (to < text.size() && !apart(to)) ++to;
    MeasureRange(text, from, to);
  }
  m_all = false;
  m_dirty = false;
}

void EditMeasure::MeasureRange(std::u16string_view text, size_t from, size_t to) {
  m_valid = std::min(m_valid, from);
  // Line by line: a line break takes no room, and no line is measured with
  // another (a password shows no breaks).
  auto isBreak = [&](size_t at) { return !m_password && IsBreak(text[at]); };
  size_t start = from;
  while (start < to) {
    if (isBreak(start)) {
      m_advance[start++] = 0;
      continue;
    }
    size_t end = start;
    while (end < to && !isBreak(end)) ++end;
    const std::u16string_view piece = text.substr(start, end - start);
    const std::vector<int> x =
        MeasurePositions(m_font, m_password ? std::u16string(piece.size(), m_password) : std::u16string(piece));
    for (size_t i = 0; i < piece.size(); ++i) m_advance[start + i] = x[i + 1] - x[i];
    start = end;
  }
}

int EditMeasure::At(size_t index) {
  index = std::min(index, m_advance.size());
  m_before.resize(m_advance.size() + 1);
  m_before[0] = 0;
  for (; m_valid < index; ++m_valid) m_before[m_valid + 1] = m_before[m_valid] + m_advance[m_valid];
  return m_before[index];
}

}  // namespace folio::win::detail
