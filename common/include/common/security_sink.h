// How a control reaches the security plug-in its page names in SecurityID:
// the sink object CPaxelSecurity that it registers with the plug-in, and
// the handler base CPaxelSecurityNotifyImpl through which the sink hands
// the plug-in's notification to its owner. The data set and the
// transaction compile these in.
//
//   class CMyControl : ..., public folio::common::CPaxelSecurityNotifyImpl {
//     IOleClientSite* NotifySite() override { return ClientSite(); }
//     folio::com::ComPtr<folio::common::CPaxelSecurity> m_security = folio::com::Make<folio::common::CPaxelSecurity>();
//   };
//   m_security->Connect(this, securityId, 0);    // finds the plug-in on the page and registers
//   ... m_security->Crypto() ...                 // null unless found through the page's document
//   m_security.Detach()->Disconnect();           // when the owner goes: the sink drops the owner's reference
#pragma once

#include <string>
#include <string_view>

#include "com/dispatch.h"
#include "com/object.h"
#include "com/ole.h"
#include "com/ptr.h"
#include "common/security_interfaces.h"
#include "core/bstr.h"

namespace folio::common {

// IQvSecurityNotify as a dispatch table (its IDispatch and type information).
const com::DispatchTable& SecurityNotifyTable();

// The owner's side. The notification answers E_NOTIMPL unless the owner
// overrides it.
class CPaxelSecurityNotifyImpl {
 public:
  virtual HRESULT OnSecurityNotify(LONG code);
  // The owner's client site: the sink finds the plug-in on the owner's page
  // through it. Null when the owner sits on no page.
  virtual IOleClientSite* NotifySite() = 0;

 protected:
  ~CPaxelSecurityNotifyImpl() = default;
};

// The sink object. Its owner holds it with one reference and is not held
// by it.
class CPaxelSecurity final : public com::Object<com::DispatchImpl<IQvSecurityNotify, SecurityNotifyTable>> {
 public:
  CPaxelSecurity() = default;

  // IQvSecurityNotify: the owner's handler; without an owner E_NOTIMPL.
  HRESULT OnSecurityNotify(LONG code) override;

  // Keeps owner, name and number; leaves the plug-in found before (it is
  // unregistered from and let go, with its crypto interface). With an owner
  // and a name, finds the plug-in on the owner's page (FindPlugin) and
  // registers with it: the registration's failure (the plug-in is then let
  // go), else S_OK, also when no plug-in was found.
  HRESULT Connect(CPaxelSecurityNotifyImpl* owner, LPCWSTR name, LONG number);
  // Leaves the plug-in, forgets the owner and drops the owner's reference
  // to the sink; answers the references left.
  ULONG Disconnect();

  IQvSecurityModule* Module() const { return m_module.get(); }
  // Only a plug-in found through the page's document has one.
  IQvSecurityCrypto* Crypto() const { return m_crypto.get(); }
  const core::Bstr& Name() const { return m_name; }
  LONG Number() const { return m_number; }

 private:
  ~CPaxelSecurity() override;
  void Leave();
  // Looks the plug-in named by Name() up through the site's container:
  //   - a page document (IHTMLDocument2): the first element of its `all`
  //     collection whose id is the name (ASCII case ignored), its module
  //     interface and, through that, its crypto interface;
  //   - else an item container: IOleItemContainer::GetObject of the name,
  //     its module interface only;
  //   - else the first embedded object (IOleObject) whose module answers
  //     the name (ASCII case ignored), its module interface only.
  // S_OK when found, S_FALSE when not. Called with no plug-in held.
  HRESULT FindPlugin(IOleClientSite* site);

  core::Bstr m_name;
  CPaxelSecurityNotifyImpl* m_owner = nullptr;
  LONG m_number = 0;
  com::ComPtr<IQvSecurityModule> m_module;
  com::ComPtr<IQvSecurityCrypto> m_crypto;
};

// The plug-in's encipher and decipher operations (mode 2) over narrow
// bytes. The output block is taken over and freed. False, with `out`
// empty, when the call fails or answers no block.
bool SecurityEncrypt(IQvSecurityCrypto* crypto, std::string_view bytes, std::string& out);
bool SecurityDecrypt(IQvSecurityCrypto* crypto, std::string_view bytes, std::string& out);

}  // namespace folio::common
