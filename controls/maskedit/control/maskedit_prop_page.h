// CMaskEditPropPage ("MaskEdit.QvMaskEditPropPage"): the mask edit's
// property page. It shows the switches, the lists, the two numbers with
// their spins, the texts and the three colours with swatches, and writes
// them all back in a fixed order.
#pragma once

#include <string>

#include "com/object.h"
#include "common/page_helpers.h"
#include "win/property_page.h"

namespace folio::maskedit {

class CMaskEditPropPage final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH StaticBrush(HWND control) override;
  void OnObjectChanged(DISPID dispid) override;

 private:
  void Load(DISPID dispid);
  void OnNumberEdit(int edit, int spin, int lowest);

  // Colours read as the mask edit reads them (an unknown name is no colour)
  // and chosen ones written in lower case.
  common::PageColors m_colors{common::PageColors::Style{0, true}};
  bool m_filling = false;
};

}  // namespace folio::maskedit
