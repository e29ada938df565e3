#include "desktop/window_picture.h"

#include <algorithm>

#include "gdi/gdi.h"
#include "win/win.h"

namespace folio::desktop {

std::vector<HWND> PopupsOf(HWND window) {
  struct Search {
    HWND root;
    DWORD thread;
    DWORD process;
    std::vector<HWND> found;
  } search{GetAncestor(window, GA_ROOT), 0, 0, {}};
  search.thread = GetWindowThreadProcessId(search.root, &search.process);
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (w == s->root || !IsWindowVisible(w)) return TRUE;
        DWORD process = 0;
        if ((GetWindowLongW(w, GWL_STYLE) & WS_CHILD) && GetWindowThreadProcessId(w, &process) == s->thread &&
            process == s->process) {
          s->found.push_back(w);
          return TRUE;
        }
        for (HWND owner = GetWindow(w, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
          if (GetAncestor(owner, GA_ROOT) == s->root) {
            s->found.push_back(w);
            break;
          }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return {search.found.rbegin(), search.found.rend()};
}

std::shared_ptr<gdi::DrawingSurface> WindowPicture(HWND window, bool repaintAll) {
  const UINT redraw = repaintAll ? RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW
                                 : RDW_ALLCHILDREN | RDW_UPDATENOW;
  // The window's part of its root's picture (a page's window is the
  // browser's server window inside the browser's frame).
  const HWND root = GetAncestor(window, GA_ROOT);
  RedrawWindow(root ? root : window, nullptr, nullptr, redraw);
  std::shared_ptr<gdi::DrawingSurface> whole = gdi::WindowSurface(window);
  const std::vector<HWND> popups = PopupsOf(window);
  if (!whole || (popups.empty() && (!root || root == window))) return whole;
  RECT rootRect{}, windowRect{};
  GetWindowRect(root ? root : window, &rootRect);
  GetWindowRect(window, &windowRect);
  const int width = std::max<int>(1, windowRect.right - windowRect.left);
  const int height = std::max<int>(1, windowRect.bottom - windowRect.top);
  auto picture = std::make_shared<gdi::DrawingSurface>(width, height);
  HDC to = gdi::CreateSurfaceDC(picture, POINT{0, 0}, nullptr);
  HDC from = gdi::CreateSurfaceDC(whole, POINT{0, 0}, nullptr);
  BitBlt(to, 0, 0, width, height, from, windowRect.left - rootRect.left, windowRect.top - rootRect.top, SRCCOPY);
  DeleteDC(from);
  for (HWND popup : popups) {
    RedrawWindow(popup, nullptr, nullptr, redraw);
    std::shared_ptr<gdi::DrawingSurface> surface = gdi::WindowSurface(popup);
    if (!surface) continue;
    RECT r{};
    GetWindowRect(popup, &r);
    HDC source = gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
    BitBlt(to, r.left - windowRect.left, r.top - windowRect.top, surface->Width(), surface->Height(), source, 0, 0,
           SRCCOPY);
    DeleteDC(source);
  }
  DeleteDC(to);
  return picture;
}

void MixVersion(std::uint64_t& version, std::uint64_t value) {
  // FNV-1a, a byte at a time.
  for (int i = 0; i < 8; ++i) {
    version ^= (value >> (8 * i)) & 0xFF;
    version *= 1099511628211ull;
  }
}

std::uint64_t PictureVersion(HWND window) {
  std::uint64_t version = 1469598103934665603ull;
  std::vector<HWND> windows{window};
  for (HWND popup : PopupsOf(window)) windows.push_back(popup);
  for (HWND shown : windows) {
    RedrawWindow(shown, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::shared_ptr<gdi::DrawingSurface> surface = gdi::WindowSurface(shown);
    RECT r{};
    GetWindowRect(shown, &r);
    MixVersion(version, reinterpret_cast<std::uintptr_t>(shown));
    MixVersion(version, surface ? surface->Generation() : 0);
    MixVersion(version, static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.left)) << 32 |
                            static_cast<std::uint32_t>(r.top));
    MixVersion(version, static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.right)) << 32 |
                            static_cast<std::uint32_t>(r.bottom));
  }
  return version;
}

}  // namespace folio::desktop
