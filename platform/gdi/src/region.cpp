#include "region.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace folio::gdi {
namespace {

using Intervals = std::vector<RegionData::Span>;

// The x-intervals a banded rectangle list covers within the band [y0, y1).
Intervals BandIntervals(const std::vector<RECT>& rects, int y0, int y1) {
  Intervals out;
  for (const RECT& r : rects)
    if (r.top <= y0 && r.bottom >= y1) out.push_back({r.left, r.right});
  return out;
}

bool Inside(const Intervals& list, int x) {
  for (const auto& s : list)
    if (x >= s.left && x < s.right) return true;
  return false;
}

Intervals CombineIntervals(const Intervals& a, const Intervals& b, int mode) {
  std::vector<int> xs;
  for (const auto& s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const auto& s : b) xs.insert(xs.end(), {s.left, s.right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  Intervals out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    bool inA = Inside(a, xs[i]), inB = Inside(b, xs[i]);
    bool in = false;
    switch (mode) {
      case RGN_AND: in = inA && inB; break;
      case RGN_OR: in = inA || inB; break;
      case RGN_XOR: in = inA != inB; break;
      case RGN_DIFF: in = inA && !inB; break;
      default: in = inA; break;
    }
    if (!in) continue;
    if (!out.empty() && out.back().right == xs[i])
      out.back().right = xs[i + 1];
    else
      out.push_back({xs[i], xs[i + 1]});
  }
  return out;
}

bool SameSpans(const Intervals& a, const Intervals& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].right != b[i].right) return false;
  return true;
}

// Appends a band, merging it into the previous band when that one ends where
// this one starts and covers the same intervals.
void AppendBand(std::vector<RECT>& rects, int y0, int y1, const Intervals& spans, Intervals& lastSpans,
                int& lastBottom, size_t& lastStart) {
  if (spans.empty()) return;
  if (lastBottom == y0 && SameSpans(spans, lastSpans)) {
    for (size_t i = lastStart; i < rects.size(); ++i) rects[i].bottom = y1;
    lastBottom = y1;
    return;
  }
  lastStart = rects.size();
  for (const auto& s : spans) rects.push_back({s.left, y0, s.right, y1});
  lastSpans = spans;
  lastBottom = y1;
}

}  // namespace

RegionData::RegionData(const RECT& rect) {
  RECT r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
         std::max(rect.top, rect.bottom)};
  if (r.right > r.left && r.bottom > r.top) m_rects.push_back(r);
}

RECT RegionData::Box() const {
  if (m_rects.empty()) return {0, 0, 0, 0};
  RECT box = m_rects.front();
  for (const RECT& r : m_rects) {
    box.left = std::min(box.left, r.left);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

int RegionData::Complexity() const {
  if (m_rects.empty()) return NULLREGION;
  return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RegionData RegionData::Combine(const RegionData& other, int mode) const {
  if (mode == RGN_COPY) return *this;
  std::set<int> ys;
  for (const RECT& r : m_rects) ys.insert({r.top, r.bottom});
  for (const RECT& r : other.m_rects) ys.insert({r.top, r.bottom});
  RegionData out;
  Intervals lastSpans;
  int lastBottom = INT32_MIN;
  size_t lastStart = 0;
  for (auto it = ys.begin(); it != ys.end() && std::next(it) != ys.end(); ++it) {
    int y0 = *it, y1 = *std::next(it);
    auto spans = CombineIntervals(BandIntervals(m_rects, y0, y1), BandIntervals(other.m_rects, y0, y1), mode);
    AppendBand(out.m_rects, y0, y1, spans, lastSpans, lastBottom, lastStart);
  }
  return out;
}

void RegionData::Offset(int dx, int dy) {
  for (RECT& r : m_rects) r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

bool RegionData::Contains(int x, int y) const {
  for (const RECT& r : m_rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool RegionData::Intersects(const RECT& rect) const {
  for (const RECT& r : m_rects)
    if (r.left < rect.right && rect.left < r.right && r.top < rect.bottom && rect.top < r.bottom) return true;
  return false;
}

bool operator==(const RegionData& a, const RegionData& b) {
  if (a.m_rects.size() != b.m_rects.size()) return false;
  for (size_t i = 0; i < a.m_rects.size(); ++i)
    if (!EqualRect(&a.m_rects[i], &b.m_rects[i])) return false;
  return true;
}

RegionData RegionData::FromRows(int top, const std::vector<std::vector<Span>>& rows) {
  RegionData out;
  Intervals lastSpans;
  int lastBottom = INT32_MIN;
  size_t lastStart = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    Intervals spans = rows[i];
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    Intervals merged;
    for (const auto& s : spans) {
      if (s.right <= s.left) continue;
      if (!merged.empty() && s.left <= merged.back().right)
        merged.back().right = std::max(merged.back().right, s.right);
      else
        merged.push_back(s);
    }
    int y = top + static_cast<int>(i);
    AppendBand(out.m_rects, y, y + 1, merged, lastSpans, lastBottom, lastStart);
  }
  return out;
}

RegionData RegionData::Polygon(const POINT* points, const int* counts, int polygons, int fillMode) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  int minY = INT32_MAX, maxY = INT32_MIN;
  const POINT* p = points;
  for (int k = 0; k < polygons; ++k) {
    int n = counts[k];
    for (int i = 0; i < n; ++i) {
      POINT a = p[i], b = p[(i + 1) % n];
      minY = std::min<int>(minY, a.y);
      maxY = std::max<int>(maxY, a.y);
      if (a.y == b.y) continue;
      edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), a.y < b.y ? 1 : -1});
    }
    p += n;
  }
  if (edges.empty() || minY >= maxY) return {};
  std::vector<std::vector<Span>> rows(maxY - minY);
  for (int y = minY; y < maxY; ++y) {
    double cy = y + 0.5;
    std::vector<std::pair<double, int>> xs;
    for (const Edge& e : edges) {
      double lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
      if (cy < lo || cy >= hi) continue;
      double x = e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
      xs.push_back({x, e.dir});
    }
    std::sort(xs.begin(), xs.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      winding += xs[i].second;
      bool in = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
      if (!in) continue;
      // Pixels whose centres lie between the two crossings.
      int left = static_cast<int>(std::ceil(xs[i].first - 0.5));
      int right = static_cast<int>(std::ceil(xs[i + 1].first - 0.5));
      if (right > left) rows[y - minY].push_back({left, right});
    }
  }
  return FromRows(minY, rows);
}

RegionData RegionData::RoundRect(const RECT& box, int ellipseWidth, int ellipseHeight) {
  RECT r{std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
         std::max(box.top, box.bottom)};
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return {};
  double rx = std::min(std::abs(ellipseWidth), w) / 2.0, ry = std::min(std::abs(ellipseHeight), h) / 2.0;
  std::vector<std::vector<Span>> rows(h);
  for (int i = 0; i < h; ++i) {
    double cy = i + 0.5;
    double inset = 0;
    double dy = 0;
    if (ry > 0 && cy < ry) dy = ry - cy;
    else if (ry > 0 && cy > h - ry) dy = cy - (h - ry);
    if (dy > 0) {
      double t = 1.0 - (dy * dy) / (ry * ry);
      inset = t <= 0 ? rx : rx - rx * std::sqrt(t);
    }
    int left = r.left + static_cast<int>(std::ceil(inset - 0.5));
    int right = r.right - static_cast<int>(std::ceil(inset - 0.5));
    if (right > left) rows[i].push_back({left, right});
  }
  return FromRows(r.top, rows);
}

RegionData RegionData::Ellipse(const RECT& box) {
  return RoundRect(box, std::abs(box.right - box.left), std::abs(box.bottom - box.top));
}

}  // namespace folio::gdi
