#include "dataset_page/data_prop_page.h"

#include <algorithm>
#include <iterator>

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "common/data_id_parts.h"
#include "common/dataset_interfaces.h"
#include "common/page_elements.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "dataset_page/page_resource.h"
#include "dataset_page/page_texts.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::dataset {

using namespace common::dataset_dispid;
using core::Variant;

namespace {

// The flag boxes and the properties they stand for.
struct Flag {
  int id;
  DISPID dispid;
};
constexpr Flag kFlags[] = {
    {IDC_CACHELOAD, kCacheLoad},         {IDC_LOGICAL, kLogical},       {IDC_SYNCLOAD, kSyncLoad},
    {IDC_USECHANGEINFO, kUseChangeInfo}, {IDC_USEFILTER, kUseFilter},   {IDC_USEUPDATE, kUseUpdate},
    {IDC_VIEWDELETEDROW, kViewDeletedRow}, {IDC_READONLY, kReadOnly},
};

// The hidden edits and the texts they hold.
struct HiddenText {
  int id;
  DISPID dispid;
};
constexpr HiddenText kTexts[] = {
    {IDC_DATAID, kDataID}, {IDC_GROUPEXPR, kGroupExpr}, {IDC_SORTEXPR, kSortExpr}, {IDC_SUBSUMEXPR, kSubsumExpr}};

// The lists: the list view, its editors, its Add, Modify and Delete.
struct ListControls {
  int list;
  int editors[2];  // 0: none
  int add, modify, remove;
};
constexpr ListControls kLists[] = {
    {IDC_VARLIST, {IDC_VARID, IDC_VARVALUE}, IDC_VARADD, IDC_VARMODIFY, IDC_VARDELETE},
    {IDC_YLIST, {IDC_YCOLUMN, 0}, IDC_YADD, IDC_YMODIFY, IDC_YDELETE},
    {IDC_XLIST, {IDC_XCOLUMN, 0}, IDC_XADD, IDC_XMODIFY, IDC_XDELETE},
    {IDC_SORTLIST, {IDC_SORTTYPE, IDC_SORTCOLUMN}, IDC_SORTADD, IDC_SORTMODIFY, IDC_SORTDELETE},
    {IDC_SUBSUMLIST, {IDC_SUBSUMLEVEL, IDC_SUBSUMCOLUMNS}, IDC_SUBSUMADD, IDC_SUBSUMMODIFY, IDC_SUBSUMDELETE},
};

// The controls a design tool's pick goes into.
constexpr int kPickers[] = {IDC_VARID, IDC_YCOLUMN, IDC_XCOLUMN, IDC_SORTCOLUMN, IDC_SUBSUMCOLUMNS};

// Enabled with Logical checked; the built-DataID editors are enabled
// without it.
constexpr int kLogicalEditors[] = {IDC_LOGICALDATAID, IDC_YLIST,       IDC_YCOLUMN, IDC_YADD,  IDC_YMODIFY, IDC_YDELETE,
                                   IDC_GROUPCOLUMN,   IDC_XLIST,       IDC_XCOLUMN, IDC_XADD,  IDC_XMODIFY, IDC_XDELETE};
constexpr int kBuiltDataIdEditors[] = {IDC_SERVERIP, IDC_WEBAGENT, IDC_DATAIDKEY, IDC_SERVICEID, IDC_VARLIST,
                                       IDC_VARID,    IDC_VARVALUE, IDC_VARADD,    IDC_VARMODIFY, IDC_VARDELETE};

enum Action { kAdd, kModify, kDelete };

bool IsSelectionOrEditChange(WORD code) { return code == CBN_SELCHANGE || code == CBN_EDITCHANGE; }

}  // namespace

const win::PropertyPageResources& CADEDataPropPage::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_DATAPAGE, IDS_DATAPAGE_TITLE,
                                                    IDS_DATAPAGE_HELPFILE, IDS_DATAPAGE_DOCSTRING};
  return resources;
}

// ---- Controls ------------------------------------------------------------------------

HWND CADEDataPropPage::Item(int id) const { return Dialog() ? GetDlgItem(Dialog(), id) : nullptr; }

std::u16string CADEDataPropPage::Text(int id) const { return win::WholeWindowText(Item(id)); }

void CADEDataPropPage::SetText(HWND control, std::u16string_view text) {
  if (!control) return;
  ++m_settingText;
  std::u16string value(text);
  SetWindowTextW(control, value.c_str());
  --m_settingText;
}

void CADEDataPropPage::SetText(int id, std::u16string_view text) { SetText(Item(id), text); }

bool CADEDataPropPage::Checked(int id) const { return Dialog() && IsDlgButtonChecked(Dialog(), id) == BST_CHECKED; }

int CADEDataPropPage::ListId(ListKind list) const { return kLists[list].list; }

std::vector<std::vector<std::u16string>> CADEDataPropPage::Rows(ListKind list) const {
  return win::ListViewRows(Item(ListId(list)), kLists[list].editors[1] ? 2 : 1);
}

void CADEDataPropPage::ShowRowInEditors(ListKind list, int row) {
  std::vector<std::vector<std::u16string>> rows = Rows(list);
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  for (size_t e = 0; e < 2; ++e)
    if (int editor = kLists[list].editors[e]; editor && e < rows[static_cast<size_t>(row)].size())
      SetText(editor, rows[static_cast<size_t>(row)][e]);
}

void CADEDataPropPage::MarkDirty(bool dirty) {
  if (IsDirty() == dirty) return;
  SetDirtyQuietly(dirty);
  if (!m_loading) NotifySite(dirty ? PROPPAGESTATUS_DIRTY : PROPPAGESTATUS_VALIDATE);
}

// ---- Messages ------------------------------------------------------------------------

bool CADEDataPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == common::kDesignerSelectionCommand) {
    OnDesignerRecord(lParam);
    return true;
  }
  if (HandleCommand(LOWORD(wParam), HIWORD(wParam))) return true;
  OnDesignerCommand(reinterpret_cast<HWND>(lParam));
  return true;
}

bool CADEDataPropPage::HandleCommand(int id, WORD code) {
  for (const Flag& flag : kFlags)
    if (id == flag.id) {
      if (code != BN_CLICKED) return false;
      OnOptionChange();
      return true;
    }
  for (const HiddenText& hidden : kTexts)
    if (id == hidden.id) {
      if (code != EN_CHANGE) return false;
      OnOptionChange();
      return true;
    }
  for (int l = 0; l < kListCount; ++l) {
    const ListControls& c = kLists[l];
    if (code == BN_CLICKED && (id == c.add || id == c.modify || id == c.remove)) {
      OnListButton(static_cast<ListKind>(l), id == c.add ? kAdd : id == c.modify ? kModify : kDelete);
      return true;
    }
  }
  switch (id) {
    case IDC_PROTOCOL:
      if (!IsSelectionOrEditChange(code)) return false;
      OnOptionChange();
      return true;
    case IDC_SERVERIP:
    case IDC_SERVICEID:
    case IDC_WEBAGENT:
      if (code != EN_CHANGE) return false;
      OnDataIDFieldChange();
      return true;
    case IDC_DATAIDKEY:
    case IDC_LOGICALDATAID:
      if (!IsSelectionOrEditChange(code)) return false;
      OnDataIDFieldChange();
      return true;
    case IDC_GROUPCOLUMN:
      if (!IsSelectionOrEditChange(code)) return false;
      OnGroupColumnChange();
      return true;
    case IDC_SUBSUMCOLUMNS:
      if (code != EN_KILLFOCUS) return false;
      // Where a picked column id goes in, once the focus is away.
      SendMessageW(Item(IDC_SUBSUMCOLUMNS), EM_GETSEL, reinterpret_cast<WPARAM>(&m_columnIdsStart),
                   reinterpret_cast<LPARAM>(&m_columnIdsEnd));
      return true;
    default: return false;
  }
}

bool CADEDataPropPage::OnNotify(const NMHDR& header) {
  if (header.code != NM_CLICK) return true;
  for (int l = 0; l < kListCount; ++l)
    if (static_cast<int>(header.idFrom) == kLists[l].list) {
      OnListClick(static_cast<ListKind>(l), reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
      return true;
    }
  return true;
}

// ---- Opening -------------------------------------------------------------------------

bool CADEDataPropPage::OnInitDialog() {
  m_loading = true;
  m_lastPicker = nullptr;
  std::fill(std::begin(m_selected), std::end(m_selected), -1);

  struct Fixed {
    int id;
    std::initializer_list<std::u16string_view> items;
  };
  const Fixed fixed[] = {{IDC_PROTOCOL, {u"DataBuffer", u"NewPacket"}},
                         {IDC_DATAIDKEY, {common::kDataIdMarker4, common::kDataIdMarker}},
                         {IDC_SORTTYPE, {page::kAscending, page::kDescending}}};
  for (const Fixed& f : fixed) {
    HWND combo = Item(f.id);
    if (!combo) continue;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (std::u16string_view text : f.items) {
      std::u16string item(text);
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(f.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }

  struct Column {
    int list;
    const char16_t* title;
    int width;
  };
  const Column columns[] = {{IDC_VARLIST, u"Input Variable ID", 120}, {IDC_VARLIST, u"Input Variable", 110},
                            {IDC_YLIST, u"YColumn", 120},            {IDC_XLIST, u"XColumn", 120},
                            {IDC_SORTLIST, u"Sort Type", 110},       {IDC_SORTLIST, u"ColumnID", 120},
                            {IDC_SUBSUMLIST, u"Level", 55},          {IDC_SUBSUMLIST, u"ColumnIDs", 155}};
  int previous = 0, index = 0;
  for (const Column& c : columns) {
    index = c.list == previous ? index + 1 : 0;
    previous = c.list;
    std::u16string title = c.title;
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = c.width;
    column.pszText = title.data();
    column.iSubItem = index;
    SendDlgItemMessageW(Dialog(), c.list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
  }
  for (const ListControls& l : kLists) {
    const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES;
    SendDlgItemMessageW(Dialog(), l.list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  }

  FillDataSetCombo();
  for (const Flag& flag : kFlags) RefreshFromDataSet(flag.dispid);
  RefreshFromDataSet(kProtocol);
  for (const HiddenText& hidden : kTexts) RefreshFromDataSet(hidden.dispid);
  EnableForLogical();
  LoadDataID();
  LoadGroupExpr();
  LoadSortExpr();
  LoadSubsumExpr();

  // What the page set while it loaded is no pick of the user's and no change.
  m_lastPicker = nullptr;
  m_loading = false;
  SetDirtyQuietly(false);
  return true;
}

void CADEDataPropPage::FillDataSetCombo() {
  m_dataSets.RemoveAll();
  m_clientSite = nullptr;
  for (const com::ComPtr<IUnknown>& object : Objects()) {
    com::ComPtr<IOleClientSite> site;
    if (auto ole = object.As<IOleObject>(); ole && SUCCEEDED(ole->GetClientSite(site.put())) && site)
      m_clientSite = site;
  }
  HWND combo = Item(IDC_LOGICALDATAID);
  if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  common::ForEachPageElement(m_clientSite.get(), [&](IDispatch* element, std::u16string_view id) {
    auto dataSet = com::ComPtr<IDispatch>(element).As<IDataSet>();
    if (!dataSet || id.empty()) return true;
    common::CBstrPair pair;
    pair.name = core::Bstr(id);
    dataSet->get_DataID(&pair.value);
    m_dataSets.Add(pair);
    if (combo) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pair.name.get()));
    return true;
  });
}

void CADEDataPropPage::RefreshFromDataSet(DISPID dispid) {
  auto disp = FirstObject();
  if (!FirstObject<IDataSet>() || !disp) return;
  Variant value;
  if (FAILED(com::GetProperty(disp.get(), dispid, &value))) return;
  for (const Flag& flag : kFlags)
    if (flag.dispid == dispid) {
      if (SUCCEEDED(value.ChangeType(VT_BOOL)) && Dialog())
        CheckDlgButton(Dialog(), flag.id, value.boolVal ? BST_CHECKED : BST_UNCHECKED);
      return;
    }
  if (dispid == kProtocol) {
    HWND combo = Item(IDC_PROTOCOL);
    if (!combo || FAILED(value.ChangeType(VT_I4))) return;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(value.lVal), 0);
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDC_PROTOCOL, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    return;
  }
  for (const HiddenText& hidden : kTexts)
    if (hidden.dispid == dispid) {
      if (SUCCEEDED(value.ChangeType(VT_BSTR))) SetText(hidden.id, core::BstrView(value.bstrVal));
      return;
    }
}

void CADEDataPropPage::EnableForLogical() {
  const bool logical = Checked(IDC_LOGICAL);
  for (int id : kLogicalEditors)
    if (HWND control = Item(id)) EnableWindow(control, logical);
  for (int id : kBuiltDataIdEditors)
    if (HWND control = Item(id)) EnableWindow(control, !logical);
}

void CADEDataPropPage::LoadDataID() {
  const std::u16string dataId = Text(IDC_DATAID);
  if (dataId.empty()) return;
  if (Checked(IDC_LOGICAL)) {
    SetText(IDC_LOGICALDATAID, dataId);
    return;
  }
  if (!common::HasDataIdMarker(dataId)) return;
  common::CDataIDParts parts;
  const bool whole = common::ParseDataID(dataId, parts);
  SetText(IDC_SERVERIP, parts.server);
  SetText(IDC_WEBAGENT, parts.agent);
  SetText(IDC_SERVICEID, parts.service);
  SendDlgItemMessageW(Dialog(), IDC_DATAIDKEY, CB_SETCURSEL, core::WcsIEqualAscii(parts.marker, common::kDataIdMarker4) ? 0 : 1, 0);
  for (size_t i = 0; i < parts.ids.size(); ++i) win::ListViewAppendRow(Item(ListId(kVariables)), {parts.ids[i], parts.values[i]});
  ShowRowInEditors(kVariables, 0);
  // A DataID the reader took only in part keeps its text: rebuilt from the
  // fields it would lose what the reader could not take.
  if (whole) BuildDataID();
}

void CADEDataPropPage::LoadGroupExpr() {
  const std::u16string text = Text(IDC_GROUPEXPR);
  if (text.empty()) return;
  std::optional<page::GroupExprParts> parts = page::ParseGroupExpr(text);
  if (!parts) return;
  SetText(IDC_GROUPCOLUMN, parts->group);
  for (const std::u16string& y : parts->y) win::ListViewAppendRow(Item(ListId(kYColumns)), {y});
  for (const std::u16string& x : parts->x) win::ListViewAppendRow(Item(ListId(kXColumns)), {x});
  ShowRowInEditors(kYColumns, 0);
  ShowRowInEditors(kXColumns, 0);
}

void CADEDataPropPage::LoadSortExpr() {
  const std::u16string text = Text(IDC_SORTEXPR);
  if (text.empty()) return;
  for (const page::SortItem& item : page::ParseSortExpr(text))
    win::ListViewAppendRow(Item(ListId(kSortItems)), {std::u16string(item.direction == 1 ? page::kAscending : page::kDescending), item.column});
  ShowRowInEditors(kSortItems, 0);
}

void CADEDataPropPage::LoadSubsumExpr() {
  const std::u16string text = Text(IDC_SUBSUMEXPR);
  if (text.empty()) return;
  page::SubsumParts parts = page::ParseSubsumExpr(text);
  if (Dialog()) CheckDlgButton(Dialog(), IDC_SUBSUMTOTAL, parts.total ? BST_CHECKED : BST_UNCHECKED);
  for (const page::SubsumRow& row : parts.rows) win::ListViewAppendRow(Item(ListId(kSubtotals)), {row.level, row.columnIds});
  ShowRowInEditors(kSubtotals, 0);
}

// ---- Building the texts --------------------------------------------------------------

void CADEDataPropPage::BuildDataID() {
  std::u16string key;
  if (HWND combo = Item(IDC_DATAIDKEY)) {
    LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index >= 0) key = index == 0 ? common::kDataIdMarker4 : common::kDataIdMarker;
  }
  std::optional<std::u16string> base =
      page::BuildDataIDBase(Text(IDC_SERVERIP), Text(IDC_WEBAGENT), key, Text(IDC_SERVICEID));
  if (!base) return;
  std::vector<page::InputVariable> variables;
  for (auto& row : Rows(kVariables)) variables.push_back({row[0], row[1]});
  SetText(IDC_DATAID, *base + page::BuildInputVariables(variables));
}

void CADEDataPropPage::BuildGroupExpr() {
  page::GroupExprParts parts;
  for (auto& row : Rows(kYColumns)) parts.y.push_back(row[0]);
  parts.group = Text(IDC_GROUPCOLUMN);
  for (auto& row : Rows(kXColumns)) parts.x.push_back(row[0]);
  SetText(IDC_GROUPEXPR, page::BuildGroupExpr(parts));
}

void CADEDataPropPage::BuildSortExpr() {
  std::vector<page::SortRow> rows;
  for (auto& row : Rows(kSortItems)) rows.push_back({row[0], row[1]});
  SetText(IDC_SORTEXPR, page::BuildSortExpr(rows));
}

void CADEDataPropPage::BuildSubsumExpr() {
  std::vector<page::SubsumRow> rows;
  for (auto& row : Rows(kSubtotals)) rows.push_back({row[0], row[1]});
  SetText(IDC_SUBSUMEXPR, page::BuildSubsumExpr(Checked(IDC_SUBSUMTOTAL), rows));
}

// ---- Handlers ------------------------------------------------------------------------

void CADEDataPropPage::OnOptionChange() { MarkDirty(true); }

void CADEDataPropPage::OnDataIDFieldChange() {
  if (m_loading) return;
  if (Checked(IDC_LOGICAL)) SetText(IDC_DATAID, Text(IDC_LOGICALDATAID));
  else BuildDataID();
  MarkDirty(true);
}

void CADEDataPropPage::OnGroupColumnChange() {
  if (m_loading) return;
  BuildGroupExpr();
}

void CADEDataPropPage::OnListClick(ListKind list, int item) {
  const int count = static_cast<int>(SendDlgItemMessageW(Dialog(), ListId(list), LVM_GETITEMCOUNT, 0, 0));
  if (item < 0 || item >= count) {
    // Outside the rows only the input variables forget their choice.
    if (list == kVariables) m_selected[list] = -1;
    return;
  }
  m_selected[list] = item;
  ShowRowInEditors(list, item);
}

void CADEDataPropPage::OnListButton(ListKind list, int action) {
  HWND view = Item(ListId(list));
  if (!view) return;
  const int count = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
  const int selected = m_selected[list];
  const bool hasSelection = selected >= 0 && selected < count;
  const ListControls& c = kLists[list];
  std::u16string first = Text(c.editors[0]);
  std::u16string second = c.editors[1] ? Text(c.editors[1]) : std::u16string();

  // What each list requires: the variable id, the Y or X column, the sort
  // type and column, the subtotal's column ids (its level may be empty).
  bool required = false;
  switch (list) {
    case kVariables:
    case kYColumns:
    case kXColumns: required = !first.empty(); break;
    case kSortItems: required = !first.empty() && !second.empty(); break;
    case kSubtotals: required = !second.empty(); break;
    default: break;
  }
  std::vector<std::u16string> texts{first};
  if (c.editors[1]) texts.push_back(second);

  switch (action) {
    case kAdd:
      if (!required) return;
      win::ListViewAppendRow(view, texts);
      break;
    case kModify:
      if (!hasSelection || !required) return;
      if (list == kVariables && second.empty()) texts.pop_back();  // an empty value keeps the row's
      win::ListViewSetRow(view, selected, texts);
      break;
    case kDelete:
      if (!hasSelection) return;
      SendMessageW(view, LVM_DELETEITEM, static_cast<WPARAM>(selected), 0);
      break;
    default: return;
  }

  switch (list) {
    case kVariables: BuildDataID(); break;
    case kYColumns:
    case kXColumns: BuildGroupExpr(); break;
    case kSortItems: BuildSortExpr(); break;
    case kSubtotals: BuildSubsumExpr(); break;
    default: break;
  }
  // The X list keeps its choice; the variables keep it after Delete.
  if (list == kXColumns || (list == kVariables && action == kDelete)) return;
  m_selected[list] = -1;
  win::ListViewClearSelection(view);
}

void CADEDataPropPage::OnDesignerCommand(HWND sender) {
  // The page's own settings of its editors are no picks of the user's.
  if (m_settingText) return;
  m_lastPicker = nullptr;
  for (int id : kPickers)
    if (sender && sender == Item(id)) m_lastPicker = sender;
}

void CADEDataPropPage::OnDesignerRecord(LPARAM lParam) {
  std::optional<common::DesignerSelection> selection = common::ReadDesignerSelection(lParam);
  if (!selection) return;  // not a record this page knows: nothing is read from it
  m_lastSelection = selection;
  const common::DesignerSelection& s = *m_lastSelection;
  HWND picker = m_lastPicker;
  if (s.kind == 1) {
    if (std::optional<std::u16string> name = s.SelectedName(); name && picker) SetText(picker, *name);
    SetText(IDC_WEBAGENT, common::BuildDesignerAgent(s));
  } else if (picker) {
    const int id = GetDlgCtrlID(picker);
    std::optional<std::u16string> columnId = s.SelectedColumnId();
    if (id == IDC_VARID) {
      if (s.columnPosition == -1 && columnId) SetText(picker, *columnId);
    } else if (id == IDC_SUBSUMCOLUMNS) {
      if (s.columnPosition >= 0 && columnId)
        SetText(picker, page::InsertColumnIdAtSelection(Text(IDC_SUBSUMCOLUMNS), m_columnIdsStart, m_columnIdsEnd, *columnId));
    } else if (std::optional<std::u16string> name = s.SelectedName()) {
      SetText(picker, *name);
    }
  }
  SetText(IDC_SERVERIP, u"http://" + common::WithoutOuterSlashes(s.server));
  SetText(IDC_SERVICEID, common::WithoutOuterSlashes(s.servicePath));
}

void CADEDataPropPage::OnObjectChanged(DISPID dispid) {
  RefreshFromDataSet(dispid);
  MarkDirty(false);
}

// ---- Apply ---------------------------------------------------------------------------

HRESULT CADEDataPropPage::Apply() {
  std::vector<PropertyWrite> writes;
  auto flag = [&](int id, DISPID dispid) { writes.push_back({dispid, Variant(Checked(id))}); };
  flag(IDC_CACHELOAD, kCacheLoad);
  flag(IDC_LOGICAL, kLogical);
  Variant protocol;
  protocol.vt = VT_I2;
  protocol.iVal = static_cast<SHORT>(SendDlgItemMessageW(Dialog(), IDC_PROTOCOL, CB_GETCURSEL, 0, 0));
  writes.push_back({kProtocol, protocol});
  flag(IDC_READONLY, kReadOnly);
  flag(IDC_SYNCLOAD, kSyncLoad);
  flag(IDC_USECHANGEINFO, kUseChangeInfo);
  flag(IDC_USEFILTER, kUseFilter);
  flag(IDC_USEUPDATE, kUseUpdate);
  flag(IDC_VIEWDELETEDROW, kViewDeletedRow);
  for (const HiddenText& hidden : kTexts) writes.push_back({hidden.dispid, Variant(std::u16string_view(Text(hidden.id)))});

  if (FAILED(WriteObjects(writes, IDataSet::iid))) {
    // The page keeps what was not written.
    MarkDirty(true);
    return E_FAIL;
  }
  MarkDirty(false);
  return S_OK;
}

com::ClassRegistration DataSetPropPageRegistration() {
  com::ClassRegistration r;
  r.clsid = CLSID_QvDataSetPropPage;
  r.description = u"QvDataSetPropPage Class";
  r.progId = u"Data.QvDataSetPropPage";
  return r;
}

}  // namespace folio::dataset
