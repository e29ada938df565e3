// An area made of rectangles, as the update regions of windows need it:
// adding and taking away rectangles, clipping, the bounding box. The
// rectangles never overlap.
#pragma once

#include <vector>

#include "core/windef.h"

namespace folio::win::detail {

class Region {
 public:
  bool Empty() const { return m_rects.empty(); }
  const std::vector<RECT>& Rects() const { return m_rects; }
  RECT Bounds() const;
  void Clear() { m_rects.clear(); }
  void Add(const RECT& rc);
  void Subtract(const RECT& rc);
  void Clip(const RECT& to);
  void Offset(int dx, int dy);
  bool Intersects(const RECT& rc) const;

 private:
  std::vector<RECT> m_rects;
};

// The parts of `rc` outside `cut` (up to four rectangles).
void SubtractInto(const RECT& rc, const RECT& cut, std::vector<RECT>& out);

}  // namespace folio::win::detail
