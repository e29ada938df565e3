#include "radio_prop_page.h"

#include "com/dispatch.h"
#include "common/colors.h"
#include "common/designer_selection.h"
#include "common/page_elements.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "radio/radio_interfaces.h"
#include "radio/radio_items.h"
#include "radio/radio_resource.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/send.h"
#include "wradio.h"

namespace folio::radio {

namespace {

using core::Variant;

constexpr LONG kFewestCols = 1;
constexpr LONG kMostCols = 9;

struct Box {
  int id;
  DISPID dispid;
  int dataSetBox;  // the data-set box a column box belongs with; 0 for a data-set box
};
// The binding boxes, in the order Apply writes them.
constexpr Box kBoxes[] = {
    {IDC_RADIO_DATAID, dispid::kDataID, 0},
    {IDC_RADIO_DATACOLUMN, dispid::kDataColumn, IDC_RADIO_DATAID},
    {IDC_RADIO_CODECOLUMN, dispid::kCodeColumn, IDC_RADIO_DATAID},
    {IDC_RADIO_RADIODATAID, dispid::kRadioDataID, 0},
    {IDC_RADIO_DATARCOLUMN, dispid::kDataRColumn, IDC_RADIO_RADIODATAID},
    {IDC_RADIO_CODERCOLUMN, dispid::kCodeRColumn, IDC_RADIO_RADIODATAID},
};

std::u16string Decimal(size_t n) { return core::Utf8ToUtf16(std::to_string(n)); }

// "1^A,2^B": every title numbered anew from 1.
std::u16string BuildFormat(const std::vector<std::u16string>& titles) {
  std::u16string format;
  for (size_t i = 0; i < titles.size(); ++i) {
    if (i) format += u',';
    format += Decimal(i + 1) + u'^' + titles[i];
  }
  return format;
}

}  // namespace

const win::PropertyPageResources& CRadioPropPage::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_RADIOPAGE, IDS_RADIOPAGE_TITLE,
                                                    IDS_RADIOPAGE_HELPFILE, IDS_RADIOPAGE_DOCSTRING};
  return resources;
}

void CRadioPropPage::MarkDirty() {
  if (!m_filling) SetDirty(true);
}

bool CRadioPropPage::OnNotify(const NMHDR& header) {
  if (header.idFrom != IDC_RADIO_LIST) return false;
  if (std::optional<int> row = win::ListViewPickedRow(header))
    OnListChange(*row);
  else if (header.code != NM_CLICK && header.code != LVN_ITEMCHANGED)
    m_columnBox = m_dataSetBox = 0;
  return true;
}

HBRUSH CRadioPropPage::StaticBrush(HWND control) { return m_colors.Brush(Dialog(), control); }

// ---- Opening ---------------------------------------------------------------------

bool CRadioPropPage::OnInitDialog() {
  m_colors.SetFields({{IDC_RADIO_BACKCOLOR, IDC_RADIO_BACKSWATCH, dispid::kBackColor},
                      {IDC_RADIO_TEXTCOLOR, IDC_RADIO_TEXTSWATCH, dispid::kTextColor}});
  m_selected = -1;
  win::ListViewSetColumns(Control(IDC_RADIO_LIST), {{u"Index", 50}, {u"Title", 90}}, win::kPageListStyles);
  m_enableChanged = m_formatChanged = false;
  for (bool& changed : m_boxChanged) changed = false;
  m_columnBox = m_dataSetBox = 0;
  Load(kAllProperties);
  CollectDataSets();
  if (!m_dataSets.empty()) {
    m_filling = true;
    for (int box : {IDC_RADIO_DATAID, IDC_RADIO_RADIODATAID}) {
      const std::u16string shown = ControlText(box);
      SendMessageW(Control(box), CB_RESETCONTENT, 0, 0);
      for (const auto& [id, dataId] : m_dataSets)
        SendMessageW(Control(box), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(id.c_str()));
      if (!shown.empty()) SetControlText(box, shown);
    }
    m_filling = false;
  }
  SetDirtyQuietly(false);
  return true;
}

// The page's data sets, through the site of the edited objects (the last
// one's).
void CRadioPropPage::CollectDataSets() {
  m_dataSets = common::PageDataSets(ObjectsSite().get());
}

// The fields of a property (every one for -1) from the first object.
void CRadioPropPage::Load(DISPID dispid) {
  com::ComPtr<IDispatch> object = FirstObject();
  if (!object) return;
  m_filling = true;
  const bool all = dispid == kAllProperties;
  if (all || dispid == dispid::kEnable)
    CheckDlgButton(Dialog(), IDC_RADIO_ENABLE, common::PageCheck(object.get(), dispid::kEnable));
  if (all || dispid == dispid::kCols) {
    Variant cols = common::PageProperty(object.get(), dispid::kCols);
    const LONG value = cols.vt == VT_I4 ? cols.lVal : 0;
    SendMessageW(Control(IDC_RADIO_SPIN), UDM_SETRANGE32, kFewestCols, kMostCols);
    SendMessageW(Control(IDC_RADIO_SPIN), UDM_SETPOS32, 0, value);
    if (!m_loadedOnce) m_firstCols = value;
  }
  if (all || dispid == dispid::kFormat) {
    m_format = common::PageText(object.get(), dispid::kFormat);
    ItemList items;
    ParseItems(core::ToNarrow(m_format, CP_ACP), CP_ACP, items, false);
    m_titles.clear();
    for (const auto& item : items) m_titles.push_back(core::ToWide(item->Text(), CP_ACP));
    ShowItems();
  }
  for (const common::PageColors::Field& field : m_colors.Fields())
    if (all || dispid == field.dispid)
      m_colors.Show(Dialog(), field.dispid, common::PageText(object.get(), field.dispid), !m_loadedOnce);
  for (const Box& box : kBoxes)
    if (all || dispid == box.dispid) SetControlText(box.id, common::PageText(object.get(), box.dispid));
  m_loadedOnce = true;
  m_filling = false;
}

void CRadioPropPage::OnObjectChanged(DISPID dispid) { Load(dispid); }

// ---- Items -------------------------------------------------------------------------

void CRadioPropPage::ShowItems() {
  HWND list = Control(IDC_RADIO_LIST);
  const bool filling = m_filling;
  m_filling = true;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < m_titles.size(); ++i) win::ListViewAppendRow(list, {Decimal(i + 1), m_titles[i]});
  if (m_selected >= 0 && m_selected < static_cast<int>(m_titles.size())) {
    LVITEMW item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(m_selected), reinterpret_cast<LPARAM>(&item));
  }
  m_filling = filling;
}

void CRadioPropPage::OnListChange(int row) {
  if (m_filling) return;
  m_selected = row >= 0 && row < static_cast<int>(m_titles.size()) ? row : -1;
  if (m_selected < 0) return;
  m_filling = true;
  SetControlText(IDC_RADIO_TITLE, m_titles[static_cast<size_t>(m_selected)]);
  m_filling = false;
}

// Add, Modify and Delete: each rebuilds the rows and the Format text, which
// numbers the items anew.
void CRadioPropPage::EditItems(int id) {
  const auto count = static_cast<int>(m_titles.size());
  switch (id) {
    case IDC_RADIO_ADD:
      m_titles.push_back(ControlText(IDC_RADIO_TITLE));
      m_selected = count;
      break;
    case IDC_RADIO_MODIFY:
      if (m_selected < 0 || m_selected >= count) return;
      m_titles[static_cast<size_t>(m_selected)] = ControlText(IDC_RADIO_TITLE);
      break;
    case IDC_RADIO_DELETE:
      if (m_selected < 0 || m_selected >= count) return;
      m_titles.erase(m_titles.begin() + m_selected);
      if (m_selected >= static_cast<int>(m_titles.size())) m_selected = static_cast<int>(m_titles.size()) - 1;
      break;
    default:
      return;
  }
  m_format = BuildFormat(m_titles);
  m_formatChanged = true;
  ShowItems();
  SetDirty(true);
}

// ---- Commands ----------------------------------------------------------------------

// A number from 1 to 9 is taken; anything else goes to the up-down
// control, which writes the nearest number it allows back.
void CRadioPropPage::OnColsChange() {
  const std::u16string text = ControlText(IDC_RADIO_COLS);
  Variant source(std::u16string_view{text}), number;
  const bool whole = !text.empty() && text.find_first_not_of(u"0123456789") == std::u16string::npos &&
                     SUCCEEDED(VariantChangeType(&number, &source, 0, VT_I4));
  if (whole && number.lVal >= kFewestCols && number.lVal <= kMostCols) {
    MarkDirty();
    return;
  }
  const LONG typed = whole ? number.lVal : 0;
  m_filling = true;
  SendMessageW(Control(IDC_RADIO_SPIN), UDM_SETPOS32, 0, typed);
  m_filling = false;
}

bool CRadioPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == common::kDesignerSelectionCommand) {
    OnColumnChoice(lParam);
    return true;
  }
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  for (const Box& box : kBoxes)
    if (box.id == id && box.dataSetBox) {
      m_columnBox = box.id;
      m_dataSetBox = box.dataSetBox;
    }
  if (m_filling) return true;
  if (code == STN_CLICKED && m_colors.Click(Dialog(), id)) return true;
  switch (id) {
    case IDC_RADIO_ENABLE:
      if (code == BN_CLICKED) {
        m_enableChanged = true;
        MarkDirty();
      }
      return true;
    case IDC_RADIO_ADD:
    case IDC_RADIO_MODIFY:
    case IDC_RADIO_DELETE:
      if (code == BN_CLICKED) EditItems(id);
      return true;
    case IDC_RADIO_COLS:
      if (code == EN_CHANGE) OnColsChange();
      return true;
    case IDC_RADIO_BACKCOLOR:
    case IDC_RADIO_TEXTCOLOR:
      if (code == EN_CHANGE) MarkDirty();
      return true;
    default:
      break;
  }
  for (size_t i = 0; i < std::size(kBoxes); ++i)
    if (kBoxes[i].id == id && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
      m_boxChanged[i] = true;
      MarkDirty();
    }
  return true;
}

void CRadioPropPage::OnColumnChoice(LPARAM lParam) {
  // The record is the sender's: its size is checked and what is needed is
  // copied at once; a pick outside the column list is no pick.
  std::optional<common::DesignerSelection> choice = common::ReadDesignerSelection(lParam);
  if (!choice || !m_columnBox) return;
  if (choice->columnPosition == -1) {
    SetControlText(m_columnBox, u"");
    return;
  }
  std::optional<std::u16string> column = choice->SelectedColumnId();
  if (!column) return;
  const int columnBox = m_columnBox, dataSetBox = m_dataSetBox;
  SetControlText(columnBox, *column);
  for (const auto& [id, dataId] : m_dataSets) {
    if (dataId.find(choice->servicePath) == std::u16string::npos) continue;
    SetControlText(dataSetBox, id);
    break;
  }
  for (int box : {columnBox, dataSetBox})
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(box, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Control(box)));
}

// ---- Apply -------------------------------------------------------------------------

HRESULT CRadioPropPage::Apply() {
  const bool enable = IsDlgButtonChecked(Dialog(), IDC_RADIO_ENABLE) == BST_CHECKED;
  BOOL translated = FALSE;
  const auto cols = static_cast<LONG>(GetDlgItemInt(Dialog(), IDC_RADIO_COLS, &translated, TRUE));
  std::vector<PropertyWrite> writes;
  if (m_enableChanged) writes.push_back({dispid::kEnable, Variant(enable)});
  if (cols != m_firstCols) writes.push_back({dispid::kCols, Variant(cols)});
  if (m_formatChanged) writes.push_back({dispid::kFormat, Variant(std::u16string_view(m_format))});
  for (const common::PageColors::Field& field : m_colors.Fields()) {
    const std::u16string text = ControlText(field.edit);
    if (!core::WcsIEqualAscii(text, field.firstText)) writes.push_back({field.dispid, Variant(std::u16string_view(text))});
  }
  for (size_t i = 0; i < std::size(kBoxes); ++i)
    if (m_boxChanged[i]) writes.push_back({kBoxes[i].dispid, Variant(std::u16string_view(ControlText(kBoxes[i].id)))});
  if (FAILED(WriteObjects(writes))) return E_FAIL;
  SetDirtyQuietly(false);
  return S_OK;
}

}  // namespace folio::radio
