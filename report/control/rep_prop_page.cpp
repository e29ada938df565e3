#include "rep_prop_page.h"

#include <algorithm>
#include <filesystem>

#include "com/dispatch.h"
#include "common/colors.h"
#include "common/designer_selection.h"
#include "common/page_elements.h"
#include "common/registry_value.h"
#include "common/text_functions.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/objects.h"
#include "report/page_model.h"
#include "report/page_texts.h"
#include "report/report_interfaces.h"
#include "report/report_resource.h"
#include "shell/process.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::report {

using core::Variant;

namespace {

// The page's controls.
enum : int {
  kImagSync = 1022, kPrintSetup = 1047, kNullRecord = 1048, kDisablePrint = 1056, kZoom = 1021,
  kPaper = 1051, kLandscape = 1050, kLength = 1013, kLengthSpin = 1054, kWidth = 1012, kWidthSpin = 1057,
  kMarginX = 1009, kMarginXSpin = 1055, kMarginY = 1010, kMarginYSpin = 1053,
  kBandColumn = 1000, kBandRect = 1019, kBandText = 212,
  kBandList = 1002, kBandId = 1003, kValue1 = 1004, kValue2 = 1005, kBandAdd = 1006, kBandModify = 1007,
  kBandDelete = 1008, kFormat = 1020, kDesigner = 218, kMaster = 1052, kDetail = 1058, kSuppressText = 213,
  kSuppressList = 1039, kIndex = 1040, kPageSkip = 1023, kColumn = 1042, kSuppressAdd = 1043,
  kSuppressModify = 1044, kSuppressDelete = 1045, kBackgroundText = 214, kImage = 215, kText = 216, kPos = 211,
  kSrc = 1015, kFontName = 1016, kFontSize = 1027, kColor = 1029, kSwatch = 1028,
};

constexpr const char16_t* kZoomTexts[] = {u"25%",  u"50%",  u"70%",  u"80%",  u"90%",       u"100%",
                                          u"120%", u"150%", u"200%", u"400%", u"0(Fit Size)"};
constexpr int kZoomValues[] = {25, 50, 70, 80, 90, 100, 120, 150, 200, 400, 0};

bool IsUserPaper(std::u16string_view name) { return core::WcsIEqualAscii(name, u"User"); }

std::u16string Wide(const std::string& text) { return core::ToWide(text, CP_ACP); }

void SetRange(HWND dialog, int spin, int low, int high) {
  SendDlgItemMessageW(dialog, spin, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
}
void SetPosition(HWND dialog, int spin, int position) {
  SendDlgItemMessageW(dialog, spin, UDM_SETPOS32, 0, position);
}

LONG SignedNumber(const std::u16string& text) { return static_cast<LONG>(core::WToL(text.c_str())); }

}  // namespace

const win::PropertyPageResources& CRepPropPage::PageResources() const {
  static const win::PropertyPageResources resources{win::ThisModule(), IDD_REPORT_PROPPAGE, IDS_REPORT_PAGE_TITLE,
                                                    IDS_REPORT_PAGE_HELPFILE, IDS_REPORT_PAGE_DOCSTRING};
  return resources;
}

std::string CRepPropPage::Narrow(int id) const { return core::ToNarrow(ControlText(id), CP_ACP); }
void CRepPropPage::SetNarrow(int id, const std::string& text) { SetControlText(id, Wide(text)); }

bool CRepPropPage::OnNotify(const NMHDR& header) {
  if (header.code != NM_CLICK) return false;
  const int id = static_cast<int>(header.idFrom);
  if (id != kBandList && id != kSuppressList) return false;
  OnListClick(id, reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
  return true;
}

HBRUSH CRepPropPage::StaticBrush(HWND control) {
  return control == Control(kSwatch) ? m_swatchBrush.Make(m_swatch) : nullptr;
}

// The design tool's messages: the page answers them and leaves them to the
// dialog as well.
bool CRepPropPage::DialogMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
  switch (msg) {
    case WM_DESIGNER_HELLO: OnDesignerHello(reinterpret_cast<HWND>(wParam)); break;
    case WM_DESIGNER_GETFORMAT: OnDesignerGetFormat(reinterpret_cast<HWND>(wParam)); break;
    case WM_COPYDATA:
      OnDesignerCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      break;
    default: break;
  }
  return false;
}

bool CRepPropPage::OnInitDialog() {
  const HWND dialog = Dialog();
  m_loading = true;
  // The controls' font: a thin Gulim of 11 units.
  HFONT font = CreateFontW(11, 0, 0, 0, FW_THIN, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, FF_SWISS, u"굴림");
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  win::ListViewSetColumns(Control(kBandList), {{u"Band ID", 100}, {u"Value1", 65}, {u"Value2", 65}},
                          win::kPageListStyles);
  win::ListViewSetColumns(Control(kSuppressList), {{u"Index", 50}, {u"Page Skip", 70}, {u"Column ID", 100}},
                          win::kPageListStyles);

  for (const char16_t* text : kZoomTexts)
    SendDlgItemMessageW(dialog, kZoom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendDlgItemMessageW(dialog, kZoom, CB_SETCURSEL, 0, 0);
  for (const PaperEntry& paper : PaperTable())
    SendDlgItemMessageW(dialog, kPaper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(paper.name).c_str()));
  SendDlgItemMessageW(dialog, kPaper, CB_SETCURSEL, 0, 0);
  OnPaperSizeChange();
  for (const char* position : kBackgroundPositions)
    SendDlgItemMessageW(dialog, kPos, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(position).c_str()));

  FillDataSetBoxes();
  LoadProperty(kAllProperties);
  CheckRadioButton(dialog, kImage, kText, kImage);

  for (const BandRow& row : ParseBandSelection(Narrow(kBandText)))
    win::ListViewAppendRow(Control(kBandList), {Wide(row.bandId), Wide(row.value1), Wide(row.value2)});
  FillSuppressList(SuppressRows(ParseSuppressColumns(Narrow(kSuppressText))));
  ShowBackground(Narrow(kBackgroundText));
  m_loading = false;
  SetDirtyQuietly(false);
  return true;
}

void CRepPropPage::LoadProperty(DISPID dispid) {
  auto report = FirstObject<IReport>();
  auto object = FirstObject();
  if (!report || !object) return;
  const HWND dialog = Dialog();
  const bool all = dispid == kAllProperties;
  auto read = [&](DISPID id) {
    Variant value;
    com::GetProperty(object.get(), id, &value);
    return value;
  };
  auto text = [&](DISPID id) {
    Variant value = read(id);
    return value.vt == VT_BSTR && value.bstrVal ? std::u16string(value.bstrVal) : std::u16string();
  };
  auto check = [&](DISPID id) { return common::PageCheck(object.get(), id); };
  auto number = [&](DISPID id) {
    Variant value = read(id), n;
    return SUCCEEDED(VariantChangeType(&n, &value, 0, VT_I4)) ? static_cast<int>(n.lVal) : 0;
  };
  std::u16string paperName;
  if (all || dispid == dispid::kFormat) SetControlText(kFormat, text(dispid::kFormat));
  if (all || dispid == dispid::kDetailDataID) SetControlText(kDetail, text(dispid::kDetailDataID));
  if (all || dispid == dispid::kMasterDataID) SetControlText(kMaster, text(dispid::kMasterDataID));
  if (all || dispid == dispid::kBandRectDispFlag) CheckDlgButton(dialog, kBandRect, check(dispid::kBandRectDispFlag));
  if (all || dispid == dispid::kLandscape) CheckDlgButton(dialog, kLandscape, check(dispid::kLandscape));
  if (all || dispid == dispid::kPaperSize) {
    // The paper's entry is selected, so that its sizes bound the spins.
    paperName = text(dispid::kPaperSize);
    const auto entry = SendDlgItemMessageW(dialog, kPaper, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(paperName.c_str()));
    if (entry >= 0) SendDlgItemMessageW(dialog, kPaper, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SetControlText(kPaper, paperName);
    OnPaperSizeChange();
  }
  if (all || dispid == dispid::kSuppressColumns) SetControlText(kSuppressText, text(dispid::kSuppressColumns));
  if (all || dispid == dispid::kNullRecordFlag) CheckDlgButton(dialog, kNullRecord, check(dispid::kNullRecordFlag));
  if (all || dispid == dispid::kMargineX) {
    SetRange(dialog, kMarginXSpin, 0, 999);
    SetPosition(dialog, kMarginXSpin, number(dispid::kMargineX));
  }
  if (all || dispid == dispid::kMargineY) {
    SetRange(dialog, kMarginYSpin, 0, 9999);
    SetPosition(dialog, kMarginYSpin, number(dispid::kMargineY));
  }
  if (all || dispid == dispid::kPaperWidth) {
    m_loadedWidth = number(dispid::kPaperWidth);
    SetRange(dialog, kWidthSpin, 0, m_paperWidth);
    SetPosition(dialog, kWidthSpin, m_loadedWidth == 0 && !IsUserPaper(paperName) ? m_paperWidth : m_loadedWidth);
  }
  if (all || dispid == dispid::kPaperLength) {
    m_loadedLength = number(dispid::kPaperLength);
    SetRange(dialog, kLengthSpin, 0, m_paperLength);
    SetPosition(dialog, kLengthSpin,
                m_loadedLength == 0 && !IsUserPaper(paperName) ? m_paperLength : m_loadedLength);
  }
  if (all || dispid == dispid::kBandColumn) SetControlText(kBandColumn, text(dispid::kBandColumn));
  if (all || dispid == dispid::kBandSelection) SetControlText(kBandText, text(dispid::kBandSelection));
  if (all || dispid == dispid::kImagSyncFlag) CheckDlgButton(dialog, kImagSync, check(dispid::kImagSyncFlag));
  if (all || dispid == dispid::kPrintSetupDlgFlag)
    CheckDlgButton(dialog, kPrintSetup, check(dispid::kPrintSetupDlgFlag));
  if (all || dispid == dispid::kPreviewZoom) {
    const int zoom = number(dispid::kPreviewZoom);
    const auto* found = std::find(std::begin(kZoomValues), std::end(kZoomValues), zoom);
    SendDlgItemMessageW(dialog, kZoom, CB_SETCURSEL,
                        found == std::end(kZoomValues) ? static_cast<WPARAM>(-1)
                                                       : static_cast<WPARAM>(found - std::begin(kZoomValues)),
                        0);
  }
  if (all || dispid == dispid::kBackground) SetControlText(kBackgroundText, text(dispid::kBackground));
  if (all || dispid == dispid::kDisablePrintBtn) CheckDlgButton(dialog, kDisablePrint, check(dispid::kDisablePrintBtn));
}

void CRepPropPage::OnObjectChanged(DISPID dispid) {
  m_loading = true;
  LoadProperty(dispid);
  m_loading = false;
  SetDirtyQuietly(false);
}

// The paper entry selected in the list gives the sizes; a text typed that
// selects no entry keeps the sizes the page had.
void CRepPropPage::OnPaperSizeChange() {
  const HWND dialog = Dialog();
  const auto selected = SendDlgItemMessageW(dialog, kPaper, CB_GETCURSEL, 0, 0);
  const auto papers = PaperTable();
  if (selected >= 0 && static_cast<size_t>(selected) < papers.size()) {
    const PaperEntry& paper = papers[static_cast<size_t>(selected)];
    m_paperWidth = paper.width;
    m_paperLength = paper.height;
    SetRange(dialog, kWidthSpin, 0, m_paperWidth);
    SetRange(dialog, kMarginXSpin, 0, m_paperWidth);
    SetRange(dialog, kLengthSpin, 0, m_paperLength);
    SetRange(dialog, kMarginYSpin, 0, m_paperLength);
    if (!IsUserPaper(Wide(paper.name))) {
      const bool loaded = m_loadedWidth != 0 || m_loadedLength != 0;
      SetPosition(dialog, kWidthSpin, loaded ? m_loadedWidth : m_paperWidth);
      SetPosition(dialog, kLengthSpin, loaded ? m_loadedLength : m_paperLength);
    } else {
      SetPosition(dialog, kWidthSpin, 9999);
      SetPosition(dialog, kLengthSpin, 9999);
    }
  }
  MarkDirty();
}

void CRepPropPage::FillDataSetBoxes() {
  com::ComPtr<IOleClientSite> kept;
  for (const auto& object : Objects()) {
    if (!object.As<IReport>()) continue;
    auto ole = object.As<IOleObject>();
    com::ComPtr<IOleClientSite> s;
    if (ole && SUCCEEDED(ole->GetClientSite(s.put())) && s) kept = s;
  }
  m_dataSets = kept ? common::PageDataSets(kept.get()) : decltype(m_dataSets){};
  for (int box : {kMaster, kDetail}) {
    SendDlgItemMessageW(Dialog(), box, CB_RESETCONTENT, 0, 0);
    for (const auto& [id, dataId] : m_dataSets)
      SendDlgItemMessageW(Dialog(), box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(id.c_str()));
  }
}

bool CRepPropPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  const auto control = reinterpret_cast<HWND>(lParam);
  switch (id) {
    case kBandText: case kSuppressText: case kBackgroundText: case kBandColumn: case kMarginX: case kMarginY:
    case kWidth: case kLength: case kFormat:
      if (code == EN_CHANGE) MarkDirty();
      break;
    case kBandRect: case kImagSync: case kPrintSetup: case kNullRecord: case kLandscape: case kDisablePrint:
      if (code == BN_CLICKED) MarkDirty();
      break;
    case kZoom: case kMaster: case kDetail:
      if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) MarkDirty();
      break;
    case kPaper:
      if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) OnPaperSizeChange();
      break;
    case kImage: case kText:
      if (code == BN_CLICKED) BuildBackground();
      break;
    case kPos:
      if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) BuildBackground();
      break;
    case kSrc: case kFontName: case kFontSize: case kColor:
      if (code == EN_CHANGE) BuildBackground();
      break;
    case kSwatch:
      if (code == STN_CLICKED) ChooseSwatchColor();
      break;
    case kDesigner:
      if (code == BN_CLICKED) StartDesigner();
      break;
    case kBandAdd: if (code == BN_CLICKED) BandAdd(); break;
    case kBandModify: if (code == BN_CLICKED) BandModify(); break;
    case kBandDelete: if (code == BN_CLICKED) BandDelete(); break;
    case kSuppressAdd: if (code == BN_CLICKED) SuppressAdd(); break;
    case kSuppressModify: if (code == BN_CLICKED) SuppressModify(); break;
    case kSuppressDelete: if (code == BN_CLICKED) SuppressDelete(); break;
    default:
      // Another control's command forgets the edit remembered for a design
      // tool's column choice.
      if (id != kColumn && id != static_cast<int>(common::kDesignerSelectionCommand) && control)
        m_choiceEdit = m_choiceBox = 0;
      break;
  }
  // The Src and Column ID edits remember themselves for a column choice.
  if (id == kSrc || id == kColumn) {
    m_choiceEdit = id;
    m_choiceBox = id == kSrc ? kMaster : kDetail;
  }
  if (wParam == common::kDesignerSelectionCommand) OnColumnChoice(lParam);
  return true;
}

void CRepPropPage::OnListClick(int list, int row) {
  const HWND view = Control(list);
  const int count = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
  if (row < 0 || row >= count) {
    m_bandRow = m_suppressRow = -1;
    return;
  }
  if (list == kBandList) {
    m_bandRow = row;
    SetControlText(kBandId, win::ListViewText(view, row, 0));
    SetControlText(kValue1, win::ListViewText(view, row, 1));
    SetControlText(kValue2, win::ListViewText(view, row, 2));
    return;
  }
  m_suppressRow = row;
  std::vector<SuppressRow> rows;
  for (const auto& texts : win::ListViewRows(view, 3))
    rows.push_back({core::ToNarrow(texts[0], CP_ACP), core::ToNarrow(texts[1], CP_ACP), core::ToNarrow(texts[2], CP_ACP)});
  m_inheritedIndex = InheritedIndex(rows, static_cast<size_t>(row));
  SetNarrow(kIndex, m_inheritedIndex);
  CheckDlgButton(Dialog(), kPageSkip, core::StrIEqualAscii(rows[row].pageSkip, "TRUE") ? BST_CHECKED : BST_UNCHECKED);
  SetNarrow(kColumn, rows[row].column);
}

void CRepPropPage::RebuildBandSelection() {
  std::vector<BandRow> rows;
  for (const auto& texts : win::ListViewRows(Control(kBandList), 3))
    rows.push_back({core::ToNarrow(texts[0], CP_ACP), core::ToNarrow(texts[1], CP_ACP), core::ToNarrow(texts[2], CP_ACP)});
  SetNarrow(kBandText, BuildBandSelection(rows));
  win::ListViewClearSelection(Control(kBandList));
  m_bandRow = -1;
  MarkDirty();
}

void CRepPropPage::BandAdd() {
  if (ControlText(kBandId).empty() || ControlText(kValue1).empty()) return;
  const HWND view = Control(kBandList);
  auto rows = win::ListViewRows(view, 3);
  rows.push_back({ControlText(kBandId), ControlText(kValue1), ControlText(kValue2)});
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  for (const auto& row : rows) win::ListViewAppendRow(view, row);
  RebuildBandSelection();
}

void CRepPropPage::BandModify() {
  if (m_bandRow < 0) return;
  win::ListViewSetRow(Control(kBandList), m_bandRow, {ControlText(kBandId), ControlText(kValue1), ControlText(kValue2)});
  RebuildBandSelection();
}

void CRepPropPage::BandDelete() {
  if (m_bandRow < 0) return;
  SendMessageW(Control(kBandList), LVM_DELETEITEM, static_cast<WPARAM>(m_bandRow), 0);
  RebuildBandSelection();
}

void CRepPropPage::FillSuppressList(const std::vector<SuppressRow>& rows) {
  const HWND view = Control(kSuppressList);
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  for (const SuppressRow& row : rows) win::ListViewAppendRow(view, {Wide(row.index), Wide(row.pageSkip), Wide(row.column)});
}

namespace {
std::vector<SuppressRow> ReadSuppressRows(HWND view) {
  std::vector<SuppressRow> rows;
  for (const auto& texts : win::ListViewRows(view, 3))
    rows.push_back({core::ToNarrow(texts[0], CP_ACP), core::ToNarrow(texts[1], CP_ACP), core::ToNarrow(texts[2], CP_ACP)});
  return rows;
}
}  // namespace

void CRepPropPage::RebuildSuppressColumns() {
  SetNarrow(kSuppressText, BuildSuppressColumns(ReadSuppressRows(Control(kSuppressList))));
  win::ListViewClearSelection(Control(kSuppressList));
  m_suppressRow = -1;
  MarkDirty();
}

void CRepPropPage::SuppressAdd() {
  const std::string index = Narrow(kIndex), column = Narrow(kColumn);
  if (index.empty() || column.empty()) return;
  auto groups = SuppressGroups(ReadSuppressRows(Control(kSuppressList)));
  AddSuppressColumn(groups, index, IsDlgButtonChecked(Dialog(), kPageSkip) == BST_CHECKED, column);
  FillSuppressList(SuppressRows(groups));
  RebuildSuppressColumns();
}

void CRepPropPage::SuppressModify() {
  if (m_suppressRow < 0) return;
  const std::string index = Narrow(kIndex), column = Narrow(kColumn);
  if (index.empty()) return;
  if (core::StrIEqualAscii(index, m_inheritedIndex)) {
    if (column.empty()) return;
    auto rows = ReadSuppressRows(Control(kSuppressList));
    if (static_cast<size_t>(m_suppressRow) < rows.size()) {
      rows[static_cast<size_t>(m_suppressRow)].column = column;
      FillSuppressList(rows);
    }
    RebuildSuppressColumns();
    return;
  }
  win::ListViewClearSelection(Control(kSuppressList));
  m_suppressRow = -1;
  MarkDirty();
}

void CRepPropPage::SuppressDelete() {
  if (m_suppressRow < 0) return;
  auto rows = ReadSuppressRows(Control(kSuppressList));
  DeleteSuppressRow(rows, static_cast<size_t>(m_suppressRow));
  FillSuppressList(rows);
  RebuildSuppressColumns();
}

void CRepPropPage::BuildBackground() {
  // Filling the fields from the text builds nothing: the text stays as it
  // was until the user changes a field.
  if (m_loading) return;
  const HWND dialog = Dialog();
  BackgroundFields fields;
  fields.image = IsDlgButtonChecked(dialog, kImage) == BST_CHECKED;
  SendDlgItemMessageW(dialog, kFontName, EM_SETREADONLY, fields.image, 0);
  SendDlgItemMessageW(dialog, kFontSize, EM_SETREADONLY, fields.image, 0);
  fields.pos = Narrow(kPos);
  fields.src = Narrow(kSrc);
  fields.fontName = Narrow(kFontName);
  fields.fontSize = Narrow(kFontSize);
  fields.color = Narrow(kColor);
  if (const auto text = report::BuildBackground(fields)) SetNarrow(kBackgroundText, *text);
}

void CRepPropPage::ShowBackground(const std::string& text) {
  const auto fields = ParseBackground(text);
  if (!fields) return;
  const HWND dialog = Dialog();
  CheckRadioButton(dialog, kImage, kText, fields->image ? kImage : kText);
  const int position = BackgroundPosition(fields->pos);
  SendDlgItemMessageW(dialog, kPos, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  SetNarrow(kSrc, fields->src);
  SetNarrow(kFontName, fields->fontName);
  SetNarrow(kFontSize, fields->fontSize);
  SetNarrow(kColor, fields->color);
  m_swatch = common::ParseColor(Wide(fields->color).c_str(), 1);
  InvalidateRect(Control(kSwatch), nullptr, TRUE);
}

void CRepPropPage::ChooseSwatchColor() {
  const auto chosen = common::ChoosePageColor(Dialog(), 0);
  if (!chosen) return;
  m_swatch = *chosen;
  common::SetDlgItemColorText(Dialog(), kColor, m_swatch);
  BuildBackground();
  InvalidateRect(Control(kSwatch), nullptr, TRUE);
}

void CRepPropPage::OnColumnChoice(LPARAM lParam) {
  const auto choice = common::ReadDesignerSelection(lParam);
  if (!choice) return;
  if (choice->columnPosition == -1) {
    if (m_choiceEdit) SetControlText(m_choiceEdit, u"");
    return;
  }
  if (!m_choiceEdit) return;
  if (const auto name = choice->SelectedColumnId()) SetControlText(m_choiceEdit, *name);
  const std::string wanted = core::ToNarrow(choice->servicePath, CP_ACP);
  for (const auto& [id, dataId] : m_dataSets) {
    int count = 0;
    if (!common::TxtCountNoCaseA(core::ToNarrow(dataId, CP_ACP).c_str(), wanted.c_str(), &count)) continue;
    SetControlText(m_choiceBox, id);
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(m_choiceBox, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Control(m_choiceBox)));
    break;
  }
}

HRESULT CRepPropPage::Apply() {
  const HWND dialog = Dialog();
  if (!dialog) return S_OK;
  auto checked = [&](int id) { return Variant(IsDlgButtonChecked(dialog, id) == BST_CHECKED); };
  auto text = [&](int id) { return Variant(std::u16string_view{ControlText(id)}); };
  auto shortNumber = [&](int id) {
    Variant value;
    value.vt = VT_I2;
    value.iVal = static_cast<SHORT>(SignedNumber(ControlText(id)));
    return value;
  };
  std::vector<PropertyWrite> writes = {
      {dispid::kImagSyncFlag, checked(kImagSync)},
      {dispid::kPrintSetupDlgFlag, checked(kPrintSetup)},
      {dispid::kNullRecordFlag, checked(kNullRecord)},
      {dispid::kDisablePrintBtn, checked(kDisablePrint)},
  };
  // The zoom comes from a list entry only; a typed text that selects none
  // leaves PreviewZoom as it is.
  const auto zoom = SendDlgItemMessageW(dialog, kZoom, CB_GETCURSEL, 0, 0);
  if (zoom >= 0 && static_cast<size_t>(zoom) < std::size(kZoomValues))
    writes.push_back({dispid::kPreviewZoom, Variant(static_cast<LONG>(kZoomValues[zoom]))});
  const std::vector<PropertyWrite> rest = {
      {dispid::kPaperSize, text(kPaper)},
      {dispid::kLandscape, checked(kLandscape)},
      {dispid::kPaperLength, shortNumber(kLength)},
      {dispid::kPaperWidth, shortNumber(kWidth)},
      {dispid::kMargineX, shortNumber(kMarginX)},
      {dispid::kMargineY, shortNumber(kMarginY)},
      {dispid::kBandColumn, text(kBandColumn)},
      {dispid::kBandRectDispFlag, checked(kBandRect)},
      {dispid::kBandSelection, text(kBandText)},
      {dispid::kFormat, text(kFormat)},
      {dispid::kMasterDataID, text(kMaster)},
      {dispid::kDetailDataID, text(kDetail)},
      {dispid::kSuppressColumns, text(kSuppressText)},
      {dispid::kBackground, text(kBackgroundText)},
  };
  writes.insert(writes.end(), rest.begin(), rest.end());
  const HRESULT hr = WriteObjects(writes, IReport::iid);
  if (FAILED(hr)) return hr;
  SetDirtyQuietly(false);
  return S_OK;
}

// ---- The outside designer --------------------------------------------------------

void CRepPropPage::StartDesigner() {
  const std::u16string path =
      common::ReadRegistryText(HKEY_CURRENT_USER, kDesignerKey, u"Location", 256);
  if (path.empty()) return;
  std::error_code error;
  if (!std::filesystem::is_regular_file(core::Utf16ToUtf8(path), error)) return;
  std::u16string commandLine = core::FormatInt(static_cast<long long>(reinterpret_cast<std::uintptr_t>(Dialog())));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started))
    return;
  m_designerProcess = started.dwProcessId;
  m_designer = nullptr;
  if (started.hThread) CloseHandle(started.hThread);
  if (started.hProcess) CloseHandle(started.hProcess);
}

// A message from the designer: sent by the process the page started,
// naming the window that said hello.
bool CRepPropPage::FromDesigner(HWND sender) const {
  return m_designerProcess != 0 && win::CurrentMessageSender().processId == m_designerProcess && sender &&
         sender == m_designer;
}

void CRepPropPage::OnDesignerHello(HWND designer) {
  if (m_designerProcess == 0 || win::CurrentMessageSender().processId != m_designerProcess || !designer) return;
  DWORD owner = 0;
  GetWindowThreadProcessId(designer, &owner);
  if (owner != m_designerProcess) return;
  m_designer = designer;
  SendMessageW(designer, WM_DESIGNER_ACK, 0, 0);
}

void CRepPropPage::OnDesignerGetFormat(HWND designer) {
  if (!FromDesigner(designer)) return;
  std::string script = Narrow(kFormat);
  COPYDATASTRUCT data{};
  data.cbData = static_cast<DWORD>(script.size() + 1);
  data.lpData = script.data();
  SendMessageW(designer, WM_COPYDATA, reinterpret_cast<WPARAM>(Dialog()), reinterpret_cast<LPARAM>(&data));
}

void CRepPropPage::OnDesignerCopyData(HWND sender, const COPYDATASTRUCT* data) {
  if (!data || !FromDesigner(sender)) return;
  const char* bytes = static_cast<const char*>(data->lpData);
  std::string script = bytes ? std::string(bytes, data->cbData) : std::string();
  script = script.substr(0, script.find('\0'));
  SetNarrow(kFormat, script);
  MarkDirty();
}

}  // namespace folio::report
