// CGridPropertyPg ("Grid.QvGridPropertyPg"): the grid's general property
// page. It shows 22 of the grid's layout and behaviour switches (border
// styles, scroll bars, header and row sizes, the two line colours, the
// language and the selection and sizing switches) as they are in the first
// grid it edits, and Apply writes all 22, changed or not, to every grid.
//
// Nothing is validated: a width that is no number writes 0, a list without
// a selection writes -1 (Language -2), the colour texts go as they stand,
// and what a grid answers to a put is not looked at.
#pragma once

#include "com/object.h"
#include "com/registration.h"
#include "common/page_helpers.h"
#include "win/property_page.h"

namespace folio::grid {

class CGridPropertyPg final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

  // Writes "#rrggbb" (lower case) of a colour into a dialog item; a colour
  // above 0xFFFFFF writes nothing.
  static void SetDlgItemColorText(HWND dialog, int item, COLORREF color);

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH StaticBrush(HWND control) override;
  void OnObjectChanged(DISPID) override;

 private:
  void LoadFromGrid();
  void OnColorClick(int swatch);
  void RepaintSwatch(int swatch);

  COLORREF headLineColor = 0;
  COLORREF lineColor = 0;
  common::SwatchBrush swatchBrush;
  // Set while LoadFromGrid fills the controls: their notifications do not
  // make the page dirty.
  bool m_loading = false;
};

com::ClassRegistration GridPropertyPgRegistration();

}  // namespace folio::grid
