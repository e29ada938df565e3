#include "maskedit_prop_page.h"

#include <vector>

#include "com/dispatch.h"
#include "common/colors.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "maskedit/maskedit_interfaces.h"
#include "maskedit/maskedit_resource.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/send.h"

namespace folio::maskedit {

namespace {

using core::Variant;


LONG NumberOf(const Variant& value) {
  Variant number;
  return SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) ? number.lVal : 0;
}

struct Check {
  int id;
  DISPID dispid;
};
constexpr Check kChecks[] = {
    {IDC_MASK_ENABLE, dispid::kEnable},           {IDC_MASK_VISIBLE, dispid::kVisible},
    {IDC_MASK_BORDER, dispid::kBorder},           {IDC_MASK_INHERITCOLOR, dispid::kInheritColor},
    {IDC_MASK_READONLY, dispid::kReadOnly},       {IDC_MASK_CLIPMODE, dispid::kClipMode},
    {IDC_MASK_MOVECARET, dispid::kMoveCaret},     {IDC_MASK_SELECTALL, dispid::kSelectAll},
    {IDC_MASK_COMMA, dispid::kIsComma},           {IDC_MASK_GENERALEDIT, dispid::kGeneralEdit},
};

struct List {
  int id;
  DISPID dispid;
  std::vector<const char16_t*> items;
  int offset;  // the property is the index plus this
};
const std::vector<List>& Lists() {
  static const std::vector<List> lists = {
      {IDC_MASK_ALIGNMENT, dispid::kAlignment, {u"Left", u"Center", u"Right"}, 0},
      {IDC_MASK_UPPERFLAG, dispid::kUpperFlag, {u"General", u"Upper", u"Lower"}, 0},
      {IDC_MASK_LANGUAGE, dispid::kLanguage, {u"Undefined", u"Alphabet", u"Native"}, -1},
  };
  return lists;
}

}  // namespace

const win::PropertyPageResources& CMaskEditPropPage::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_MASKEDITPAGE, IDS_MASKEDITPAGE_TITLE,
                                                    IDS_MASKEDITPAGE_HELPFILE, IDS_MASKEDITPAGE_DOCSTRING};
  return resources;
}

HBRUSH CMaskEditPropPage::StaticBrush(HWND control) { return m_colors.Brush(Dialog(), control); }

bool CMaskEditPropPage::OnInitDialog() {
  m_colors.SetFields({{IDC_MASK_DISABLEDBACKCOLOR, IDC_MASK_DISABLEDBACKSWATCH, dispid::kDisabledBackColor},
                      {IDC_MASK_READONLYFORECOLOR, IDC_MASK_READONLYFORESWATCH, dispid::kReadOnlyForeColor},
                      {IDC_MASK_READONLYBACKCOLOR, IDC_MASK_READONLYBACKSWATCH, dispid::kReadOnlyBackColor}});
  m_filling = true;
  for (const List& list : Lists())
    for (const char16_t* item : list.items)
      SendDlgItemMessageW(Dialog(), list.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  for (int spin : {IDC_MASK_MAXLENGTHSPIN, IDC_MASK_MAXDECIMALSPIN}) SendDlgItemMessageW(Dialog(), spin, UDM_SETRANGE32, 0, 100);
  SendDlgItemMessageW(Dialog(), IDC_MASK_PROMPTCHAR, EM_LIMITTEXT, 1, 0);
  m_filling = false;
  Load(kAllProperties);
  SetDirtyQuietly(false);
  return true;
}

// The fields of a property (every one for -1) from the first object.
void CMaskEditPropPage::Load(DISPID dispid) {
  com::ComPtr<IDispatch> object = FirstObject();
  if (!object) return;
  m_filling = true;
  const bool all = dispid == kAllProperties;
  for (const Check& check : kChecks)
    if (all || dispid == check.dispid)
      CheckDlgButton(Dialog(), check.id, common::PageCheck(object.get(), check.dispid));
  // Numeric is shown when on and never taken back by a refresh.
  if ((all || dispid == dispid::kNumeric) && common::PageCheck(object.get(), dispid::kNumeric) == BST_CHECKED)
    CheckDlgButton(Dialog(), IDC_MASK_NUMERIC, BST_CHECKED);
  if (all || dispid == dispid::kShowLiteral)
    CheckDlgButton(Dialog(), IDC_MASK_SHOWLITERAL,
                   common::PageText(object.get(), dispid::kShowLiteral) == u"false" ? BST_UNCHECKED : BST_CHECKED);
  for (const List& list : Lists())
    if (all || dispid == list.dispid)
      SendDlgItemMessageW(Dialog(), list.id, CB_SETCURSEL,
                          static_cast<WPARAM>(NumberOf(common::PageProperty(object.get(), list.dispid)) - list.offset),
                          0);
  if (all || dispid == dispid::kMaxLength)
    SetDlgItemInt(Dialog(), IDC_MASK_MAXLENGTH,
                  static_cast<UINT>(NumberOf(common::PageProperty(object.get(), dispid::kMaxLength))), FALSE);
  if (all || dispid == dispid::kMaxDecimalPlace)
    SetDlgItemInt(Dialog(), IDC_MASK_MAXDECIMAL,
                  static_cast<UINT>(NumberOf(common::PageProperty(object.get(), dispid::kMaxDecimalPlace))), TRUE);
  const std::pair<int, DISPID> texts[] = {{IDC_MASK_PROMPTCHAR, dispid::kPromptChar},
                                          {IDC_MASK_FORMAT, dispid::kFormat},
                                          {IDC_MASK_TEXT, dispid::kText}};
  for (const auto& [id, property] : texts)
    if (all || dispid == property) SetDlgItemTextW(Dialog(), id, common::PageText(object.get(), property).c_str());
  for (const common::PageColors::Field& field : m_colors.Fields())
    if (all || dispid == field.dispid)
      m_colors.Show(Dialog(), field.dispid, common::PageText(object.get(), field.dispid), false);
  m_filling = false;
}

void CMaskEditPropPage::OnObjectChanged(DISPID dispid) { Load(dispid); }

// A number outside its range is not a change: the spin limits it and
// writes it back.
void CMaskEditPropPage::OnNumberEdit(int edit, int spin, int lowest) {
  BOOL translated = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(Dialog(), edit, &translated, TRUE));
  if (translated && value >= lowest && value <= 100) {
    SetDirty(true);
    return;
  }
  const int limited = translated ? std::clamp(value, 0, 100) : 0;
  m_filling = true;
  SendDlgItemMessageW(Dialog(), spin, UDM_SETPOS32, 0, limited);
  SetDlgItemInt(Dialog(), edit, static_cast<UINT>(limited), TRUE);
  m_filling = false;
}

bool CMaskEditPropPage::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (m_filling) return true;
  if (code == STN_CLICKED && m_colors.Click(Dialog(), id)) return true;
  if (code == EN_CHANGE && id == IDC_MASK_MAXLENGTH)
    OnNumberEdit(IDC_MASK_MAXLENGTH, IDC_MASK_MAXLENGTHSPIN, 1);
  else if (code == EN_CHANGE && id == IDC_MASK_MAXDECIMAL)
    OnNumberEdit(IDC_MASK_MAXDECIMAL, IDC_MASK_MAXDECIMALSPIN, 0);
  else if (code == BN_CLICKED || code == EN_CHANGE || code == CBN_SELCHANGE)
    SetDirty(true);
  return true;
}

HRESULT CMaskEditPropPage::Apply() {
  auto checked = [&](int id) { return Variant(IsDlgButtonChecked(Dialog(), id) == BST_CHECKED); };
  auto listIndex = [&](int id, int offset) {
    return Variant(static_cast<int>(SendDlgItemMessageW(Dialog(), id, CB_GETCURSEL, 0, 0)) + offset);
  };
  auto number = [&](int id) {
    BOOL translated = FALSE;
    return Variant(static_cast<int>(GetDlgItemInt(Dialog(), id, &translated, TRUE)));
  };
  auto text = [&](int id) { return Variant(std::u16string_view(ControlText(id))); };
  std::vector<PropertyWrite> writes = {
      {dispid::kEnable, checked(IDC_MASK_ENABLE)},
      {dispid::kVisible, checked(IDC_MASK_VISIBLE)},
      {dispid::kBorder, checked(IDC_MASK_BORDER)},
      {dispid::kInheritColor, checked(IDC_MASK_INHERITCOLOR)},
      {dispid::kReadOnly, checked(IDC_MASK_READONLY)},
      {dispid::kClipMode, checked(IDC_MASK_CLIPMODE)},
      {dispid::kSelectAll, checked(IDC_MASK_SELECTALL)},
      {dispid::kMoveCaret, checked(IDC_MASK_MOVECARET)},
      {dispid::kAlignment, listIndex(IDC_MASK_ALIGNMENT, 0)},
      {dispid::kUpperFlag, listIndex(IDC_MASK_UPPERFLAG, 0)},
      {dispid::kNumeric, checked(IDC_MASK_NUMERIC)},
      {dispid::kIsComma, checked(IDC_MASK_COMMA)},
      {dispid::kMaxLength, number(IDC_MASK_MAXLENGTH)},
      {dispid::kMaxDecimalPlace, number(IDC_MASK_MAXDECIMAL)},
      {dispid::kText, text(IDC_MASK_TEXT)},
      {dispid::kFormat, text(IDC_MASK_FORMAT)},
      {dispid::kPromptChar, text(IDC_MASK_PROMPTCHAR)},
      {dispid::kReadOnlyBackColor, text(IDC_MASK_READONLYBACKCOLOR)},
      {dispid::kReadOnlyForeColor, text(IDC_MASK_READONLYFORECOLOR)},
      {dispid::kDisabledBackColor, text(IDC_MASK_DISABLEDBACKCOLOR)},
      {dispid::kGeneralEdit, checked(IDC_MASK_GENERALEDIT)},
      {dispid::kLanguage, listIndex(IDC_MASK_LANGUAGE, -1)},
      {dispid::kShowLiteral, Variant(IsDlgButtonChecked(Dialog(), IDC_MASK_SHOWLITERAL) == BST_CHECKED ? u"true"
                                                                                                       : u"false")},
  };
  if (FAILED(WriteObjects(writes))) return E_FAIL;
  SetDirtyQuietly(false);
  return S_OK;
}

}  // namespace folio::maskedit
