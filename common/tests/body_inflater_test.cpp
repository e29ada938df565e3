#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/adler32.h"
#include "common/body_inflater.h"

using namespace folio::common;
using folio::common::packet::BodyInflater;

namespace {

std::string SampleBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

std::string ZlibStream(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), 6);
  out.resize(size);
  return out;
}

// Around the sum's blocks (16 bytes, 5552 bytes), from several starting
// sums, over mixed bytes and over bytes all 0xFF (the largest sums).
TEST(Adler32, SumsAsZlibDoes) {
  for (std::size_t size : {0, 1, 15, 16, 17, 5551, 5552, 5553, 3 * 5552 + 33, 100000}) {
    for (const std::string& bytes : {SampleBytes(size, 7), std::string(size, '\xFF')}) {
      for (std::uint32_t start : {1u, 0xFFF0FFF0u, 0x12345678u % 65521u}) {
        SCOPED_TRACE(::testing::Message() << size << " " << start);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        EXPECT_EQ(Adler32(start, p, size), adler32(start, p, static_cast<uInt>(size)));
      }
    }
  }
}

// What a stream fed in pieces of `piece` bytes inflates to, and how it ended.
struct Outcome {
  std::string bytes;
  BodyInflater::Step step = BodyInflater::kMore;
  std::size_t unread = 0;  // input bytes left after the end
};

Outcome InflateInPieces(const std::string& stream, std::size_t piece, unsigned long long claim) {
  Outcome outcome;
  BodyInflater inflater(claim);
  std::vector<char> room(4096);
  for (std::size_t at = 0; at < stream.size() && outcome.step == BodyInflater::kMore; at += piece) {
    const char* in = stream.data() + at;
    std::size_t inLeft = std::min(piece, stream.size() - at);
    for (;;) {
      char* out = room.data();
      std::size_t outLeft = room.size();
      outcome.step = inflater.Inflate(in, inLeft, out, outLeft);
      outcome.bytes.append(room.data(), room.size() - outLeft);
      if (outcome.step != BodyInflater::kMore || (inLeft == 0 && outLeft != 0)) break;
    }
    outcome.unread = inLeft + (stream.size() - at - std::min(piece, stream.size() - at));
  }
  return outcome;
}

// A header byte pair with its check bits set as a writer sets them.
std::string ZlibHeader(unsigned char cmf, unsigned char flags) {
  const unsigned char flg = static_cast<unsigned char>(flags & 0xE0);
  return {static_cast<char>(cmf), static_cast<char>(flg + (31 - (cmf * 256u + flg) % 31) % 31)};
}

// The header and the closing sum are checked as zlib checks them, however
// the stream is cut into pieces, and nothing after the stream is read.
TEST(BodyInflater, ChecksTheHeaderAndTheSumInAnyPieces) {
  const std::string original = SampleBytes(20000, 3) + std::string(30000, 'a');
  const std::string sound = ZlibStream(original);
  std::string wrongSum = sound;
  wrongSum.back() ^= 1;
  std::string wrongCheck = sound;
  wrongCheck[1] ^= 1;
  const std::string data = sound.substr(2);
  struct Case {
    const char* name;
    std::string stream;
    BodyInflater::Step step;
  } cases[] = {
      {"sound", sound, BodyInflater::kEnded},
      {"bytes after the stream", sound + "tail", BodyInflater::kEnded},
      {"the sum wrong", wrongSum, BodyInflater::kFailed},
      {"the header's check bits wrong", wrongCheck, BodyInflater::kFailed},
      {"not deflate", ZlibHeader(0x77, 0) + data, BodyInflater::kFailed},
      {"a 64 KiB window", ZlibHeader(0x88, 0) + data, BodyInflater::kFailed},
      {"a preset dictionary", ZlibHeader(0x78, 0x20) + data, BodyInflater::kFailed},
      {"a smaller window", ZlibHeader(0x58, 0) + data, BodyInflater::kEnded},
      {"cut inside the sum", sound.substr(0, sound.size() - 2), BodyInflater::kMore},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(4096), c.stream.size()}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", pieces of " << piece);
      const Outcome outcome = InflateInPieces(c.stream, piece, original.size());
      EXPECT_EQ(outcome.step, c.step);
      if (c.step == BodyInflater::kEnded) {
        EXPECT_EQ(outcome.bytes, original);
        EXPECT_EQ(outcome.unread, c.stream.size() - sound.size());
      }
    }
  }
}

}  // namespace
