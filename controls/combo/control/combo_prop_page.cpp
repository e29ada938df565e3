#include "combo_prop_page.h"

#include <algorithm>

#include "com/dispatch.h"
#include "combo/combo_interfaces.h"
#include "combo/combo_resource.h"
#include "common/colors.h"
#include "common/designer_selection.h"
#include "common/page_elements.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/send.h"

namespace folio::combo {

namespace {

using core::Variant;

constexpr LONG kMostIndex = 99;
constexpr LONG kMostMaxLength = 32767;

constexpr const char16_t* kStyleNames[] = {u"Multi Column Dropdown", u"Multi Column Dropdown List",
                                           u"Single Column Dropdown", u"Single Column DropdownList"};
constexpr const char16_t* kCaseNames[] = {u"None", u"Upper", u"Downer"};

struct Check {
  int id;
  DISPID dispid;
};
constexpr Check kChecks[] = {{IDC_COMBO_ENABLE, dispid::kEnable},
                             {IDC_COMBO_INHERITCOLOR, dispid::kInheritColor},
                             {IDC_COMBO_SORT, dispid::kSort},
                             {IDC_COMBO_SYNC, dispid::kSyncComboData}};

struct TextField {
  int id;
  DISPID dispid;
};
constexpr TextField kTexts[] = {
    {IDC_COMBO_EDITEXPR, dispid::kEditExprFormat}, {IDC_COMBO_LISTEXPR, dispid::kListExprFormat},
    {IDC_COMBO_DATAID, dispid::kComboDataID},      {IDC_COMBO_CBDATA, dispid::kCBData},
    {IDC_COMBO_CBDATACOLUMNS, dispid::kCBDataColumns}, {IDC_COMBO_SEARCHCOLUMN, dispid::kSearchColumn},
    {IDC_COMBO_SORTCOLUMN, dispid::kSortColumn},   {IDC_COMBO_BINDCOLUMN, dispid::kBindColumn},
};

LONG LongOf(const Variant& value) {
  Variant number;
  return SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) ? number.lVal : 0;
}

bool IsColumnBox(int id) { return id == IDC_COMBO_SEARCHCOLUMN || id == IDC_COMBO_SORTCOLUMN; }

}  // namespace

const win::PropertyPageResources& CComboPropPage::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_COMBOPAGE, IDS_COMBOPAGE_TITLE,
                                                    IDS_COMBOPAGE_HELPFILE, IDS_COMBOPAGE_DOCSTRING};
  return resources;
}

void CComboPropPage::Mark(int id) {
  if (m_filling) return;
  if (!Marked(id)) m_marked.push_back(id);
  SetDirty(true);
}

bool CComboPropPage::Marked(int id) const { return std::find(m_marked.begin(), m_marked.end(), id) != m_marked.end(); }

HBRUSH CComboPropPage::StaticBrush(HWND control) {
  return control == Control(IDC_COMBO_SWATCH) ? m_brush.Make(m_swatchColor) : nullptr;
}

// ---- Opening and loading -----------------------------------------------------------

bool CComboPropPage::OnInitDialog() {
  m_filling = true;
  for (const char16_t* name : kStyleNames)
    SendMessageW(Control(IDC_COMBO_STYLE), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  for (const char16_t* name : kCaseNames)
    SendMessageW(Control(IDC_COMBO_UPPERCASE), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  m_marked.clear();
  m_columnBox = 0;
  // The data sets of the page, through the site of the last object.
  m_dataSets = common::PageDataSets(ObjectsSite().get());
  SendMessageW(Control(IDC_COMBO_DATAID), CB_RESETCONTENT, 0, 0);
  for (const auto& [id, dataId] : m_dataSets)
    SendMessageW(Control(IDC_COMBO_DATAID), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(id.c_str()));
  m_filling = false;
  Load(kAllProperties);
  SetDirtyQuietly(false);
  return true;
}

// The fields of a property (every one for -1) from the first object.
void CComboPropPage::Load(DISPID dispid) {
  com::ComPtr<IDispatch> object = FirstObject();
  if (!object) return;
  m_filling = true;
  const bool all = dispid == kAllProperties;
  for (const Check& check : kChecks)
    if (all || dispid == check.dispid)
      CheckDlgButton(Dialog(), check.id, common::PageCheck(object.get(), check.dispid));
  if (all || dispid == dispid::kComboStyle)
    SendMessageW(Control(IDC_COMBO_STYLE), CB_SETCURSEL,
                 static_cast<WPARAM>(LongOf(common::PageProperty(object.get(), dispid::kComboStyle)) - 2), 0);
  if (all || dispid == dispid::kUpperCase)
    SendMessageW(Control(IDC_COMBO_UPPERCASE), CB_SETCURSEL,
                 static_cast<WPARAM>(LongOf(common::PageProperty(object.get(), dispid::kUpperCase))), 0);
  if (all || dispid == dispid::kIndex) {
    m_loadedIndex = LongOf(common::PageProperty(object.get(), dispid::kIndex));
    SendMessageW(Control(IDC_COMBO_INDEXSPIN), UDM_SETRANGE32, 0, kMostIndex);
    SendMessageW(Control(IDC_COMBO_INDEXSPIN), UDM_SETPOS32, 0, m_loadedIndex);
    SetControlText(IDC_COMBO_INDEX, core::FormatInt(m_loadedIndex));
  }
  if (all || dispid == dispid::kMaxLength) {
    m_loadedMaxLength = LongOf(common::PageProperty(object.get(), dispid::kMaxLength));
    SendMessageW(Control(IDC_COMBO_MAXLENGTHSPIN), UDM_SETRANGE32, 0, kMostMaxLength);
    SendMessageW(Control(IDC_COMBO_MAXLENGTHSPIN), UDM_SETPOS32, 0, m_loadedMaxLength);
    SetControlText(IDC_COMBO_MAXLENGTH, core::FormatInt(m_loadedMaxLength));
  }
  if (all || dispid == dispid::kDisableBackColor) {
    m_loadedDisableBackColor = common::PageText(object.get(), dispid::kDisableBackColor);
    SetControlText(IDC_COMBO_DISABLEBACKCOLOR, m_loadedDisableBackColor);
    m_swatchColor = common::ParseColor(m_loadedDisableBackColor.c_str());
    InvalidateRect(Control(IDC_COMBO_SWATCH), nullptr, TRUE);
  }
  for (const TextField& field : kTexts) {
    if (!all && dispid != field.dispid) continue;
    const std::u16string text = common::PageText(object.get(), field.dispid);
    SetControlText(field.id, text);
    switch (field.id) {
      case IDC_COMBO_EDITEXPR: m_loadedEditExpr = text; break;
      case IDC_COMBO_LISTEXPR: m_loadedListExpr = text; break;
      case IDC_COMBO_CBDATA: m_loadedCBData = text; break;
      case IDC_COMBO_CBDATACOLUMNS: m_loadedCBDataColumns = text; break;
      case IDC_COMBO_BINDCOLUMN: m_loadedBindColumn = text; break;
      default: break;
    }
  }
  m_filling = false;
}

void CComboPropPage::OnObjectChanged(DISPID dispid) {
  Load(dispid);
  SetDirty(false);
}

// ---- Commands ----------------------------------------------------------------------

// A number within the range makes the page dirty; anything else goes to the
// up-down control as its new position (0 for no number), which keeps its
// range, and marks nothing.
void CComboPropPage::OnNumberChange(int edit, int spin, LONG lowest, LONG highest) {
  if (m_filling) return;
  const std::u16string text = ControlText(edit);
  Variant source(std::u16string_view{text}), number;
  const bool whole = !text.empty() && SUCCEEDED(VariantChangeType(&number, &source, 0, VT_I4));
  if (whole && number.lVal >= lowest && number.lVal <= highest) {
    SetDirty(true);
    return;
  }
  m_filling = true;
  SendMessageW(Control(spin), UDM_SETPOS32, 0, whole ? number.lVal : 0);
  m_filling = false;
}

bool CComboPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == common::kDesignerSelectionCommand) {
    OnColumnChoice(lParam);
    return true;
  }
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (m_filling) return true;
  // The column boxes only tell which of them was touched last.
  if (IsColumnBox(id)) m_columnBox = id;
  else m_columnBox = 0;
  if (id == IDC_COMBO_SWATCH && code == STN_CLICKED) {
    if (std::optional<COLORREF> chosen = common::ChoosePageColor(Dialog(), m_swatchColor)) {
      m_swatchColor = *chosen;
      common::SetDlgItemColorText(Dialog(), IDC_COMBO_DISABLEBACKCOLOR, *chosen);
      InvalidateRect(Control(IDC_COMBO_SWATCH), nullptr, TRUE);
    }
    return true;
  }
  switch (id) {
    case IDC_COMBO_ENABLE:
    case IDC_COMBO_INHERITCOLOR:
    case IDC_COMBO_SORT:
    case IDC_COMBO_SYNC:
      if (code == BN_CLICKED) Mark(id);
      return true;
    case IDC_COMBO_STYLE:
    case IDC_COMBO_UPPERCASE:
      if (code == CBN_SELCHANGE) Mark(id);
      return true;
    case IDC_COMBO_INDEX:
      if (code == EN_CHANGE) OnNumberChange(IDC_COMBO_INDEX, IDC_COMBO_INDEXSPIN, 0, kMostIndex);
      return true;
    case IDC_COMBO_MAXLENGTH:
      if (code == EN_CHANGE) OnNumberChange(IDC_COMBO_MAXLENGTH, IDC_COMBO_MAXLENGTHSPIN, 0, kMostMaxLength);
      return true;
    case IDC_COMBO_DATAID:
    case IDC_COMBO_SEARCHCOLUMN:
    case IDC_COMBO_SORTCOLUMN:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) Mark(id);
      return true;
    case IDC_COMBO_DISABLEBACKCOLOR:
    case IDC_COMBO_EDITEXPR:
    case IDC_COMBO_LISTEXPR:
    case IDC_COMBO_CBDATA:
    case IDC_COMBO_CBDATACOLUMNS:
    case IDC_COMBO_BINDCOLUMN:
      if (code == EN_CHANGE) Mark(id);
      return true;
    default: return true;
  }
}

void CComboPropPage::OnColumnChoice(LPARAM lParam) {
  // The record is the sender's: its size is checked and what is needed is
  // copied at once; a pick outside the column list is no pick.
  std::optional<common::DesignerSelection> choice = common::ReadDesignerSelection(lParam);
  if (!choice || !m_columnBox) return;
  const std::u16string name = core::ToLowerAscii(choice->servicePath);
  const auto pair = std::find_if(m_dataSets.begin(), m_dataSets.end(), [&](const auto& entry) {
    return core::ToLowerAscii(entry.second).find(name) != std::u16string::npos;
  });
  if (pair == m_dataSets.end()) return;
  std::u16string column;
  if (choice->columnPosition != -1 && choice->selectedIndex != -1) {
    std::optional<std::u16string> picked = choice->SelectedColumnId();
    if (!picked) return;
    column = *picked;
  }
  // The data set's box first: its change must not make the page forget the
  // column box, which the next pick goes to again.
  const int box = m_columnBox;
  SetControlText(IDC_COMBO_DATAID, pair->first);
  Mark(IDC_COMBO_DATAID);
  SetControlText(box, column);
  SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(box, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Control(box)));
}

// ---- Apply -------------------------------------------------------------------------

HRESULT CComboPropPage::Apply() {
  const auto checked = [&](int id) { return Variant(IsDlgButtonChecked(Dialog(), id) == BST_CHECKED); };
  const auto selection = [&](int id) { return static_cast<LONG>(SendMessageW(Control(id), CB_GETCURSEL, 0, 0)); };
  const auto number = [&](int id) {
    BOOL translated = FALSE;
    return static_cast<LONG>(static_cast<int>(GetDlgItemInt(Dialog(), id, &translated, TRUE)));
  };
  const auto text = [&](int id) { return Variant(std::u16string_view(ControlText(id))); };
  const auto differs = [&](int id, const std::u16string& loaded) {
    return !core::WcsIEqualAscii(ControlText(id), loaded);
  };
  std::vector<PropertyWrite> writes;
  if (Marked(IDC_COMBO_ENABLE)) writes.push_back({dispid::kEnable, checked(IDC_COMBO_ENABLE)});
  if (Marked(IDC_COMBO_STYLE)) writes.push_back({dispid::kComboStyle, Variant(selection(IDC_COMBO_STYLE) + 2)});
  if (number(IDC_COMBO_INDEX) != m_loadedIndex) writes.push_back({dispid::kIndex, Variant(number(IDC_COMBO_INDEX))});
  if (Marked(IDC_COMBO_INHERITCOLOR)) writes.push_back({dispid::kInheritColor, checked(IDC_COMBO_INHERITCOLOR)});
  if (Marked(IDC_COMBO_SORT)) writes.push_back({dispid::kSort, checked(IDC_COMBO_SORT)});
  if (differs(IDC_COMBO_DISABLEBACKCOLOR, m_loadedDisableBackColor))
    writes.push_back({dispid::kDisableBackColor, text(IDC_COMBO_DISABLEBACKCOLOR)});
  if (Marked(IDC_COMBO_UPPERCASE)) writes.push_back({dispid::kUpperCase, Variant(selection(IDC_COMBO_UPPERCASE))});
  if (number(IDC_COMBO_MAXLENGTH) != m_loadedMaxLength)
    writes.push_back({dispid::kMaxLength, Variant(number(IDC_COMBO_MAXLENGTH))});
  if (differs(IDC_COMBO_EDITEXPR, m_loadedEditExpr)) writes.push_back({dispid::kEditExprFormat, text(IDC_COMBO_EDITEXPR)});
  if (differs(IDC_COMBO_LISTEXPR, m_loadedListExpr)) writes.push_back({dispid::kListExprFormat, text(IDC_COMBO_LISTEXPR)});
  if (Marked(IDC_COMBO_DATAID)) writes.push_back({dispid::kComboDataID, text(IDC_COMBO_DATAID)});
  if (Marked(IDC_COMBO_SYNC)) writes.push_back({dispid::kSyncComboData, checked(IDC_COMBO_SYNC)});
  if (differs(IDC_COMBO_CBDATA, m_loadedCBData)) writes.push_back({dispid::kCBData, text(IDC_COMBO_CBDATA)});
  if (differs(IDC_COMBO_CBDATACOLUMNS, m_loadedCBDataColumns))
    writes.push_back({dispid::kCBDataColumns, text(IDC_COMBO_CBDATACOLUMNS)});
  if (Marked(IDC_COMBO_SEARCHCOLUMN)) writes.push_back({dispid::kSearchColumn, text(IDC_COMBO_SEARCHCOLUMN)});
  if (Marked(IDC_COMBO_SORTCOLUMN)) writes.push_back({dispid::kSortColumn, text(IDC_COMBO_SORTCOLUMN)});
  if (differs(IDC_COMBO_BINDCOLUMN, m_loadedBindColumn)) writes.push_back({dispid::kBindColumn, text(IDC_COMBO_BINDCOLUMN)});
  if (FAILED(WriteObjects(writes))) return E_FAIL;
  SetDirty(false);
  return S_OK;
}

}  // namespace folio::combo
