// What bound controls ask of the image set: registering their sinks, and
// pictures by name.
#include <cstring>

#include "com/global_memory.h"
#include "com/stream.h"
#include "gdi/ole_picture.h"
#include "wimgdata.h"

namespace folio::imageset {

namespace {

com::ComPtr<IImageSetNotify> SinkOf(IUnknown* sink) {
  com::ComPtr<IImageSetNotify> notify;
  if (sink) sink->QueryInterface(IImageSetNotify::iid, notify.put_void());
  return notify;
}

}  // namespace

HRESULT CPaxelWImgData::AddSink(IUnknown* sink) {
  com::ComPtr<IImageSetNotify> notify = SinkOf(sink);
  if (!notify) return E_FAIL;
  for (const auto& held : m_sinks)
    if (held == notify) return S_OK;
  m_sinks.push_back(std::move(notify));
  return S_OK;
}

HRESULT CPaxelWImgData::RemoveSink(IUnknown* sink) {
  com::ComPtr<IImageSetNotify> notify = SinkOf(sink);
  if (!notify) return E_FAIL;
  for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
    if (*it == notify) {
      // The reference goes after the entry: the sink may be on its way out.
      com::ComPtr<IImageSetNotify> leaving = std::move(*it);
      m_sinks.erase(it);
      break;
    }
  return S_OK;
}

HRESULT CPaxelWImgData::GetPicture(LPSTR name, IPicture** picture) {
  if (!picture) return E_POINTER;
  std::optional<std::string> bytes = m_table.FindPicture(name ? name : "");
  if (!bytes) return S_OK;
  // A new picture on every call, decoded from a stream that frees its
  // memory when it goes.
  *picture = nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes->size());
  if (!block) return S_OK;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, bytes->data(), bytes->size());
    GlobalUnlock(block);
  }
  com::ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream.put()))) {
    GlobalFree(block);
    return S_OK;
  }
  OleLoadPicture(stream.get(), static_cast<LONG>(bytes->size()), FALSE, IPicture::iid, reinterpret_cast<void**>(picture));
  return S_OK;
}

}  // namespace folio::imageset
