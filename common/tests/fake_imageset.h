// An image set of a page for the tests of picture-showing controls:
// pictures by name (counting the asks; "missing" and the other unknown
// names have none), and the notifications it sends its sinks from inside
// its loop over them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/com.h"
#include "common/imageset_interfaces.h"
#include "gdi/gdi.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"

namespace folio::common::testing {

inline const com::DispatchTable& ImageSetTable() {
  static const com::DispatchTable table(IImageSet::iid, u"IImageSet", {});
  return table;
}

// An image set of the page: pictures by name (counting the asks), and the
// notifications it sends its sinks from inside its loop over them.
class FakeImageSet final : public com::Object<com::DispatchImpl<IImageSet, ImageSetTable>, IImageSetBuf> {
 public:
  HRESULT put_SyncLoad(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT put_CacheLoad(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT get_ErrorMsg(BSTR*) override { return E_NOTIMPL; }
  HRESULT Reset() override { return E_NOTIMPL; }
  HRESULT get_DataID(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_DataID(BSTR) override { return E_NOTIMPL; }
  HRESULT AddSink(IUnknown* sink) override {
    com::ComPtr<IImageSetNotify> notify;
    if (FAILED(sink->QueryInterface(IImageSetNotify::iid, notify.put_void()))) return E_FAIL;
    sinks.push_back(notify);
    return S_OK;
  }
  HRESULT RemoveSink(IUnknown* sink) override {
    com::ComPtr<IImageSetNotify> notify;
    if (FAILED(sink->QueryInterface(IImageSetNotify::iid, notify.put_void()))) return E_FAIL;
    for (auto it = sinks.begin(); it != sinks.end(); ++it)
      if (it->get() == notify.get()) {
        sinks.erase(it);
        return S_OK;
      }
    return E_FAIL;
  }
  HRESULT get_Name(BSTR*) override { return S_OK; }
  HRESULT put_Name(BSTR) override { return E_NOTIMPL; }
  HRESULT get_Version(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetPicture(LPSTR name, IPicture** picture) override {
    asked.push_back(name);
    for (const std::string& none : unknown)
      if (none == name) return S_OK;
    if (!bitmaps) return OleCreatePictureIndirect(nullptr, IPicture::iid, TRUE, reinterpret_cast<void**>(picture));
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    return OleCreatePictureIndirect(&desc, IPicture::iid, TRUE, reinterpret_cast<void**>(picture));
  }

  // The loop walks the list as it stands, one index after another, as an
  // image set does: a sink that left it during the call would shift it.
  void Notify(const std::function<void(IImageSetNotify*)>& call) {
    for (size_t i = 0; i < sinks.size(); ++i) {
      IImageSetNotify* sink = sinks[i].get();
      call(sink);
    }
  }

  std::vector<com::ComPtr<IImageSetNotify>> sinks;
  std::vector<std::string> asked;
  // Pictures are 16 x 16 bitmaps (else pictures without a type).
  bool bitmaps = false;
  // Names without a picture.
  std::vector<std::string> unknown = {"missing"};
};

}  // namespace folio::common::testing
