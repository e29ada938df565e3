// Drawing a band: its frame, font, colours and pen, and each item in it;
// repeat groups once per cross-tab key column; the page background.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/colors.h"
#include "common/control_frame.h"
#include "common/message_catalog.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/metafile.h"
#include "gdi/objects.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"
#include "gdi/text.h"
#include "report/report_engine.h"
#include "report/report_messages.h"

namespace folio::report {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;

HPEN CreateElementPen(const CPInfoBase& element) {
  if (element.penStyle != PS_SOLID) return CreatePen(element.penStyle, 0, element.penColor);
  return CreatePen(PS_SOLID, element.penWidth, element.penColor);
}

// The text of a fixed text item: "#P" or "&P" is the page number, "#T" or
// "&T" the page count (either letter case); any other pair stays.
std::u16string ExpandPageMacros(std::u16string_view text, int page, int pages) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if ((c == u'#' || c == u'&') && i + 1 < text.size()) {
      const char16_t next = core::ToUpperAscii(text[i + 1]);
      if (next == u'P' || next == u'T') {
        out += core::FormatInt(next == u'P' ? page : pages);
        ++i;
        continue;
      }
      out += c;
      out += text[++i];
      continue;
    }
    out += c;
  }
  return out;
}

// The colours of the item's font for the device; white and black where the
// device refuses them.
void ApplyFontColours(HDC dc, const CFontInfo& font) {
  if (SetBkColor(dc, font.backColor) == CLR_INVALID) SetBkColor(dc, kWhite);
  if (SetTextColor(dc, font.textColor) == CLR_INVALID) SetTextColor(dc, kBlack);
}

}  // namespace

bool CPaxelReport::SelectElementFont(const CPInfoElm& element, HFONT& font) const {
  const CFontInfo* info = element.FontOrNull();
  if (!info) return false;
  const UINT codePage = m_control.ReportCodePage();
  LOGFONTA logical = info->font;
  const BYTE charset = static_cast<BYTE>(common::GetCatalogCharset(ReportMessageCatalog(), codePage));
  logical.lfCharSet = common::ProbeFontCharset(core::ToWide(logical.lfFaceName, codePage), charset);
  font = CreateFontIndirectA(&logical);
  return font != nullptr;
}

void CPaxelReport::DrawItemFrame(HDC dc, const RECT& box, COLORREF fill) const {
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ old = SelectObject(dc, brush);
  if (m_transparent) {
    MoveToEx(dc, box.left, box.top, nullptr);
    LineTo(dc, box.right, box.top);
    LineTo(dc, box.right, box.bottom);
    LineTo(dc, box.left, box.bottom);
    LineTo(dc, box.left, box.top);
  } else {
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
  }
  SelectObject(dc, old);
  DeleteObject(brush);
}

int CPaxelReport::MoveAfterGroups(int x) const {
  for (int group : m_groupsMet) {
    const CRepInfoElm& record = *m_model.subReports[group];
    if (x >= record.rect.right) x += m_repeatWidths[group] - (record.rect.right - record.rect.left);
  }
  return x;
}

void CPaxelReport::DrawBand(HDC dc, int bandElement, int endIndex, int left, int top, int bandHeight,
                            PageCursor& cursor) {
  if (bandElement < 0) {
    m_control.ReportError(kErrFormatValue, u"DrawBand(StartIdx=" + core::FormatInt(bandElement) + u")");
    return;
  }
  m_groupsMet.clear();
  m_repeatWidths.assign(m_model.subReports.size(), 0);
  const CPInfoElm& band = *m_model.elements[bandElement];
  if (m_bandFrames) Rectangle(dc, left, top, cursor.PageWidth - cursor.OffsetX, top + bandHeight);

  const COLORREF oldBack = GetBkColor(dc), oldText = GetTextColor(dc);
  HFONT font = nullptr;
  HGDIOBJ oldFont = nullptr;
  COLORREF fill = kWhite;
  if (SelectElementFont(band, font)) {
    oldFont = SelectObject(dc, font);
    ApplyFontColours(dc, *band.FontOrNull());
    fill = GetBkColor(dc);
  }
  HPEN pen = CreateElementPen(band);
  HGDIOBJ oldPen = SelectObject(dc, pen);

  DrawItems(dc, bandElement + 1, endIndex, left, top, fill, cursor, 0, 0);

  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (oldFont) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
}

void CPaxelReport::DrawItems(HDC dc, int from, int end, int left, int top, COLORREF bandFill, PageCursor& cursor,
                             int repeat, int groupOffset) {
  const int count = std::min(end, static_cast<int>(m_model.elements.size()));
  for (int i = from; i < count; ++i) {
    const CPInfoElm& item = *m_model.elements[i];
    if (item.kind == kKindGroup) {
      int record = -1;
      for (size_t r = 0; r < m_model.subReports.size(); ++r)
        if (m_model.subReports[r]->object && m_model.subReports[r]->firstIndex == i) record = static_cast<int>(r);
      if (record < 0) continue;
      if (repeat == 0) DrawRepeatGroup(dc, record, left, top, bandFill, cursor);
      i = std::max(i, m_model.subReports[record]->endIndex - 1);
      continue;
    }
    if (item.kind != kKindItem) continue;
    if (m_suppressMode && item.suppLevel > cursor.SuppressLevel) continue;

    const COLORREF oldBack = GetBkColor(dc), oldText = GetTextColor(dc);
    COLORREF fill = bandFill;
    if (const CFontInfo* font = item.FontOrNull()) {
      ApplyFontColours(dc, *font);
      fill = GetBkColor(dc);
    }
    HPEN pen = item.ownPen ? CreateElementPen(item) : nullptr;
    HGDIOBJ oldPen = pen ? SelectObject(dc, pen) : nullptr;

    int x1 = item.rect.left, x2 = item.rect.right;
    if (repeat == 0 && !m_groupsMet.empty()) {
      x1 = MoveAfterGroups(x1);
      x2 = MoveAfterGroups(x2);
    }
    RECT box{left + x1 + groupOffset, top + item.rect.top, left + x2 + groupOffset, top + item.rect.bottom};

    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    auto selectFont = [&] {
      if (SelectElementFont(item, font)) oldFont = SelectObject(dc, font);
    };
    // A bordered item with a text margin keeps its text off the frame's
    // edge on the side it is aligned to.
    auto frameWithMargin = [&] {
      DrawItemFrame(dc, box, fill);
      if (item.align < 0) box.left += item.marginex * 10;
      if (item.align > 0) box.right -= item.marginex * 10;
    };

    switch (item.type) {
      case kItemLine:
        if (item.penStyle != PS_SOLID && item.penWidth >= 0) {
          for (int k = 0; k <= item.penWidth; ++k) {
            MoveToEx(dc, box.left, box.top + k, nullptr);
            LineTo(dc, box.right, box.bottom + k);
          }
        } else {
          MoveToEx(dc, box.left, box.top, nullptr);
          LineTo(dc, box.right, box.bottom);
        }
        break;
      case kItemColumn:
      case kItemSummary: {
        if (item.idText.empty()) break;
        selectFont();
        if (item.border) frameWithMargin();
        if (cursor.NoValues) break;
        const bool ok = item.type == kItemSummary
                            ? DrawSummaryItem(dc, item.idText, box, item)
                            : DrawColumnItem(dc, repeat > 0 ? ExpandRepeatName(item.idText, repeat) : item.idText, box,
                                             item, cursor, repeat > 0);
        if (!ok) {
          const UINT oldAlign = SetTextAlign(dc, TA_CENTER);
          const char16_t* mark = item.vertical ? u"#" : u"####";
          TextOutW(dc, left + item.rect.left, top + item.rect.top, mark, static_cast<int>(core::WcsLen(mark)));
          SetTextAlign(dc, oldAlign);
        }
        break;
      }
      case kItemText: {
        if (item.idText.empty()) break;
        const std::u16string text = ExpandPageMacros(core::ToWide(item.idText, m_control.ReportCodePage()),
                                                     cursor.PageIndex + 1, m_pageCount);
        selectFont();
        if (item.border) frameWithMargin();
        if (item.vertical)
          DrawVerticalText(dc, box, text, item.align, item.valign);
        else
          DrawTextBox(dc, box, text, item.align, item.valign, item.multiLine != 0, item.lineBreak != 0);
        break;
      }
      case kItemImage:
        // Downloaded pictures come from the control's pictures; a page
        // object's picture is asked for at once.
        if (cursor.NoValues) break;
        if (item.border) DrawItemFrame(dc, box, fill);
        DrawImage(dc, item.idText, box, cursor);
        break;
      case kItemBox: DrawItemFrame(dc, box, fill); break;
      case kItemEllipse: {
        HBRUSH brush = CreateSolidBrush(fill);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        break;
      }
      default: break;
    }

    if (oldFont) SelectObject(dc, oldFont);
    if (font) DeleteObject(font);
    if (oldPen) SelectObject(dc, oldPen);
    if (pen) DeleteObject(pen);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
  }
}

void CPaxelReport::DrawRepeatGroup(HDC dc, int recordIndex, int left, int top, COLORREF bandFill, PageCursor& cursor) {
  const CRepInfoElm& record = *m_model.subReports[recordIndex];
  const int repetitions = std::max(CountKeyColumns(m_info.DetailDataSet()) - 1, 0);
  const int width = record.rect.right - record.rect.left;
  int offset = 0;
  for (int group : m_groupsMet) {
    const CRepInfoElm& earlier = *m_model.subReports[group];
    offset += m_repeatWidths[group] - (earlier.rect.right - earlier.rect.left);
  }
  for (int n = 1; n <= repetitions; ++n) {
    DrawItems(dc, record.firstIndex + 1, record.endIndex, left, top, bandFill, cursor, n, offset);
    offset += width;
  }
  m_repeatWidths[recordIndex] = repetitions * width;
  m_groupsMet.push_back(recordIndex);
}

void CPaxelReport::DrawPageObjectImage(HDC dc, const std::string& source, const RECT& box) {
  com::ComPtr<IDispatch> object = m_control.FindPageObject(std::string_view(source).substr(1));
  if (!object) return;
  std::u16string name = u"MetaImage";
  LPOLESTR names[] = {name.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  core::Variant result;
  if (SUCCEEDED(hr)) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    hr = object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
  }
  if (FAILED(hr)) {
    m_control.ReportDispatchError(hr);
    return;
  }
  if (result.vt != VT_UNKNOWN || !result.punkVal) return;
  com::ComPtr<IPicture> picture;
  if (FAILED(result.punkVal->QueryInterface(IPicture::iid, picture.put_void())) || !picture) return;
  SHORT type = 0;
  picture->get_Type(&type);
  if (type == PICTYPE_ENHMETAFILE) {
    OLE_HANDLE handle = 0;
    picture->get_Handle(&handle);
    PlayEnhMetaFile(dc, reinterpret_cast<HENHMETAFILE>(static_cast<uintptr_t>(handle)), &box);
    return;
  }
  RenderPicture(dc, picture.get(), box);
}

void CPaxelReport::DrawImage(HDC dc, const std::string& source, const RECT& box, const PageCursor& cursor) {
  if (!source.empty() && source[0] == '@') {
    DrawPageObjectImage(dc, source, box);
    return;
  }
  com::ComPtr<IPicture> picture = LoadBitmapPicture(ImageSource(source, cursor));
  if (picture) RenderPicture(dc, picture.get(), box);
}

com::ComPtr<IPicture> CPaxelReport::LoadBitmapPicture(const std::string& url) const {
  const std::string* bytes = m_control.ImageManager().Bytes(url);
  if (!bytes) return nullptr;
  com::ComPtr<IPicture> picture;
  if (FAILED(gdi::LoadPictureFromBytes(bytes->data(), bytes->size(), IPicture::iid, picture.put_void())) || !picture)
    return nullptr;
  SHORT type = 0;
  picture->get_Type(&type);
  return type == PICTYPE_BITMAP ? picture : nullptr;
}

// The whole picture stretched into the box, in device units.
void CPaxelReport::RenderPicture(HDC dc, IPicture* picture, const RECT& box) {
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  const int saved = SaveDC(dc);
  POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  LPtoDP(dc, corners, 2);
  SetMapMode(dc, MM_TEXT);
  picture->Render(dc, corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y, 0, height,
                  width, -height, nullptr);
  RestoreDC(dc, saved);
}

RECT CPaxelReport::PlaceBackground(int width, int height, const PageCursor& cursor) const {
  int pageWidth = 0, pageHeight = 0;
  m_info.PageSize(&pageWidth, &pageHeight);
  pageWidth = std::abs(pageWidth);
  pageHeight = std::abs(pageHeight);
  const int L = m_info.marginX - cursor.OffsetX;
  const int T = cursor.OffsetY - m_info.marginY;
  enum { kStart, kMiddle, kEnd };
  int horizontal = kMiddle, vertical = kMiddle;
  switch (m_control.Options().background.position) {
    case 0: horizontal = kEnd, vertical = kEnd; break;
    case 2: vertical = kStart; break;
    case 3: vertical = kEnd; break;
    case 4: horizontal = kStart; break;
    case 5: horizontal = kEnd; break;
    case 6: horizontal = kStart, vertical = kStart; break;
    case 7: horizontal = kEnd, vertical = kStart; break;
    case 8: horizontal = kStart, vertical = kEnd; break;
    default: break;
  }
  RECT r{};
  if (horizontal == kStart) {
    r.left = L, r.right = L + width;
  } else if (horizontal == kMiddle) {
    r.left = (pageWidth - 100) / 2 - width / 2, r.right = (pageWidth - 100) / 2 + width / 2;
  } else {
    r.left = pageWidth - L - 100 - width, r.right = pageWidth - L - 100;
  }
  if (vertical == kStart) {
    r.top = T, r.bottom = T - height;
  } else if (vertical == kMiddle) {
    r.top = -((pageHeight - 100) / 2 - height / 2), r.bottom = -((pageHeight - 100) / 2 + height / 2);
  } else {
    r.top = m_info.marginY - cursor.OffsetY - pageHeight + 100 + height;
    r.bottom = m_info.marginY - cursor.OffsetY - pageHeight + 100;
  }
  return r;
}

// A text background: measured in its font and drawn see-through, centred in
// the place its position gives. A picture background: a bitmap that
// arrived, each pixel 0.1 mm, placed alike.
void CPaxelReport::DrawBackground(HDC dc, const PageCursor& cursor) {
  const CBackgroundInfo& background = m_control.Options().background;
  if (background.source.empty()) return;
  if (background.type == 1) {
    com::ComPtr<IPicture> picture =
        LoadBitmapPicture(ImageSource(core::ToNarrow(background.source, m_control.ReportCodePage()), cursor));
    if (!picture) return;
    OLE_HANDLE handle = 0;
    picture->get_Handle(&handle);
    BITMAP bitmap{};
    if (!GetObjectW(reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle)), sizeof bitmap, &bitmap)) return;
    RenderPicture(dc, picture.get(), PlaceBackground(bitmap.bmWidth, bitmap.bmHeight, cursor));
    return;
  }
  if (background.type != 2) return;
  const UINT codePage = m_control.ReportCodePage();
  LOGFONTW logical{};
  logical.lfHeight = background.fontSize;
  logical.lfWeight = FW_NORMAL;
  std::u16string face = background.fontName;
  if (face.empty()) face = common::LoadMessageTextW(ReportMessageCatalog(), codePage, kMsgDefaultFace);
  face = face.substr(0, LF_FACESIZE - 1);
  std::copy(face.begin(), face.end(), logical.lfFaceName);
  logical.lfCharSet = common::ProbeFontCharset(
      face, static_cast<BYTE>(common::GetCatalogCharset(ReportMessageCatalog(), codePage)));
  HFONT font = CreateFontIndirectW(&logical);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentExPointW(dc, background.source.c_str(), static_cast<int>(background.source.size()), 0, nullptr,
                        nullptr, &size);
  RECT place = PlaceBackground(size.cx, size.cy, cursor);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF color = common::ParseColor(background.color.c_str(), 0);
  if (color >= common::kNoColor) color = kBlack;
  const COLORREF oldColor = SetTextColor(dc, color);
  DrawTextW(dc, background.source.c_str(), static_cast<int>(background.source.size()), &place,
            DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

}  // namespace folio::report
