// A page window with radio groups made in place on it, and real data sets
// of the page to bind them to.
#pragma once

#include "placed_control_fixture.h"
#include "win/input.h"
#include "wradio.h"

namespace folio::radio::testing {

using com::ComPtr;
using com::testing::EventLog;
using common::testing::Bool;
using common::testing::Long;
using common::testing::Str;
using common::testing::U8;
using core::Bstr;
using core::Variant;

class RadioTest : public common::testing::PlacedControlTest<CPaxelWRadio, IRadio> {
 protected:
  // The item labels in order.
  static std::string Labels(CPaxelWRadio* radio) {
    std::string out;
    for (const auto& item : radio->Items()) out += (out.empty() ? "" : ",") + item->Text() + (item->Disabled() ? "-" : "");
    return out;
  }
  // A press and release on button n, every other one at another point so
  // that two presses in a row are not a double click.
  void Click(CPaxelWRadio* radio, LONG n) {
    HWND button = radio->Buttons()[static_cast<size_t>(n - 1)]->m_hWnd;
    RECT rect{};
    GetWindowRect(button, &rect);
    const int x = (m_clicks++ % 2) ? rect.right - 8 : rect.left + 8;
    win::MouseClick(win::MouseButton::Left, POINT{x, (rect.top + rect.bottom) / 2});
    Settle();
  }
  static void Key(CPaxelWRadio* radio, WPARAM vk, HRESULT expected = S_FALSE) {
    MSG msg{};
    msg.hwnd = radio->Window();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    EXPECT_EQ(radio->TranslateAccelerator(&msg), expected);
    Settle();
  }

  int m_clicks = 0;
};

// The radio group's events heard by a script "radio".
struct RadioEvents : com::testing::ConnectedRecorder {
  RadioEvents(CPaxelWRadio* radio, EventLog* log)
      : ConnectedRecorder(radio, RadioEventsTable(), DIID__IRadioEvents, "radio", log) {}
};

}  // namespace folio::radio::testing
