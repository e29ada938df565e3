// CRadioPropPage ("Radio.QvRadioPropPage"): the radio group's property
// page. It edits the item list as numbered titles, Cols, Enable, the two
// colours and the two data-set bindings, offers the ids of the page's data
// sets, and writes back through IRadio what was changed.
//
// A design tool may hand the page the column its user picked (WM_COMMAND
// 1024, common/designer_selection.h): the data set's name in the service
// path, the column list in the column ids, the picked entry by index, and a
// column position of -1 when no column was picked. The pick goes into the
// column box that last told the page of itself, its data set into that
// box's data-set box.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com/object.h"
#include "common/page_helpers.h"
#include "win/property_page.h"

namespace folio::radio {

class CRadioPropPage final : public com::Object<win::PropertyPageImpl> {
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
  // The item list as the page shows it: titles in order (their codes are
  // the numbers the page gives them).
  using Titles = std::vector<std::u16string>;

  void Load(DISPID dispid);
  void CollectDataSets();
  void OnColumnChoice(LPARAM lParam);
  void OnListChange(int row);
  void EditItems(int id);
  void ShowItems();
  void OnColsChange();
  void MarkDirty();

  Titles m_titles;
  std::u16string m_format;
  int m_selected = -1;
  common::PageColors m_colors;
  LONG m_firstCols = 0;
  bool m_loadedOnce = false;
  bool m_filling = false;
  // Changed flags by control: Enable, Format and the six binding boxes.
  bool m_enableChanged = false;
  bool m_formatChanged = false;
  bool m_boxChanged[6]{};
  // The page's data sets (element id, DataID) found when the dialog opened.
  std::vector<std::pair<std::u16string, std::u16string>> m_dataSets;
  // The column box last heard from, and its data-set box.
  int m_columnBox = 0;
  int m_dataSetBox = 0;
};

}  // namespace folio::radio
