// The stream a download hands its callback: the body as it arrives, read
// while more is still coming. A read past what has arrived answers what
// there is, or E_PENDING when nothing is there yet and the download goes
// on; after the end it answers S_FALSE. Read-only.
//
// The stream of an asynchronous download holds only what its reader may
// still want: the pieces from the one it read last to the last that
// arrived. A piece the reader has read past is let go once it reads on, so
// a long download costs the memory of what is waiting to be read, not of
// the whole body. The memory of pieces let go goes to the pieces that
// arrive next (a few of them are kept for that). A seek may go back within
// the piece read last, or anywhere ahead; one further back answers
// STG_E_INVALIDFUNCTION. The stream of a synchronous download, which
// BindToStorage hands its caller whole when it returns, keeps every byte.
// Sizes count every byte that arrived.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "com/object.h"
#include "com/stream.h"

namespace folio::net::detail {

class DownloadStream final : public com::Object<IStream> {
 public:
  DownloadStream(std::u16string name, bool keepAll) : m_name(std::move(name)), m_keepAll(keepAll) {}

  // The binding's side: a piece of the body (taken over, not copied).
  void Append(std::string bytes);
  // No more bytes will come.
  void Finish();
  // Every byte that arrived.
  ULONGLONG Size() const;
  // Bytes held for the reader (arrived and not let go).
  ULONGLONG Held() const;
  // An empty string to fill with the next piece: one of the pieces the
  // reader has read past when there is one, its memory taken over, else a
  // new one. Any thread.
  std::string TakeSpare();

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
  HRESULT Commit(DWORD grfCommitFlags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  HRESULT Clone(IStream** ppstm) override;

 private:
  // Copies up to `count` bytes from the read position and moves it on;
  // then lets go of the pieces wholly behind it. Under the lock.
  size_t TakeLocked(char* to, size_t count);

  const std::u16string m_name;
  const bool m_keepAll;
  mutable std::mutex m_lock;
  std::deque<std::string> m_pieces;  // held, in order, none empty
  std::vector<std::string> m_spare;  // pieces let go, emptied, for TakeSpare
  ULONGLONG m_heldFrom = 0;          // the stream offset of the first held byte
  ULONGLONG m_size = 0;              // every byte that arrived
  ULONGLONG m_position = 0;
  bool m_finished = false;
};

}  // namespace folio::net::detail
