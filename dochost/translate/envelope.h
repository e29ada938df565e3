// Enciphered screen documents: an envelope of the marker "vorl.secFLIO", the
// plain text's length L (4 bytes, big-endian) and the plain text enciphered
// with SEED in ECB mode (the last 16-byte block filled with zero bytes),
// under the document key of the crypto settings. The key material is a
// setting shared with the writers of such documents; it keeps a document
// from being read as it is, and is no protection beyond that.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folio::dochost {

inline constexpr char kEnvelopeMarker[] = "vorl.secFLIO";
inline constexpr size_t kEnvelopeMarkerLength = 12;
inline constexpr size_t kEnvelopeHead = 16;
// The largest plain text an envelope may declare.
inline constexpr size_t kMaxEnvelopeText = 256u << 20;

// Reads a document as its chunks arrive: only a document that begins with
// the marker is an envelope; its bytes are gathered across chunks until the
// whole ciphertext is there, then deciphered. A plain document passes.
class CEnvelopeReader {
 public:
  enum class State { Undecided, Plain, Gathering, Opened, Failed };

  // Takes a chunk and appends to *out what is ready for the parser: plain
  // bytes as they come, or the whole plain text of an envelope once it is
  // complete. False when the envelope is refused (L = 0, too large).
  bool Feed(std::string_view chunk, std::string* out);
  // The end of the document: a document shorter than the marker is plain;
  // an envelope whose declared length never arrived fails.
  bool Finish(std::string* out);
  State GetState() const { return m_state; }

 private:
  bool Open(std::string* out);

  State m_state = State::Undecided;
  std::string m_gathered;
  size_t m_total = 0;  // head and ciphertext
};

// The plain text of a whole envelope; false when it is none or is refused.
bool OpenEnvelope(std::string_view envelope, std::string* plain);
// An envelope around the plain text (for tools and tests).
std::string WriteEnvelope(std::string_view plain);

}  // namespace folio::dochost
