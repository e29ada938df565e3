// What a person sees of a window of the window layer: its part of its
// root's picture with the pop-ups shown over it, as the desktop shows it
// and a screenshot takes it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/windef.h"
#include "gdi/surface.h"

namespace folio::desktop {

// The visible windows shown over the window tree `window` lies in, bottom
// first: the pop-ups it owns (at any depth), and the child windows of the
// desktop its thread made (the drop-down lists of its controls: a child
// of the desktop belongs to no application window, and shows in front).
std::vector<HWND> PopupsOf(HWND window);

// The window's picture, the size of its whole rectangle, its pop-ups drawn
// over it; painted first (all of it again with `repaintAll`, else what
// waits). The root's own surface when the window is its root and nothing
// is over it.
std::shared_ptr<gdi::DrawingSurface> WindowPicture(HWND window, bool repaintAll);

// Paints what waits of the window and its pop-ups and answers a number that
// changes whenever their picture may have.
std::uint64_t PictureVersion(HWND window);
// Mixes one more thing that makes a picture into its version.
void MixVersion(std::uint64_t& version, std::uint64_t value);

}  // namespace folio::desktop
