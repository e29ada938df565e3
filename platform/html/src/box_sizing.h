// Boxes whose width and height count their border and padding
// (box-sizing: border-box), as pages in quirks mode have every box
// (default_style.cpp). The engine takes the property for a block's width
// only: an element made here takes it for its height as well, and a box the
// layout draws itself (a form field, a control) for both.
#pragma once

#include "core/types.h"  // before litehtml's includes, for the platform's TRUE and FALSE

#include <litehtml.h>
#include <el_image.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace folio::html {

// Edges of a side and the other summed, at least none and no more than an
// int holds (a style may give any width).
inline int Edges(long long a, long long b, long long c, long long d) {
  return static_cast<int>(std::clamp(std::max(0LL, a) + std::max(0LL, b) + std::max(0LL, c) + std::max(0LL, d), 0LL,
                                     static_cast<long long>(INT_MAX)));
}

// What the percentages of the boxes in a box are of: its content's width.
// The engine takes them of the box's given width whole, which is its
// content's only where that width leaves out the border and padding; a box
// sized by its border box keeps its content's width here as it is laid out.
class ContentWidth {
 public:
  // The width its children's percentages are of, where the engine's
  // reckoning would take another; nothing where the engine's is right.
  std::optional<int> ChildrenWidth() const { return m_childrenWidth; }

 protected:
  ~ContentWidth() = default;
  std::optional<int> m_childrenWidth;
};

// A width given in percent, as pixels of the parent's content where the
// parent keeps it (ContentWidth); else as given.
inline litehtml::css_length OfParentsContent(const litehtml::element& self, litehtml::css_length width) {
  if (width.is_predefined() || width.units() != litehtml::css_units_percentage) return width;
  const litehtml::element::ptr parent = self.parent();
  const auto* content = dynamic_cast<const ContentWidth*>(parent.get());
  if (!content || !content->ChildrenWidth()) return width;
  width.set_value(width.val() * static_cast<float>(*content->ChildrenWidth()) / 100.0f, litehtml::css_units_px);
  return width;
}

// A block of the engine's kind `Base` whose given height is its border
// box's. (A table's is already: the engine takes its border and padding
// off its height, as off its width.) Its children's percentages are of its
// content's width (ContentWidth); its own are of its parent's content.
template <class Base>
class Sized : public Base, public ContentWidth {
 public:
  using Base::Base;

  int render(int x, int y, int maxWidth, bool secondPass) override {
    m_childrenWidth.reset();
    const litehtml::style_display display = this->get_display();
    if (this->m_box_sizing == litehtml::box_sizing_border_box && !this->m_css_width.is_predefined() &&
        (display == litehtml::display_block || display == litehtml::display_inline_block ||
         display == litehtml::display_list_item)) {
      this->calc_outlines(maxWidth);
      const long long content = static_cast<long long>(this->calc_width(maxWidth)) -
                                Edges(this->m_padding.left, this->m_padding.right, this->m_borders.left,
                                      this->m_borders.right);
      m_childrenWidth = static_cast<int>(std::clamp(content, 0LL, static_cast<long long>(INT_MAX)));
    }
    const int width = Base::render(x, y, maxWidth, secondPass);
    // A box as wide as its content (placed absolutely, floated, an inline
    // block) holding content that cannot wrap, wider than the room it was
    // given, takes the content's width.
    if (this->m_css_width.is_predefined() && width > maxWidth && ShrinksToFit()) {
      this->m_pos.width = std::max(0, width - this->content_margins_width());
    }
    return width;
  }

  litehtml::css_length get_css_width() const override { return OfParentsContent(*this, Base::get_css_width()); }

  bool ShrinksToFit() const {
    const litehtml::element_position position = this->get_element_position();
    return position == litehtml::element_position_absolute || position == litehtml::element_position_fixed ||
           this->get_float() != litehtml::float_none || this->get_display() == litehtml::display_inline_block;
  }

  bool get_predefined_height(int& height) const override {
    if (!Base::get_predefined_height(height)) return false;
    if (this->m_box_sizing == litehtml::box_sizing_border_box && !this->get_css_height().is_predefined())
      height -= std::min(height, Edges(this->m_padding.top, this->m_padding.bottom, this->m_borders.top,
                                       this->m_borders.bottom));
    return true;
  }
};

// A box the layout draws itself, placed as a picture is; a width or height
// given it counts its border and padding where its box is sized so.
class DrawnBox final : public litehtml::el_image {
 public:
  using el_image::el_image;

  int render(int x, int y, int maxWidth, bool secondPass) override {
    int width = el_image::render(x, y, maxWidth, secondPass);
    if (m_box_sizing != litehtml::box_sizing_border_box) return width;
    if (!m_css_width.is_predefined()) {
      const int edges = std::min(m_pos.width, Edges(m_padding.left, m_padding.right, m_borders.left, m_borders.right));
      m_pos.width -= edges;
      width -= edges;
    }
    if (!m_css_height.is_predefined())
      m_pos.height -= std::min(m_pos.height, Edges(m_padding.top, m_padding.bottom, m_borders.top, m_borders.bottom));
    return width;
  }
};

}  // namespace folio::html
