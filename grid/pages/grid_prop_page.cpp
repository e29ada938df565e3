#include "grid_prop_page.h"

#include <initializer_list>

#include "com/dispatch.h"
#include "common/colors.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/objects.h"
#include "grid/grid_interfaces.h"
#include "grid_property.h"
#include "page_registration.h"
#include "pages_resource.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/send.h"

namespace folio::grid {

namespace {

// The custom colours of every general page, kept while the library is
// loaded.
COLORREF g_customColors[16] = {};

// The check boxes and their switches, read and written by DISPID.
struct Switch {
  int id;
  DISPID property;
};

// In the order Apply writes them.
const Switch kSwitches[] = {
    {IDC_GP_ALLSHOWEDIT, dispid::kAllShowEdit},
    {IDC_GP_COLSELECT, dispid::kColSelect},
    {IDC_GP_COLSIZING, dispid::kColSizing},
    {IDC_GP_FILLAREA, dispid::kFillArea},
    {IDC_GP_VIEWHEADER, dispid::kViewHeader},
    {IDC_GP_MULTIROWSELECT, dispid::kMultiRowSelect},
    {IDC_GP_VIEWUNBIND, dispid::kViewUnbind},
    {IDC_GP_OPENSAVEASDLG, dispid::kOpenSaveAsDlg},
    {IDC_GP_ENABLE, dispid::kEnable},
    {IDC_GP_REDRAW, dispid::kRedraw},
    {IDC_GP_HIDDENHSCROLL, dispid::kHiddenHScroll},
    {IDC_GP_HIDDENVSCROLL, dispid::kHiddenVScroll},
    {IDC_GP_AUTOINSERT, dispid::kAutoInsert},
    {IDC_GP_FIXSIZING, dispid::kFixSizing},
};

constexpr const char16_t* kBorderStyles[] = {u"None", u"Line", u"Sunken", u"Raised", u"Frame"};
constexpr const char16_t* kHeadBorders[] = {u"Single Raise", u"Single Sunken", u"Raised", u"Sunken", u"Line", u"None"};
constexpr const char16_t* kLanguages[] = {u"Undefined", u"Alphabet", u"Native"};

template <size_t N>
void FillList(HWND list, const char16_t* const (&items)[N], LONG selected) {
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const char16_t* item : items) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

LONG Selected(HWND list) { return static_cast<LONG>(SendMessageW(list, CB_GETCURSEL, 0, 0)); }

}  // namespace

const win::PropertyPageResources& CGridPropertyPg::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_GRIDPAGE, IDS_GRIDPAGE_TITLE,
                                                    IDS_GRIDPAGE_HELPFILE, IDS_GRIDPAGE_DOCSTRING};
  return resources;
}

void CGridPropertyPg::SetDlgItemColorText(HWND dialog, int item, COLORREF color) {
  if (color > 0xFFFFFF) return;
  core::Bstr text = core::Bstr::Attach(common::ColorToHexText(color));
  SetDlgItemTextW(dialog, item, text.get());
}

bool CGridPropertyPg::OnInitDialog() {
  LoadFromGrid();
  SetDirtyQuietly(false);
  return false;  // the dialog manager sets no focus
}

HBRUSH CGridPropertyPg::StaticBrush(HWND control) {
  if (control == Control(IDC_GP_HEADLINESWATCH)) return swatchBrush.Make(headLineColor);
  if (control == Control(IDC_GP_LINESWATCH)) return swatchBrush.Make(lineColor);
  return nullptr;
}

void CGridPropertyPg::OnObjectChanged(DISPID) {
  LoadFromGrid();
  SetDirtyQuietly(false);
}

void CGridPropertyPg::LoadFromGrid() {
  com::ComPtr<IGrid> grid = FirstObject<IGrid>();
  if (!grid) return;
  m_loading = true;
  for (const Switch& s : kSwitches) {
    CheckDlgButton(Dialog(), s.id, ReadNumber(grid.get(), s.property) ? BST_CHECKED : BST_UNCHECKED);
  }
  LONG titleHeight = 0;
  grid->get_TitleHeight(&titleHeight);
  const LONG headBorder = ReadNumber(grid.get(), dispid::kHeadBorder);
  const LONG indWidth = ReadNumber(grid.get(), dispid::kIndWidth);
  const LONG rowHeight = ReadNumber(grid.get(), dispid::kRowHeight);
  FillList(Control(IDC_GP_HEADBORDER), kHeadBorders, headBorder);
  SetControlText(IDC_GP_TITLEHEIGHT, core::FormatInt(titleHeight));
  SetControlText(IDC_GP_ROWHEIGHT, core::FormatInt(rowHeight));
  SetControlText(IDC_GP_INDWIDTH, core::FormatInt(indWidth));
  FillList(Control(IDC_GP_BORDERSTYLE), kBorderStyles, ReadNumber(grid.get(), dispid::kBorderStyle));
  FillList(Control(IDC_GP_LANGUAGE), kLanguages, ReadNumber(grid.get(), dispid::kLanguage) + 1);

  core::Bstr headLine, line;
  grid->get_HeadLineColor(&headLine);
  headLineColor = common::ParseColor(headLine.get(), 1);
  SetControlText(IDC_GP_HEADLINECOLOR, headLine.view());
  RepaintSwatch(IDC_GP_HEADLINESWATCH);
  grid->get_LineColor(&line);
  lineColor = common::ParseColor(line.get(), 1);
  SetControlText(IDC_GP_LINECOLOR, line.view());
  RepaintSwatch(IDC_GP_LINESWATCH);
  m_loading = false;
}

void CGridPropertyPg::RepaintSwatch(int swatch) {
  HWND control = Control(swatch);
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
}

bool CGridPropertyPg::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == STN_CLICKED && (id == IDC_GP_HEADLINESWATCH || id == IDC_GP_LINESWATCH)) {
    OnColorClick(id);
    return true;
  }
  if (m_loading) return true;
  bool changed = false;
  switch (code) {
    case BN_CLICKED:
      for (const Switch& s : kSwitches) changed = changed || s.id == id;
      break;
    case EN_CHANGE:
      changed = id == IDC_GP_TITLEHEIGHT || id == IDC_GP_INDWIDTH || id == IDC_GP_ROWHEIGHT ||
                id == IDC_GP_HEADLINECOLOR || id == IDC_GP_LINECOLOR;
      break;
    case CBN_SELCHANGE: changed = id == IDC_GP_BORDERSTYLE || id == IDC_GP_HEADBORDER || id == IDC_GP_LANGUAGE; break;
    default: break;
  }
  if (changed) SetDirty(true);
  return true;
}

void CGridPropertyPg::OnColorClick(int swatch) {
  std::optional<COLORREF> chosen = common::ChoosePageColor(Dialog(), RGB(0, 0, 0), g_customColors);
  if (!chosen) return;
  if (swatch == IDC_GP_HEADLINESWATCH) {
    headLineColor = *chosen;
    SetDlgItemColorText(Dialog(), IDC_GP_HEADLINECOLOR, *chosen);
  } else {
    lineColor = *chosen;
    SetDlgItemColorText(Dialog(), IDC_GP_LINECOLOR, *chosen);
  }
  RepaintSwatch(swatch);
}

HRESULT CGridPropertyPg::Apply() {
  if (!Dialog()) return S_OK;
  auto checked = [this](int id) { return core::Variant(IsDlgButtonChecked(Dialog(), id) == BST_CHECKED); };
  auto number = [this](int id) { return static_cast<LONG>(core::WToL(ControlText(id).c_str())); };
  // The objects are held while they are written: a put may make the frame
  // let go of them.
  std::vector<com::ComPtr<IUnknown>> objects = Objects();
  for (const com::ComPtr<IUnknown>& object : objects) {
    com::ComPtr<IGrid> grid = object.As<IGrid>();
    if (!grid) continue;
    for (const Switch& s : kSwitches) com::PutProperty(grid.get(), s.property, checked(s.id));
    grid->put_TitleHeight(number(IDC_GP_TITLEHEIGHT));
    grid->put_HeadBorder(Selected(Control(IDC_GP_HEADBORDER)));
    grid->put_IndWidth(number(IDC_GP_INDWIDTH));
    grid->put_RowHeight(number(IDC_GP_ROWHEIGHT));
    grid->put_BorderStyle(Selected(Control(IDC_GP_BORDERSTYLE)));
    grid->put_Language(Selected(Control(IDC_GP_LANGUAGE)) - 1);
    core::Bstr headLine(std::u16string_view(ControlText(IDC_GP_HEADLINECOLOR)));
    grid->put_HeadLineColor(headLine.get());
    core::Bstr line(std::u16string_view(ControlText(IDC_GP_LINECOLOR)));
    grid->put_LineColor(line.get());
  }
  SetDirtyQuietly(false);
  return S_OK;
}

com::ClassRegistration GridPropertyPgRegistration() {
  return PageRegistration(CLSID_QvGridPropertyPg, u"QvGridPropertyPg");
}

}  // namespace folio::grid
