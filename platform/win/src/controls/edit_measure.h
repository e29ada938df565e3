// The widths an edit lays its text out by, kept as the text is edited. A
// text is measured once, a line at a time; an edit then measures again
// only the characters about the change, out to the nearest places before
// and after it where no character's width depends on its neighbours (a
// line break, or between two characters of the scripts whose characters
// each have a width of their own: Latin, kana, Han, Hangul syllables), so
// that a key typed costs the same however long the text is. Widths are
// those of the text as shown (its password characters).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/windef.h"

namespace folio::win::detail {

// Whether a text as shown measures (and draws) in two pieces meeting at
// `at` as it does whole: at a line break, or between two characters of
// their own width; at an end, beside a character of its own width.
bool MeasuresApartAt(std::u16string_view shown, size_t at);

class EditMeasure {
 public:
  // Everything is measured anew (a new text).
  void Reset();
  // The units [at, at + removed) of the text were replaced by `inserted`
  // units: those and their neighbours are measured again when next asked.
  void Replaced(size_t at, size_t removed, size_t inserted);
  // Whether the widths are those of a text of `units` units in `font` with
  // `password` shown for each (0: none), nothing waiting to be measured.
  bool Ready(size_t units, HFONT font, WCHAR password) const;
  // Measures what waits (all of it for another length, font or password).
  void Update(std::u16string_view text, HFONT font, WCHAR password);
  // After Update: the x of boundary `index` (0 to the text's length) from
  // the text's start, its lines one after another (a line break takes no
  // room), so that the width of [a, b) within a line is At(b) - At(a).
  int At(size_t index);

 private:
  void MeasureRange(std::u16string_view text, size_t from, size_t to);

  std::vector<int> m_advance;  // of each unit
  std::vector<int> m_before;   // m_before[i]: the advances of the units before i
  size_t m_valid = 0;          // m_before[0 .. m_valid] are right
  bool m_all = true;           // nothing is measured
  bool m_dirty = false;        // [m_dirtyFrom, m_dirtyTo) waits to be measured
  size_t m_dirtyFrom = 0, m_dirtyTo = 0;
  HFONT m_font = nullptr;
  WCHAR m_password = 0;
};

}  // namespace folio::win::detail
