// A page window with combo boxes made in place on it, and real data sets
// of the page to bind them to.
#pragma once

#include "placed_control_fixture.h"
#include "wcombo.h"

namespace folio::combo::testing {

using com::ComPtr;
using com::testing::EventLog;
using common::testing::Bool;
using common::testing::Long;
using common::testing::Str;
using common::testing::U8;
using core::Bstr;
using core::Variant;

class ComboTest : public common::testing::PlacedControlTest<CDravoWCombo, ICombo> {
 protected:
  // The main list's entries in order, "|" between them.
  static std::string ListEntries(CDravoWCombo* combo) {
    std::string out;
    HWND list = combo->MainList();
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char16_t text[256] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out += (i ? "|" : "") + U8(text);
    }
    return out;
  }
};

// The combo box's events heard by a script "combo".
struct ComboEvents : com::testing::ConnectedRecorder {
  ComboEvents(CDravoWCombo* combo, EventLog* log)
      : ConnectedRecorder(combo, ComboEventsTable(), DIID__IComboEvents, "combo", log) {}
};

}  // namespace folio::combo::testing
