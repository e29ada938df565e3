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

struct Stream {
  z_stream z{};
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

}  // namespace

bool InflatedBody::Inflate(std::string_view compressed, unsigned long long claimed, unsigned long long limit) {
  m_bytes.reset();
  m_size = 0;
  if (claimed > compressed.size() * kMaxInflation + 64 || claimed > limit) return false;
  const std::size_t claim = static_cast<std::size_t>(claimed);
  Stream stream;
  if (inflateInit(&stream.z) != Z_OK) throw std::bad_alloc();
  stream.open = true;
  // One byte of room beyond the claim tells a body that passes it.
  std::size_t room = std::min(claim + 1, std::max(kFirstRoom, compressed.size() * 4));
  std::unique_ptr<char, Free> out(static_cast<char*>(std::malloc(room ? room : 1)));
  if (!out) throw std::bad_alloc();
  std::size_t done = 0;
  const auto* in = reinterpret_cast<const Bytef*>(compressed.data());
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
    const uInt inStep = static_cast<uInt>(std::min<std::size_t>(inLeft, UINT_MAX));
    const uInt outStep = static_cast<uInt>(std::min<std::size_t>(room - done, UINT_MAX));
    stream.z.next_in = const_cast<Bytef*>(in);
    stream.z.avail_in = inStep;
    stream.z.next_out = reinterpret_cast<Bytef*>(out.get() + done);
    stream.z.avail_out = outStep;
    const int result = inflate(&stream.z, Z_NO_FLUSH);
    in += inStep - stream.z.avail_in;
    inLeft -= inStep - stream.z.avail_in;
    done += outStep - stream.z.avail_out;
    if (result == Z_STREAM_END) break;
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK && result != Z_BUF_ERROR) return false;
    // No progress possible with room left: the input ended before the stream did.
    if (result == Z_BUF_ERROR && stream.z.avail_out != 0) return false;
  }
  if (done > claim) return false;
  m_bytes = std::move(out);
  m_size = done;
  return true;
}

}  // namespace folio::common::packet
