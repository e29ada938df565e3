// Compressed (.fcd) and enciphered screen documents.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/crypto_settings.h"
#include "common/seed_ecb.h"
#include "dochost/filter/x_compress.h"
#include "dochost/translate/envelope.h"
#include "test_support.h"

using namespace folio::dochost;

namespace {

std::string Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  // Text-like bytes, so that deflate has something to find.
  for (char& c : s) c = static_cast<char>("abcdefgh <>/=\"\n"[rng() % 15]);
  return s;
}

// Deflates through XCompress in pieces; the sizes of the pieces handed out.
std::string Deflate(const std::string& plain, std::vector<long long>* handedOut = nullptr) {
  XCompress x;
  EXPECT_EQ(x.BeginCompress(4096), 1);
  std::string out;
  for (size_t at = 0; at < plain.size(); at += 4096) {
    const std::string piece = plain.substr(at, 4096);
    long long length = static_cast<long long>(piece.size());
    const BYTE* bytes = x.CompressChunk(piece.data(), &length);
    EXPECT_GE(length, 0);
    if (bytes) {
      out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
      if (handedOut) handedOut->push_back(length);
    }
  }
  long long length = 0;
  unsigned long long total = 0;
  const BYTE* bytes = x.FinishCompress(&length, &total);
  if (bytes) {
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    if (handedOut) handedOut->push_back(length);
  }
  EXPECT_EQ(total, out.size());
  x.EndCompress();
  return out;
}

// Inflates in pieces of the given size; the pieces handed out too.
std::string Inflate(const std::string& deflated, size_t piece, int* lastResult = nullptr,
                    std::vector<long long>* handedOut = nullptr) {
  XCompress x;
  EXPECT_EQ(x.BeginUncompress(4096), 1);
  std::string out;
  for (size_t at = 0; at < deflated.size(); at += piece) {
    const std::string chunk = deflated.substr(at, piece);
    long long length = static_cast<long long>(chunk.size());
    const BYTE* bytes = x.UncompressChunk(chunk.data(), &length);
    if (bytes) {
      out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
      if (handedOut) handedOut->push_back(length);
    }
  }
  x.FinishUncompress();
  if (lastResult) *lastResult = x.LastResult();
  return out;
}

// zlib itself, one shot, as the other side of the format.
std::string ZlibInflate(const std::string& deflated) {
  z_stream s{};
  inflateInit2(&s, -15);
  std::string out(1 << 22, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  s.avail_in = static_cast<uInt>(deflated.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  const int r = inflate(&s, Z_FINISH);
  out.resize(s.total_out);
  inflateEnd(&s);
  return r == Z_STREAM_END ? out : "<zlib: " + std::to_string(r) + ">";
}

std::string Le32(size_t n) {
  return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF), static_cast<char>(n >> 16 & 0xFF),
                     static_cast<char>(n >> 24 & 0xFF)};
}

}  // namespace

TEST(Compression, RoundTripsAndBlocks) {
  for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 1u << 20}) {
    const std::string plain = Random(size, static_cast<unsigned>(size));
    std::vector<long long> deflatedPieces, inflatedPieces;
    const std::string deflated = Deflate(plain, &deflatedPieces);
    EXPECT_EQ(ZlibInflate(deflated), plain) << size;  // zlib reads ours
    for (size_t piece : {1u, 7u, 4096u, 100000u}) {
      int result = -1;
      EXPECT_EQ(Inflate(deflated, piece, &result, &inflatedPieces), plain) << size << " in pieces of " << piece;
      EXPECT_EQ(result, 0);
    }
    // Output leaves in whole blocks, the remainder only at the end.
    for (size_t i = 0; i + 1 < deflatedPieces.size(); ++i) EXPECT_EQ(deflatedPieces[i] % 4096, 0) << size;
  }
  EXPECT_EQ(Deflate(""), std::string("\x03\x00", 2));  // the raw deflate stream of an empty input
}

TEST(Compression, AStreamDeflatedElsewhereInflatesAndTheTrailingCountIsChecked) {
  // Python's zlib, level 9, window bits -15, over 40 copies of one line.
  const unsigned char python[] = {
      0xB3, 0x49, 0xCB, 0xCF, 0xC9, 0xCC, 0xB7, 0xB3, 0xC9, 0xCD, 0x4F, 0x49, 0xCD, 0xB1, 0xB3, 0x29,
      0x2C, 0x4B, 0x49, 0x2C, 0x49, 0x2C, 0x4E, 0x2D, 0x51, 0xC8, 0x4C, 0xB1, 0x55, 0x4A, 0x29, 0x56,
      0xD2, 0xB7, 0xB3, 0xD1, 0x87, 0xCA, 0xE9, 0x43, 0x94, 0x72, 0xD9, 0x8C, 0x6A, 0x19, 0xD5, 0x32,
      0xAA, 0x65, 0x54, 0xCB, 0xA8, 0x96, 0x51, 0x2D, 0xA3, 0x5A, 0x86, 0xA6, 0x16, 0x00};
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += "<folio><model><qvdataset id=\"ds\"/></model></folio>\n";
  const std::string deflated(reinterpret_cast<const char*>(python), sizeof python);
  int result = -1;
  EXPECT_EQ(Inflate(deflated, 5, &result), expected);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Inflate(deflated + Le32(expected.size()), 4096, &result), expected);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Inflate(deflated + Le32(expected.size() + 1), 4096, &result), expected);
  EXPECT_EQ(result, XCOMPRESS_SIZE_MISMATCH);
  XCompress x;
  EXPECT_EQ(x.ErrorText(XCOMPRESS_SIZE_MISMATCH), "There is a different size for Source");
  // A small document is handed out at once at its end.
  std::vector<long long> pieces;
  Inflate(deflated, 4096, nullptr, &pieces);
  EXPECT_EQ(pieces, (std::vector<long long>{static_cast<long long>(expected.size())}));
}

TEST(Compression, FilesReportWhatCannotBeReadOrWritten) {
  folio::com::testing::TempHome home;
  const std::string dir = home.dir();
  const std::string plain = Random(10000, 3);
  std::ofstream(dir + "/doc.fol", std::ios::binary) << plain;
  std::u16string error;
  ASSERT_EQ(CompressFile(dir + "/doc.fol", dir + "/doc.fcd", &error), S_OK);
  ASSERT_EQ(UncompressFile(dir + "/doc.fcd", dir + "/back.fol", &error), S_OK);
  std::ifstream back(dir + "/back.fol", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), std::istreambuf_iterator<char>()), plain);

  EXPECT_EQ(CompressFile(dir + "/absent.fol", dir + "/x.fcd", &error), STG_E_FILENOTFOUND);
  EXPECT_NE(error.find(u"absent.fol"), std::u16string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.fcd"));
  EXPECT_EQ(CompressFile(dir + "/doc.fol", dir + "/no/such/dir/x.fcd", &error), STG_E_ACCESSDENIED);
  EXPECT_NE(error.find(u"x.fcd"), std::u16string::npos);
  std::ofstream(dir + "/short.fcd", std::ios::binary) << Deflate(plain).substr(0, 100);
  EXPECT_EQ(UncompressFile(dir + "/short.fcd", dir + "/short.fol", &error), E_FAIL);
  std::ofstream(dir + "/junk.fcd", std::ios::binary) << std::string(50, '\xFF');
  EXPECT_EQ(UncompressFile(dir + "/junk.fcd", dir + "/junk.fol", &error), E_FAIL);
}

TEST(Envelope, OpensWhenWholeAndOnlyAtTheStart) {
  for (const std::string& plain : {std::string("<a/>!"), std::string(32, 'x'), std::string("\xEF\xBB\xBF<f/>")}) {
    const std::string envelope = WriteEnvelope(plain);
    EXPECT_EQ(envelope.size(), kEnvelopeHead + (plain.size() + 15) / 16 * 16);
    std::string opened;
    ASSERT_TRUE(OpenEnvelope(envelope, &opened));
    EXPECT_EQ(opened, plain);
    // Split at every byte across two chunks.
    for (size_t split = 0; split <= envelope.size(); ++split) {
      CEnvelopeReader reader;
      std::string out;
      ASSERT_TRUE(reader.Feed(std::string_view(envelope).substr(0, split), &out));
      ASSERT_TRUE(reader.Feed(std::string_view(envelope).substr(split), &out));
      ASSERT_TRUE(reader.Finish(&out));
      EXPECT_EQ(out, plain) << split;
    }
  }
  // L = 0 fails; a length that never arrives fails at the end.
  std::string zero = WriteEnvelope("abc");
  zero[15] = 0;
  CEnvelopeReader refused;
  std::string out;
  EXPECT_FALSE(refused.Feed(zero, &out));
  CEnvelopeReader cut;
  const std::string whole = WriteEnvelope(std::string(100, 'y'));
  EXPECT_TRUE(cut.Feed(std::string_view(whole).substr(0, 60), &out));
  EXPECT_FALSE(cut.Finish(&out));
  EXPECT_TRUE(out.empty());
  // A plain document that holds the marker later is plain, and so is a short one.
  const std::string plain = "<folio note=\"vorl.secFLIO\"/>";
  for (size_t split : {0u, 3u, 12u}) {
    CEnvelopeReader reader;
    std::string text;
    EXPECT_TRUE(reader.Feed(std::string_view(plain).substr(0, split), &text));
    EXPECT_TRUE(reader.Feed(std::string_view(plain).substr(split), &text));
    EXPECT_TRUE(reader.Finish(&text));
    EXPECT_EQ(text, plain);
  }
  CEnvelopeReader tiny;
  std::string text;
  EXPECT_TRUE(tiny.Feed("vorl", &text));
  EXPECT_TRUE(tiny.Finish(&text));
  EXPECT_EQ(text, "vorl");
}

TEST(Envelope, TheCiphertextIsOpenSslsSeedEcbUnderTheDocumentKey) {
  std::unique_ptr<OSSL_LIB_CTX, decltype(&OSSL_LIB_CTX_free)> libctx(OSSL_LIB_CTX_new(), OSSL_LIB_CTX_free);
  std::unique_ptr<OSSL_PROVIDER, decltype(&OSSL_PROVIDER_unload)> legacy(OSSL_PROVIDER_load(libctx.get(), "legacy"),
                                                                         OSSL_PROVIDER_unload);
  ASSERT_TRUE(legacy) << "OpenSSL's legacy provider is not installed";
  std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(EVP_CIPHER_fetch(libctx.get(), "SEED-ECB", nullptr),
                                                                 EVP_CIPHER_free);
  ASSERT_TRUE(cipher);
  const std::string plain = "<folio>enciphered screen document</folio>";
  std::string padded = plain;
  padded.resize((plain.size() + 15) / 16 * 16, '\0');
  const folio::common::SeedKey key = folio::common::DocumentEnvelopeKey();
  std::string expected(padded.size(), '\0');
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  ASSERT_EQ(EVP_EncryptInit_ex2(ctx.get(), cipher.get(), key.data(), nullptr, nullptr), 1);
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  int written = 0;
  ASSERT_EQ(EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(expected.data()), &written,
                              reinterpret_cast<const unsigned char*>(padded.data()), static_cast<int>(padded.size())),
            1);
  const std::string envelope = WriteEnvelope(plain);
  EXPECT_EQ(envelope.substr(0, 12), "vorl.secFLIO");
  EXPECT_EQ(envelope.substr(12, 4), std::string("\0\0\0\x29", 4));  // 41, big-endian
  EXPECT_EQ(envelope.substr(16), expected);
}
