// Clipboard text and cells without a window: where pasted fields land,
// and the corners a copy request reports.
#include "grid/input/clipboard_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/drag_drop.h"
#include "core/wtext.h"
#include "win/messages.h"

namespace folio::grid {
namespace {

// "row,column=field" for each field pasted, in order.
std::vector<std::string> Placed(std::u16string_view text, CellPos from, int rowCount, int columnCount,
                                std::vector<int> hidden = {}) {
  std::vector<std::string> out;
  ForEachPastedField(
      text, from, rowCount, columnCount,
      [&](int column) { return std::find(hidden.begin(), hidden.end(), column) == hidden.end(); },
      [&](int row, int column, const std::u16string& field) {
        out.push_back(std::to_string(row) + "," + std::to_string(column) + "=" + core::Utf16ToUtf8(field));
      });
  return out;
}

TEST(ClipboardCellsTest, PastedFieldsRunRightAndDownFromTheCurrentCell) {
  using V = std::vector<std::string>;
  // Hidden columns are passed over; fields past the last column and lines
  // past the last row are left out.
  EXPECT_EQ(Placed(u"a\tb\tc\nd\te\tf\tg\nlost", {1, 0}, 3, 4, {1}),
            (V{"1,0=a", "1,2=b", "1,3=c", "2,0=d", "2,2=e", "2,3=f"}));
  // Each line starts again at the current column; an empty field between
  // two is pasted, one at a line's end is not.
  EXPECT_EQ(Placed(u"x\t\ty\t\nz", {0, 2}, 5, 6), (V{"0,2=x", "0,3=", "0,4=y", "1,2=z"}));
  // A current column behind the last shown one places nothing.
  EXPECT_EQ(Placed(u"x\ty", {0, 2}, 5, 4, {2, 3}), V{});
  EXPECT_EQ(Placed(u"x", {4, 0}, 4, 4), V{});
  // CR LF lines, as the grid and other programs copy them: the CR ends the
  // line and is no part of its last field, empty or not.
  EXPECT_EQ(Placed(u"a\tb\r\nc\t\r\nd\r\n", {0, 0}, 5, 4), (V{"0,0=a", "0,1=b", "1,0=c", "2,0=d"}));
}

class ListedMarks final : public RowMarks {
 public:
  explicit ListedMarks(std::vector<LONG> marks) : m_marks(std::move(marks)) {}
  LONG GetRowMark(int row) const override { return m_marks[row]; }
  HRESULT SetRowMark(int, LONG) override { return E_NOTIMPL; }
  HRESULT MarkRows(int, int) override { return E_NOTIMPL; }
  HRESULT ClearAllMarks() override { return E_NOTIMPL; }
  LONG GetRowCount() const override { return static_cast<LONG>(m_marks.size()); }

 private:
  std::vector<LONG> m_marks;
};

TEST(ClipboardCellsTest, CopyRequestReportsTheBlockWholeRowsOrTheMarkedRows) {
  // A block drawn up and to the left, its end column past the columns.
  CellBlock block;
  block.startRow = 4;
  block.startColumn = 6;
  block.endRow = 1;
  block.endColumn = 2;
  auto corners = [](const CopyArea& a) { return std::vector<int>{a.firstRow, a.firstColumn, a.lastRow, a.lastColumn}; };
  EXPECT_EQ(corners(CopyRequestArea(block, 5, false, nullptr, 6)), (std::vector<int>{1, 2, 4, 4}));
  EXPECT_EQ(corners(CopyRequestArea(block, 5, true, nullptr, 6)), (std::vector<int>{1, 0, 4, 4}));
  // With marks the rows run from the first marked to the last, gaps and all.
  const ListedMarks marks({0, 0, 1, 0, 0, 1});
  EXPECT_EQ(corners(CopyRequestArea(block, 5, false, &marks, 6)), (std::vector<int>{2, 2, 5, 4}));
  // Marks past the rows counted are not seen; without any the block's rows stay.
  EXPECT_EQ(corners(CopyRequestArea(block, 5, false, &marks, 2)), (std::vector<int>{1, 2, 4, 4}));
  // A block wholly past the columns (a narrower Format came after it) or
  // not yet placed reports columns that exist.
  EXPECT_EQ(corners(CopyRequestArea(block, 2, false, nullptr, 6)), (std::vector<int>{1, 1, 4, 1}));
  CellBlock unplaced;
  unplaced.startColumn = unplaced.endColumn = -1;
  EXPECT_EQ(corners(CopyRequestArea(unplaced, 3, false, nullptr, 6)).at(1), 0);
}

// Ctrl copies and Shift moves over the grid's own choice; what the source
// does not allow gives way to move, then copy.
TEST(ClipboardCellsTest, DropEffectFollowsTheKeysAndWhatTheSourceAllows) {
  constexpr DWORD kBoth = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  struct Case {
    DWORD keys, allowed;
    bool moveByDefault;
    DWORD effect;
  } cases[] = {
      {0, kBoth, false, DROPEFFECT_COPY},
      {0, kBoth, true, DROPEFFECT_MOVE},
      {MK_CONTROL, kBoth, true, DROPEFFECT_COPY},
      {MK_SHIFT, kBoth, false, DROPEFFECT_MOVE},
      {MK_CONTROL | MK_SHIFT, kBoth, false, DROPEFFECT_COPY},
      {MK_CONTROL, DROPEFFECT_MOVE, false, DROPEFFECT_MOVE},
      {MK_SHIFT, DROPEFFECT_COPY, false, DROPEFFECT_COPY},
      {0, DROPEFFECT_LINK, false, DROPEFFECT_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DropEffectFor(c.keys, c.allowed, c.moveByDefault), c.effect)
        << "keys " << c.keys << " allowed " << c.allowed << " move " << c.moveByDefault;
}

}  // namespace
}  // namespace folio::grid
