// Pictures of image cells from the bound image set, and pictures the
// layout names by address.
#include <algorithm>
#include <string>
#include <vector>

#include "com/stream.h"
#include "common/bind_status_callback.h"
#include "common/imageset_interfaces.h"
#include "common/registry_value.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/ole_picture.h"
#include "mgrid.h"
#include "net/wininet.h"
#include "win/paint.h"

namespace folio::mgrid {

namespace {

// Where the grid's download limits are kept, and their defaults.
constexpr char16_t kSettingsKey[] = u"Software\\Folio\\MGrid";
constexpr DWORD kDefaultDownloadSeconds = 30;
constexpr DWORD kDefaultDownloadBytes = 32u * 1024 * 1024;

com::ComPtr<IPicture> PictureOf(IImageSetBuf* pictures, const std::u16string_view key, UINT codePage) {
  com::ComPtr<IPicture> picture;
  std::string name = core::ToNarrow(key, codePage);
  pictures->GetPicture(name.data(), picture.put());
  return picture;
}

HBITMAP BitmapOfPicture(IPicture* picture) {
  if (!picture) return nullptr;
  OLE_HANDLE handle = 0;
  SHORT type = 0;
  if (FAILED(picture->get_Handle(&handle)) || FAILED(picture->get_Type(&type))) return nullptr;
  return CopyPictureBitmap(handle, type);
}

}  // namespace

HBITMAP CopyPictureBitmap(OLE_HANDLE handle, SHORT type) {
  if (!handle) return nullptr;
  HBITMAP source = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle));
  ICONINFO icon{};
  if (type == PICTYPE_ICON) {
    if (!GetIconInfo(reinterpret_cast<HICON>(static_cast<uintptr_t>(handle)), &icon)) return nullptr;
    source = icon.hbmColor;
  }
  BITMAP info{};
  HBITMAP copy = nullptr;
  if (source && GetObjectW(source, sizeof info, &info) && info.bmWidth > 0 && info.bmHeight > 0) {
    HDC screen = GetDC(nullptr);
    copy = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
  }
  // GetIconInfo hands out copies of the icon's bitmaps.
  if (icon.hbmColor) DeleteObject(icon.hbmColor);
  if (icon.hbmMask) DeleteObject(icon.hbmMask);
  return copy;
}

void CMGrid::LoadImageCells() {
  if (!m_imageSet || !m_dataSet) return;
  m_imageCache.Clear();
  LONG count = 0;
  m_dataSet->get_CountRow(&count);
  com::ComPtr<IImageSetBuf> pictures;
  if (FAILED(m_imageSet->QueryInterface(IImageSetBuf::iid, pictures.put_void())) || !pictures) return;
  const UINT codePage = PageCodePage();
  for (const CMColumn& column : m_columns) {
    if (column.child.type != kChildImage) continue;
    const core::Bstr dataColumn(column.referencecolumnid.view());
    for (LONG row = 1; row <= count; ++row) {
      LONG level = 0;
      m_dataSet->get_RowLevel(row, &level);
      if (level >= 1) continue;
      core::Variant value;
      m_dataSet->get_NameValue(row, dataColumn.get(), &value);
      if (value.vt != VT_BSTR) continue;
      const std::u16string_view key(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal));
      const common::CWideString wideKey(key);
      if (m_imageCache.Contains(wideKey.c_str())) continue;
      if (HBITMAP bitmap = BitmapOfPicture(PictureOf(pictures.get(), key, codePage).get()))
        m_imageCache.Add(wideKey, bitmap);
    }
  }
}

LONG CMGrid::LoadImageCell(LONG dataColumn, LONG row) {
  if (!m_imageSet || !m_dataSet) return 0;
  LONG level = 0;
  m_dataSet->get_RowLevel(row, &level);
  if (level > 0) return level;
  core::Bstr id;
  m_dataSet->get_ColumnID(dataColumn, &id);
  for (const CMColumn& column : m_columns) {
    if (column.child.type != kChildImage || !core::WcsIEqualAscii(column.referencecolumnid.view(), id.view())) continue;
    core::Bstr key;
    m_dataSet->get_ColumnString(row, dataColumn, &key);
    const common::CWideString wideKey(key.view());
    if (!m_imageCache.Contains(wideKey.c_str())) {
      com::ComPtr<IImageSetBuf> pictures;
      if (SUCCEEDED(m_imageSet->QueryInterface(IImageSetBuf::iid, pictures.put_void())) && pictures)
        if (HBITMAP bitmap = BitmapOfPicture(PictureOf(pictures.get(), key.view(), PageCodePage()).get()))
          m_imageCache.Add(wideKey, bitmap);
    }
    break;
  }
  return 0;
}

HRESULT CMGrid::UpdateImageSet(BSTR refColID, LONG nStartRow, LONG nEndRow) {
  if (!m_dataSet) return S_OK;
  LONG dataColumn = 0;
  m_dataSet->get_ColumnIndex(refColID, &dataColumn);
  for (LONG row = nStartRow; row < nEndRow; ++row) LoadImageCell(dataColumn, row);
  Redraw();
  return S_OK;
}

// A picture of the address, read within the grid's time and size limits;
// a hanging or endless answer gives no picture rather than holding the
// page.
HBITMAP CMGrid::DownloadPicture(LPCWSTR address) {
  if (!address || !address[0]) return nullptr;
  const DWORD seconds = common::ReadRegistryDword(HKEY_CURRENT_USER, kSettingsKey, u"PictureDownloadSeconds",
                                                  kDefaultDownloadSeconds);
  const DWORD limit = common::ReadRegistryDword(HKEY_CURRENT_USER, kSettingsKey, u"PictureDownloadBytes",
                                                kDefaultDownloadBytes);
  HINTERNET session = InternetOpenW(u"ImageDownload", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session) return nullptr;
  // A picture of the layout is the page's fetch.
  if (ClientSite()) net::SetInternetPage(session, common::ContainerUrl(ClientSite()));
  DWORD timeout = seconds * 1000;
  InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
  HBITMAP bitmap = nullptr;
  static constexpr char16_t kAccept[] = u"Accept: */*";
  if (HINTERNET request = InternetOpenUrlW(session, address, kAccept, 11, 0, 0)) {
    DWORD status = 0, size = sizeof status;
    if (HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
        status == 200) {
      std::vector<BYTE> body;
      BYTE chunk[8192];
      bool ended = false;
      for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, chunk, sizeof chunk, &read)) break;
        if (read == 0) {
          ended = true;
          break;
        }
        if (body.size() + read > limit) break;
        body.insert(body.end(), chunk, chunk + read);
      }
      if (ended && !body.empty()) {
        com::ComPtr<IStream> stream = com::CreateMemoryStream(body.data(), body.size());
        com::ComPtr<IPicture> picture;
        if (stream && SUCCEEDED(OleLoadPicture(stream.get(), static_cast<LONG>(body.size()), FALSE, IPicture::iid,
                                               picture.put_void())))
          bitmap = BitmapOfPicture(picture.get());
      }
    }
    InternetCloseHandle(request);
  }
  InternetCloseHandle(session);
  return bitmap;
}

}  // namespace folio::mgrid
