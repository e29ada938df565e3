#include "column_prop_page.h"

#include <initializer_list>

#include "common/colors.h"
#include "common/page_elements.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "gdi/objects.h"
#include "grid/grid_interfaces.h"
#include "grid_property.h"
#include "page_registration.h"
#include "pages_resource.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::grid {

namespace {

// The custom colours of every column-format page, kept while the library
// is loaded (the general page keeps its own).
COLORREF g_customColors[16] = {};

// Texts are read from the editors with at most this many characters.
constexpr size_t kEditorLimit = 254;
constexpr COLORREF kNoSwatchColor = 0xFF000000;

constexpr const char16_t* kAligns[] = {u"Right", u"Center", u"Left"};
constexpr const char16_t* kLanguages[] = {u"Undefined", u"Alphabet", u"Native"};
constexpr const char16_t* kEditStyles[] = {u"Combo", u"Lookup", u"Popup", u"CheckBox"};
constexpr const char16_t* kEditTypes[] = {u"None",  u"Upper",      u"Lower",      u"Numeric",
                                          u"Alpha", u"AlphaUpper", u"AlphaLower", u"AlphaNum"};
constexpr const char16_t* kCursors[] = {u"Hand", u"IBeam", u"Cross", u"No", u"Help", u"Arrow"};
constexpr const char16_t* kFontStyles[] = {u"Bold",       u"Under",       u"Underbold",      u"Italic",
                                           u"BoldItalic", u"Underitalic", u"UnderboldItalic"};
constexpr const char16_t* kViewSummaries[] = {u"None", u"Lower", u"Upper"};

// The editors of a tag's attributes (not the style list, the name and the
// two colour edits), and the sets enabled by Editable, by ViewSummary and
// for groups.
constexpr std::initializer_list<int> kAttributeEditors = {
    IDC_CP_ID,          IDC_CP_SHOW,          IDC_CP_SUPPRESS,     IDC_CP_WIDTH,      IDC_CP_VALUE,
    IDC_CP_MASK,        IDC_CP_CURSOR,        IDC_CP_EDIT,         IDC_CP_EDITSTYLE,  IDC_CP_DEC,
    IDC_CP_DATA,        IDC_CP_LISTCOUNT,     IDC_CP_CHECKBOXTEXT, IDC_CP_ALIGN,      IDC_CP_FONTSTYLE,
    IDC_CP_COLORSWATCH, IDC_CP_BGCOLORSWATCH, IDC_CP_HEADALIGN,    IDC_CP_HEADCOLOR,  IDC_CP_HEADBGCOLOR,
    IDC_CP_NAMEMASK,    IDC_CP_SUMTEXT,       IDC_CP_SUMCOLOR,     IDC_CP_SUMBGCOLOR, IDC_CP_SUBSUMTEXT,
    IDC_CP_SUBCOLOR,    IDC_CP_SUBBGCOLOR,    IDC_CP_LANGUAGE,     IDC_CP_SORT};
constexpr std::initializer_list<int> kEditingSet = {IDC_CP_EDITSTYLE, IDC_CP_DATA,         IDC_CP_LISTCOUNT,
                                                    IDC_CP_EDIT,      IDC_CP_CHECKBOXTEXT, IDC_CP_LANGUAGE};
constexpr std::initializer_list<int> kSummarySet = {IDC_CP_SUMCOLOR,   IDC_CP_SUMTEXT,  IDC_CP_SUMBGCOLOR,
                                                    IDC_CP_SUBSUMTEXT, IDC_CP_SUBCOLOR, IDC_CP_SUBBGCOLOR};
constexpr std::initializer_list<int> kHeaderSet = {IDC_CP_NAMEMASK, IDC_CP_HEADCOLOR, IDC_CP_HEADBGCOLOR,
                                                   IDC_CP_HEADALIGN};

template <size_t N>
void FillList(HWND list, const char16_t* const (&items)[N]) {
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const char16_t* item : items) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

LONG Selected(HWND list) { return static_cast<LONG>(SendMessageW(list, CB_GETCURSEL, 0, 0)); }

std::u16string HexText(COLORREF color) {
  return std::u16string(core::Bstr::Attach(common::ColorToHexText(color)).view());
}

core::Bstr QuotedData(std::u16string_view text) {
  core::Bstr bare = CColumnFormatTree::RemoveChar(CColumnFormatTree::RemoveChar(text, u'\'').view(), u'"');
  return core::Bstr(std::u16string_view(u"'" + std::u16string(bare.view()) + u"'"));
}

// The container kinds of the nesting rules: the root (and the level beside
// it) and the kinds of the tags.
constexpr LONG kRootContainer = -2;

bool AllowedIn(LONG container, LONG kind) {
  if (kind < 0 || kind >= kColumnKindCount) return false;
  switch (container) {
    case kRootContainer: return true;
    case 3:
    case 4: return kind <= 2 || kind == 7;
    case 5:
    case 6: return kind <= 4 || kind == 7;
    default: return false;  // columns, and what no rule names
  }
}

}  // namespace

struct CPaxelGridColumnPropPg::Swatch {
  int id;
  core::Bstr COLUMN_FORMAT_ENTRY::*field;
  std::u16string CPaxelGridColumnPropPg::*text;  // 288 and 1009: the colour's text and its edit
  int edit;
  COLORREF CPaxelGridColumnPropPg::*slot;  // the other six
  int defaultColor;                        // a system colour index, or -1 for `fixedDefault`
  COLORREF fixedDefault;
};

// In the order Reset repaints them.
const CPaxelGridColumnPropPg::Swatch CPaxelGridColumnPropPg::kSwatches[8] = {
    {IDC_CP_COLORSWATCH, &COLUMN_FORMAT_ENTRY::color, &CPaxelGridColumnPropPg::colorText, IDC_CP_COLOR, nullptr, -1,
     RGB(0, 0, 0)},
    {IDC_CP_BGCOLORSWATCH, &COLUMN_FORMAT_ENTRY::bgColor, &CPaxelGridColumnPropPg::bgColorText, IDC_CP_BGCOLOR, nullptr,
     -1, RGB(255, 255, 255)},
    {IDC_CP_HEADCOLOR, &COLUMN_FORMAT_ENTRY::headColor, nullptr, 0, &CPaxelGridColumnPropPg::headColorSlot,
     COLOR_BTNTEXT, 0},
    {IDC_CP_HEADBGCOLOR, &COLUMN_FORMAT_ENTRY::headBgColor, nullptr, 0, &CPaxelGridColumnPropPg::headBgColorSlot,
     COLOR_BTNFACE, 0},
    {IDC_CP_SUMCOLOR, &COLUMN_FORMAT_ENTRY::sumColor, nullptr, 0, &CPaxelGridColumnPropPg::sumColorSlot, COLOR_BTNTEXT,
     0},
    {IDC_CP_SUMBGCOLOR, &COLUMN_FORMAT_ENTRY::sumBgColor, nullptr, 0, &CPaxelGridColumnPropPg::sumBgColorSlot,
     COLOR_BTNFACE, 0},
    {IDC_CP_SUBCOLOR, &COLUMN_FORMAT_ENTRY::subColor, nullptr, 0, &CPaxelGridColumnPropPg::subColorSlot, -1,
     kNoSwatchColor},
    {IDC_CP_SUBBGCOLOR, &COLUMN_FORMAT_ENTRY::subBgColor, nullptr, 0, &CPaxelGridColumnPropPg::subBgColorSlot, -1,
     kNoSwatchColor},
};

const win::PropertyPageResources& CPaxelGridColumnPropPg::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_COLUMNPAGE, IDS_COLUMNPAGE_TITLE,
                                                    IDS_COLUMNPAGE_HELPFILE, IDS_COLUMNPAGE_DOCSTRING};
  return resources;
}

bool CPaxelGridColumnPropPg::OnNotify(const NMHDR& header) {
  if (header.idFrom != IDC_CP_TREE || header.code != TVN_SELCHANGEDW) return false;
  const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
  if (change.itemNew.hItem) OnTreeSelChanged(change.itemNew.hItem);
  return true;
}

HBRUSH CPaxelGridColumnPropPg::StaticBrush(HWND control) {
  const Swatch* swatch = nullptr;
  for (const Swatch& s : kSwatches)
    if (control == Control(s.id)) swatch = &s;
  if (!swatch) return nullptr;
  std::optional<COLORREF> color = SwatchColor(*swatch);
  return color ? swatchBrush.Make(*color) : nullptr;
}

void CPaxelGridColumnPropPg::OnObjectChanged(DISPID) {
  m_loading = true;
  LoadFromGrid();
  m_loading = false;
  SetDirtyQuietly(false);
}

// ---------------------------------------------------------------------------
// Loading.

bool CPaxelGridColumnPropPg::OnInitDialog() {
  m_loading = true;
  SetTree(Control(IDC_CP_TREE));
  for (const com::ComPtr<IUnknown>& object : Objects()) {
    com::ComPtr<IGrid> grid = object.As<IGrid>();
    com::ComPtr<IOleObject> ole = object.As<IOleObject>();
    if (!grid || !ole) continue;
    gridDataId = ReadText(grid.get(), dispid::kDataID);
    clientSite = nullptr;
    ole->GetClientSite(clientSite.put());
    viewSummary = ReadNumber(grid.get(), dispid::kViewSummary);
    editable = ReadNumber(grid.get(), dispid::kEditable);
  }
  CollectDataSets();
  CheckDlgButton(Dialog(), IDC_CP_EDITABLE, editable ? BST_CHECKED : BST_UNCHECKED);
  HWND list = Control(IDC_CP_DATAID);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // The first element whose id is the grid's DataID, compared exactly (ds1
  // does not choose DS1); else the first.
  LRESULT selected = -1;
  for (size_t i = 0; i < dataSets.size(); ++i) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(dataSets[i].first.c_str()));
    if (selected < 0 && dataSets[i].first == gridDataId) selected = static_cast<LRESULT>(i);
  }
  if (selected < 0 && !dataSets.empty()) selected = 0;
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  LoadFromGrid();
  m_loading = false;
  SetDirtyQuietly(false);
  return false;  // the dialog manager sets no focus
}

void CPaxelGridColumnPropPg::CollectDataSets() {
  dataSets =
      clientSite ? common::PageDataSets(clientSite.get()) : std::vector<std::pair<std::u16string, std::u16string>>{};
}

void CPaxelGridColumnPropPg::LoadFromGrid() {
  com::ComPtr<IGrid> grid = FirstObject<IGrid>();
  if (!grid) return;
  formatText = core::Bstr(ReadText(grid.get(), dispid::kFormat));
  viewSummary = ReadNumber(grid.get(), dispid::kViewSummary);
  FillList(Control(IDC_CP_VIEWSUMMARY), kViewSummaries);
  SendMessageW(Control(IDC_CP_VIEWSUMMARY), CB_SETCURSEL, static_cast<WPARAM>(viewSummary), 0);
  FillList(Control(IDC_CP_CURSOR), kCursors);
  FillList(Control(IDC_CP_EDIT), kEditTypes);
  FillList(Control(IDC_CP_EDITSTYLE), kEditStyles);
  FillList(Control(IDC_CP_ALIGN), kAligns);
  FillList(Control(IDC_CP_FONTSTYLE), kFontStyles);
  FillList(Control(IDC_CP_HEADALIGN), kAligns);
  FillList(Control(IDC_CP_STYLE), kColumnKindNames);
  FillList(Control(IDC_CP_LANGUAGE), kLanguages);
  SendMessageW(Control(IDC_CP_LANGUAGE), CB_SETCURSEL, 0, 0);
  currentEntry = nullptr;
  ReadFormatText(formatText.get());
  currentItem = RootItem();
  EnableColumnEditors();
}

void CPaxelGridColumnPropPg::EnableSet(std::initializer_list<int> ids, bool enable) {
  for (int id : ids) EnableWindow(Control(id), enable ? TRUE : FALSE);
}

void CPaxelGridColumnPropPg::EnableColumnEditors() {
  EnableSet(kAttributeEditors, true);
  EnableSet(kEditingSet, editable != 0);
  EnableSet(kSummarySet, viewSummary != 0);
}

// ---------------------------------------------------------------------------
// Showing a tag.

void CPaxelGridColumnPropPg::OnTreeSelChanged(HTREEITEM item) {
  OnReset();
  showDefaultColors = false;
  currentItem = item;
  if (ItemValue(item) == kRootItemValue) {
    OnReset();
    EnableSet(kAttributeEditors, false);
    EnableWindow(Control(IDC_CP_NAME), TRUE);
    return;
  }
  COLUMN_FORMAT_ENTRY* entry = EntryOf(item);
  if (!entry) return;
  currentEntry = entry;
  const LONG kind = entry->kind;
  if (kind == -1) {
    SendMessageW(Control(IDC_CP_STYLE), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetControlText(IDC_CP_STYLE, u"");
    EnableSet(kAttributeEditors, false);
    EnableWindow(Control(IDC_CP_NAME), FALSE);
    return;
  }
  if (kind >= 0 && kind < kColumnKindCount)
    SendMessageW(Control(IDC_CP_STYLE), CB_SETCURSEL, static_cast<WPARAM>(kind), 0);
  if (IsColumnKind(kind)) {
    EnableColumnEditors();
    EnableWindow(Control(IDC_CP_NAME), TRUE);
  } else if (IsGroupKind(kind)) {
    EnableSet(kAttributeEditors, false);
    EnableSet(kHeaderSet, true);
    EnableWindow(Control(IDC_CP_NAME), TRUE);
  } else if (kind == 7) {
    EnableSet(kAttributeEditors, false);
    EnableWindow(Control(IDC_CP_NAME), FALSE);
  }
  ShowEntry(*entry);
}

void CPaxelGridColumnPropPg::SelectListText(int id, std::u16string_view text) {
  HWND list = Control(id);
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    std::u16string item(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(length));
    if (core::WcsIEqualAscii(item, text)) {
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

void CPaxelGridColumnPropPg::ShowEntry(const COLUMN_FORMAT_ENTRY& entry) {
  auto text = [this](int id, const core::Bstr& field) {
    if (!field.empty()) SetControlText(id, field.view());
  };
  auto list = [this](int id, const core::Bstr& field) {
    if (!field.empty()) SelectListText(id, field.view());
  };
  list(IDC_CP_ALIGN, entry.align);
  if (!entry.bgColor.empty()) RepaintSwatch(kSwatches[1]);
  CheckDlgButton(Dialog(), IDC_CP_SHOW, entry.show ? BST_CHECKED : BST_UNCHECKED);
  text(IDC_CP_CHECKBOXTEXT, entry.checkBoxText);
  if (!entry.color.empty()) RepaintSwatch(kSwatches[0]);
  list(IDC_CP_CURSOR, entry.cursor);
  if (!entry.data.empty()) SetControlText(IDC_CP_DATA, QuotedData(entry.data.view()).view());
  text(IDC_CP_DEC, entry.dec);
  text(IDC_CP_WIDTH, entry.width);
  list(IDC_CP_EDIT, entry.edit);
  list(IDC_CP_EDITSTYLE, entry.editStyle);
  list(IDC_CP_FONTSTYLE, entry.fontStyle);
  list(IDC_CP_HEADALIGN, entry.headAlign);
  if (!entry.headBgColor.empty()) RepaintSwatch(kSwatches[3]);
  if (!entry.headColor.empty()) RepaintSwatch(kSwatches[2]);
  text(IDC_CP_ID, entry.id);
  text(IDC_CP_LISTCOUNT, entry.listCount);
  text(IDC_CP_MASK, entry.mask);
  text(IDC_CP_NAME, entry.name);
  text(IDC_CP_NAMEMASK, entry.nameMask);
  if (!entry.subBgColor.empty()) RepaintSwatch(kSwatches[7]);
  if (!entry.subColor.empty()) RepaintSwatch(kSwatches[6]);
  text(IDC_CP_SUBSUMTEXT, entry.subSumText);
  if (!entry.sumBgColor.empty()) RepaintSwatch(kSwatches[5]);
  if (!entry.sumColor.empty()) RepaintSwatch(kSwatches[4]);
  text(IDC_CP_SUMTEXT, entry.sumText);
  text(IDC_CP_SUPPRESS, entry.suppress);
  text(IDC_CP_VALUE, entry.value);
  HWND language = Control(IDC_CP_LANGUAGE);
  std::u16string_view code = entry.language.view();
  if (code.empty())
    SendMessageW(language, CB_SETCURSEL, 0, 0);
  else if (code == u"0")
    SendMessageW(language, CB_SETCURSEL, 1, 0);
  else if (code == u"1")
    SendMessageW(language, CB_SETCURSEL, 2, 0);
  CheckDlgButton(Dialog(), IDC_CP_SORT, core::WcsIEqualAscii(entry.sort.view(), u"true") ? BST_CHECKED : BST_UNCHECKED);
}

// ---------------------------------------------------------------------------
// The editors into an entry.

std::u16string CPaxelGridColumnPropPg::EditorText(int id) const {
  std::u16string text = ControlText(id);
  if (text.size() > kEditorLimit) text.resize(kEditorLimit);
  return text;
}

COLUMN_FORMAT_ENTRY CPaxelGridColumnPropPg::ReadEditors() {
  COLUMN_FORMAT_ENTRY e;
  auto text = [this](int id, core::Bstr& field) {
    std::u16string value = EditorText(id);
    if (!value.empty()) field = core::Bstr(std::u16string_view(value));
  };
  e.kind = Selected(Control(IDC_CP_STYLE));
  text(IDC_CP_NAME, e.name);
  text(IDC_CP_ID, e.id);
  text(IDC_CP_SUPPRESS, e.suppress);
  text(IDC_CP_WIDTH, e.width);
  text(IDC_CP_VALUE, e.value);
  text(IDC_CP_MASK, e.mask);
  text(IDC_CP_CURSOR, e.cursor);
  text(IDC_CP_EDIT, e.edit);
  text(IDC_CP_EDITSTYLE, e.editStyle);
  text(IDC_CP_DEC, e.dec);
  if (std::u16string data = EditorText(IDC_CP_DATA); !data.empty()) e.data = QuotedData(data);
  text(IDC_CP_LISTCOUNT, e.listCount);
  text(IDC_CP_CHECKBOXTEXT, e.checkBoxText);
  text(IDC_CP_ALIGN, e.align);
  text(IDC_CP_FONTSTYLE, e.fontStyle);
  text(IDC_CP_HEADALIGN, e.headAlign);
  text(IDC_CP_NAMEMASK, e.nameMask);
  text(IDC_CP_SUMTEXT, e.sumText);
  text(IDC_CP_SUBSUMTEXT, e.subSumText);
  switch (Selected(Control(IDC_CP_LANGUAGE))) {
    case 0: e.language = core::Bstr(u""); break;
    case 1: e.language = core::Bstr(u"0"); break;
    case 2: e.language = core::Bstr(u"1"); break;
    default: break;
  }
  e.show = IsDlgButtonChecked(Dialog(), IDC_CP_SHOW) == BST_CHECKED ? 1 : 0;
  if (std::u16string color = EditorText(IDC_CP_COLOR); !color.empty()) {
    colorText = color;
    e.color = core::Bstr(std::u16string_view(color));
  }
  if (std::u16string color = EditorText(IDC_CP_BGCOLOR); !color.empty()) {
    bgColorText = color;
    e.bgColor = core::Bstr(std::u16string_view(color));
  }
  const std::u16string buttonText = HexText(GetSysColor(COLOR_BTNTEXT));
  const std::u16string buttonFace = HexText(GetSysColor(COLOR_BTNFACE));
  auto slot = [](core::Bstr& field, COLORREF color, const std::u16string& unless) {
    std::u16string value = HexText(color);
    if (value != unless) field = core::Bstr(std::u16string_view(value));
  };
  slot(e.headColor, headColorSlot, buttonText);
  slot(e.headBgColor, headBgColorSlot, buttonFace);
  e.sumColor = core::Bstr(std::u16string_view(HexText(sumColorSlot)));
  slot(e.sumBgColor, sumBgColorSlot, u"#ffffff");
  slot(e.subColor, subColorSlot, u"#000000");
  slot(e.subBgColor, subBgColorSlot, u"#000000");
  e.sort = core::Bstr(IsDlgButtonChecked(Dialog(), IDC_CP_SORT) == BST_CHECKED ? u"true" : u"");
  return e;
}

// ---------------------------------------------------------------------------
// Commands.

bool CPaxelGridColumnPropPg::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == STN_CLICKED) {
    if (const Swatch* swatch = SwatchOf(id)) {
      OnColorClick(*swatch);
      return true;
    }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_CP_UP: OnMove(true); return true;
      case IDC_CP_DOWN: OnMove(false); return true;
      case IDC_CP_EDITABLE: OnEditableClick(); return true;
      case IDC_CP_RESET: OnReset(); return true;
      case IDC_CP_ADD: OnAdd(); return true;
      case IDC_CP_CHILD: OnAddChild(); return true;
      case IDC_CP_MODIFY: OnModify(); return true;
      case IDC_CP_DELETE: OnDelete(); return true;
      case IDC_CP_SORT:
        if (!m_loading) SetDirty(true);
        return true;
      default: break;
    }
  }
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case IDC_CP_STYLE: OnColumnStyleChange(); return true;
      case IDC_CP_VIEWSUMMARY: OnViewSummaryChange(); return true;
      case IDC_CP_DATAID:
      case IDC_CP_LANGUAGE:
        if (!m_loading) SetDirty(true);
        return true;
      default: break;
    }
  }
  if (code == CBN_EDITCHANGE && id == IDC_CP_DATAID && !m_loading) SetDirty(true);
  return true;
}

bool CPaxelGridColumnPropPg::NestingAllows(HTREEITEM container, LONG kind) const {
  auto containerKind = [this](HTREEITEM item) -> LONG {
    if (!item || item == RootItem()) return kRootContainer;
    const COLUMN_FORMAT_ENTRY* entry = EntryOf(item);
    return entry ? entry->kind : kRootContainer;
  };
  const LONG own = containerKind(container);
  if (own != 7) return AllowedIn(own, kind);
  // Inside a repeating group: no second one, and otherwise what its own
  // container allows.
  if (kind == 7) return false;
  return AllowedIn(containerKind(Relative(container, TVGN_PARENT)), kind);
}

std::u16string CPaxelGridColumnPropPg::Label(const COLUMN_FORMAT_ENTRY& entry, bool byModify) const {
  const LONG kind = entry.kind;
  if (kind < 0 || kind >= kColumnKindCount) return {};
  std::u16string label = u"<";
  label += kColumnKindTags[kind];
  label += u">";
  if (kind == 7) return label;
  label.append(u" Name=").append(entry.name.view());
  if (IsColumnKind(kind)) label.append(byModify ? u" ID=" : u" Id=").append(entry.id.view());
  return label;
}

HTREEITEM CPaxelGridColumnPropPg::InsertNew(HTREEITEM parent, HTREEITEM after, const std::u16string& label) {
  HTREEITEM item = InsertItem(parent, after, label, static_cast<LPARAM>(entries.size() - 1));
  if (!item) return nullptr;
  SendMessageW(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  SendMessageW(Tree(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  return item;
}

void CPaxelGridColumnPropPg::OnAdd() {
  entries.push_back(std::make_unique<COLUMN_FORMAT_ENTRY>(ReadEditors()));
  const COLUMN_FORMAT_ENTRY& added = *entries.back();
  if (!currentItem || currentItem == RootItem()) return;
  HTREEITEM parent = Relative(currentItem, TVGN_PARENT);
  HTREEITEM after = parent == RootItem() ? TVI_LAST : currentItem;
  if (NestingAllows(parent, added.kind)) InsertNew(parent, after, Label(added, false));
  InvalidateRect(Tree(), nullptr, TRUE);
  SetDirty(true);
}

void CPaxelGridColumnPropPg::OnAddChild() {
  entries.push_back(std::make_unique<COLUMN_FORMAT_ENTRY>(ReadEditors()));
  const COLUMN_FORMAT_ENTRY& added = *entries.back();
  if (!currentItem) currentItem = RootItem();
  if (!currentItem) return;
  COLUMN_FORMAT_ENTRY* container = EntryOf(currentItem);
  currentEntry = container;
  if (currentItem == RootItem()) {
    if (NestingAllows(currentItem, added.kind)) InsertNew(currentItem, TVI_LAST, Label(added, false));
  } else {
    if (!container || IsColumnKind(container->kind)) return;
    if (container->kind == 7) {
      const COLUMN_FORMAT_ENTRY* outer = EntryOf(Relative(currentItem, TVGN_PARENT));
      if (outer && IsColumnKind(outer->kind)) return;
    }
    if (NestingAllows(currentItem, added.kind)) InsertNew(currentItem, TVI_LAST, Label(added, false));
  }
  InvalidateRect(Tree(), nullptr, TRUE);
  SetDirty(true);
}

void CPaxelGridColumnPropPg::OnModify() {
  COLUMN_FORMAT_ENTRY read = ReadEditors();
  const LONG style = read.kind;
  if (!currentEntry || !currentItem || currentItem == RootItem()) return;
  COLUMN_FORMAT_ENTRY& entry = *currentEntry;
  const LONG kind = entry.kind;
  // Without a style chosen the tag keeps its own.
  const LONG newKind = style < 0 ? kind : style;
  if (IsColumnKind(kind)) {
    entry = read;
    entry.kind = kind;
    if (style >= 3) {
      SetDirty(true);
      return;
    }
    entry.kind = newKind;
  } else if (IsGroupKind(kind)) {
    if (style >= (kind <= 4 ? 5 : 7)) {
      SetDirty(true);
      return;
    }
    entry.kind = newKind;
    entry.name = read.name;
    entry.headAlign = read.headAlign;
    entry.headBgColor = read.headBgColor;
    entry.headColor = read.headColor;
    entry.nameMask = read.nameMask;
  } else {
    return;  // the repeating group, and a tag without a kind
  }
  SetItemText(currentItem, Label(entry, true));
  SetDirty(true);
}

void CPaxelGridColumnPropPg::OnDelete() {
  HTREEITEM selected = Relative(nullptr, TVGN_CARET);
  if (!selected || selected == RootItem()) return;
  SendMessageW(Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(selected));
  SetDirty(true);
}

// Copies an item with its whole subtree (texts and item values; the
// entries are shared) under `parent` after `after`; the copy.
HTREEITEM CPaxelGridColumnPropPg::CopySubtree(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  HTREEITEM copy = InsertItem(parent, after, ItemText(item), ItemValue(item));
  struct Pending {
    HTREEITEM from, to;
  };
  std::vector<Pending> pending{{item, copy}};
  while (!pending.empty() && copy) {
    Pending p = pending.back();
    pending.pop_back();
    for (HTREEITEM child = Relative(p.from, TVGN_CHILD); child; child = Relative(child, TVGN_NEXT)) {
      HTREEITEM childCopy = InsertItem(p.to, TVI_LAST, ItemText(child), ItemValue(child));
      if (childCopy) pending.push_back({child, childCopy});
    }
  }
  return copy;
}

void CPaxelGridColumnPropPg::OnMove(bool up) {
  if (!currentItem) return;
  HTREEITEM parent = Relative(currentItem, TVGN_PARENT);
  if (!parent) return;
  HTREEITEM after = nullptr;
  if (up) {
    HTREEITEM previous = Relative(currentItem, TVGN_PREVIOUS);
    if (!previous) return;
    HTREEITEM beforeThat = Relative(previous, TVGN_PREVIOUS);
    after = beforeThat ? beforeThat : TVI_FIRST;
  } else {
    HTREEITEM next = Relative(currentItem, TVGN_NEXT);
    after = next ? next : TVI_LAST;
  }
  HTREEITEM moved = currentItem;
  HTREEITEM copy = CopySubtree(moved, parent, after);
  if (!copy) return;
  SendMessageW(Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(moved));
  SendMessageW(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(copy));
}

void CPaxelGridColumnPropPg::OnReset() {
  SendMessageW(Control(IDC_CP_STYLE), CB_SETCURSEL, 0, 0);
  SetControlText(IDC_CP_NAME, u"Column");
  SetControlText(IDC_CP_WIDTH, u"100");
  SendMessageW(Control(IDC_CP_HEADALIGN), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SelectListText(IDC_CP_HEADALIGN, u"Center");
  for (int id : {IDC_CP_ID, IDC_CP_SUPPRESS, IDC_CP_VALUE, IDC_CP_MASK, IDC_CP_CURSOR, IDC_CP_EDIT, IDC_CP_EDITSTYLE,
                 IDC_CP_DEC, IDC_CP_DATA, IDC_CP_LISTCOUNT, IDC_CP_CHECKBOXTEXT, IDC_CP_ALIGN, IDC_CP_FONTSTYLE,
                 IDC_CP_NAMEMASK, IDC_CP_SUMTEXT, IDC_CP_SUBSUMTEXT, IDC_CP_COLOR, IDC_CP_BGCOLOR}) {
    HWND control = Control(id);
    WCHAR cls[16] = {};
    GetClassNameW(control, cls, 16);
    if (std::u16string_view(cls) == u"ComboBox") SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetControlText(id, u"");
  }
  CheckDlgButton(Dialog(), IDC_CP_SHOW, BST_CHECKED);
  CheckDlgButton(Dialog(), IDC_CP_SORT, BST_UNCHECKED);
  EnableSet(kEditingSet, editable != 0);
  EnableSet(kSummarySet, viewSummary != 0);
  showDefaultColors = true;
  for (const Swatch& swatch : kSwatches) RepaintSwatch(swatch);
}

void CPaxelGridColumnPropPg::OnColumnStyleChange() {
  const LONG style = Selected(Control(IDC_CP_STYLE));
  if (IsColumnKind(style)) {
    EnableColumnEditors();
    EnableWindow(Control(IDC_CP_NAME), TRUE);
  } else if (IsGroupKind(style)) {
    EnableSet(kAttributeEditors, false);
    EnableSet(kHeaderSet, true);
    EnableWindow(Control(IDC_CP_NAME), TRUE);
  } else if (style == 7) {
    EnableSet(kAttributeEditors, false);
    EnableWindow(Control(IDC_CP_NAME), FALSE);
  }
}

void CPaxelGridColumnPropPg::OnEditableClick() {
  editable = IsDlgButtonChecked(Dialog(), IDC_CP_EDITABLE) == BST_CHECKED ? 1 : 0;
  EnableSet(kEditingSet, editable != 0);
  SetDirty(true);
}

void CPaxelGridColumnPropPg::OnViewSummaryChange() {
  viewSummary = Selected(Control(IDC_CP_VIEWSUMMARY));
  EnableSet(kSummarySet, viewSummary != 0);
  SetDirty(true);
}

// ---------------------------------------------------------------------------
// Swatches.

const CPaxelGridColumnPropPg::Swatch* CPaxelGridColumnPropPg::SwatchOf(int id) const {
  for (const Swatch& s : kSwatches)
    if (s.id == id) return &s;
  return nullptr;
}

std::optional<COLORREF> CPaxelGridColumnPropPg::SwatchColor(const Swatch& swatch) {
  // A colour above 0xFFFFFF (no colour, or a text that does not read) is
  // painted the default way.
  auto shown = [](COLORREF color) -> std::optional<COLORREF> {
    if (color > 0xFFFFFF) return std::nullopt;
    return color;
  };
  if (showDefaultColors) {
    const COLORREF color = swatch.defaultColor >= 0 ? GetSysColor(swatch.defaultColor) : swatch.fixedDefault;
    if (swatch.text)
      this->*(swatch.text) = HexText(color);
    else
      this->*(swatch.slot) = color;
    return shown(color);
  }
  if (currentEntry && !(currentEntry->*(swatch.field)).empty()) {
    std::u16string field((currentEntry->*(swatch.field)).view());
    if (swatch.text) SetControlText(swatch.edit, field);
    if (field.find(u'@') != std::u16string::npos) return std::nullopt;
    const COLORREF color = common::ParseColor(field.c_str(), 1);
    if (swatch.slot) this->*(swatch.slot) = color;
    return shown(color);
  }
  if (swatch.text) {
    const std::u16string& text = this->*(swatch.text);
    if (text.find(u'@') != std::u16string::npos) return std::nullopt;
    return shown(common::ParseColor(text.c_str(), 1));
  }
  return shown(this->*(swatch.slot));
}

// What a swatch shows is decided (and kept) at once, then painted.
void CPaxelGridColumnPropPg::RepaintSwatch(const Swatch& swatch) {
  SwatchColor(swatch);
  HWND control = Control(swatch.id);
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
}

void CPaxelGridColumnPropPg::OnColorClick(const Swatch& swatch) {
  showDefaultColors = false;
  std::optional<COLORREF> chosen = common::ChoosePageColor(Dialog(), RGB(0, 0, 0), g_customColors);
  if (!chosen) return;
  const std::u16string text = HexText(*chosen);
  if (currentEntry) currentEntry->*(swatch.field) = core::Bstr(std::u16string_view(text));
  if (swatch.text) {
    this->*(swatch.text) = text;
    SetControlText(swatch.edit, text);
  } else {
    this->*(swatch.slot) = *chosen;
  }
  RepaintSwatch(swatch);
}

// ---------------------------------------------------------------------------
// Apply.

HRESULT CPaxelGridColumnPropPg::Apply() {
  if (!Dialog()) return S_OK;
  std::u16string dataId = EditorText(IDC_CP_DATAID);
  // The objects are held while they are written: a put may make the frame
  // let go of them.
  std::vector<com::ComPtr<IUnknown>> objects = Objects();
  for (const com::ComPtr<IUnknown>& object : objects) {
    com::ComPtr<IGrid> grid = object.As<IGrid>();
    if (!grid) continue;
    // A page that never read a Format (its first object is no grid) has
    // nothing to write over another grid's.
    if (RootItem()) {
      RebuildFormat();
      grid->put_Format(formatText.get());
    }
    core::Bstr id(std::u16string_view{dataId});
    grid->put_DataID(id.get());
    grid->put_Editable(static_cast<VARIANT_BOOL>(editable & 0xFFFF));
    grid->put_ViewSummary(viewSummary);
  }
  SetDirtyQuietly(false);
  return S_OK;
}

com::ClassRegistration GridColumnPropPgRegistration() {
  return PageRegistration(CLSID_QvGridColumnPropPg, u"QvGridColumnPropPg");
}

}  // namespace folio::grid
