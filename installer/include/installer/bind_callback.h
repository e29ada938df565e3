// The installer's download callback: a URL-moniker bind-status callback
// over an owner type, which forwards progress, data, the end of the
// download and the arrival of a class object to its owner, peeks at the
// start of the data for the install-information envelope, and turns a
// failed binding into an error text. The update manager instantiates the
// same template for its own owners.
//
// The owner provides:
//   void OnBindProgress(ULONG progress, ULONG maximum, ULONG status, LPCWSTR text);
//   void OnBindData(DWORD flags, ULONGLONG total, FORMATETC*, STGMEDIUM*, const BYTE* chunk, size_t length);
//        (chunk is zero-terminated, or null for the early size notice)
//   void OnBindStop(HRESULT result, std::u16string errorText);
//   void OnBindObjectAvailable(REFIID riid, IUnknown* object);
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "com/class_factory.h"
#include "com/object.h"
#include "com/ole.h"
#include "com/ptr.h"
#include "com/stream.h"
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
class CInstallBindStatusCallback final : public com::Object<IBindStatusCallback, IWindowForBindingUI> {
 public:
  // 1 when the last peek found an envelope magic at the start, 0 when it
  // found the prefixed form; one flag for every download of an owner type.
  inline static int s_bEnvelopeAtStart = 0;

  HRESULT StartAsyncDownload(T* owner, std::u16string_view url, IUnknown* container, DWORD bindFlags, bool relative) {
    m_owner = owner;
    m_bindFlags = bindFlags;
    m_active = true;
    m_read = 0;
    m_container = com::ComPtr<IUnknown>(container);
    com::ComPtr<IBindHost> host;
    if (container) {
      com::ComPtr<IServiceProvider> services;
      if (SUCCEEDED(container->QueryInterface(IServiceProvider::iid, reinterpret_cast<void**>(services.put()))))
        services->QueryService(SID_SBindHost, IBindHost::iid, reinterpret_cast<void**>(host.put()));
    }
    std::u16string text(url);
    HRESULT hr = CreateBindCtx(0, m_context.put());
    if (FAILED(hr)) return Failed(hr);
    hr = RegisterBindStatusCallback(m_context.get(), this, nullptr, 0);
    if (FAILED(hr)) return Failed(hr);
    if (host && relative) hr = host->CreateMoniker(text.data(), m_context.get(), m_moniker.put(), 0);
    else hr = CreateURLMoniker(nullptr, text.c_str(), m_moniker.put());
    if (FAILED(hr)) return Failed(hr);
    LPOLESTR name = nullptr;
    if (SUCCEEDED(m_moniker->GetDisplayName(m_context.get(), nullptr, &name)) && name) {
      m_url = name;
      CoTaskMemFree(name);
    }
    com::ComPtr<IStream> stream;
    if (host) hr = host->MonikerBindToStorage(m_moniker.get(), m_context.get(), this, IStream::iid,
                                             reinterpret_cast<void**>(stream.put()));
    else hr = m_moniker->BindToStorage(m_context.get(), nullptr, IStream::iid, reinterpret_cast<void**>(stream.put()));
    if (FAILED(hr)) return Failed(hr);
    return hr;
  }

  // While the download runs and a binding is held, the owner may abort it.
  bool IsActive() const { return m_active; }
  bool HoldsBinding() const { return m_binding.get() != nullptr; }
  HRESULT AbortBinding() { return m_active && m_binding ? m_binding->Abort() : S_FALSE; }
  // Events reach no owner any more.
  void DetachOwner() { m_owner = nullptr; }
  const std::u16string& Url() const { return m_url; }
  DWORD BindFlags() const { return m_bindFlags; }

  // IBindStatusCallback
  HRESULT OnStartBinding(DWORD, IBinding* binding) override {
    m_binding = com::ComPtr<IBinding>(binding);
    return S_OK;
  }
  HRESULT GetPriority(LONG* priority) override {
    if (priority) *priority = 0;
    return S_OK;
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG progress, ULONG maximum, ULONG status, LPCWSTR text) override {
    if (m_owner) m_owner->OnBindProgress(progress, maximum, status, text);
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD* flags, BINDINFO* info) override {
    if (!flags || !info || info->cbSize == 0) return E_INVALIDARG;
    *flags = m_bindFlags;
    const ULONG size = info->cbSize;
    std::memset(info, 0, size < sizeof(BINDINFO) ? size : sizeof(BINDINFO));
    info->cbSize = size;
    info->dwBindVerb = BINDVERB_GET;
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format, STGMEDIUM* medium) override {
    if ((flags & BSCF_FIRSTDATANOTIFICATION) && !m_stream && medium && medium->tymed == TYMED_ISTREAM)
      m_stream = com::ComPtr<IStream>(medium->pstm);
    if (size == m_read) return S_OK;
    if (!m_stream) return E_FAIL;
    // A peek at what comes next, for the envelope's magic.
    BYTE peek[25] = {};
    ULONG peeked = 0;
    if (!SeekTo(m_read) || FAILED(m_stream->Read(peek, sizeof peek, &peeked))) return E_FAIL;
    if (peeked >= 22 && std::memcmp(peek + 10, kEnvelopeMagicJs01, 12) == 0) {
      s_bEnvelopeAtStart = 0;
      const unsigned long long n = ReadLeadingNumber(peek, peeked);
      if (m_owner) m_owner->OnBindData(0, n + 10, nullptr, nullptr, nullptr, 0);
    }
    if (peeked >= 12 &&
        (std::memcmp(peek, kEnvelopeMagicJs01, 12) == 0 || std::memcmp(peek, kEnvelopeMagicTl01, 12) == 0))
      s_bEnvelopeAtStart = 1;
    if (!SeekTo(m_read)) return E_FAIL;
    if (size < m_read) return S_OK;
    std::vector<BYTE> chunk;
    try {
      chunk.resize(static_cast<size_t>(size - m_read) + 1);
    } catch (const std::bad_alloc&) {
      m_stream.Reset();
      return E_OUTOFMEMORY;
    }
    ULONG got = 0;
    if (FAILED(m_stream->Read(chunk.data(), static_cast<ULONG>(chunk.size() - 1), &got))) return E_FAIL;
    chunk[got] = 0;
    m_read += got;
    if (m_owner) m_owner->OnBindData(flags, size, format, medium, chunk.data(), got);
    return S_OK;
  }
  HRESULT OnObjectAvailable(REFIID riid, IUnknown* object) override {
    if (riid != IClassFactory::iid || !object) return E_INVALIDARG;
    if (m_owner) m_owner->OnBindObjectAvailable(riid, object);
    return S_OK;
  }
  HRESULT OnStopBinding(HRESULT result, LPCWSTR error) override {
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
    m_active = false;
    if (m_owner) m_owner->OnBindStop(result, std::move(text));
    m_binding.Reset();
    m_context.Reset();
    m_moniker.Reset();
    return S_OK;
  }

  // IWindowForBindingUI
  HRESULT GetWindow(REFGUID, HWND* window) override {
    if (window) *window = GetActiveWindow();
    return S_OK;
  }

 private:
  HRESULT Failed(HRESULT hr) {
    m_active = false;
    m_context.Reset();
    m_moniker.Reset();
    return hr;
  }
  bool SeekTo(unsigned long long position) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(position);
    return SUCCEEDED(m_stream->Seek(at, STREAM_SEEK_SET, nullptr));
  }

  T* m_owner = nullptr;
  com::ComPtr<IUnknown> m_container;
  com::ComPtr<IBinding> m_binding;
  com::ComPtr<IBindCtx> m_context;
  com::ComPtr<IMoniker> m_moniker;
  com::ComPtr<IStream> m_stream;
  unsigned long long m_read = 0;
  DWORD m_bindFlags = 0x2033;
  bool m_active = false;
  std::u16string m_url;
};

}  // namespace folio::installer
