// CMaskEditPropPage ("MaskEdit.QvMaskEditPropPage"): the mask edit's
// property page. It shows the switches, the lists, the two numbers with
// their spins, the texts and the three colours with swatches, and writes
// them all back in a fixed order.
#pragma once

#include <array>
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
  bool DialogMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnObjectChanged(DISPID dispid) override;

 private:
  struct ColorField {
    int edit;
    int swatch;
    DISPID dispid;
    COLORREF color = 0;
  };

  void OnInitDialog();
  void Load(DISPID dispid);
  void OnCommand(int id, WORD code);
  void OnNumberEdit(int edit, int spin, int lowest);
  std::u16string Text(int id) const;

  std::array<ColorField, 3> m_colors{};
  bool m_filling = false;
  common::SwatchBrush m_brush;
};

}  // namespace folio::maskedit
