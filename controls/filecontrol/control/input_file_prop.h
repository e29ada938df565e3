// CPaxelWInputFileProp ("FileControl.QvFileControlProp"): the file
// chooser's property page, with its switch, caption and value.
#pragma once

#include "com/object.h"
#include "win/property_page.h"

namespace folio::filecontrol {

class CPaxelWInputFileProp final : public com::Object<win::PropertyPageImpl> {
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

}  // namespace folio::filecontrol
