#include "download_stream.h"

#include <algorithm>
#include <cstring>

#include "core/taskmem.h"

namespace folio::net::detail {

namespace {
// Pieces kept for reuse: as many as half the binding's queue holds, which
// is what a transfer thread delivers each time it is let go on; none larger
// than a few of the transfer's pieces.
constexpr std::size_t kSpare = 32;
constexpr std::size_t kLargestSpare = 256u << 10;
}  // namespace

void DownloadStream::Append(std::string bytes) {
  if (bytes.empty()) return;
  std::lock_guard lock(m_lock);
  m_size += bytes.size();
  m_pieces.push_back(std::move(bytes));
}

void DownloadStream::Finish() {
  std::lock_guard lock(m_lock);
  m_finished = true;
}

ULONGLONG DownloadStream::Size() const {
  std::lock_guard lock(m_lock);
  return m_size;
}

ULONGLONG DownloadStream::Held() const {
  std::lock_guard lock(m_lock);
  return m_size - m_heldFrom;
}

std::string DownloadStream::TakeSpare() {
  std::lock_guard lock(m_lock);
  if (m_spare.empty()) return {};
  std::string spare = std::move(m_spare.back());
  m_spare.pop_back();
  return spare;
}

size_t DownloadStream::TakeLocked(char* to, size_t count) {
  size_t taken = 0;
  ULONGLONG offset = m_heldFrom;  // of the piece looked at
  for (auto it = m_pieces.begin(); it != m_pieces.end() && taken < count; ++it) {
    const ULONGLONG end = offset + it->size();
    if (m_position < end) {
      const size_t from = static_cast<size_t>(m_position - offset);
      const size_t n = std::min(count - taken, it->size() - from);
      std::memcpy(to + taken, it->data() + from, n);
      taken += n;
      m_position += n;
    }
    offset = end;
  }
  // Let go of what the reader has read past, all but the piece it read last.
  while (!m_keepAll && m_pieces.size() > 1 && m_heldFrom + m_pieces.front().size() <= m_position) {
    m_heldFrom += m_pieces.front().size();
    if (m_spare.size() < kSpare && m_pieces.front().capacity() <= kLargestSpare) {
      m_spare.push_back(std::move(m_pieces.front()));
      m_spare.back().clear();
    }
    m_pieces.pop_front();
  }
  return taken;
}

HRESULT DownloadStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead) *pcbRead = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  std::lock_guard lock(m_lock);
  const ULONG n = static_cast<ULONG>(TakeLocked(static_cast<char*>(pv), cb));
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
      base = static_cast<LONGLONG>(m_size);
      break;
    default:
      return STG_E_INVALIDFUNCTION;
  }
  LONGLONG target = 0;
  if (__builtin_add_overflow(base, dlibMove.QuadPart, &target) || target < 0) return STG_E_INVALIDFUNCTION;
  // What was let go cannot be read again.
  if (static_cast<ULONGLONG>(target) < m_heldFrom) return STG_E_INVALIDFUNCTION;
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
  // Piece by piece: what was copied is let go as it goes.
  std::string piece;
  ULONGLONG read = 0, written = 0;
  HRESULT hr = S_OK;
  while (read < cb.QuadPart && SUCCEEDED(hr)) {
    {
      std::lock_guard lock(m_lock);
      const ULONGLONG available = m_position < m_size ? m_size - m_position : 0;
      piece.resize(static_cast<size_t>(std::min<ULONGLONG>({cb.QuadPart - read, available, 1u << 20})));
      piece.resize(TakeLocked(piece.data(), piece.size()));
    }
    if (piece.empty()) break;
    read += piece.size();
    ULONG n = 0;
    hr = pstm->Write(piece.data(), static_cast<ULONG>(piece.size()), &n);
    written += n;
    if (n < piece.size() && SUCCEEDED(hr)) hr = STG_E_MEDIUMFULL;
  }
  if (pcbRead) pcbRead->QuadPart = read;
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
    pstatstg->cbSize.QuadPart = m_size;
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
