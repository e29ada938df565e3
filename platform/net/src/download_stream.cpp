#include "download_stream.h"

#include <algorithm>
#include <cstring>

#include "core/taskmem.h"

namespace folio::net::detail {

void DownloadStream::Append(std::string_view bytes) {
  std::lock_guard lock(m_lock);
  m_bytes.append(bytes);
}

void DownloadStream::Finish() {
  std::lock_guard lock(m_lock);
  m_finished = true;
}

ULONGLONG DownloadStream::Size() const {
  std::lock_guard lock(m_lock);
  return m_bytes.size();
}

HRESULT DownloadStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead) *pcbRead = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  std::lock_guard lock(m_lock);
  ULONGLONG available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
  ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(cb, available));
  if (n) std::memcpy(pv, m_bytes.data() + m_position, n);
  m_position += n;
  if (pcbRead) *pcbRead = n;
  if (n == cb) return S_OK;
  if (m_finished) return S_FALSE;
  return n ? S_OK : E_PENDING;
}

HRESULT DownloadStream::Write(const void*, ULONG, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  return STG_E_ACCESSDENIED;
}

HRESULT DownloadStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  std::lock_guard lock(m_lock);
  LONGLONG base = 0;
  switch (dwOrigin) {
    case STREAM_SEEK_SET:
      break;
    case STREAM_SEEK_CUR:
      base = static_cast<LONGLONG>(m_position);
      break;
    case STREAM_SEEK_END:
      base = static_cast<LONGLONG>(m_bytes.size());
      break;
    default:
      return STG_E_INVALIDFUNCTION;
  }
  LONGLONG target = 0;
  if (__builtin_add_overflow(base, dlibMove.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
  m_position = static_cast<ULONGLONG>(target);
  if (plibNewPosition) plibNewPosition->QuadPart = m_position;
  return S_OK;
}

HRESULT DownloadStream::SetSize(ULARGE_INTEGER) { return STG_E_ACCESSDENIED; }

HRESULT DownloadStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                               ULARGE_INTEGER* pcbWritten) {
  if (pcbRead) pcbRead->QuadPart = 0;
  if (pcbWritten) pcbWritten->QuadPart = 0;
  if (!pstm) return STG_E_INVALIDPOINTER;
  std::string chunk;
  {
    std::lock_guard lock(m_lock);
    ULONGLONG available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    chunk = m_bytes.substr(static_cast<size_t>(std::min(m_position, ULONGLONG{m_bytes.size()})),
                           static_cast<size_t>(std::min(cb.QuadPart, available)));
    m_position += chunk.size();
  }
  if (pcbRead) pcbRead->QuadPart = chunk.size();
  ULONGLONG written = 0;
  HRESULT hr = S_OK;
  for (size_t done = 0; done < chunk.size() && SUCCEEDED(hr);) {
    ULONG piece = static_cast<ULONG>(std::min<size_t>(chunk.size() - done, 1u << 30));
    ULONG n = 0;
    hr = pstm->Write(chunk.data() + done, piece, &n);
    written += n;
    done += piece;
    if (n < piece && SUCCEEDED(hr)) hr = STG_E_MEDIUMFULL;
  }
  if (pcbWritten) pcbWritten->QuadPart = written;
  return hr;
}

HRESULT DownloadStream::Commit(DWORD) { return S_OK; }

HRESULT DownloadStream::Revert() { return S_OK; }

HRESULT DownloadStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT DownloadStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT DownloadStream::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
  if (!pstatstg) return STG_E_INVALIDPOINTER;
  std::memset(pstatstg, 0, sizeof *pstatstg);
  pstatstg->type = STGTY_STREAM;
  pstatstg->grfMode = STGM_READ;
  {
    std::lock_guard lock(m_lock);
    pstatstg->cbSize.QuadPart = m_bytes.size();
  }
  if (!(grfStatFlag & STATFLAG_NONAME)) {
    pstatstg->pwcsName = folio::core::TaskMemString(m_name);
    if (!pstatstg->pwcsName) return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT DownloadStream::Clone(IStream** ppstm) {
  if (ppstm) *ppstm = nullptr;
  return E_NOTIMPL;
}

}  // namespace folio::net::detail
