// CBindProp: the binder's property page ("Binder.QvBinderProp"). A page
// author picks the data set, switches binding on or off and edits the
// bindings as rows of a list (column, element, param, action, limit,
// disable, enable, read only); the rows are written back as BindInfo in the
// page's own form, followed by every binding the page cannot show, which it
// keeps as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "binder/bind_rows.h"
#include "com/object.h"
#include "com/ole.h"
#include "com/registration.h"
#include "win/property_page.h"

namespace folio::binder {

class CBindProp final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnNotify(const NMHDR& header) override;
  void OnObjectChanged(DISPID dispid) override;

 private:
  void OnListButton(int id);
  void OnListClick(int item);
  void OnDesignerRecord(LPARAM lParam);

  void ShowProperty(DISPID dispid);
  void FillCombos();
  void FillList();
  void ShowRow(int row);
  BindRow RowFromFields() const;
  void WriteBindInfo();
  void MarkDirty();

  PageBindings m_bindings;
  int m_selected = -1;
  bool m_loading = false;
};

}  // namespace folio::binder
