// The data set's property page (CADEDataPropPage, "Data.QvDataSetPropPage"):
// a page author sets the data set's persisted properties in a property
// frame — eight flags, Protocol, DataID, GroupExpr, SortExpr and
// SubsumExpr. The DataID and the three expressions are not typed: the
// page's editors (fields, combo boxes and lists with Add, Modify and Delete)
// build them into hidden edits, and Apply writes the hidden texts to every
// edited data set, by DISPID through its dispatch interface.
//
// A design tool may hand the page what its user picked (WM_COMMAND 1024,
// common/designer_selection.h): the picked name or column goes into the
// editor that last told the page of itself, and the service into the
// DataID fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "com/object.h"
#include "com/ole.h"
#include "com/registration.h"
#include "common/bstr_pair.h"
#include "common/designer_selection.h"
#include "common/item_array.h"
#include "win/property_page.h"

namespace folio::dataset {

class CADEDataPropPage final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

  // The data sets of the page found when the dialog opened (element id,
  // DataID), for the logical DataID's choice.
  const common::COwningItemArray<common::CBstrPair>& DataSets() const { return m_dataSets; }
  // The last design-tool selection taken (a copy; nothing before one).
  const std::optional<common::DesignerSelection>& LastSelection() const { return m_lastSelection; }

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnNotify(const NMHDR& header) override;
  void OnObjectChanged(DISPID dispid) override;

 private:
  enum ListKind { kVariables, kYColumns, kXColumns, kSortItems, kSubtotals, kListCount };

  bool HandleCommand(int id, WORD code);

  void OnOptionChange();
  void OnDataIDFieldChange();
  void OnGroupColumnChange();
  void OnListClick(ListKind list, int item);
  void OnListButton(ListKind list, int action);
  void OnDesignerCommand(HWND sender);
  void OnDesignerRecord(LPARAM lParam);

  void FillDataSetCombo();
  void RefreshFromDataSet(DISPID dispid);
  void EnableForLogical();
  void LoadDataID();
  void LoadGroupExpr();
  void LoadSortExpr();
  void LoadSubsumExpr();

  void BuildDataID();
  void BuildGroupExpr();
  void BuildSortExpr();
  void BuildSubsumExpr();

  // The dirty flag: every change is told to the site (dirty, or validate
  // when cleared), except while the dialog loads.
  void MarkDirty(bool dirty);

  // Controls.
  HWND Item(int id) const;
  std::u16string Text(int id) const;
  // Sets a control's text as the page does (not as the user does: the
  // control does not become the picker target).
  void SetText(int id, std::u16string_view text);
  void SetText(HWND control, std::u16string_view text);
  bool Checked(int id) const;
  int ListId(ListKind list) const;
  std::vector<std::vector<std::u16string>> Rows(ListKind list) const;
  void ShowRowInEditors(ListKind list, int row);

  HWND m_lastPicker = nullptr;
  int m_selected[kListCount] = {-1, -1, -1, -1, -1};
  DWORD m_columnIdsStart = 0;
  DWORD m_columnIdsEnd = 0;
  com::ComPtr<IOleClientSite> m_clientSite;
  common::COwningItemArray<common::CBstrPair> m_dataSets;
  std::optional<common::DesignerSelection> m_lastSelection;
  bool m_loading = false;
  int m_settingText = 0;
};

com::ClassRegistration DataSetPropPageRegistration();

}  // namespace folio::dataset
