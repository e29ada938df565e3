// The installer's download callback: a URL-moniker bind-status callback
// over an owner type, which forwards progress, data, the end of the
// download and the arrival of a class object to its owner, peeks at the
// start of the data for the install-information envelope, and turns a
// failed binding into an error text. The update manager instantiates the
// same template for its own owners.
//
// The binding itself (the bind host or a URL moniker, the binding held for
// an abort, the stream read as far as each notification announces) is the
// platform's download callback core; the installer's owners have no
// download timer, so their downloads run without a time-out.
//
// The owner provides:
//   void OnBindProgress(ULONG progress, ULONG maximum, ULONG status, LPCWSTR text);
//   void OnBindData(DWORD flags, ULONGLONG total, FORMATETC*, STGMEDIUM*, const BYTE* chunk, size_t length);
//        (chunk is zero-terminated, or null for the early size notice)
//   void OnBindStop(HRESULT result, std::u16string errorText);
//   void OnBindObjectAvailable(REFIID riid, IUnknown* object);
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "com/class_factory.h"
#include "com/object.h"
#include "com/ole.h"
#include "com/ptr.h"
#include "com/stream.h"
#include "common/bind_status_callback.h"
#include "core/codepage.h"
#include "core/hresult.h"
#include "core/taskmem.h"
#include "net/url_moniker.h"
#include "net/urlmon.h"
#include "win/input.h"

namespace folio::installer {

// The texts of failed bindings, by result code.
std::u16string BindStatusErrorText(HRESULT result);
// The decimal number at the start of the text (0 when none).
unsigned long long ReadLeadingNumber(const BYTE* text, size_t length);

inline constexpr char kEnvelopeMagicJs01[] = "vorl.secJS01";
inline constexpr char kEnvelopeMagicTl01[] = "vorl.secTL01";
// The bind flags of the installer's downloads: asynchronous, asynchronous
// storage, newest version, no cache write, no-cache request, direct read.
inline constexpr DWORD kInstallerBindFlags = 0x22033;

template <typename T>
class CInstallBindStatusCallback final : public com::Object<IBindStatusCallback, IWindowForBindingUI>,
                                         public common::BindingCallbackCore<CInstallBindStatusCallback<T>, T> {
  using Core = common::BindingCallbackCore<CInstallBindStatusCallback<T>, T>;

 public:
  // 1 when the last peek found an envelope magic at the start, 0 when it
  // found the prefixed form; one flag for every download of an owner type.
  inline static int s_bEnvelopeAtStart = 0;

  // Starts the download of `url` for `owner`; `container` may offer a bind
  // host (through its client site) that resolves a relative URL. A bind
  // that fails to start answers its HRESULT and nothing reaches the owner.
  HRESULT StartAsyncDownload(T* owner, std::u16string_view url, IUnknown* container, DWORD bindFlags, bool relative) {
    com::ComPtr<IOleClientSite> site;
    if (container) container->QueryInterface(IOleClientSite::iid, reinterpret_cast<void**>(site.put()));
    m_owner = owner;
    m_delivered = 0;
    m_peekStream = nullptr;
    this->Begin(owner, CP_ACP, nullptr, nullptr, site.get(), bindFlags);
    const HRESULT hr = this->BindTo(url, relative);
    if (FAILED(hr) && !this->Stopped()) {
      m_owner = nullptr;
      this->m_active = false;
    }
    return hr;
  }

  // For a binding that another party makes with this callback registered on
  // its bind context (the code download of a cabinet): its events go to
  // `owner` from now on.
  void AttachOwner(T* owner, DWORD bindFlags) {
    m_owner = owner;
    m_delivered = 0;
    m_peekStream = nullptr;
    this->Begin(owner, CP_ACP, nullptr, nullptr, nullptr, bindFlags);
  }

  // While the download runs and a binding is held, the owner may abort it.
  bool IsActive() const { return this->m_active; }
  bool HoldsBinding() const { return this->m_binding.get() != nullptr; }
  HRESULT AbortBinding() { return this->m_active && this->m_binding ? this->m_binding->Abort() : S_FALSE; }
  // Events reach no owner any more.
  void DetachOwner() {
    m_owner = nullptr;
    this->Detach();
  }
  DWORD BindFlags() const { return this->m_bindFlags; }

  // IBindStatusCallback
  HRESULT OnStartBinding(DWORD, IBinding* binding) override {
    this->m_binding = com::ComPtr<IBinding>(binding);
    return S_OK;
  }
  HRESULT GetPriority(LONG* priority) override {
    if (priority) *priority = 0;
    return S_OK;
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG progress, ULONG maximum, ULONG status, LPCWSTR text) override {
    this->Progress(status, text);
    if (m_owner) m_owner->OnBindProgress(progress, maximum, status, text);
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD* flags, BINDINFO* info) override {
    if (!flags || !info || info->cbSize == 0) return E_INVALIDARG;
    *flags = this->m_bindFlags;
    const ULONG size = info->cbSize;
    std::memset(info, 0, size < sizeof(BINDINFO) ? size : sizeof(BINDINFO));
    info->cbSize = size;
    info->dwBindVerb = BINDVERB_GET;
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format, STGMEDIUM* medium) override {
    com::ComPtr<CInstallBindStatusCallback> keep(this);
    if ((flags & BSCF_FIRSTDATANOTIFICATION) && !m_peekStream && medium && medium->tymed == TYMED_ISTREAM)
      m_peekStream = com::ComPtr<IStream>(medium->pstm);
    const bool peeked = this->m_active && size != m_delivered && PeekStream();
    return this->Available(flags, size, medium, [&](std::string_view chunk) -> HRESULT {
      if (!peeked) Peek(chunk);
      m_delivered += chunk.size();
      // The owner takes the chunk zero-terminated.
      m_chunk.assign(chunk.data(), chunk.size());
      if (m_owner)
        m_owner->OnBindData(flags, size, format, medium, reinterpret_cast<const BYTE*>(m_chunk.c_str()),
                            m_chunk.size());
      return S_OK;
    });
  }
  HRESULT OnObjectAvailable(REFIID riid, IUnknown* object) override {
    if (riid != IClassFactory::iid || !object) return E_INVALIDARG;
    if (m_owner) m_owner->OnBindObjectAvailable(riid, object);
    return S_OK;
  }
  HRESULT OnStopBinding(HRESULT result, LPCWSTR error) override {
    com::ComPtr<CInstallBindStatusCallback> keep(this);
    std::u16string text;
    if (FAILED(result)) {
      if (error && *error) {
        char head[32];
        std::snprintf(head, sizeof head, "0x%X : ", static_cast<unsigned>(result));
        text = std::u16string(head, head + std::strlen(head)) + error;
      } else {
        text = BindStatusErrorText(result);
      }
    }
    T* owner = m_owner;
    m_owner = nullptr;
    this->m_active = false;
    if (owner) owner->OnBindStop(result, std::move(text));
    // The binding, its context and moniker, and the stream are let go.
    this->StopBinding(result, error);
    m_chunk.clear();
    m_peekStream = nullptr;
    return S_OK;
  }

  // IWindowForBindingUI
  HRESULT GetWindow(REFGUID, HWND* window) override {
    if (window) *window = GetActiveWindow();
    return S_OK;
  }

 private:
  // A look at the next bytes of the stream (as far as it holds them, even
  // past what this notification announces), the read position left where
  // it was; false when the stream cannot be looked into so.
  bool PeekStream() {
    if (!m_peekStream) return false;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(m_delivered);
    char bytes[25];
    ULONG got = 0;
    if (FAILED(m_peekStream->Seek(at, STREAM_SEEK_SET, nullptr))) return false;
    const HRESULT read = m_peekStream->Read(bytes, sizeof bytes, &got);
    if (FAILED(m_peekStream->Seek(at, STREAM_SEEK_SET, nullptr))) return false;
    if (FAILED(read)) return false;
    Peek(std::string_view(bytes, got));
    return true;
  }
  // The start of what arrives, for the envelope: ten digits and the
  // "vorl.secJS01" magic tell the size before the first chunk; a magic at
  // the start marks the envelope as unprefixed.
  void Peek(std::string_view chunk) {
    const std::string_view peek = chunk.substr(0, 25);
    if (peek.size() >= 22 && peek.substr(10, 12) == kEnvelopeMagicJs01) {
      s_bEnvelopeAtStart = 0;
      const unsigned long long n = ReadLeadingNumber(reinterpret_cast<const BYTE*>(peek.data()), peek.size());
      if (m_owner) m_owner->OnBindData(0, n + 10, nullptr, nullptr, nullptr, 0);
    }
    if (peek.size() >= 12 && (peek.substr(0, 12) == kEnvelopeMagicJs01 || peek.substr(0, 12) == kEnvelopeMagicTl01))
      s_bEnvelopeAtStart = 1;
  }

  T* m_owner = nullptr;
  std::string m_chunk;
  com::ComPtr<IStream> m_peekStream;
  unsigned long long m_delivered = 0;  // bytes handed to the owner
};

}  // namespace folio::installer
