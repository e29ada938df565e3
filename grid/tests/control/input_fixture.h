// Input played to grids as a user makes it: mouse and keys injected into
// the window system on a virtual clock, keys offered to the grid's
// accelerator filter first as the page host does, and the grid's events
// logged.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "grid_window_fixture.h"
#include "win/input.h"

namespace folio::grid::testing {

// The events that begin with one of the prefixes, in order.
inline std::vector<std::string> Only(const EventLog& log, std::initializer_list<const char*> prefixes) {
  std::vector<std::string> out;
  for (const auto& e : log)
    for (const char* p : prefixes)
      if (e.rfind(p, 0) == 0) out.push_back(e);
  return out;
}
inline std::vector<std::string> Only(const EventLog& log, const char* prefix) { return Only(log, {prefix}); }

class GridInputTest : public GridWindowWithDataTest {
 protected:
  void SetUp() override {
    GridWindowWithDataTest::SetUp();
    m_filter = win::AddMessageFilter([this](MSG& msg) {
      if (!m_grid || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
      HWND w = msg.hwnd;
      while (w && w != m_grid->Window()) w = GetParent(w);
      return w && m_grid->TranslateAccelerator(&msg) == S_OK;
    });
  }
  void TearDown() override {
    win::RemoveMessageFilter(m_filter);
    m_grid = nullptr;
    m_events.reset();
    GridWindowWithDataTest::TearDown();
  }
  // A grid of the page whose keys and events the test follows.
  ComPtr<CPaxelWGrid> Follow(ComPtr<CPaxelWGrid> grid) {
    m_grid = grid.get();
    m_events = std::make_unique<Connected>(grid.get(), "g", &log);
    SetFocus(grid->Window());
    Run();
    log.clear();
    return grid;
  }
  // Everything queued, with the filters, as the host's loop runs it.
  void Run() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!win::PreTranslateMessage(msg)) DispatchMessageW(&msg);
  }
  POINT At(int x, int y) {
    POINT p{x, y};
    ClientToScreen(m_grid->Window(), &p);
    return p;
  }
  // A click at a client point, apart in time from the one before.
  void Click(int x, int y) {
    m_clock->Advance(std::chrono::milliseconds(1000));
    win::MouseClick(win::MouseButton::Left, At(x, y));
    Run();
  }
  void Key(BYTE vk) {
    win::KeyPress(vk);
    Run();
  }
  // A key with a modifier (VK_SHIFT or VK_CONTROL) held.
  void KeyWith(BYTE modifier, BYTE vk) {
    win::KeyDown(modifier);
    Key(vk);
    win::KeyUp(modifier);
    Run();
  }
  void Advance(int ms) {
    m_clock->Advance(std::chrono::milliseconds(ms));
    Run();
  }

  std::shared_ptr<core::VirtualClock> m_clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock m_scope{m_clock};
  CPaxelWGrid* m_grid = nullptr;
  std::unique_ptr<Connected> m_events;
  int m_filter = 0;
};

}  // namespace folio::grid::testing
