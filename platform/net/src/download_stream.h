// The stream a download hands its callback: the body as it arrives, read
// while more is still coming. A read past what has arrived answers what
// there is, or E_PENDING when nothing is there yet and the download goes
// on; after the end it answers S_FALSE. Read-only.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "com/object.h"
#include "com/stream.h"

namespace folio::net::detail {

class DownloadStream final : public com::Object<IStream> {
 public:
  explicit DownloadStream(std::u16string name) : m_name(std::move(name)) {}

  // The binding's side.
  void Append(std::string_view bytes);
  // No more bytes will come.
  void Finish();
  ULONGLONG Size() const;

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
  const std::u16string m_name;
  mutable std::mutex m_lock;
  std::string m_bytes;
  ULONGLONG m_position = 0;
  bool m_finished = false;
};

}  // namespace folio::net::detail
