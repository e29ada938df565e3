#include "common/body_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace folio::common::packet {

namespace {

// The first room given to the output, and how it grows: enough for most
// bodies at once, and doubling (never past the claim) while more comes.
constexpr std::size_t kFirstRoom = 256 * 1024;

}  // namespace

struct BodyInflater::Stream {
  z_stream z{};
  ~Stream() { inflateEnd(&z); }
};

BodyInflater::BodyInflater(unsigned long long claimed) : m_claimed(claimed) {
  auto stream = std::make_unique<Stream>();
  if (inflateInit(&stream->z) != Z_OK) throw std::bad_alloc();
  m_stream = std::move(stream);
}

BodyInflater::~BodyInflater() = default;

BodyInflater::Step BodyInflater::Inflate(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
  if (m_ended) return kEnded;
  z_stream& z = m_stream->z;
  for (;;) {
    const uInt inStep = static_cast<uInt>(std::min<std::size_t>(inLeft, UINT_MAX));
    const uInt outStep = static_cast<uInt>(std::min<std::size_t>(outLeft, UINT_MAX));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
    z.avail_in = inStep;
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = outStep;
    const int result = inflate(&z, Z_NO_FLUSH);
    const std::size_t read = inStep - z.avail_in, written = outStep - z.avail_out;
    in += read;
    inLeft -= read;
    out += written;
    outLeft -= written;
    m_produced += written;
    if (m_produced > m_claimed) return kFailed;  // the output passes the claim
    if (result == Z_STREAM_END) {
      m_ended = true;
      return kEnded;
    }
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK && result != Z_BUF_ERROR) return kFailed;
    if (inLeft == 0 || outLeft == 0) return kMore;
    if (read == 0 && written == 0) return kMore;
  }
}

bool InflatedBody::Inflate(std::string_view compressed, unsigned long long claimed, unsigned long long limit) {
  m_bytes.reset();
  m_size = 0;
  if (!BelievableClaim(compressed.size(), claimed, limit)) return false;
  const std::size_t claim = static_cast<std::size_t>(claimed);
  BodyInflater stream(claimed);
  // One byte of room beyond the claim tells a body that passes it.
  std::size_t room = std::min(claim + 1, std::max(kFirstRoom, compressed.size() * 4));
  std::unique_ptr<char, Free> out(static_cast<char*>(std::malloc(room ? room : 1)));
  if (!out) throw std::bad_alloc();
  std::size_t done = 0;
  const char* in = compressed.data();
  std::size_t inLeft = compressed.size();
  for (;;) {
    if (done == room) {
      if (room > claim) return false;  // the output passes the claim
      const std::size_t grown = std::min(claim + 1, room * 2);
      char* moved = static_cast<char*>(std::realloc(out.get(), grown));
      if (!moved) throw std::bad_alloc();
      out.release();
      out.reset(moved);
      room = grown;
    }
    char* next = out.get() + done;
    std::size_t left = room - done;
    const BodyInflater::Step step = stream.Inflate(in, inLeft, next, left);
    done = room - left;
    if (step == BodyInflater::kEnded) break;
    if (step == BodyInflater::kFailed) return false;
    // No progress possible with room left: the input ended before the stream did.
    if (left != 0) return false;
  }
  m_bytes = std::move(out);
  m_size = done;
  return true;
}

}  // namespace folio::common::packet
