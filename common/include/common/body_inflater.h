// A compressed packet body inflated in steps: the output grows as zlib
// gives bytes out, never beyond the size the packet claims, in memory that
// is not filled before zlib writes it. A claim that no body of that size
// could reach, or that passes the loader's limit, is refused before any of
// it is allocated.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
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

// A compressed body inflated as its bytes come, a window at a time: each
// window's output is handed on and the window used again, so that neither
// the compressed nor the inflated body is held whole. What comes after the
// end of the stream is not read; memory that runs out ends it as failed.
class WindowedInflater {
 public:
  static constexpr std::size_t kWindow = 256 * 1024;  // inflated bytes handed on at a time

  // A stream that claims `claimed` bytes of output. Throws std::bad_alloc.
  explicit WindowedInflater(unsigned long long claimed)
      : m_inflater(claimed), m_window(new char[kWindow]) {}

  // The next compressed bytes; `out(std::string_view)` gets each window of
  // what they inflate to.
  template <class Out>
  void Feed(std::string_view bytes, Out&& out) {
    if (m_ended || m_failed) return;
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    for (;;) {
      char* next = m_window.get();
      std::size_t outLeft = kWindow;
      BodyInflater::Step step;
      try {
        step = m_inflater.Inflate(in, inLeft, next, outLeft);
      } catch (const std::bad_alloc&) {
        m_noMemory = m_failed = true;
        return;
      }
      if (outLeft < kWindow) out(std::string_view(m_window.get(), kWindow - outLeft));
      if (step == BodyInflater::kFailed) m_failed = true;
      if (step == BodyInflater::kEnded) m_ended = true;
      if (step != BodyInflater::kMore || (inLeft == 0 && outLeft != 0)) return;
    }
  }
  // The stream ended whole and sound.
  bool Whole() const { return m_ended && !m_failed; }
  // It failed for want of memory.
  bool NoMemory() const { return m_noMemory; }

 private:
  BodyInflater m_inflater;
  std::unique_ptr<char[]> m_window;
  bool m_ended = false;
  bool m_failed = false;
  bool m_noMemory = false;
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
