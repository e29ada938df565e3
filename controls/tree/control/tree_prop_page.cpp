#include "tree_prop_page.h"

#include <algorithm>

#include "com/dispatch.h"
#include "common/designer_selection.h"
#include "common/page_elements.h"
#include "core/variant.h"
#include "tree/tree_interfaces.h"
#include "tree/tree_resource.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/send.h"
#include "win/window.h"
#include "wtree.h"

namespace folio::tree {

using core::Variant;

namespace {

struct Field {
  int id;
  DISPID dispid;
};

// The check boxes, in the order Apply writes them.
constexpr Field kChecks[] = {{IDC_TREE_ENABLE, dispid::kEnable},         {IDC_TREE_SINGLEEXPAND, dispid::kSingleExpand},
                               {IDC_TREE_USEIMAGE, dispid::kUseImage},     {IDC_TREE_HASBUTTONS, dispid::kHasButtons},
                               {IDC_TREE_HASLINES, dispid::kHasLines},     {IDC_TREE_LINESATROOT, dispid::kLinesAtRoot}};
// Numbers written to every tree when they differ from what the page
// opened with.
constexpr Field kNumbers[] = {{IDC_TREE_INDENTSIZE, dispid::kIndentSize},
                                {IDC_TREE_INDEX, dispid::kIndex},
                                {IDC_TREE_BORDERSTYLE, dispid::kBorderStyle}};
// Texts written to every tree when they differ (in exact case) from what
// the page opened with.
constexpr Field kTexts[] = {{IDC_TREE_DATAID, dispid::kDataID},         {IDC_TREE_TEXTCOLUMN, dispid::kTextColumn},
                              {IDC_TREE_TYPECOLUMN, dispid::kTypeColumn}, {IDC_TREE_LEVELCOLUMN, dispid::kLevelColumn},
                              {IDC_TREE_IMGDATAID, dispid::kImgDataID},   {IDC_TREE_IMGDCOLUMN, dispid::kImgDColumn},
                              {IDC_TREE_IMGOCOLUMN, dispid::kImgOColumn}, {IDC_TREE_IMGCCOLUMN, dispid::kImgCColumn},
                              {IDC_TREE_MENUDATA, dispid::kMenuData}};
// Values that become the page's remembered value when written, so that
// of several trees only the first gets a change (ExpandLevel is a number).
constexpr Field kRemembered[] = {
    {IDC_TREE_ITEMFORECOLOR, dispid::kItemForeColor}, {IDC_TREE_ITEMBACKCOLOR, dispid::kItemBackColor},
    {IDC_TREE_ITEMFONTFACE, dispid::kItemFontFace},   {IDC_TREE_ITEMFONTBOLD, dispid::kItemFontBold},
    {IDC_TREE_ITEMFONTITALIC, dispid::kItemFontItalic}, {IDC_TREE_ITEMCURSOR, dispid::kItemCursor},
    {IDC_TREE_ITEMTOOLTIP, dispid::kItemToolTip},     {IDC_TREE_ITEMENABLE, dispid::kItemEnable},
    {IDC_TREE_EXPANDLEVEL, dispid::kExpandLevel},     {IDC_TREE_BACKIMAGE, dispid::kBackImage}};

// The column edits and the data-set box each belongs with.
struct ColumnEdit {
  int edit, box;
};
constexpr ColumnEdit kColumnEdits[] = {{IDC_TREE_TEXTCOLUMN, IDC_TREE_DATAID},     {IDC_TREE_LEVELCOLUMN, IDC_TREE_DATAID},
                                       {IDC_TREE_TYPECOLUMN, IDC_TREE_DATAID},     {IDC_TREE_IMGCCOLUMN, IDC_TREE_IMGDATAID},
                                       {IDC_TREE_IMGDCOLUMN, IDC_TREE_IMGDATAID},  {IDC_TREE_IMGOCOLUMN, IDC_TREE_IMGDATAID}};

bool IsCheck(int id) {
  return std::any_of(std::begin(kChecks), std::end(kChecks), [&](const Field& c) { return c.id == id; });
}

LONG ToNumber(const std::u16string& text) {
  Variant source(std::u16string_view{text}), number;
  return SUCCEEDED(VariantChangeType(&number, &source, 0, VT_I4)) ? number.lVal : 0;
}

}  // namespace

const win::PropertyPageResources& CTreeCtlPropPg::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_TREE_PROPPAGE, IDS_TREE_PAGE_TITLE,
                                                    IDS_TREE_PAGE_HELPFILE, IDS_TREE_PAGE_DOCSTRING};
  return resources;
}

LONG CTreeCtlPropPg::Number(int id) const { return ToNumber(ControlText(id)); }

void CTreeCtlPropPg::MarkDirty() {
  if (!m_loading) SetDirty(true);
}

// ---- Opening ----------------------------------------------------------------------------

bool CTreeCtlPropPg::OnInitDialog() {
  m_loading = true;
  m_checkChanged.assign(std::size(kChecks), false);
  m_initialTexts.assign(std::size(kTexts) + std::size(kRemembered), {});
  m_initialNumbers.assign(std::size(kNumbers), 0);
  m_columnEdit = m_columnBox = 0;
  com::ComPtr<IDispatch> first = FirstObject<ITree>().As<IDispatch>();
  auto read = [&](DISPID id) {
    Variant value;
    if (first) com::GetProperty(first.get(), id, &value);
    return value;
  };
  for (const Field& c : kChecks) {
    Variant v = read(c.dispid);
    const bool on = v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
    CheckDlgButton(Dialog(), c.id, on ? BST_CHECKED : BST_UNCHECKED);
  }
  for (size_t i = 0; i < std::size(kNumbers); ++i) {
    Variant v = read(kNumbers[i].dispid), number;
    m_initialNumbers[i] = SUCCEEDED(VariantChangeType(&number, &v, 0, VT_I4)) ? number.lVal : 0;
    SetControlText(kNumbers[i].id, core::VariantToText(number));
  }
  size_t slot = 0;
  for (const Field* list : {std::begin(kTexts), std::begin(kRemembered)}) {
    const size_t count = list == std::begin(kTexts) ? std::size(kTexts) : std::size(kRemembered);
    for (size_t i = 0; i < count; ++i, ++slot) {
      Variant v = read(list[i].dispid);
      m_initialTexts[slot] = core::VariantToText(v);
      SetControlText(list[i].id, m_initialTexts[slot]);
    }
  }
  CollectDataSets();
  if (!m_dataSets.empty()) {
    for (int box : {IDC_TREE_DATAID, IDC_TREE_IMGDATAID}) {
      const std::u16string shown = ControlText(box);
      SendMessageW(Control(box), CB_RESETCONTENT, 0, 0);
      for (const auto& [id, dataId] : m_dataSets)
        SendMessageW(Control(box), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(id.c_str()));
      SetControlText(box, shown.empty() ? m_dataSets.front().first : shown);
    }
  }
  m_loading = false;
  SetDirtyQuietly(false);
  return true;
}

// The page's data sets, through the site of the edited trees (the last
// one's).
void CTreeCtlPropPg::CollectDataSets() {
  m_dataSets = common::PageDataSets(ObjectsSite().get());
}

// ---- Commands ---------------------------------------------------------------------------

// Every command goes on to the dialog's own handling as well.
bool CTreeCtlPropPg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == common::kDesignerSelectionCommand) {
    OnColumnChoice(lParam);
    return false;
  }
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // The column edit last heard from, for a design tool's pick.
  m_columnEdit = m_columnBox = 0;
  for (const ColumnEdit& c : kColumnEdits)
    if (c.edit == id) {
      m_columnEdit = c.edit;
      m_columnBox = c.box;
    }
  if (IsCheck(id) && code == BN_CLICKED) {
    for (size_t i = 0; i < std::size(kChecks); ++i)
      if (kChecks[i].id == id && !m_loading) m_checkChanged[i] = true;
    MarkDirty();
  } else if ((id == IDC_TREE_DATAID || id == IDC_TREE_IMGDATAID) && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    MarkDirty();
  } else if (code == EN_CHANGE) {
    MarkDirty();
  }
  return false;
}

void CTreeCtlPropPg::OnColumnChoice(LPARAM lParam) {
  // The record is the sender's: its size is checked and what is needed is
  // copied at once; a pick outside the column list is no pick.
  std::optional<common::DesignerSelection> choice = common::ReadDesignerSelection(lParam);
  if (!choice || !m_columnEdit) return;
  if (choice->columnPosition == -1) {
    SetControlText(m_columnEdit, u"");
    return;
  }
  std::optional<std::u16string> column = choice->SelectedColumnId();
  if (!column) return;
  SetControlText(m_columnEdit, *column);
  for (const auto& [id, dataId] : m_dataSets) {
    if (dataId.find(choice->servicePath) == std::u16string::npos) continue;
    SetControlText(m_columnBox, id);
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(m_columnBox, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Control(m_columnBox)));
    break;
  }
}

// ---- Apply ------------------------------------------------------------------------------

HRESULT CTreeCtlPropPg::Apply() {
  std::vector<com::ComPtr<IUnknown>> objects = Objects();
  for (const com::ComPtr<IUnknown>& object : objects) {
    com::ComPtr<IDispatch> tree = object.As<ITree>().As<IDispatch>();
    if (!tree) continue;
    auto put = [&](DISPID id, Variant value) { return PutObjectProperty(tree.get(), id, value); };
    for (size_t i = 0; i < std::size(kChecks); ++i) {
      if (!m_checkChanged[i]) continue;
      Variant flag;
      flag.vt = VT_BOOL;
      flag.boolVal = IsDlgButtonChecked(Dialog(), kChecks[i].id) == BST_CHECKED ? VARIANT_TRUE : VARIANT_FALSE;
      if (FAILED(put(kChecks[i].dispid, flag))) return E_FAIL;
    }
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
      const LONG now = Number(kNumbers[i].id);
      if (now != m_initialNumbers[i] && FAILED(put(kNumbers[i].dispid, Variant(now)))) return E_FAIL;
    }
    // Whole texts: a long MenuData or URL goes back as it was.
    for (size_t i = 0; i < std::size(kTexts); ++i) {
      const std::u16string now = ControlText(kTexts[i].id);
      if (now != m_initialTexts[i] && FAILED(put(kTexts[i].dispid, Variant(std::u16string_view{now})))) return E_FAIL;
    }
    for (size_t i = 0; i < std::size(kRemembered); ++i) {
      std::u16string& remembered = m_initialTexts[std::size(kTexts) + i];
      const std::u16string now = ControlText(kRemembered[i].id);
      if (kRemembered[i].dispid == dispid::kExpandLevel) {
        const auto level = static_cast<SHORT>(ToNumber(now));
        if (level == static_cast<SHORT>(ToNumber(remembered))) continue;
        remembered = now;
        Variant value;
        value.vt = VT_I2;
        value.iVal = level;
        if (FAILED(put(kRemembered[i].dispid, value))) return E_FAIL;
        continue;
      }
      if (now == remembered) continue;
      remembered = now;
      if (FAILED(put(kRemembered[i].dispid, Variant(std::u16string_view{now})))) return E_FAIL;
    }
  }
  SetDirty(false);
  return S_OK;
}

com::ClassRegistration TreePropPageRegistration() { return common::FramePageRegistration(TreeIdentity()); }

}  // namespace folio::tree
