// The transaction's property page (CTRPropPage, "Transaction.QvLogicalTRPropPage"):
// a page designer sets the transaction's connection (ServerIP, Action), its
// options (KeyName, Protocol, StatusResetType, SendNullData, SSLFlag), its
// bindings and its parameters. KeyValue and Parameters are not typed: the
// binding list (services, each with its inputs before its outputs) and the
// parameter list write them into hidden edits, and Apply writes every
// field to every edited transaction, by DISPID through its dispatch
// interface. The page offers the ids of the page's data sets.
//
// A design tool may hand the page a service description (WM_COMMAND 1024,
// common/designer_selection.h): its server, Action, service name, record
// sets and input variables go into the fields.
#pragma once

#include <string>
#include <vector>

#include "com/object.h"
#include "com/ole.h"
#include "com/registration.h"
#include "transaction_page/page_texts.h"
#include "win/property_page.h"

namespace folio::transaction {

class CTRPropPage final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

  // The ids of the page's data sets found when the dialog opened, in
  // document order.
  const std::vector<std::u16string>& DataSetIds() const { return m_dataSetIds; }

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnNotify(const NMHDR& header) override;
  void OnObjectChanged(DISPID dispid) override;

 private:
  // Reads one property (or all, for -1) of the first object into its control.
  void LoadProperties(DISPID dispid);
  void CollectDataSetIds();
  void ApplyServiceDescription(LPARAM lParam);

  // The binding list.
  void ShowEntries(const std::vector<page::PageServiceEntry>& entries);
  std::vector<page::PageServiceEntry> EntriesOfRows() const;
  void OnBindingButton(int id);
  void OnBindingClick(int row);
  // The parameter list.
  void ShowParameters(const std::vector<page::PageParameter>& parameters);
  void OnParameterButton(int id);
  void OnParameterClick(int row);

  // Clean to dirty is told to the site; dirty to clean is not.
  void MarkDirty();

  void FillCombo(int id, const std::vector<std::u16string>& items);
  int RowCount(int list) const;

  std::vector<std::u16string> m_rowServices;  // the service of every row of the binding list
  std::vector<std::u16string> m_dataSetIds;
  int m_selectedBinding = -1;
  int m_selectedParameter = -1;
  com::ComPtr<IOleClientSite> m_clientSite;
  bool m_loading = false;
};

com::ClassRegistration TRPropPageRegistration();

}  // namespace folio::transaction
