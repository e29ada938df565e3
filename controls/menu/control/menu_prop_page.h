// CMenuPropPage ("Menu.QvMenuPropPage"): the menu bar's property page. The
// page author picks the data set and the image set among the page's, types
// the column names and picks the three colours; Apply writes back through
// IMenu what was changed.
//
// A design tool may hand the page a pick (WM_COMMAND 1024,
// common/designer_selection.h): the data set's or image set's element id
// in the service path, the column list in the column ids and the picked
// entry by index. The id is chosen in the box that lists it, and the
// column goes into the column edit that last told the page of itself.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "com/object.h"
#include "common/page_helpers.h"
#include "win/property_page.h"

namespace folio::menu {

class CMenuPropPage final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH StaticBrush(HWND control) override;
  void OnObjectChanged(DISPID dispid) override;

 private:
  struct TextField {
    int id;
    DISPID dispid;
    int swatch;  // 0: no swatch
    COLORREF color = 0;
    std::u16string shown;  // as the first refresh showed it
  };

  void Refresh(DISPID dispid);
  void OnPick(LPARAM lParam);
  void SelectInBox(int box, const std::u16string& id);

  std::vector<std::pair<std::u16string, std::u16string>> m_dataSets, m_imageSets;
  std::vector<TextField> m_texts;  // the colours, then the columns, in Apply's order
  bool m_inheritChanged = false, m_dataIdChanged = false, m_imgDataIdChanged = false;
  bool m_refreshedOnce = false;
  bool m_filling = false;
  int m_lastField = 0;
  common::SwatchBrush m_brush;
};

}  // namespace folio::menu
