// CTabPropPage ("Tab.QvTabPropPage"): the tab strip's property page. It
// edits the tab list as rows of div id and title, Enable, ActiveIndex and
// the four colours, and writes back through ITab what was changed.
#pragma once

#include <string>
#include <vector>

#include "com/object.h"
#include "common/page_helpers.h"
#include "tab/tab_list.h"
#include "win/property_page.h"

namespace folio::tab {

class CTabPropPage final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnNotify(const NMHDR& header) override;
  HBRUSH StaticBrush(HWND control) override;
  void OnObjectChanged(DISPID dispid) override;

 private:
  void Load(DISPID dispid);
  void OnListChange(int row);
  void EditTabs(int id);
  void ShowTabs();

  std::vector<CTabInfo> m_tabs;
  std::u16string m_format;
  int m_selected = -1;
  common::PageColors m_colors;
  LONG m_firstActiveIndex = 0;
  bool m_loadedOnce = false;
  bool m_enableChanged = false;
  bool m_formatChanged = false;
  bool m_filling = false;
};

}  // namespace folio::tab
