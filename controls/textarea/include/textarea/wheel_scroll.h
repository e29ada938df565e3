// How far a turn of the mouse wheel scrolls the text area.
#pragma once

#include "core/types.h"

namespace folio::textarea {

// Scrolls by `count` lines, or by `count` pages when `pages`; a negative
// count scrolls up (a forward turn), a positive one down.
struct WheelScroll {
  int count = 0;
  bool pages = false;
};

// The scroll of a wheel `delta` (120 a notch, forward positive) with the
// system's wheel-scroll `lines`: delta / (120 / lines) lines. No lines
// scroll nothing; the page-scroll setting (0xFFFFFFFF) or more lines than
// a notch's 120 scroll a page per notch.
WheelScroll ScrollOfWheel(int delta, UINT lines);

}  // namespace folio::textarea
