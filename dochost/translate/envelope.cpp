#include "dochost/translate/envelope.h"

#include <cstring>
#include <span>

#include "common/seed_ecb.h"
#include "core/types.h"

namespace folio::dochost {

namespace {

size_t RoundUp16(size_t n) { return (n + 15) / 16 * 16; }

size_t DeclaredLength(std::string_view head) {
  return static_cast<size_t>(static_cast<BYTE>(head[12])) << 24 | static_cast<size_t>(static_cast<BYTE>(head[13])) << 16 |
         static_cast<size_t>(static_cast<BYTE>(head[14])) << 8 | static_cast<size_t>(static_cast<BYTE>(head[15]));
}

bool BeginsWithMarker(std::string_view bytes) {
  return bytes.size() >= kEnvelopeMarkerLength && bytes.substr(0, kEnvelopeMarkerLength) == kEnvelopeMarker;
}

}  // namespace

bool CEnvelopeReader::Feed(std::string_view chunk, std::string* out) {
  switch (m_state) {
    case State::Plain: out->append(chunk); return true;
    case State::Opened: return true;  // bytes after the ciphertext are not part of the document
    case State::Failed: return false;
    case State::Undecided:
    case State::Gathering: break;
  }
  m_gathered.append(chunk);
  if (m_state == State::Undecided) {
    if (m_gathered.size() < kEnvelopeMarkerLength) {
      // Too short to tell yet, unless what came already differs from the marker.
      if (std::string_view(kEnvelopeMarker).substr(0, m_gathered.size()) == m_gathered) return true;
    } else if (BeginsWithMarker(m_gathered)) {
      m_state = State::Gathering;
    }
    if (m_state == State::Undecided) {
      m_state = State::Plain;
      out->append(m_gathered);
      m_gathered.clear();
      return true;
    }
  }
  if (m_gathered.size() < kEnvelopeHead) return true;
  if (m_total == 0) {
    const size_t length = DeclaredLength(m_gathered);
    if (length == 0 || length > kMaxEnvelopeText) {
      m_state = State::Failed;
      m_gathered.clear();
      return false;
    }
    m_total = kEnvelopeHead + RoundUp16(length);
  }
  if (m_gathered.size() < m_total) return true;
  return Open(out);
}

bool CEnvelopeReader::Open(std::string* out) {
  std::string plain;
  if (!OpenEnvelope(std::string_view(m_gathered).substr(0, m_total), &plain)) {
    m_state = State::Failed;
    m_gathered.clear();
    return false;
  }
  out->append(plain);
  m_state = State::Opened;
  m_gathered.clear();
  return true;
}

bool CEnvelopeReader::Finish(std::string* out) {
  switch (m_state) {
    case State::Undecided:
      m_state = State::Plain;
      out->append(m_gathered);
      m_gathered.clear();
      return true;
    case State::Gathering:
      m_state = State::Failed;  // the declared length never arrived
      m_gathered.clear();
      return false;
    case State::Failed: return false;
    default: return true;
  }
}

bool OpenEnvelope(std::string_view envelope, std::string* plain) {
  if (!BeginsWithMarker(envelope) || envelope.size() < kEnvelopeHead) return false;
  const size_t length = DeclaredLength(envelope);
  if (length == 0 || length > kMaxEnvelopeText) return false;
  const size_t cipherLength = RoundUp16(length);
  if (envelope.size() < kEnvelopeHead + cipherLength) return false;
  std::string text(envelope.substr(kEnvelopeHead, cipherLength));
  if (!common::SeedDecryptEcb(common::DocumentEnvelopeKey(),
                              std::span<BYTE>(reinterpret_cast<BYTE*>(text.data()), text.size())))
    return false;
  // The plain text ends at its first zero byte, and never past L.
  text.resize(length);
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  *plain = std::move(text);
  return true;
}

std::string WriteEnvelope(std::string_view plain) {
  std::string cipher(plain);
  cipher.resize(RoundUp16(plain.size()), '\0');
  common::SeedEncryptEcb(common::DocumentEnvelopeKey(),
                         std::span<BYTE>(reinterpret_cast<BYTE*>(cipher.data()), cipher.size()));
  const size_t length = plain.size();
  std::string envelope(kEnvelopeMarker, kEnvelopeMarkerLength);
  envelope += static_cast<char>(length >> 24 & 0xFF);
  envelope += static_cast<char>(length >> 16 & 0xFF);
  envelope += static_cast<char>(length >> 8 & 0xFF);
  envelope += static_cast<char>(length & 0xFF);
  return envelope + cipher;
}

}  // namespace folio::dochost
