// The property-change sink the binder attaches to each bound element. It is
// an object of its own that points back at the binder without holding it:
// an element's connection point keeps the sink, never the binder, so no
// reference cycle outlives the page.
#pragma once

#include "com/connection_point.h"
#include "com/object.h"

namespace folio::binder {

class CPaxelWBind;

class CElementSink final : public com::Object<IPropertyNotifySink> {
 public:
  explicit CElementSink(CPaxelWBind* owner) : m_owner(owner) {}

  HRESULT OnChanged(DISPID dispID) override;
  HRESULT OnRequestEdit(DISPID) override { return S_OK; }

  // The binder is going: later notifications do nothing.
  void Forget() { m_owner = nullptr; }

 private:
  CPaxelWBind* m_owner;
};

}  // namespace folio::binder
