#include "cell_layouts.h"

#include <el_td.h>

#include <algorithm>

#include "page_element.h"

namespace folio::html {

// A cell that answers a width it was laid out at before, in the same
// layout of the page, from what that layout gave: its width, its box and
// its edges (which a width in percent changes). Nothing else of it is
// read by the table once it is laid out, before its final width.
class MeasuredCell final : public PageElement<litehtml::el_td> {
 public:
  MeasuredCell(const std::shared_ptr<litehtml::document>& document, const unsigned& layout)
      : PageElement<litehtml::el_td>(document), m_layout(layout) {}

  int render(int x, int y, int maxWidth, bool secondPass) override {
    if (m_keptLayout != m_layout) {
      m_kept.clear();
      m_keptLayout = m_layout;
    }
    m_asked = Key{maxWidth, secondPass};
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.key == m_asked; });
    if (kept != m_kept.end()) {
      m_pos = kept->pos;
      m_pos.x += x - kept->x;
      m_pos.y += y - kept->y;
      m_margins = kept->margins;
      m_padding = kept->padding;
      m_borders = kept->borders;
      m_stale = true;
      return kept->width;
    }
    const int width = PageElement<litehtml::el_td>::render(x, y, maxWidth, secondPass);
    m_kept.push_back(Kept{m_asked, width, x, y, m_pos, m_margins, m_padding, m_borders});
    m_stale = false;
    return width;
  }

  // Laid out again at the width it was last asked, where its last answer
  // was a kept one. Its box stays as its table left it (moved, made as
  // tall as its row), and its content is aligned in it again.
  void Settle() {
    if (!m_stale || m_keptLayout != m_layout) return;
    const litehtml::position placed = m_pos;
    std::erase_if(m_kept, [&](const Kept& k) { return k.key == m_asked; });
    render(placed.x, placed.y, m_asked.width, m_asked.secondPass);
    m_pos = placed;
    apply_vertical_align();
  }

 private:
  struct Key {
    int width;
    bool secondPass;
    bool operator==(const Key&) const = default;
  };
  struct Kept {
    Key key;
    int width;  // the answer
    int x, y;   // where it was asked to stand
    litehtml::position pos;
    litehtml::margins margins, padding, borders;
  };

  const unsigned& m_layout;
  unsigned m_keptLayout = 0;
  std::vector<Kept> m_kept;  // a few widths: the table's passes
  Key m_asked{0, false};
  bool m_stale = false;  // its content stands as another width left it
};

CellLayouts::~CellLayouts() = default;

std::shared_ptr<litehtml::element> CellLayouts::MakeCell(const std::shared_ptr<litehtml::document>& document) {
  auto cell = std::make_shared<MeasuredCell>(document, m_layout);
  m_cells.push_back(cell);
  return cell;
}

void CellLayouts::Forget() { m_cells.clear(); }

void CellLayouts::Render(litehtml::document& page, int width) {
  ++m_layout;
  page.render(width);
  Settle();
}

void CellLayouts::Settle() {
  // Settling one may answer the cells inside it from what they kept: they
  // come after it.
  for (const std::weak_ptr<MeasuredCell>& weak : m_cells)
    if (const std::shared_ptr<MeasuredCell> cell = weak.lock()) cell->Settle();
}

}  // namespace folio::html
