// A picture the page assigns to a grid state by URL (an indicator state, a
// cell button or a sort mark): downloaded once through the platform's
// download callback (the cross-domain rule applied to its first chunk on a
// page), decoded, and drawn into a rectangle by its fit and alignment.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "com/ptr.h"
#include "common/bind_status_callback.h"
#include "gdi/gdi_types.h"
#include "gdi/ole_picture.h"

namespace folio::grid {

// The grid's 15 slots, by type name (ASCII case ignored); -1 for another.
int UrlImageType(std::u16string_view name);

// Told when a picture's download ends with a picture.
class UrlPictureOwner {
 public:
  virtual void OnUrlImageReady() = 0;

 protected:
  ~UrlPictureOwner() = default;
};

class CUrlImageBindStatusCallback : public std::enable_shared_from_this<CUrlImageBindStatusCallback> {
 public:
  using Download = common::CPaxelBindStatusCallback<CUrlImageBindStatusCallback>;
  static constexpr DWORD kBindFlags = 0x2033;
  enum State { kPending = 0, kFailed = 1, kReady = 2 };

  ~CUrlImageBindStatusCallback();

  // Starts the download of `url` for `owner`; a failing start leaves the
  // picture failed and answers the HRESULT.
  HRESULT Start(UrlPictureOwner* owner, UINT codePage, IOleClientSite* site, DWORD bindFlags);
  // The grid lets the picture go: a download that ends later repaints
  // nothing.
  void ForgetOwner() { m_owner = nullptr; }

  // S_OK once drawn; E_FAIL unless the picture is ready.
  HRESULT Draw(HDC dc, const RECT& rect, int alignCode) const;
  SIZE GetPixelSize(HDC dc) const;
  bool Ready() const { return state == kReady && picture; }

  int type = -1;
  std::u16string url;
  int fit = 0;    // 0 AutoFit, 1 Fit, 2 Original
  int align = 0;  // 0 Left, 4 Right, 3 Center
  int flat = 0;
  int state = kPending;
  com::ComPtr<IPicture> picture;

 private:
  void OnData(Download* download, const char* bytes, DWORD count);
  void OnStatus(Download* download, LONG code, LPCWSTR text);
  void Finish();

  UrlPictureOwner* m_owner = nullptr;
  com::ComPtr<Download> m_download;
  std::string m_received;
  // The picture keeps itself while its download runs, even after the grid
  // let it go.
  std::shared_ptr<CUrlImageBindStatusCallback> m_self;
};

}  // namespace folio::grid
