// How a control takes pictures from an image set of its page: the sink
// object CPaxelImgDataset that it registers with the image set
// (IImageSet::AddSink), and the handler base CPaxelImgDataNotifyImpl
// through which the sink hands the image set's notifications to its owner.
// Every picture-showing control (grid, multi-row grid, tree, menu) compiles
// these in.
//
//   class CMyTree : ..., public folio::common::CPaxelImgDataNotifyImpl {
//     HRESULT OnLoadCompleted(LONG index, LONG rows) override { ... }
//     IOleClientSite* ImageNotifySite() override { return ClientSite(); }
//     folio::com::ComPtr<folio::common::CPaxelImgDataset> m_imgSink = folio::com::Make<folio::common::CPaxelImgDataset>();
//   };
//   m_imgSink->Connect(this, imgDataId, 2);   // finds the image set by element id and registers
//   ... m_imgSink->Source()->QueryInterface(IImageSetBuf) ... GetPicture
//   m_imgSink->Disconnect();                  // before the owner goes
#pragma once

#include "com/dispatch.h"
#include "com/object.h"
#include "com/ole.h"
#include "com/ptr.h"
#include "common/imageset_interfaces.h"
#include "core/bstr.h"

namespace folio::common {

// IImageSetNotify as a dispatch table (its IDispatch and type information).
const com::DispatchTable& ImageSetNotifyTable();

// The owner's handlers, each told the index of the sink that received the
// notification; E_NOTIMPL unless the owner overrides them. A control that
// shows pictures beside data may route the first two to its data-set
// handlers.
class CPaxelImgDataNotifyImpl {
 public:
  virtual HRESULT OnLoadStarted(LONG index);
  virtual HRESULT OnLoadCompleted(LONG index, LONG rowcount);
  virtual HRESULT OnLoadError(LONG index);

  // The owner's client site: the sink finds image sets on the owner's page
  // through it. Null when the owner sits on no page.
  virtual IOleClientSite* ImageNotifySite() = 0;

 protected:
  ~CPaxelImgDataNotifyImpl() = default;
};

// The sink object. Its owner holds it with one reference and is not held by
// it: the owner disconnects the sink before it goes.
class CPaxelImgDataset final : public com::Object<com::DispatchImpl<IImageSetNotify, ImageSetNotifyTable>> {
 public:
  CPaxelImgDataset() = default;

  // IImageSetNotify: each calls the owner's handler of the same name with
  // the index first; S_OK without an owner.
  HRESULT OnLoadStarted() override;
  HRESULT OnLoadCompleted(LONG rowcount) override;
  HRESULT OnLoadError() override;

  // Follows the image set whose element id on the owner's page is `name`:
  // leaves the image set it followed, finds the new one (FindImageSet) and
  // registers with it. The failure of the registration (the image set stays
  // held), else S_OK, also when no image set was found (the sink is then
  // unbound).
  HRESULT Connect(CPaxelImgDataNotifyImpl* owner, LPCWSTR name, LONG index);
  // Leaves the image set it follows and forgets the owner. The owner then
  // drops its reference.
  void Disconnect();
  // Forgets the owner and stays registered: for an owner that must not be
  // called again but may not unregister now (it is inside the image set's
  // call); it disconnects later.
  void ForgetOwner() { m_owner = nullptr; }
  // For an owner that lets go of the image set from inside one of its
  // calls (its load error): the owner is forgotten at once and the sink
  // leaves the image set once the call is over (posted to the thread's
  // queue; at once on a thread without one).
  void DisconnectLater();
  // Looks the image set named by Name() up on the page of the site
  // (common/page_objects.h; among embedded objects by IImageSet::get_Name).
  // An image set found becomes the source: S_OK; S_FALSE when none is.
  HRESULT FindImageSet(IOleClientSite* site);

  IImageSet* Source() const { return m_source.get(); }
  const core::Bstr& Name() const { return m_name; }
  LONG Index() const { return m_index; }

 private:
  ~CPaxelImgDataset() override;
  void Leave();

  com::ComPtr<IImageSet> m_source;
  core::Bstr m_name;
  CPaxelImgDataNotifyImpl* m_owner = nullptr;
  LONG m_index = 0;
};

}  // namespace folio::common
