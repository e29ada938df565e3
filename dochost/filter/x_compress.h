// XCompress: compressed screen documents (.fcd) are raw deflate streams
// (no zlib or gzip header, level 1), optionally followed by the 4-byte
// little-endian count of the inflated bytes, which the reader checks when it
// is there. One object serves one stream in one direction and hands its
// output out in whole blocks of a fixed size, plus the remainder at the end.
#pragma once

#include <string>
#include <string_view>

#include "core/hresult.h"
#include "core/types.h"

struct z_stream_s;

namespace folio::dochost {

inline constexpr int XCOMPRESS_SIZE_MISMATCH = 400;  // "There is a different size for Source"
inline constexpr int XCOMPRESS_NO_MEMORY = 401;      // "Failed Memory allocation"
// ErrorText's code for the last result.
inline constexpr int XCOMPRESS_LAST_RESULT = -99;

class XCompress {
 public:
  XCompress() = default;
  XCompress(const XCompress&) = delete;
  XCompress& operator=(const XCompress&) = delete;
  ~XCompress();

  // 1 ready, -1 failed (LastResult tells why).
  int BeginCompress(size_t blockSize);
  // The output gathered in whole blocks since the last hand-out, or null
  // (nothing ready yet); *length receives its size, -1 after a failure.
  const BYTE* CompressChunk(const void* bytes, long long* length);
  const BYTE* FinishCompress(long long* length, unsigned long long* total);
  void EndCompress();

  int BeginUncompress(size_t blockSize);
  const BYTE* UncompressChunk(const void* bytes, long long* length);
  void FinishUncompress();
  void EndUncompress();

  int LastResult() const { return m_lastResult; }
  // Whether the inflater reached the end of the deflate stream.
  bool StreamEnded() const { return m_ended; }
  std::string ErrorText(int code) const;
  int Mode() const { return m_mode; }

 private:
  void Gather(size_t bytes);
  void ResetBlock();
  void Free();

  int m_mode = 0;  // 0 idle, 1 compressing, 2 uncompressing
  z_stream_s* m_stream = nullptr;
  std::string m_block;
  size_t m_blockSize = 0;
  int m_blockState = 0;  // 1 filling, 2 output gathered since the last hand-out
  unsigned long long m_totalMark = 0;
  std::string m_gathered;
  int m_lastResult = 0;
  bool m_ended = false;
};

// Whole files, in pieces of 4,096 bytes. S_OK, or a failure with its reason
// (naming the file that could not be read or written) in *error:
// STG_E_FILENOTFOUND for a source that cannot be opened (no target is made
// then), STG_E_ACCESSDENIED for a target that cannot be created.
HRESULT CompressFile(const std::string& source, const std::string& target, std::u16string* error);
HRESULT UncompressFile(const std::string& source, const std::string& target, std::u16string* error);

}  // namespace folio::dochost
