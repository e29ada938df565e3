// CTextAreaPropPage ("TextArea.QvTextAreaPropPage"): the text area's
// property page: its switches, the input-method language, the source URL
// and the text.
#pragma once

#include "com/object.h"
#include "win/property_page.h"

namespace folio::textarea {

class CTextAreaPropPage final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnObjectChanged(DISPID dispid) override;

 private:
  void Load(DISPID dispid);
  bool m_filling = false;
};

}  // namespace folio::textarea
