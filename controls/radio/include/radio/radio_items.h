// The radio group's items and where each one stands.
//
// An item has a label, a code (what a data set stores) and a disabled mark.
// The item-list text is "code^text" entries separated by commas, a third
// part "disabled" (ASCII case ignored) disabling the entry's item:
//   "M^Male,F^Female^Disabled"
// Quotes protect commas ('"1^a,b"' is one entry); an entry of another
// number of parts is no item.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "core/types.h"
#include "core/windef.h"

namespace folio::radio {

// Labels and codes are held to 127 bytes of the page's code page; a longer
// one is cut before the character that would not fit.
inline constexpr size_t kItemFieldBytes = 127;

class CBuffer {
 public:
  CBuffer(std::string_view text, std::string_view code, UINT codePage = CP_ACP);
  virtual ~CBuffer() = default;

  const std::string& Text() const { return m_text; }
  const std::string& Code() const { return m_code; }
  bool Disabled() const { return m_disabled != 0; }
  void SetDisabled(bool disabled) { m_disabled = disabled ? 1 : 0; }

 private:
  std::string m_text;
  std::string m_code;
  LONG m_disabled = 0;
};

using ItemList = std::vector<std::unique_ptr<CBuffer>>;

// The items of an item-list text (narrow, in the page's code page), in
// text order; the list is replaced. Without `marks` only entries of two
// parts are items (the property page's reading: it keeps no marks).
void ParseItems(std::string_view text, UINT codePage, ItemList& items, bool marks = true);

// Places `count` items in `cols` columns filling `bounds` row by row. Ask for
// the items in order 0, 1, 2 ... within one pass: packed rows run on from
// the item before.
class CGridLayout {
 public:
  CGridLayout(int count, int cols, RECT bounds);
  virtual ~CGridLayout() = default;

  // The item's rectangle. With `pack` the item is `width` pixels wide and
  // follows the one before it in its row (a row starts at the left edge and
  // may run past the right one); without it every column is as wide as the
  // bounds divided by the columns.
  RECT GetItemRect(int index, int width, bool pack);

  int Count() const { return m_count; }
  int Cols() const { return m_cols; }

 private:
  int m_count;
  int m_cols;
  RECT m_bounds;
  int m_run = 0;
};

}  // namespace folio::radio
