// Throughput of the codecs an enciphered load or post runs over its body;
// SEED-ECB beside OpenSSL's, measured by `openssl speed` as a process in the
// same run (x_openssl: ours over OpenSSL's bytes per second). Both sides
// count processor time, as `openssl speed` does by default: on a loaded
// machine the wall clock would charge each side for the others' work.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/seed_ecb.h"
#include "common/session_key.h"

using namespace folio::common;

namespace {

std::vector<BYTE> Body(size_t size) {
  std::vector<BYTE> body(size);
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<BYTE>(i * 131 + 7);
  return body;
}

double ProcessorSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// OpenSSL's SEED-ECB bytes per second on 16 KiB blocks (SEED is in its
// legacy provider); 0 when it cannot say.
double OpenSslSeedEcbSpeed() {
  FILE* speed = ::popen("openssl speed -provider legacy -provider default -evp seed-ecb -bytes 16384 -seconds 3 "
                        "2>/dev/null",
                        "r");
  if (!speed) return 0;
  double thousands = 0;
  char line[512];
  while (std::fgets(line, sizeof line, speed))
    if (std::strncmp(line, "SEED-ECB", 8) == 0) std::sscanf(line + 8, " %lfk", &thousands);
  ::pclose(speed);
  return thousands * 1000;
}

void SeedEcbEncrypt(benchmark::State& state) {
  auto data = Body(static_cast<size_t>(state.range(0)));
  const SeedKey key = SeedKeyFromSessionKey("1A2B3C4DABCDEF01");
  const double start = ProcessorSeconds();
  for (auto _ : state) {
    SeedEncryptEcb(key, data);
    benchmark::DoNotOptimize(data.data());
  }
  const double seconds = ProcessorSeconds() - start;
  state.SetBytesProcessed(state.iterations() * state.range(0));
  if (const double openssl = OpenSslSeedEcbSpeed(); openssl > 0 && seconds > 0) {
    state.counters["openssl_MBps"] = openssl / 1e6;
    state.counters["x_openssl"] = static_cast<double>(state.iterations() * state.range(0)) / seconds / openssl;
  }
}
BENCHMARK(SeedEcbEncrypt)->Arg(1 << 20);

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
