#include "com/stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace folio::com {

namespace {

// Lets GetHGlobalFromStream recognise our streams.
struct IHGlobalStreamBlock : IUnknown {
  FOLIO_IID("6F0C1D52-7A3B-4E58-9C21-5B8E3D4A7F10");
  virtual HGLOBAL Block() = 0;

 protected:
  ~IHGlobalStreamBlock() = default;
};

// The block and size shared by a stream and its clones.
struct Shared {
  std::mutex lock;
  HGLOBAL block = nullptr;
  ULONGLONG size = 0;  // the stream's size; the block may be larger
  bool deleteOnRelease = false;
  ~Shared() {
    if (deleteOnRelease && block) GlobalFree(block);
  }
  // Makes room for `needed` bytes; new bytes are zero.
  bool Reserve(ULONGLONG needed) {
    SIZE_T have = GlobalSize(block);
    if (needed <= have) return true;
    if (needed > std::numeric_limits<SIZE_T>::max() / 2) return false;
    SIZE_T want = std::max<SIZE_T>(static_cast<SIZE_T>(needed), have + have / 2);
    HGLOBAL grown = GlobalReAlloc(block, want, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return false;
    block = grown;
    return true;
  }
};

class HGlobalStream final : public Object<IStream, IHGlobalStreamBlock> {
 public:
  explicit HGlobalStream(std::shared_ptr<Shared> shared, ULONGLONG position = 0)
      : m_shared(std::move(shared)), m_position(position) {}

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(m_shared->lock);
    ULONGLONG available = m_position < m_shared->size ? m_shared->size - m_position : 0;
    ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(cb, available));
    if (n) {
      auto* data = static_cast<BYTE*>(GlobalLock(m_shared->block));
      std::memcpy(pv, data + m_position, n);
      GlobalUnlock(m_shared->block);
    }
    m_position += n;
    if (pcbRead) *pcbRead = n;
    return S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(m_shared->lock);
    ULONGLONG end = m_position + cb;
    if (!m_shared->Reserve(end)) return STG_E_MEDIUMFULL;
    if (cb) {
      auto* data = static_cast<BYTE*>(GlobalLock(m_shared->block));
      if (m_position > m_shared->size) std::memset(data + m_shared->size, 0, m_position - m_shared->size);
      std::memcpy(data + m_position, pv, cb);
      GlobalUnlock(m_shared->block);
    }
    m_position = end;
    m_shared->size = std::max(m_shared->size, end);
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::lock_guard lock(m_shared->lock);
    LONGLONG base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
      case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_shared->size); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    LONGLONG target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    m_position = static_cast<ULONGLONG>(target);
    if (newPosition) newPosition->QuadPart = m_position;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    std::lock_guard lock(m_shared->lock);
    if (size.QuadPart > m_shared->size) {
      if (!m_shared->Reserve(size.QuadPart)) return STG_E_MEDIUMFULL;
      auto* data = static_cast<BYTE*>(GlobalLock(m_shared->block));
      std::memset(data + m_shared->size, 0, size.QuadPart - m_shared->size);
      GlobalUnlock(m_shared->block);
    }
    m_shared->size = size.QuadPart;
    return S_OK;
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override {
    if (!target) return STG_E_INVALIDPOINTER;
    ULONGLONG readTotal = 0, writtenTotal = 0;
    BYTE buffer[16384];
    HRESULT hr = S_OK;
    while (readTotal < cb.QuadPart) {
      ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(sizeof buffer, cb.QuadPart - readTotal));
      ULONG got = 0;
      hr = Read(buffer, want, &got);
      if (FAILED(hr) || got == 0) break;
      readTotal += got;
      ULONG put = 0;
      hr = target->Write(buffer, got, &put);
      writtenTotal += put;
      if (FAILED(hr)) break;
    }
    if (pcbRead) pcbRead->QuadPart = readTotal;
    if (pcbWritten) pcbWritten->QuadPart = writtenTotal;
    return FAILED(hr) ? hr : S_OK;
  }

  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(m_shared->lock);
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = m_shared->size;
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }

  HRESULT Clone(IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    ULONGLONG position;
    {
      std::lock_guard lock(m_shared->lock);
      position = m_position;
    }
    auto clone = Make<HGlobalStream>(m_shared, position);
    if (!clone) return E_OUTOFMEMORY;
    *out = clone.Detach();
    return S_OK;
  }

  HGLOBAL Block() override {
    std::lock_guard lock(m_shared->lock);
    return m_shared->block;
  }

 private:
  std::shared_ptr<Shared> m_shared;
  ULONGLONG m_position;
};

}  // namespace

ComPtr<IStream> CreateMemoryStream(const void* data, size_t size) {
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return nullptr;
  if (size) {
    ULONG written = 0;
    if (FAILED(stream->Write(data, static_cast<ULONG>(size), &written)) || written != size) return nullptr;
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
  }
  return stream;
}

}  // namespace folio::com

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  auto shared = std::make_shared<folio::com::Shared>();
  if (hGlobal) {
    if (!GlobalLock(hGlobal)) return E_INVALIDARG;  // not a live block
    GlobalUnlock(hGlobal);
    shared->block = hGlobal;
    shared->size = GlobalSize(hGlobal);
  } else {
    shared->block = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!shared->block) return E_OUTOFMEMORY;
  }
  shared->deleteOnRelease = fDeleteOnRelease;
  auto stream = folio::com::Make<folio::com::HGlobalStream>(std::move(shared));
  if (!stream) return E_OUTOFMEMORY;
  *ppstm = static_cast<IStream*>(stream.Detach());
  return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal) {
  if (!pstm || !phglobal) return E_INVALIDARG;
  *phglobal = nullptr;
  folio::com::ComPtr<folio::com::IHGlobalStreamBlock> ours;
  if (FAILED(pstm->QueryInterface(folio::com::IHGlobalStreamBlock::iid, ours.put_void()))) return E_INVALIDARG;
  *phglobal = ours->Block();
  return S_OK;
}
