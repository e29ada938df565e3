// CComboPropPage ("Combo.QvComboPropPage"): the combo box's property page.
// It shows the combo box's properties in dialog 107, offers the ids of the
// page's data sets for ComboDataID, picks the disabled background colour
// with the colour dialog, and writes back through ICombo on Apply.
//
// What Apply writes: the fields the user touched since the dialog opened
// (every Apply writes them again), and the numbers and texts that differ
// from what the combo box held when they were last loaded (texts ignoring
// case).
//
// A design tool may hand the page the column its user picked (WM_COMMAND
// 1024, common/designer_selection.h): the data set's name in the service
// path, the column list in the column ids, the picked entry by index, and a
// column position of -1 when no column was picked. The pick goes into the
// SearchColumn or SortColumn box, whichever was touched last, and the data
// set whose DataID holds the name into the ComboDataID box.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com/object.h"
#include "common/page_helpers.h"
#include "win/property_page.h"

namespace folio::combo {

class CComboPropPage final : public com::Object<win::PropertyPageImpl> {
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
  void OnColumnChoice(LPARAM lParam);
  void OnNumberChange(int edit, int spin, LONG lowest, LONG highest);
  void Mark(int id);
  bool Marked(int id) const;

  // Change marks by dialog control id.
  std::vector<int> m_marked;
  // What the combo box held when last loaded.
  LONG m_loadedIndex = 0, m_loadedMaxLength = 0;
  std::u16string m_loadedDisableBackColor, m_loadedEditExpr, m_loadedListExpr, m_loadedCBData,
      m_loadedCBDataColumns, m_loadedBindColumn;
  COLORREF m_swatchColor = 0;
  common::SwatchBrush m_brush;
  // The page's data sets (element id, DataID) found when the dialog opened.
  std::vector<std::pair<std::u16string, std::u16string>> m_dataSets;
  // The SearchColumn or SortColumn box touched last (0: neither).
  int m_columnBox = 0;
  bool m_filling = false;
};

}  // namespace folio::combo
