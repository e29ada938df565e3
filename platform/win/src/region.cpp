#include "region.h"

#include <algorithm>

namespace folio::win::detail {

namespace {
// Past this many pieces the region is kept as its bounding box: painting a
// little more than needed is harmless, an unbounded list is not.
constexpr size_t kMaxRects = 64;
}  // namespace

void SubtractInto(const RECT& rc, const RECT& cut, std::vector<RECT>& out) {
  RECT common;
  if (!IntersectRect(&common, &rc, &cut)) {
    if (!IsRectEmpty(&rc)) out.push_back(rc);
    return;
  }
  if (rc.top < common.top) out.push_back({rc.left, rc.top, rc.right, common.top});
  if (common.bottom < rc.bottom) out.push_back({rc.left, common.bottom, rc.right, rc.bottom});
  if (rc.left < common.left) out.push_back({rc.left, common.top, common.left, common.bottom});
  if (common.right < rc.right) out.push_back({common.right, common.top, rc.right, common.bottom});
}

RECT Region::Bounds() const {
  RECT box{};
  for (const RECT& rc : m_rects) UnionRect(&box, &box, &rc);
  return box;
}

void Region::Add(const RECT& rc) {
  if (IsRectEmpty(&rc)) return;
  // Keep only the parts of the new rectangle not already covered.
  std::vector<RECT> pieces{rc};
  for (const RECT& have : m_rects) {
    std::vector<RECT> next;
    for (const RECT& piece : pieces) SubtractInto(piece, have, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
  if (m_rects.size() > kMaxRects) {
    RECT box = Bounds();
    m_rects.assign(1, box);
  }
}

void Region::Subtract(const RECT& rc) {
  if (IsRectEmpty(&rc) || m_rects.empty()) return;
  std::vector<RECT> next;
  for (const RECT& have : m_rects) SubtractInto(have, rc, next);
  m_rects.swap(next);
}

void Region::Clip(const RECT& to) {
  std::vector<RECT> next;
  for (const RECT& have : m_rects) {
    RECT common;
    if (IntersectRect(&common, &have, &to)) next.push_back(common);
  }
  m_rects.swap(next);
}

void Region::Offset(int dx, int dy) {
  for (RECT& rc : m_rects) OffsetRect(&rc, dx, dy);
}

bool Region::Intersects(const RECT& rc) const {
  RECT common;
  return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& have) { return IntersectRect(&common, &have, &rc); });
}

}  // namespace folio::win::detail
