// A page window with controls of one kind made in place on it, and real
// data sets of the page to bind them to: what the tests of the list and
// input controls share.
//
//   class ComboTest : public folio::common::testing::PlacedControlTest<CDravoWCombo, ICombo> {};
//   auto combo = Shown({{u"CBData", Str(u"01^Apple")}});
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "placed_controls.h"

namespace folio::common::testing {

using com::ComPtr;
using core::Bstr;
using core::Variant;

inline Variant Bool(bool on) {
  Variant v;
  v.vt = VT_BOOL;
  v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// The placed-controls fixture with one page size and site kind (user mode,
// the page's code page), and the reads the list and input controls' tests
// share.
template <class Control, class Interface>
class PlacedControlTest : public PlacedControlsTest<Control, Interface> {
  using Base = PlacedControlsTest<Control, Interface>;

 protected:
  PlacedControlTest() : Base(u"FolioPlacedControlTestPage", {600, 400}) {}

  // A control sited on the page (no window yet), its properties given.
  ComPtr<Control> Place(typename Base::Props props = {}) { return this->PlaceControl(props, Variant(), true); }
  // Its window made at `place` on the page.
  void Show(Control* control, RECT place = {0, 0, 200, 40}) {
    this->ActivateInPlace(control, place);
    ASSERT_TRUE(IsWindow(control->Window()));
    Base::Settle();
  }
  ComPtr<Control> Shown(typename Base::Props props, RECT place = {0, 0, 200, 40}) {
    auto control = Place(props);
    Show(control.get(), place);
    return control;
  }

  static std::string Text(Interface* control, std::u16string_view name) {
    return U8(core::VariantToText(Base::Get(control, name)));
  }
  static std::string Cell(IDataSet* ds, LONG row, const char16_t* column) {
    Bstr value;
    ds->get_NameString(row, Bstr(column).get(), &value);
    return U8(value.view());
  }
  static LONG ErrorOf(Control* control) { return com::testing::ErrorCodeOf(control); }
  static std::string ErrorText(Control* control) { return U8(com::testing::ErrorMsgOf(control)); }
};

}  // namespace folio::common::testing
