#include "bind_prop.h"

#include "binder_resource.h"
#include "com/dispatch.h"
#include "common/object_page_registration.h"
#include "common/dataset_interfaces.h"
#include "common/designer_selection.h"
#include "common/page_elements.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "wbind.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::binder {

using core::Variant;

namespace {

// Controls of these classes are offered as bindable besides the form
// fields, in this order.
constexpr std::u16string_view kBindableClasses[] = {
    u"clsid:FD4C6571-DD20-11D2-973D-00104B15E56F", u"clsid:60109D65-70C0-425C-B3A4-4CB001513C69",
    u"clsid:E6876E99-7C28-43AD-9088-315DC302C05F", u"clsid:5FBAE1CD-A276-11D3-AF84-00C026DC3D95",
    u"clsid:754F3DC4-0C79-4C92-AD64-A806D8FF2AB0", u"clsid:91B0A4F0-3206-4564-9BB4-AF9055DEF8A1",
    u"clsid:69F1348F-3EBE-11D3-973D-0060979E2A03"};

std::vector<std::u16string> CellsOf(const BindRow& row) {
  return {row.column, row.control, row.param, row.action, row.limit, row.disable, row.enable,
          row.readOnly ? u"TRUE" : u""};
}

// The text of an element's attribute or property, read late-bound.
std::u16string ElementText(IDispatch* element, std::u16string_view name) {
  com::DispArgs none;
  Variant value;
  if (FAILED(com::InvokeByName(element, name, DISPATCH_PROPERTYGET, none, &value)) ||
      FAILED(value.ChangeType(VT_BSTR)) || !value.bstrVal)
    return {};
  return std::u16string(core::BstrView(value.bstrVal));
}

}  // namespace

const win::PropertyPageResources& CBindProp::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_BINDPAGE, IDS_BINDPAGE_TITLE, 0,
                                                    IDS_BINDPAGE_DOCSTRING};
  return resources;
}

void CBindProp::MarkDirty() {
  if (!m_loading) SetDirty(true);
}

bool CBindProp::OnNotify(const NMHDR& header) {
  if (header.code == NM_CLICK && static_cast<int>(header.idFrom) == IDC_BINDLIST)
    OnListClick(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
  return true;
}

bool CBindProp::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == common::kDesignerSelectionCommand) {
    OnDesignerRecord(lParam);
    // The design tool's record goes on to the frame as well.
    return false;
  }
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case IDC_DATAID:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) MarkDirty();
      break;
    case IDC_ACTIVEBIND:
      if (code == BN_CLICKED) MarkDirty();
      break;
    case IDC_BINDINFO:
      if (code == EN_CHANGE) MarkDirty();
      break;
    case IDC_ADD:
    case IDC_MODIFY:
    case IDC_DELETE:
      if (code == BN_CLICKED) OnListButton(id);
      break;
    default: break;
  }
  return true;
}

// ---- Opening -----------------------------------------------------------------------

bool CBindProp::OnInitDialog() {
  m_loading = true;
  m_selected = -1;
  HWND list = Control(IDC_BINDLIST);
  win::ListViewSetColumns(list,
                          {{u"Column", 55},
                           {u"Control ID", 65},
                           {u"Param", 55},
                           {u"Action", 55},
                           {u"Limit", 55},
                           {u"Disable", 55, LVCFMT_CENTER},
                           {u"Enable", 55, LVCFMT_CENTER},
                           {u"Read Only", 55, LVCFMT_CENTER}},
                          win::kPageListStyles);

  FillCombos();
  ShowProperty(kAllProperties);
  m_bindings = ReadPageBindings(ControlText(IDC_BINDINFO));
  FillList();
  if (!m_bindings.rows.empty()) ShowRow(0);
  m_loading = false;
  SetDirtyQuietly(false);
  return true;
}

// The page's data sets; its form fields, then the bindable controls by
// class.
void CBindProp::FillCombos() {
  com::ComPtr<IOleClientSite> site;
  for (const com::ComPtr<IUnknown>& object : Objects())
    if (auto ole = object.As<IOleObject>(); ole && SUCCEEDED(ole->GetClientSite(site.put())) && site) break;
  std::vector<std::u16string> dataSets, fields;
  std::vector<std::u16string> controls[std::size(kBindableClasses)];
  common::ForEachPageElement(site.get(), [&](IDispatch* element, std::u16string_view id) {
    if (id.empty()) return true;
    if (com::ComPtr<IDispatch>(element).As<IDataSet>()) dataSets.emplace_back(id);
    const std::u16string tag = core::ToLowerAscii(ElementText(element, u"tagName"));
    if (tag == u"input" || tag == u"select" || tag == u"textarea") {
      fields.emplace_back(id);
    } else if (tag == u"object") {
      const std::u16string classId = ElementText(element, u"classid");
      for (size_t c = 0; c < std::size(kBindableClasses); ++c)
        if (core::WcsIEqualAscii(classId, kBindableClasses[c])) controls[c].emplace_back(id);
    }
    return true;
  });
  auto fill = [&](int comboId, const std::vector<std::u16string>& texts) {
    HWND combo = Control(comboId);
    for (const std::u16string& text : texts) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  };
  SendMessageW(Control(IDC_DATAID), CB_RESETCONTENT, 0, 0);
  SendMessageW(Control(IDC_CONTROL), CB_RESETCONTENT, 0, 0);
  fill(IDC_DATAID, dataSets);
  fill(IDC_CONTROL, fields);
  for (const auto& ids : controls) fill(IDC_CONTROL, ids);
}

// The object's property in its control; all three for kAllProperties.
void CBindProp::ShowProperty(DISPID dispid) {
  auto disp = FirstObject();
  if (!disp) return;
  auto wanted = [&](DISPID id) { return dispid == kAllProperties || dispid == id; };
  auto read = [&](DISPID id, VARTYPE vt, Variant& value) {
    return SUCCEEDED(com::GetProperty(disp.get(), id, &value)) && SUCCEEDED(value.ChangeType(vt));
  };
  if (Variant value; wanted(DISPID_BINDER_DATAID) && read(DISPID_BINDER_DATAID, VT_BSTR, value))
    SetControlText(IDC_DATAID, core::BstrView(value.bstrVal));
  if (Variant value; wanted(DISPID_BINDER_ACTIVEBIND) && read(DISPID_BINDER_ACTIVEBIND, VT_BOOL, value))
    CheckControl(IDC_ACTIVEBIND, value.boolVal != VARIANT_FALSE);
  if (Variant value; wanted(DISPID_BINDER_BINDINFO) && read(DISPID_BINDER_BINDINFO, VT_BSTR, value))
    SetControlText(IDC_BINDINFO, core::BstrView(value.bstrVal));
}

void CBindProp::OnObjectChanged(DISPID dispid) { ShowProperty(dispid); }

// ---- The list ------------------------------------------------------------------------

void CBindProp::FillList() {
  HWND list = Control(IDC_BINDLIST);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (const BindRow& row : m_bindings.rows) win::ListViewAppendRow(list, CellsOf(row));
}

void CBindProp::ShowRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_bindings.rows.size())) return;
  const BindRow& r = m_bindings.rows[static_cast<size_t>(row)];
  SetControlText(IDC_COLUMN, r.column);
  SetControlText(IDC_CONTROL, r.control);
  SetControlText(IDC_PARAM, r.param);
  SetControlText(IDC_ACTION, r.action);
  SetControlText(IDC_LIMIT, r.limit);
  CheckControl(IDC_DISABLE, core::WcsIEqualAscii(r.disable, u"disabled"));
  CheckControl(IDC_ENABLE, core::WcsIEqualAscii(r.enable, u"enable"));
  CheckControl(IDC_READONLY, r.readOnly);
}

BindRow CBindProp::RowFromFields() const {
  BindRow row;
  row.column = ControlText(IDC_COLUMN);
  row.control = ControlText(IDC_CONTROL);
  row.param = ControlText(IDC_PARAM);
  row.action = ControlText(IDC_ACTION);
  row.limit = ControlText(IDC_LIMIT);
  if (ControlChecked(IDC_DISABLE)) row.disable = u"disabled";
  if (ControlChecked(IDC_ENABLE)) row.enable = u"enable";
  row.readOnly = ControlChecked(IDC_READONLY);
  return row;
}

void CBindProp::OnListButton(int id) {
  const bool selected = m_selected >= 0 && m_selected < static_cast<int>(m_bindings.rows.size());
  if (id == IDC_ADD) {
    BindRow row = RowFromFields();
    if (row.column.empty() || row.control.empty() || row.param.empty()) return;
    m_bindings.rows.push_back(std::move(row));
  } else if (id == IDC_MODIFY) {
    if (!selected) return;
    m_bindings.rows[static_cast<size_t>(m_selected)] = RowFromFields();
    m_selected = -1;
  } else {
    if (!selected) return;
    m_bindings.rows.erase(m_bindings.rows.begin() + m_selected);
    m_selected = -1;
  }
  FillList();
  WriteBindInfo();
  MarkDirty();
}

void CBindProp::OnListClick(int item) {
  if (item < 0 || item >= static_cast<int>(m_bindings.rows.size())) {
    m_selected = -1;
    return;
  }
  m_selected = item;
  ShowRow(item);
}

void CBindProp::WriteBindInfo() { SetControlText(IDC_BINDINFO, WritePageBindings(m_bindings)); }

// A design tool's pick: the picked text becomes the column's only choice.
// The record is checked by its size and copied at once.
void CBindProp::OnDesignerRecord(LPARAM lParam) {
  std::optional<common::DesignerSelection> selection = common::ReadDesignerSelection(lParam);
  if (!selection) return;
  HWND combo = Control(IDC_COLUMN);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  if (selection->selectedIndex == -1) return;
  if (std::optional<std::u16string> name = selection->SelectedName()) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name->c_str()));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
  }
}

// ---- Apply ---------------------------------------------------------------------------

HRESULT CBindProp::Apply() {
  std::vector<PropertyWrite> writes = {
      {DISPID_BINDER_DATAID, Variant(std::u16string_view(ControlText(IDC_DATAID)))},
      {DISPID_BINDER_ACTIVEBIND, Variant(ControlChecked(IDC_ACTIVEBIND))},
      {DISPID_BINDER_BINDINFO, Variant(std::u16string_view(ControlText(IDC_BINDINFO)))}};
  if (FAILED(WriteObjects(writes, IBinder::iid))) return E_FAIL;
  SetDirty(false);
  return S_OK;
}

com::ClassRegistration BinderPropRegistration() {
  return common::ObjectPageRegistration(CLSID_QvBinderProp, u"QvBinderProp", u"Binder.QvBinderProp.1");
}

}  // namespace folio::binder
