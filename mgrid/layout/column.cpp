#include "mgrid/layout/column.h"

#include "common/colors.h"
#include "core/wtext.h"
#include "gdi/objects.h"
#include "mgrid/expr/expr_engine.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/resource.h"

namespace folio::mgrid {

namespace {

// A colour bitmap of the module's resources (a DIB section keeps its
// colours whatever the screen's format).
HBITMAP LoadOwnBitmap(int id) {
  return static_cast<HBITMAP>(
      LoadImageW(win::ThisModule(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void DeleteBitmap(HBITMAP& bitmap) {
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
}

}  // namespace

CHeaderCell::CHeaderCell()
    : m_checkedimage(LoadOwnBitmap(kBitmapHeaderChecked)), m_uncheckedimage(LoadOwnBitmap(kBitmapHeaderUnchecked)) {
  borderstyle = 2;
  bgcolor = GetSysColor(COLOR_BTNFACE);
}

CHeaderCell::CHeaderCell(const CHeaderCell& other)
    : CCellStyle(other),
      m_checkedimage(LoadOwnBitmap(kBitmapHeaderChecked)),
      m_uncheckedimage(LoadOwnBitmap(kBitmapHeaderUnchecked)) {
  CopyFields(other);
}

CHeaderCell& CHeaderCell::operator=(const CHeaderCell& other) {
  if (this == &other) return *this;
  CCellStyle::operator=(other);
  CopyFields(other);
  return *this;
}

CHeaderCell::~CHeaderCell() {
  DeleteBitmap(m_checkedimage);
  DeleteBitmap(m_uncheckedimage);
}

void CHeaderCell::CopyFields(const CHeaderCell& other) {
  left = other.left;
  top = other.top;
  right = other.right;
  bottom = other.bottom;
  cursor = other.cursor;
  fix = other.fix;
  imagepath = other.imagepath;
  origleft = other.origleft;
  origright = other.origright;
  check = other.check;
  checked = other.checked;
  m_text = other.m_text;
}

void CHeaderCell::SetText(const common::CWideString& text) {
  m_text = text;
  SetExprFlags(GetExprFlags() & ~(DWORD{1} << kSlotText), false);
}

void CViewCell::SetText(const common::CWideString& text) {
  m_text = text;
  SetExprFlags((GetExprFlags() & ~(DWORD{1} << kSlotText)) | kExprLiteralText, false);
}

void CTextCell::SetText(const common::CWideString& text) {
  m_text = text;
  SetExprFlags(GetExprFlags() & ~(DWORD{1} << kSlotText), false);
}

CGroupCell::CGroupCell() { m_text = u"bind"; }

CChildInfo::CChildInfo()
    : color(common::ParseColor(u"white", 1)), bgcolor(common::ParseColor(u"red", 1)), m_editable(u"true") {}

void CChildInfo::SetEditable(const common::CWideString& editable) {
  m_editable = editable;
  SetExprFlags(0, false);
}

bool CChildInfo::IsReadOnly() const {
  if (!IsBound(kSlotText)) return core::WcsIEqualAscii(m_editable.view(), u"false");
  core::Variant value;
  EvaluateExpression(GetExpression(kSlotText), &value);
  return core::WcsIEqualAscii(core::VariantToText(value), u"false");
}

const CComboItem* CChildInfo::FindComboItem(LPCWSTR code) const {
  const std::u16string_view wanted = code ? std::u16string_view(code) : std::u16string_view();
  for (const CComboItem& item : comboitems)
    if (item.code.view() == wanted) return &item;
  return nullptr;
}

CIndicatorStyle::CIndicatorStyle() {
  borderstyle = 2;
  bgcolor = GetSysColor(COLOR_BTNFACE);
}

CBackgroundStyle::CBackgroundStyle() { borderstyle = 0; }

CBackgroundStyle::~CBackgroundStyle() { DeleteBitmap(image); }

void CBackgroundStyle::SetImage(HBITMAP picture) {
  if (image != picture) DeleteBitmap(image);
  image = picture;
}

}  // namespace folio::mgrid
