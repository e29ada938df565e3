#include "common/imageset_sink.h"

#include "com/message_queue.h"
#include "common/page_objects.h"
#include "core/wtext.h"

namespace folio::common {

using namespace imageset_event;

const com::DispatchTable& ImageSetNotifyTable() {
  using namespace com;
  using I = IImageSetNotify;
  static const DispatchTable table(I::iid, u"IImageSetNotify",
                                   {
                                       Method(u"OnLoadStarted", kNotifyLoadStarted, &I::OnLoadStarted),
                                       Method(u"OnLoadCompleted", kNotifyLoadCompleted, &I::OnLoadCompleted,
                                              {u"rowcount"}),
                                       Method(u"OnLoadError", kNotifyLoadError, &I::OnLoadError),
                                   });
  return table;
}

HRESULT CPaxelImgDataNotifyImpl::OnLoadStarted(LONG) { return E_NOTIMPL; }
HRESULT CPaxelImgDataNotifyImpl::OnLoadCompleted(LONG, LONG) { return E_NOTIMPL; }
HRESULT CPaxelImgDataNotifyImpl::OnLoadError(LONG) { return E_NOTIMPL; }

CPaxelImgDataset::~CPaxelImgDataset() { Leave(); }

HRESULT CPaxelImgDataset::OnLoadStarted() { return m_owner ? m_owner->OnLoadStarted(m_index) : S_OK; }
HRESULT CPaxelImgDataset::OnLoadCompleted(LONG rowcount) {
  return m_owner ? m_owner->OnLoadCompleted(m_index, rowcount) : S_OK;
}
HRESULT CPaxelImgDataset::OnLoadError() { return m_owner ? m_owner->OnLoadError(m_index) : S_OK; }

void CPaxelImgDataset::Leave() {
  // Held until the call returns: the image set may let go of its last
  // reference to us while we unregister.
  com::ComPtr<IImageSet> source = std::move(m_source);
  if (source) source->RemoveSink(static_cast<IImageSetNotify*>(this));
}

HRESULT CPaxelImgDataset::Connect(CPaxelImgDataNotifyImpl* owner, LPCWSTR name, LONG index) {
  com::ComPtr<IImageSetNotify> self(this);  // Leave may drop the image set's reference to us
  m_owner = owner;
  m_name = core::Bstr(name ? name : u"");
  m_index = index;
  Leave();
  if (!m_owner || m_name.empty()) return S_OK;
  FindImageSet(m_owner->ImageNotifySite());
  if (!m_source) return S_OK;
  HRESULT hr = m_source->AddSink(static_cast<IImageSetNotify*>(this));
  return FAILED(hr) ? hr : S_OK;
}

void CPaxelImgDataset::Disconnect() {
  com::ComPtr<IImageSetNotify> self(this);
  Leave();
  m_owner = nullptr;
}

void CPaxelImgDataset::DisconnectLater() {
  m_owner = nullptr;
  com::ComPtr<CPaxelImgDataset> self(this);
  auto queue = com::MessageQueue::Current();
  if (!queue || !queue->PostWork([self] { self->Disconnect(); })) Disconnect();
}

HRESULT CPaxelImgDataset::FindImageSet(IOleClientSite* site) {
  auto named = [](IUnknown* object, std::u16string_view id) {
    com::ComPtr<IImageSet> imageSet;
    core::Bstr own;
    return SUCCEEDED(object->QueryInterface(IImageSet::iid, imageSet.put_void())) && imageSet &&
           SUCCEEDED(imageSet->get_Name(&own)) && core::WcsIEqualAscii(own.view(), id);
  };
  com::ComPtr<IUnknown> object;
  if (FindPageObject(site, m_name.view(), named, object) != S_OK) return S_FALSE;
  auto found = object.As<IImageSet>();
  if (!found) return S_FALSE;
  m_source = std::move(found);
  return S_OK;
}

}  // namespace folio::common
