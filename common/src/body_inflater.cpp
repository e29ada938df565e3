#include "common/body_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

#include "common/adler32.h"

namespace folio::common::packet {

namespace {

// The first room given to the output, and how it grows: enough for most
// bodies at once, and doubling (never past the claim) while more comes.
constexpr std::size_t kFirstRoom = 256 * 1024;

}  // namespace

// A zlib stream is its two header bytes, the deflated data, then the
// Adler-32 sum of what they inflate to, four bytes with the highest first.
// zlib inflates the data alone here and the sum is found by Adler32: zlib's
// own, a byte at a time, took a fifth of the time. The header and the sum
// are checked as zlib checks them.
struct BodyInflater::Stream {
  z_stream z{};
  enum Phase { kHeader, kData, kSum } phase = kHeader;
  unsigned char bytes[4] = {};  // of the header or the sum, as they come
  std::size_t have = 0;
  std::uint32_t sum = 1;  // of the bytes inflated so far
  ~Stream() { inflateEnd(&z); }

  // Takes the header's or the sum's bytes from the input; true once all
  // `count` have come.
  bool Gather(const char*& in, std::size_t& inLeft, std::size_t count) {
    while (have < count && inLeft > 0) {
      bytes[have++] = static_cast<unsigned char>(*in++);
      --inLeft;
    }
    return have == count;
  }
};

namespace {

// As zlib reads a header: the check bits, deflate, a window of at most
// 32 KiB; a preset dictionary is never given here.
bool HeaderReads(const unsigned char* h) {
  return (h[0] * 256u + h[1]) % 31 == 0 && (h[0] & 0x0F) == Z_DEFLATED && (h[0] >> 4) + 8 <= MAX_WBITS &&
         (h[1] & 0x20) == 0;
}

}  // namespace

BodyInflater::BodyInflater(unsigned long long claimed) : m_claimed(claimed) {
  auto stream = std::make_unique<Stream>();
  if (inflateInit2(&stream->z, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  m_stream = std::move(stream);
}

BodyInflater::~BodyInflater() = default;

BodyInflater::Step BodyInflater::Inflate(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
  if (m_ended) return kEnded;
  if (m_failed) return kFailed;
  Stream& stream = *m_stream;
  if (stream.phase == Stream::kHeader) {
    if (!stream.Gather(in, inLeft, 2)) return kMore;
    if (!HeaderReads(stream.bytes)) return Fail();
    stream.phase = Stream::kData;
    stream.have = 0;
  }
  if (stream.phase == Stream::kSum) return Sum(in, inLeft);
  z_stream& z = stream.z;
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
    stream.sum = Adler32(stream.sum, reinterpret_cast<const unsigned char*>(out), written);
    out += written;
    outLeft -= written;
    m_produced += written;
    if (m_produced > m_claimed) return Fail();  // the output passes the claim
    if (result == Z_STREAM_END) {
      stream.phase = Stream::kSum;
      return Sum(in, inLeft);
    }
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK && result != Z_BUF_ERROR) return Fail();
    if (inLeft == 0 || outLeft == 0) return kMore;
    if (read == 0 && written == 0) return kMore;
  }
}

BodyInflater::Step BodyInflater::Sum(const char*& in, std::size_t& inLeft) {
  Stream& stream = *m_stream;
  if (!stream.Gather(in, inLeft, 4)) return kMore;
  const unsigned char* b = stream.bytes;
  const std::uint32_t sum = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
  if (sum != stream.sum) return Fail();
  m_ended = true;
  return kEnded;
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
