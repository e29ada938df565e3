// Window device contexts: the drawing layer's side of the window manager's
// painting (win/paint.h). Each top-level window has a drawing surface the
// size of the window; GetDC, GetWindowDC and BeginPaint give DCs that draw
// on it at the window's place, limited to what of the window shows (and for
// BeginPaint to the update region). The bridge is installed when the
// drawing layer is loaded.
#pragma once

#include <memory>
#include <string>

#include "gdi/call_log.h"
#include "gdi/surface.h"

namespace folio::gdi {

// Makes the window manager's DCs, background erasing, resource bitmaps and
// dialog fonts real (again, after a test installed a bridge of its own).
void InstallWindowBridge();

// The surface of the top-level window `window` belongs to, made white on
// first use; null for a window that does not exist.
std::shared_ptr<DrawingSurface> WindowSurface(HWND window);

// The drawing calls on DCs of `window` (GetDC, GetWindowDC, BeginPaint)
// acquired from now on are logged into `log` as well as drawn; null stops
// it. The log is dropped with the window.
void SetWindowCallLog(HWND window, std::shared_ptr<CallLog> log);

// Repaints the top-level window and everything in it now (frames,
// backgrounds, WM_PAINT, parents before children), then writes its surface
// as a PNG file.
HRESULT SaveWindowPng(HWND window, const std::string& path);

}  // namespace folio::gdi
