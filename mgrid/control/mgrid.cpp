// The grid's life, its properties with their ignore rules, its error
// event and what its layout readers ask of it.
#include "mgrid.h"

#include "common/colors.h"
#include "common/page_elements.h"
#include "common/page_objects.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "gdi/objects.h"
#include "mgrid/mgrid_resource.h"
#include "win/input.h"
#include "win/module.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/resource.h"

namespace folio::mgrid {

using core::Answer;
using core::BstrView;

const std::array<int, kGridBitmapCount> kGridBitmapIds = {
    IDB_MGRID_ELLIPSIS_BUTTON, IDB_MGRID_DROPDOWN_BUTTON, IDB_MGRID_SORT_UP,         IDB_MGRID_SORT_DOWN,
    IDB_MGRID_BALL_GREEN,      IDB_MGRID_BALL_GREY,       IDB_MGRID_BALL_RED,        IDB_MGRID_INSERTED,
    IDB_MGRID_INSERTED_CURRENT, IDB_MGRID_UPDATED,        IDB_MGRID_UPDATED_CURRENT, IDB_MGRID_DELETED,
    IDB_MGRID_DELETED_CURRENT, IDB_MGRID_UNCHECKED,       IDB_MGRID_CHECKED,         IDB_MGRID_RADIO_ON,
    IDB_MGRID_RADIO_OFF,
};

namespace {

// A text property's put: false when the new text equals the stored one but
// for the case of A to Z (nothing happens then); else the text is stored.
bool StoreText(core::Bstr& stored, BSTR value) {
  if (core::WcsIEqualAscii(stored.view(), BstrView(value))) return false;
  stored = core::Bstr(BstrView(value));
  return true;
}

constexpr std::u16string_view kErrorTexts[] = {
    u"Parsing Error, ColumnInfo",
    u"Parsing Error, BackgroundInfo",
    u"Parsing Error, IndicatorInfo",
    u"Parsing Error, MenuInfo",
    u"Expression Error",
    u"Too Many Tree Columns",
    u"Tree Column is not Exist",
    u"Tree Level Column Type is not INT",
    u"Tree Level Column is not Exist",
    u"Tree Level Value is not Proper",
    u"SubsumExpr Property of the Dataset is not Proper",
    u"Can not create Excel",
    u"Excel, Invoke failed",
    u"Excel, Internal error",
    u"Html File, Write failed",
};

// The indicator width the columns are placed behind; the unset width
// counts as 0.
int PlacedWidth(int width) { return width == CIndicatorStyle::kWidthUnset ? 0 : width; }

}  // namespace

std::u16string_view MGridErrorText(int code) {
  if (code < 0 || code >= static_cast<int>(std::size(kErrorTexts))) return {};
  return kErrorTexts[code];
}

CMGrid::CMGrid() : m_events([this] { return Events(); }) {
  m_expressions.SetCompileFailureHandler([this] { FireError(kErrExpression); });
  const HMODULE module = win::ThisModule();
  for (size_t i = 0; i < kGridBitmapIds.size(); ++i)
    m_bitmaps[i] = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(kGridBitmapIds[i]), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

CMGrid::~CMGrid() {
  DestroyControlWindow();
  // No notification reaches a grid that is going.
  if (m_dataSink) m_dataSink->Disconnect();
  m_dataSink = nullptr;
  m_dataSet = nullptr;
  m_rows.SetDataSet(nullptr);
  m_expressions.SetDataSet(nullptr);
  if (m_imageSink) m_imageSink->Disconnect();
  m_imageSink = nullptr;
  m_imageSet = nullptr;
  m_menuItems.clear();
  for (HBITMAP& bitmap : m_bitmaps) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = nullptr;
  }
}

HBITMAP CMGrid::GridBitmap(int id) const {
  for (size_t i = 0; i < kGridBitmapIds.size(); ++i)
    if (kGridBitmapIds[i] == id) return m_bitmaps[i];
  return nullptr;
}

void CMGrid::FireError(int code) {
  const core::Bstr text(MGridErrorText(code));
  m_events.Fire_OnError(code, text.get());
}

void CMGrid::Redraw(const RECT* rect) {
  HWND window = ControlWindow();
  if (!DrawOn() || !window) return;
  // An open editor stays over its cell wherever the cell went.
  PlaceEditor();
  InvalidateRect(window, rect, FALSE);
  UpdateWindow(window);
}

HRESULT CMGrid::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  const HRESULT hr = ControlFrameCore::QuickActivate(container, control);
  // The grid takes the ISO-2022 Korean page for the system ANSI code page.
  if (PageCodePage() == 50001) SetPageCodePage(0);
  return hr;
}

// ---- Layout host ----------------------------------------------------------------

XExprModule* CMGrid::CompileExpression(LPCWSTR text) { return m_expressions.CompileExpression(text); }

void CMGrid::KeepPicture(HBITMAP picture) { m_headerPictures.Add(common::CWideString(), picture); }

com::ComPtr<IDataSet> CMGrid::FindDataSetById(LPCWSTR id) {
  // The page's element of the id, or its container's item of that name.
  com::ComPtr<IUnknown> object;
  common::FindPageObject(ClientSite(), id ? std::u16string_view(id) : std::u16string_view(), nullptr, object);
  return object ? object.As<IDataSet>() : nullptr;
}

HBITMAP CMGrid::GetGridPicture(GridPicture which) {
  switch (which) {
    case kPictureChecked: return GridBitmap(IDB_MGRID_CHECKED);
    case kPictureUnchecked: return GridBitmap(IDB_MGRID_UNCHECKED);
    case kPictureRadioOn: return GridBitmap(IDB_MGRID_RADIO_ON);
    case kPictureRadioOff: return GridBitmap(IDB_MGRID_RADIO_OFF);
  }
  return nullptr;
}

void CMGrid::FreeColumns() {
  m_columns.clear();
  m_headerPictures.Clear();
}

// The column layout's expressions form a group of their own: reading the
// layout again frees them, while the indicator's and the background's stay.
constexpr int kColumnExpressions = 1;

bool CMGrid::ReadColumns() {
  FreeColumns();
  m_expressions.FreeExpressions(kColumnExpressions);
  ++m_columnInfoReadings;
  m_expressions.SetCompileGroup(kColumnExpressions);
  const bool read = ReadColumnLayout(*this, m_columnInfo.get(), m_columns);
  m_expressions.SetCompileGroup(0);
  if (!read) FireError(kErrParseColumnInfo);
  return read;
}

// ---- Properties -----------------------------------------------------------------

HRESULT CMGrid::get_DataID(BSTR* pVal) { return Answer(pVal, m_dataID.view()); }
HRESULT CMGrid::put_DataID(BSTR newVal) {
  if (StoreText(m_dataID, newVal)) BindDataSet();
  return S_OK;
}

HRESULT CMGrid::put_Draw(VARIANT_BOOL newVal) {
  m_draw = newVal;
  if (newVal) Redraw();
  return S_OK;
}

HRESULT CMGrid::get_ColumnInfo(BSTR* pVal) { return Answer(pVal, m_columnInfo.view()); }
HRESULT CMGrid::put_ColumnInfo(BSTR newVal) {
  // The current cell comes back in the same data column.
  if (const CMColumn* column = CurrentColumn(); column && m_currentRow)
    m_rememberedColumn = column->referencecolumnid.c_str() ? column->referencecolumnid.c_str() : u"";
  if (!StoreText(m_columnInfo, newVal)) return S_OK;
  Rebuild();
  return S_OK;
}

HRESULT CMGrid::get_IndicatorInfo(BSTR* pVal) { return Answer(pVal, m_indicatorInfo.view()); }
HRESULT CMGrid::put_IndicatorInfo(BSTR newVal) {
  if (!StoreText(m_indicatorInfo, newVal)) return S_OK;
  const int before = PlacedWidth(m_indicator.width);
  if (!ReadIndicatorLayout(*this, m_indicatorInfo.get(), m_indicator)) {
    FireError(kErrParseIndicatorInfo);
    return S_OK;
  }
  m_geometry.OffsetColumns(PlacedWidth(m_indicator.width) - before);
  UpdateScrollBars(3);
  Redraw();
  return S_OK;
}

HRESULT CMGrid::get_BackgroundInfo(BSTR* pVal) { return Answer(pVal, m_backgroundInfo.view()); }
HRESULT CMGrid::put_BackgroundInfo(BSTR newVal) {
  if (!StoreText(m_backgroundInfo, newVal)) return S_OK;
  bool borderPresent = false;
  const bool ok = ReadBackgroundLayout(*this, m_backgroundInfo.get(), m_background, &m_windowBorder, &borderPresent);
  if (borderPresent) {
    ApplyWindowBorder();
    if (HWND window = ControlWindow()) SetFocus(window);
  }
  ApplyBackgroundImage();
  if (!ok) {
    FireError(kErrParseBackgroundInfo);
    return S_OK;
  }
  Redraw();
  return S_OK;
}

HRESULT CMGrid::put_ViewSummary(LONG newVal) {
  // Only the three placements exist: a negative value is refused as well.
  if (static_cast<ULONG>(newVal) > 2 || newVal == m_viewSummary) return S_OK;
  m_viewSummary = newVal;
  UpdateScrollBars(3);
  Redraw();
  return S_OK;
}

HRESULT CMGrid::get_SelectedColor(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = common::ColorToHexText(m_selectedColor);
  return S_OK;
}
HRESULT CMGrid::put_SelectedColor(BSTR newVal) {
  const COLORREF color = common::ParseColor(newVal ? newVal : u"", 1);
  if (color == m_selectedColor) return S_OK;
  m_selectedColor = color;
  Redraw();
  return S_OK;
}

HRESULT CMGrid::put_SelectedColorRate(LONG newVal) {
  if (static_cast<ULONG>(newVal) > 100 || newVal == m_selectedColorRate) return S_OK;
  m_selectedColorRate = newVal;
  Redraw();
  return S_OK;
}

HRESULT CMGrid::get_ExtProp(BSTR, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  return S_OK;
}
HRESULT CMGrid::put_ExtProp(BSTR, VARIANT) { return S_OK; }
HRESULT CMGrid::Do(BSTR, VARIANT) { return S_OK; }

HRESULT CMGrid::get_ImageDataID(BSTR* pVal) { return Answer(pVal, m_imageDataID.view()); }
HRESULT CMGrid::put_ImageDataID(BSTR newVal) {
  if (StoreText(m_imageDataID, newVal)) BindImageSet();
  return S_OK;
}

HRESULT CMGrid::get_MenuInfo(BSTR* pVal) { return Answer(pVal, m_menuInfo.view()); }
HRESULT CMGrid::put_MenuInfo(BSTR newVal) {
  if (!StoreText(m_menuInfo, newVal)) return S_OK;
  m_menuItems.clear();
  if (!ReadMenuLayout(m_menuInfo.get(), m_menuItems)) FireError(kErrParseMenuInfo);
  return S_OK;
}

HRESULT CMGrid::get_Version(BSTR* pVal) {
  const HRESULT hr = GetVersionText(pVal);
  if (SUCCEEDED(hr) && pVal && !*pVal) *pVal = SysAllocString(u"");
  return hr;
}

HRESULT CMGrid::get_Temp(VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  return VariantCopy(pVal, &m_temp);
}
HRESULT CMGrid::put_Temp(VARIANT newVal) {
  m_temp.Clear();
  return VariantCopy(&m_temp, &newVal);
}

HRESULT CMGrid::put_DragDrop(LONG newVal) {
  m_dragDrop = newVal;
  ApplyDropTarget();
  if (!(m_dragDrop & 2) && ClearBlock()) Redraw();
  return S_OK;
}

HRESULT CMGrid::put_FixVScroll(VARIANT_BOOL newVal) {
  m_fixVScroll = newVal == VARIANT_TRUE ? 1 : 0;
  UpdateScrollBars(2);
  return S_OK;
}
HRESULT CMGrid::put_FixHScroll(VARIANT_BOOL newVal) {
  m_fixHScroll = newVal == VARIANT_TRUE ? 1 : 0;
  UpdateScrollBars(1);
  return S_OK;
}

HRESULT CMGrid::put_ViewHeader(VARIANT_BOOL newVal) {
  if ((newVal != 0) == (m_viewHeader != 0)) return S_OK;
  m_viewHeader = newVal;
  UpdateScrollBars(3);
  Redraw();
  return S_OK;
}

HRESULT CMGrid::Focus() {
  if (HWND window = ControlWindow()) SetFocus(window);
  return S_OK;
}

}  // namespace folio::mgrid
