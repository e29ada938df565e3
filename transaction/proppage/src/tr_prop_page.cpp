#include "transaction_page/tr_prop_page.h"

#include "com/dispatch.h"
#include "common/object_page_registration.h"
#include "common/dataset_interfaces.h"
#include "common/designer_selection.h"
#include "common/page_elements.h"
#include "common/transaction_interfaces.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "transaction_page/page_resource.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/module.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::transaction {

using namespace common::transaction_dispid;
using core::Variant;

namespace {

constexpr const char16_t* kKeyNames[] = {u"paxel_dataid4", u"paxel_dataid"};

// The binding list's columns: service, direction, record set, data set.
constexpr int kBindingColumns = 4;
constexpr int kParameterColumns = 2;

bool IsSelectionOrEditChange(WORD code) { return code == CBN_SELCHANGE || code == CBN_EDITCHANGE; }

}  // namespace

const win::PropertyPageResources& CTRPropPage::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_TRPAGE, IDS_TRPAGE_TITLE,
                                                    IDS_TRPAGE_HELPFILE, IDS_TRPAGE_DOCSTRING};
  return resources;
}

// ---- Controls ------------------------------------------------------------------------

void CTRPropPage::FillCombo(int id, const std::vector<std::u16string>& items) {
  HWND combo = Control(id);
  if (!combo) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const std::u16string& item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int CTRPropPage::RowCount(int list) const {
  return Dialog() ? static_cast<int>(SendDlgItemMessageW(Dialog(), list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

void CTRPropPage::MarkDirty() {
  if (IsDirty() || m_loading) return;
  SetDirtyQuietly(true);
  NotifySite(PROPPAGESTATUS_DIRTY);
}

// ---- Messages ------------------------------------------------------------------------

bool CTRPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == common::kDesignerSelectionCommand) {
    ApplyServiceDescription(lParam);
    return true;
  }
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case IDC_TR_SERVERIP:
    case IDC_TR_ACTION:
    case IDC_TR_KEYVALUE:
    case IDC_TR_PARAMETERSTEXT:
      if (code == EN_CHANGE) MarkDirty();
      return true;
    case IDC_TR_KEYNAME:
    case IDC_TR_STATUSRESETTYPE:
    case IDC_TR_PROTOCOL:
      if (IsSelectionOrEditChange(code)) MarkDirty();
      return true;
    case IDC_TR_SENDNULLDATA:
    case IDC_TR_SSLFLAG:
      if (code == BN_CLICKED) MarkDirty();
      return true;
    case IDC_TR_BINDINGADD:
    case IDC_TR_BINDINGMODIFY:
    case IDC_TR_BINDINGDELETE:
      if (code == BN_CLICKED) OnBindingButton(id);
      return true;
    case IDC_TR_PARAMETERADD:
    case IDC_TR_PARAMETERMODIFY:
    case IDC_TR_PARAMETERDELETE:
      if (code == BN_CLICKED) OnParameterButton(id);
      return true;
    default: return true;
  }
}

bool CTRPropPage::OnNotify(const NMHDR& header) {
  if (header.code != NM_CLICK) return true;
  const int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
  if (header.idFrom == IDC_TR_BINDINGS) OnBindingClick(row);
  else if (header.idFrom == IDC_TR_PARAMETERS) OnParameterClick(row);
  return true;
}

// ---- Opening -------------------------------------------------------------------------

bool CTRPropPage::OnInitDialog() {
  m_loading = true;
  m_selectedBinding = m_selectedParameter = -1;
  m_rowServices.clear();
  FillCombo(IDC_TR_KEYNAME, {kKeyNames[0], kKeyNames[1]});
  FillCombo(IDC_TR_STATUSRESETTYPE,
            {u"0 : Change the U/I/D status to Normal", u"1 : Reload to Server", u"2 : None"});
  FillCombo(IDC_TR_PROTOCOL, {u"0 : Data Buffer", u"1 : New Packet"});
  for (int id : {IDC_TR_KEYNAME, IDC_TR_STATUSRESETTYPE, IDC_TR_PROTOCOL}) SendDlgItemMessageW(Dialog(), id, CB_SETCURSEL, 0, 0);
  CheckRadioButton(Dialog(), IDC_TR_INPUT, IDC_TR_OUTPUT, IDC_TR_INPUT);

  win::ListViewSetColumns(
      Control(IDC_TR_BINDINGS),
      {{u"Service Name", 85}, {u"I/O", 30, LVCFMT_CENTER}, {u"RecordSet ID", 75}, {u"DataSet ID", 80}},
      win::kPageListStyles);
  win::ListViewSetColumns(Control(IDC_TR_PARAMETERS), {{u"Input Variable", 110}, {u"Input Value", 135}},
                          win::kPageListStyles);

  LoadProperties(kAllProperties);
  // The hidden texts whole: the lists are read from them only now.
  if (const std::u16string keyValue = ControlText(IDC_TR_KEYVALUE); !keyValue.empty())
    ShowEntries(page::ParseKeyValueText(keyValue));
  if (const std::u16string parameters = ControlText(IDC_TR_PARAMETERSTEXT); !parameters.empty())
    ShowParameters(page::ParseParametersText(parameters));

  m_clientSite = ObjectsSite();
  CollectDataSetIds();
  if (!m_dataSetIds.empty()) {
    std::vector<std::u16string> ids = m_dataSetIds;
    FillCombo(IDC_TR_DATASETID, ids);
    SetControlText(IDC_TR_DATASETID, m_dataSetIds.front());
  }
  m_loading = false;
  SetDirtyQuietly(false);
  return true;
}

void CTRPropPage::LoadProperties(DISPID dispid) {
  if (!Dialog()) return;
  auto disp = FirstObject();
  if (!disp) return;
  const bool all = dispid == kAllProperties;
  const bool loading = m_loading;
  m_loading = true;  // what the page shows is no edit
  auto read = [&](DISPID id, VARTYPE type, Variant& value) {
    return (all || dispid == id) && SUCCEEDED(com::GetProperty(disp.get(), id, &value)) &&
           SUCCEEDED(value.ChangeType(type));
  };
  struct TextField {
    DISPID dispid;
    int control;
  };
  for (const TextField& f : {TextField{kServerIP, IDC_TR_SERVERIP}, TextField{kAction, IDC_TR_ACTION},
                             TextField{kKeyValue, IDC_TR_KEYVALUE}, TextField{kParameters, IDC_TR_PARAMETERSTEXT}}) {
    Variant value;
    if (read(f.dispid, VT_BSTR, value)) SetControlText(f.control, core::BstrView(value.bstrVal));
  }
  if (Variant value; read(kKeyName, VT_BSTR, value)) {
    // Any other name leaves the choice as it is.
    for (int i = 0; i < 2; ++i)
      if (core::BstrView(value.bstrVal) == kKeyNames[i]) SendDlgItemMessageW(Dialog(), IDC_TR_KEYNAME, CB_SETCURSEL, i, 0);
  }
  struct ListField {
    DISPID dispid;
    int control;
  };
  for (const ListField& f : {ListField{kStatusResetType, IDC_TR_STATUSRESETTYPE}, ListField{kProtocol, IDC_TR_PROTOCOL}}) {
    Variant value;
    if (read(f.dispid, VT_I4, value)) SendDlgItemMessageW(Dialog(), f.control, CB_SETCURSEL, static_cast<WPARAM>(value.lVal), 0);
  }
  for (const ListField& f : {ListField{kSSLFlag, IDC_TR_SSLFLAG}, ListField{kSendNullData, IDC_TR_SENDNULLDATA}}) {
    Variant value;
    if (read(f.dispid, VT_BOOL, value)) CheckDlgButton(Dialog(), f.control, value.boolVal ? BST_CHECKED : BST_UNCHECKED);
  }
  m_loading = loading;
}

void CTRPropPage::CollectDataSetIds() {
  m_dataSetIds.clear();
  if (!m_clientSite) return;
  common::ForEachPageElement(m_clientSite.get(), [&](IDispatch* element, std::u16string_view id) {
    if (!id.empty() && com::ComPtr<IDispatch>(element).As<IDataSet>()) m_dataSetIds.emplace_back(id);
    return true;
  });
}

void CTRPropPage::OnObjectChanged(DISPID dispid) {
  LoadProperties(dispid);
  SetDirtyQuietly(false);
}

// ---- The binding list ----------------------------------------------------------------

void CTRPropPage::ShowEntries(const std::vector<page::PageServiceEntry>& entries) {
  HWND list = Control(IDC_TR_BINDINGS);
  if (!list) return;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  m_rowServices.clear();
  for (const page::PageServiceEntry& entry : entries)
    for (size_t i = 0; i < entry.bindings.size(); ++i) {
      const page::PageBinding& b = entry.bindings[i];
      win::ListViewAppendRow(list, {i == 0 ? entry.name : u"", b.direction, b.recordSetId, b.dataSetId});
      m_rowServices.push_back(entry.name);
    }
}

std::vector<page::PageServiceEntry> CTRPropPage::EntriesOfRows() const {
  std::vector<page::PageServiceEntry> entries;
  const auto rows = win::ListViewRows(Control(IDC_TR_BINDINGS), kBindingColumns);
  for (size_t r = 0; r < rows.size() && r < m_rowServices.size(); ++r) {
    if (entries.empty() || entries.back().name != m_rowServices[r]) entries.push_back({m_rowServices[r], {}});
    entries.back().bindings.push_back({rows[r][1], rows[r][2], rows[r][3]});
  }
  return entries;
}

void CTRPropPage::OnBindingButton(int id) {
  HWND list = Control(IDC_TR_BINDINGS);
  if (!list) return;
  const bool selected = m_selectedBinding >= 0 && m_selectedBinding < RowCount(IDC_TR_BINDINGS);
  const std::u16string service = ControlText(IDC_TR_SERVICENAME), recordSet = ControlText(IDC_TR_RECORDSETID),
                       dataSet = ControlText(IDC_TR_DATASETID);
  const bool filled = !service.empty() && !recordSet.empty() && !dataSet.empty();
  if (id == IDC_TR_BINDINGADD && !filled) return;
  if (id == IDC_TR_BINDINGMODIFY && (!selected || !filled)) return;
  if (id == IDC_TR_BINDINGDELETE && !selected) return;
  if (id != IDC_TR_BINDINGADD) {
    SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(m_selectedBinding), 0);
    m_rowServices.erase(m_rowServices.begin() + m_selectedBinding);
  }
  if (id == IDC_TR_BINDINGDELETE && m_rowServices.empty()) {
    SetControlText(IDC_TR_KEYVALUE, u"");
  } else {
    std::vector<page::PageServiceEntry> entries = EntriesOfRows();
    if (id == IDC_TR_BINDINGDELETE) page::OrderInputsFirst(entries);
    else page::AddBinding(entries, service, {ControlChecked(IDC_TR_INPUT) ? u"I" : u"O", recordSet, dataSet});
    ShowEntries(entries);
    SetControlText(IDC_TR_KEYVALUE, page::WriteKeyValueText(entries));
  }
  m_selectedBinding = -1;
  win::ListViewClearSelection(list);
  MarkDirty();
}

void CTRPropPage::OnBindingClick(int row) {
  if (row < 0 || row >= RowCount(IDC_TR_BINDINGS) || static_cast<size_t>(row) >= m_rowServices.size()) {
    m_selectedBinding = -1;
    return;
  }
  HWND list = Control(IDC_TR_BINDINGS);
  SetControlText(IDC_TR_SERVICENAME, m_rowServices[static_cast<size_t>(row)]);
  const bool input = win::ListViewText(list, row, 1) == u"I";
  CheckRadioButton(Dialog(), IDC_TR_INPUT, IDC_TR_OUTPUT, input ? IDC_TR_INPUT : IDC_TR_OUTPUT);
  SetControlText(IDC_TR_RECORDSETID, win::ListViewText(list, row, 2));
  SetControlText(IDC_TR_DATASETID, win::ListViewText(list, row, 3));
  m_selectedBinding = row;
}

// ---- The parameter list --------------------------------------------------------------

void CTRPropPage::ShowParameters(const std::vector<page::PageParameter>& parameters) {
  HWND list = Control(IDC_TR_PARAMETERS);
  if (!list) return;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (const page::PageParameter& p : parameters) win::ListViewAppendRow(list, {p.variable, p.value});
}

void CTRPropPage::OnParameterButton(int id) {
  HWND list = Control(IDC_TR_PARAMETERS);
  if (!list) return;
  const bool selected = m_selectedParameter >= 0 && m_selectedParameter < RowCount(IDC_TR_PARAMETERS);
  const std::u16string variable = ControlText(IDC_TR_VARIABLE), value = ControlText(IDC_TR_VALUE);
  switch (id) {
    case IDC_TR_PARAMETERADD:
      if (variable.empty()) return;
      win::ListViewAppendRow(list, value.empty() ? std::vector<std::u16string>{variable}
                                                 : std::vector<std::u16string>{variable, value});
      break;
    case IDC_TR_PARAMETERMODIFY:
      if (!selected) return;
      win::ListViewSetRow(list, m_selectedParameter, {variable, value});
      break;
    default:
      if (!selected) return;
      SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(m_selectedParameter), 0);
      break;
  }
  std::vector<page::PageParameter> parameters;
  for (auto& row : win::ListViewRows(list, kParameterColumns)) parameters.push_back({row[0], row[1]});
  SetControlText(IDC_TR_PARAMETERSTEXT, page::WriteParametersText(parameters));
  m_selectedParameter = -1;
  win::ListViewClearSelection(list);
  MarkDirty();
}

void CTRPropPage::OnParameterClick(int row) {
  if (row < 0 || row >= RowCount(IDC_TR_PARAMETERS)) {
    m_selectedParameter = -1;
    return;
  }
  HWND list = Control(IDC_TR_PARAMETERS);
  SetControlText(IDC_TR_VARIABLE, win::ListViewText(list, row, 0));
  SetControlText(IDC_TR_VALUE, win::ListViewText(list, row, 1));
  m_selectedParameter = row;
}

// ---- A design tool's service description --------------------------------------------

void CTRPropPage::ApplyServiceDescription(LPARAM lParam) {
  std::optional<common::ServiceDescription> description = common::ReadServiceDescription(lParam);
  if (!description) return;  // not a record this page knows: nothing is read from it
  const page::ServiceFields fields = page::FieldsOfServiceDescription(*description);
  FillCombo(IDC_TR_RECORDSETID, {});
  FillCombo(IDC_TR_VARIABLE, {});
  SetControlText(IDC_TR_SERVERIP, fields.serverIp);
  if (fields.action) SetControlText(IDC_TR_ACTION, *fields.action);
  SetControlText(IDC_TR_SERVICENAME, fields.serviceName);
  FillCombo(IDC_TR_RECORDSETID, fields.recordSetIds);
  if (fields.input) CheckRadioButton(Dialog(), IDC_TR_INPUT, IDC_TR_OUTPUT, *fields.input ? IDC_TR_INPUT : IDC_TR_OUTPUT);
  if (fields.recordSetId) SetControlText(IDC_TR_RECORDSETID, *fields.recordSetId);
  if (fields.variables) FillCombo(IDC_TR_VARIABLE, *fields.variables);
  if (fields.variable) SetControlText(IDC_TR_VARIABLE, *fields.variable);
}

// ---- Apply ---------------------------------------------------------------------------

HRESULT CTRPropPage::Apply() {
  auto selection = [&](int id) {
    Variant value;
    value.vt = VT_I2;
    value.iVal = static_cast<SHORT>(SendDlgItemMessageW(Dialog(), id, CB_GETCURSEL, 0, 0));
    return value;
  };
  std::u16string keyName;
  if (const LRESULT index = SendDlgItemMessageW(Dialog(), IDC_TR_KEYNAME, CB_GETCURSEL, 0, 0); index >= 0) {
    const LRESULT length = SendDlgItemMessageW(Dialog(), IDC_TR_KEYNAME, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length > 0) {
      keyName.assign(static_cast<size_t>(length) + 1, u'\0');
      SendDlgItemMessageW(Dialog(), IDC_TR_KEYNAME, CB_GETLBTEXT, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(keyName.data()));
      keyName.resize(static_cast<size_t>(length));
    }
  }
  std::vector<PropertyWrite> writes = {
      {kServerIP, Variant(std::u16string_view(ControlText(IDC_TR_SERVERIP)))},
      {kAction, Variant(std::u16string_view(ControlText(IDC_TR_ACTION)))},
      {kKeyName, Variant(std::u16string_view(keyName))},
      {kKeyValue, Variant(std::u16string_view(ControlText(IDC_TR_KEYVALUE)))},
      {kParameters, Variant(std::u16string_view(ControlText(IDC_TR_PARAMETERSTEXT)))},
      {kStatusResetType, selection(IDC_TR_STATUSRESETTYPE)},
      {kProtocol, selection(IDC_TR_PROTOCOL)},
      {kSSLFlag, Variant(ControlChecked(IDC_TR_SSLFLAG))},
      {kSendNullData, Variant(ControlChecked(IDC_TR_SENDNULLDATA))},
  };
  if (FAILED(WriteObjects(writes))) return E_FAIL;
  SetDirtyQuietly(false);
  return S_OK;
}

com::ClassRegistration TRPropPageRegistration() {
  return common::ObjectPageRegistration(CLSID_QvLogicalTRPropPage, u"QvLogicalTRPropPage", u"Transaction.QvLogicalTRPropPage.1");
}

}  // namespace folio::transaction
