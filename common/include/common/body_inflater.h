// A compressed packet body inflated in steps: the output grows as zlib
// gives bytes out, never beyond the size the packet claims, in memory that
// is not filled before zlib writes it. A claim that no body of that size
// could reach, or that passes the loader's limit, is refused before any of
// it is allocated.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace folio::common::packet {

// deflate compresses at best about 1032 to 1: an original size beyond that
// (and a little for the stream's own bytes) cannot be true.
inline constexpr unsigned long long kMaxInflation = 1032;

// The most a body may inflate to unless a reader's settings say otherwise.
inline constexpr unsigned long long kDefaultMaxInflatedSize = 1024ull << 20;

// Whether `claimed` bytes could come of `compressed` bytes, within `limit`.
inline bool BelievableClaim(std::size_t compressed, unsigned long long claimed, unsigned long long limit) {
  return claimed <= compressed * kMaxInflation + 64 && claimed <= limit;
}

// One zlib stream inflated piece by piece, wherever its input comes from
// and its output goes: the whole body at once (InflatedBody) or a download
// read as it comes.
class BodyInflater {
 public:
  enum Step {
    kMore,   // all input read, or all room filled: give more of whichever
    kEnded,  // the stream ended (input after it is not read)
    kFailed  // not a zlib stream, or its output passed the claim
  };
  // A stream that claims `claimed` bytes of output. Throws std::bad_alloc.
  explicit BodyInflater(unsigned long long claimed);
  BodyInflater(const BodyInflater&) = delete;
  BodyInflater& operator=(const BodyInflater&) = delete;
  ~BodyInflater();

  // Inflates from `in` (inLeft bytes) into `out` (outLeft bytes of room);
  // both are moved past what was read and written. Throws std::bad_alloc.
  Step Inflate(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft);
  unsigned long long Produced() const { return m_produced; }

 private:
  struct Stream;
  // The stream's closing sum, read and compared once the data has ended.
  Step Sum(const char*& in, std::size_t& inLeft);
  // A failure: nothing after it is read.
  Step Fail() {
    m_failed = true;
    return kFailed;
  }
  std::unique_ptr<Stream> m_stream;
  unsigned long long m_claimed;
  unsigned long long m_produced = 0;
  bool m_ended = false;
  bool m_failed = false;  // what follows a failure is not read
};

class InflatedBody {
 public:
  // Inflates the zlib stream `compressed`, which claims `claimed` bytes of
  // output. False when the claim is beyond belief or beyond `limit`, when
  // the stream is not a complete zlib stream, or when its output passes the
  // claim; the output may be shorter than the claim. Throws std::bad_alloc
  // when memory runs out.
  bool Inflate(std::string_view compressed, unsigned long long claimed, unsigned long long limit);

  char* Data() { return m_bytes.get(); }
  std::size_t Size() const { return m_size; }
  std::string_view View() const { return {m_bytes.get(), m_size}; }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> m_bytes;
  std::size_t m_size = 0;
};

}  // namespace folio::common::packet
