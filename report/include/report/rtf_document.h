// The report as one RTF document whose pages are Windows metafile
// pictures: what the control hands over as a buffer (IDataSetBuf).
//
//   CPaxelRTFGen rtf;
//   rtf.Attach(&engine);          // paginated
//   if (rtf.Generate()) { auto [bytes, length] = rtf.GetBuffer(); ... }
#pragma once

#include <string>
#include <utility>

#include "core/types.h"
#include "gdi/gdi_types.h"

namespace folio::report {

class CPaxelPrint;

// A metafile's bytes as the hexadecimal text of an RTF picture: two
// lowercase digits a byte, CR LF after every 39th byte.
class CPaxelWMFGen {
 public:
  virtual ~CPaxelWMFGen() = default;
  // The text of the metafile's bytes, valid until the next call; null for
  // no metafile or an empty one.
  const char* Convert(HMETAFILE metafile, int* length);
  bool LoadBits(HMETAFILE metafile);
  const char* ToHex(int* length);
  void Clear();

 private:
  std::string m_bytes;
  std::string m_hex;
};

class CPaxelRTFGen {
 public:
  virtual ~CPaxelRTFGen();
  void Attach(CPaxelPrint* engine) { m_engine = engine; }
  // Every page of the attached engine; 0 on a failure (the buffer keeps
  // what was written).
  int Generate();
  // The document (task allocator); whoever takes it frees it.
  std::pair<char*, int> GetBuffer() const { return {m_buffer, m_length}; }
  // Forgets a buffer handed out (it is its taker's now).
  void Reset();
  // Frees a buffer nobody took.
  void Discard();

  bool BeginDocument();
  bool BeginPicture(int goalWidth, int goalHeight);
  bool Append(const char* bytes, int count);

 private:
  CPaxelPrint* m_engine = nullptr;
  char* m_buffer = nullptr;
  int m_length = 0;
};

}  // namespace folio::report
