// Throughput of the codecs an enciphered load or post runs over its body;
// SEED-ECB beside OpenSSL's (its legacy provider, through EVP), the two in
// turn over the same 1 MiB in this process (bench/paired.h), each timed on
// the thread's processor clock: on a loaded machine the wall clock would
// charge each side for the others' work. Both sides set their key up
// (the round keys) for every pass, as an enciphered body does.
// Counters: ours_ms, openssl_ms (medians), x_openssl (ours over OpenSSL's
// time, the median of the pairs'), ours_MBps and openssl_MBps.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/seed_ecb.h"
#include "common/session_key.h"
#include "paired.h"

using namespace folio::common;

namespace {

std::vector<BYTE> Body(size_t size) {
  std::vector<BYTE> body(size);
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<BYTE>(i * 131 + 7);
  return body;
}

// OpenSSL's SEED-ECB over data in place under the 16-byte key, the key
// set up anew as ours is; false when OpenSSL has no SEED.
class OpenSslSeed {
 public:
  OpenSslSeed()
      : m_legacy(OSSL_PROVIDER_load(nullptr, "legacy")),
        m_default(OSSL_PROVIDER_load(nullptr, "default")),
        m_cipher(EVP_CIPHER_fetch(nullptr, "SEED-ECB", nullptr)),
        m_context(EVP_CIPHER_CTX_new()) {}
  ~OpenSslSeed() {
    EVP_CIPHER_CTX_free(m_context);
    EVP_CIPHER_free(m_cipher);
    if (m_default) OSSL_PROVIDER_unload(m_default);
    if (m_legacy) OSSL_PROVIDER_unload(m_legacy);
  }
  bool Ready() const { return m_cipher && m_context; }
  bool Encrypt(const SeedKey& key, std::vector<BYTE>& data) {
    int written = 0, last = 0;
    return EVP_EncryptInit_ex2(m_context, m_cipher, key.data(), nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(m_context, 0) == 1 &&
           EVP_EncryptUpdate(m_context, data.data(), &written, data.data(), static_cast<int>(data.size())) == 1 &&
           EVP_EncryptFinal_ex(m_context, data.data() + written, &last) == 1 &&
           static_cast<size_t>(written + last) == data.size();
  }

 private:
  OSSL_PROVIDER* m_legacy;
  OSSL_PROVIDER* m_default;
  EVP_CIPHER* m_cipher;
  EVP_CIPHER_CTX* m_context;
};

void SeedEcbEncrypt(benchmark::State& state) {
  auto data = Body(static_cast<size_t>(state.range(0)));
  const SeedKey key = SeedKeyFromSessionKey("1A2B3C4DABCDEF01");
  OpenSslSeed openssl;
  if (!openssl.Ready()) return state.SkipWithError("OpenSSL has no SEED-ECB (its legacy provider)");
  // The two must agree, or the pair compares different work.
  std::vector<BYTE> ours = data, theirs = data;
  if (!SeedEncryptEcb(key, ours) || !openssl.Encrypt(key, theirs) || ours != theirs)
    return state.SkipWithError("SEED-ECB and OpenSSL's differ");
  using folio::bench::Clock;
  const folio::bench::Pairs pairs = folio::bench::Alternate(
      state,
      [&] {
        bool done = false;
        const double seconds = folio::bench::TimeOf(Clock::Thread, [&] { done = SeedEncryptEcb(key, data); });
        benchmark::DoNotOptimize(data.data());
        return done ? seconds : -1;
      },
      [&] {
        bool done = false;
        const double seconds = folio::bench::TimeOf(Clock::Thread, [&] { done = openssl.Encrypt(key, data); });
        benchmark::DoNotOptimize(data.data());
        return done ? seconds : -1;
      },
      {"ours_ms", "openssl_ms", "x_openssl"});
  const double megabytes = static_cast<double>(state.range(0)) / 1e6;
  if (pairs.OursMedian() > 0) state.counters["ours_MBps"] = megabytes / pairs.OursMedian();
  if (pairs.PeerMedian() > 0) state.counters["openssl_MBps"] = megabytes / pairs.PeerMedian();
}
BENCHMARK(SeedEcbEncrypt)->Arg(1 << 20)->Iterations(41)->Unit(benchmark::kMillisecond);

void Base64EncodeBody(benchmark::State& state) {
  const auto data = Body(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Base64Encode(data));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Base64EncodeBody)->Arg(1 << 20);

void Base64DecodeBody(benchmark::State& state) {
  const std::string text = Base64Encode(Body(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(Base64Decode(std::string_view(text)));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(Base64DecodeBody)->Arg(1 << 20);

// A whole enciphered packet body: SEED deciphering, then Base64 decoding.
void DecipherBody(benchmark::State& state) {
  const auto body = EncipherSessionBody("1A2B3C4DABCDEF01", Body(static_cast<size_t>(state.range(0))));
  std::vector<BYTE> work;
  for (auto _ : state) {
    work = body;
    benchmark::DoNotOptimize(DecipherSessionBody("1A2B3C4DABCDEF01", work));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DecipherBody)->Arg(1 << 20);

}  // namespace
