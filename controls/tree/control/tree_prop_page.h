// CTreeCtlPropPg ("Tree.QvTreeCtlPropPg"): a page author edits a tree's
// properties in a property frame. The page shows the first edited tree's
// values, offers the ids of the page's data sets for DataID and ImgDataID,
// and Apply writes what changed to the edited trees.
//
// A design tool may hand the page the column its user picked (WM_COMMAND
// 1024, common/designer_selection.h): the data set's name in the service
// path, the column list in the column ids, the picked entry by index, and a
// column position of -1 when no column was picked. The pick goes into the
// column edit that last told the page of itself, its data set into the box
// beside that edit.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com/object.h"
#include "com/registration.h"
#include "win/property_page.h"

namespace folio::tree {

class CTreeCtlPropPg final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;


 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnColumnChoice(LPARAM lParam);
  void CollectDataSets();
  void MarkDirty();

  LONG Number(int id) const;

  bool m_loading = false;
  // Check boxes clicked since the page opened, by their place in the table.
  std::vector<bool> m_checkChanged;
  // What the first tree held when the page opened, by control.
  std::vector<std::u16string> m_initialTexts;
  std::vector<LONG> m_initialNumbers;
  // The page's data sets found when the dialog opened (element id, DataID).
  std::vector<std::pair<std::u16string, std::u16string>> m_dataSets;
  // The column edit that last sent a command, and its data-set box.
  int m_columnEdit = 0;
  int m_columnBox = 0;
};

com::ClassRegistration TreePropPageRegistration();

}  // namespace folio::tree
