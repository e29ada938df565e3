// A URL picture's download and decoding, and its drawing.
#include "grid/cells/url_picture.h"

#include <memory>

#include "com/stream.h"
#include "core/wtext.h"
#include "gdi/ole_picture.h"
#include "grid/view/grid_draw.h"

namespace folio::grid {

int UrlImageType(std::u16string_view name) {
  static constexpr const char16_t* kNames[] = {
      u"Insert",       u"InsertSelected",   u"Delete",         u"DeleteSelected",    u"Update",
      u"UpdateSelected", u"CurrentRow",     u"PopupBotton",    u"ComboBotton",       u"DisableIndicator",
      u"FocusIndicator", u"NonFocusIndicator", u"Sortable",    u"SortedUp",          u"SortedDown"};
  for (int i = 0; i < 15; ++i)
    if (core::WcsIEqualAscii(name, kNames[i])) return i;
  if (core::WcsIEqualAscii(name, u"PopupButton")) return 7;
  if (core::WcsIEqualAscii(name, u"ComboButton")) return 8;
  return -1;
}

CUrlImageBindStatusCallback::~CUrlImageBindStatusCallback() {
  if (m_download) m_download->Detach();
}

HRESULT CUrlImageBindStatusCallback::Start(UrlPictureOwner* owner, UINT codePage, IOleClientSite* site,
                                           DWORD bindFlags) {
  m_owner = owner;
  m_received.clear();
  state = kPending;
  HRESULT hr = Download::CreateInstance(std::addressof(m_download));
  if (SUCCEEDED(hr)) {
    m_self = shared_from_this();
    // Only URLs of their own scheme are taken as they are; others are
    // resolved against the page.
    const bool http = url.size() >= 7 && core::WcsIEqualAscii(std::u16string_view(url).substr(0, 7), u"http://");
    hr = m_download->StartAsyncDownload(this, codePage, &CUrlImageBindStatusCallback::OnData,
                                        &CUrlImageBindStatusCallback::OnStatus, url.c_str(), site, bindFlags, !http,
                                        true);
  }
  if (FAILED(hr)) {
    state = kFailed;
    auto keep = std::move(m_self);
  }
  return hr;
}

void CUrlImageBindStatusCallback::OnData(Download*, const char* bytes, DWORD count) {
  if (bytes) {
    m_received.append(bytes, count);
    return;
  }
  // The end: the bytes become the picture.
  com::ComPtr<IStream> stream = com::CreateMemoryStream(m_received.data(), m_received.size());
  com::ComPtr<IPicture> loaded;
  if (stream && SUCCEEDED(OleLoadPicture(stream.get(), static_cast<LONG>(m_received.size()), FALSE, IPicture::iid,
                                         loaded.put_void())) &&
      loaded) {
    picture = loaded;
    state = kReady;
  } else {
    state = kFailed;
  }
  m_received.clear();
  m_received.shrink_to_fit();
  Finish();
}

void CUrlImageBindStatusCallback::OnStatus(Download*, LONG code, LPCWSTR) {
  if (code == BINDSTATUS_REDIRECTING) return;
  state = kFailed;
  m_received.clear();
  Finish();
}

void CUrlImageBindStatusCallback::Finish() {
  if (state == kReady && m_owner) m_owner->OnUrlImageReady();
  // The last reference may go with this: nothing of the object is used
  // after it.
  auto keep = std::move(m_self);
}

SIZE CUrlImageBindStatusCallback::GetPixelSize(HDC dc) const {
  return Ready() ? draw::PicturePixels(dc, picture.get()) : SIZE{0, 0};
}

HRESULT CUrlImageBindStatusCallback::Draw(HDC dc, const RECT& rect, int alignCode) const {
  return Ready() ? draw::DrawPicture(dc, picture.get(), rect, fit, alignCode) : E_FAIL;
}

}  // namespace folio::grid
