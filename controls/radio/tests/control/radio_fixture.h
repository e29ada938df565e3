// A page window with radio groups made in place on it, and real data sets
// of the page to bind them to.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "placed_controls.h"
#include "wradio.h"

namespace folio::radio::testing {

using com::ComPtr;
using com::testing::EventLog;
using common::testing::Long;
using common::testing::Str;
using common::testing::U8;
using core::Bstr;
using core::Variant;

inline Variant Bool(bool on) {
  Variant v;
  v.vt = VT_BOOL;
  v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

class RadioTest : public common::testing::PlacedControlsTest<CPaxelWRadio, IRadio> {
 protected:
  RadioTest() : PlacedControlsTest(u"FolioRadioTestPage", {600, 400}) {}

  // A radio group sited on the page (no window yet), its properties given.
  ComPtr<CPaxelWRadio> Place(Props props = {}) { return PlaceControl(props, Variant(), true); }
  // Its window made at `place` on the page.
  void Show(CPaxelWRadio* radio, RECT place = {0, 0, 200, 40}) {
    ActivateInPlace(radio, place);
    ASSERT_TRUE(IsWindow(radio->Window()));
    Settle();
  }
  ComPtr<CPaxelWRadio> Shown(Props props, RECT place = {0, 0, 200, 40}) {
    auto radio = Place(props);
    Show(radio.get(), place);
    return radio;
  }

  static std::string Text(IRadio* radio, std::u16string_view name) { return U8(core::VariantToText(Get(radio, name))); }
  static std::string Cell(IDataSet* ds, LONG row, const char16_t* column) {
    Bstr value;
    ds->get_NameString(row, Bstr(column).get(), &value);
    return U8(value.view());
  }
  static LONG ErrorOf(CPaxelWRadio* radio) {
    LONG code = 0;
    radio->get_ErrorCode(&code);
    return code;
  }
  static std::string ErrorText(CPaxelWRadio* radio) {
    Bstr text;
    radio->get_ErrorMsg(&text);
    return U8(text.view());
  }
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
