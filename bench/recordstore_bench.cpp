// The record store under a load of 1,000,000 rows of 10 mixed columns:
// filling, sorting on two keys, summing a column. Sorting is compared with
// std::stable_sort over the same keys held in plain vectors, and memory with
// the raw size of the values (4 or 8 bytes a number, 2 bytes a character).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "dataset/record_store.h"
#include "paired.h"

using namespace folio::dataset;

namespace {

constexpr int kRows = 1000000;

enum Col { kId, kName, kCode, kDay, kAmount, kQty, kTotal, kPrice, kMemo, kRegion };

struct Rng {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint32_t Next() {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return static_cast<std::uint32_t>(s >> 16);
  }
};

std::u16string Word(Rng& rng, int min, int max) {
  int n = min + static_cast<int>(rng.Next() % static_cast<std::uint32_t>(max - min + 1));
  std::u16string w;
  for (int i = 0; i < n; ++i) w.push_back(static_cast<char16_t>(u'a' + rng.Next() % 26));
  return w;
}

// Resident and peak resident memory of the process, in bytes.
std::size_t ProcStatus(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  std::size_t kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, std::strlen(key)) == 0) kb = std::strtoull(line + std::strlen(key) + 1, nullptr, 10);
  std::fclose(f);
  return kb * 1024;
}

struct Table {
  std::unique_ptr<CPaxelRecord> store = std::make_unique<CPaxelRecord>();
  std::size_t rawBytes = 0;
  std::vector<int> qty;
  std::vector<double> amount;
  std::vector<std::u16string> region;
};

// keys: also keep the sort and sum keys in plain vectors for the baselines.
Table Fill(bool keys = true) {
  Table t;
  CPaxelRecord& s = *t.store;
  s.AddColumn(u"id", kTypeInt, kPropKeyValue, 0, 0);
  s.AddColumn(u"name", kTypeString, kPropNormal, 40, 0);
  s.AddColumn(u"code", kTypeChar, kPropNormal, 4, 0);
  s.AddColumn(u"day", kTypeDate, kPropNormal, 8, 0);
  s.AddColumn(u"amount", kTypeDecimal, kPropNormal, 15, 2);
  s.AddColumn(u"qty", kTypeInt, kPropNormal, 0, 0);
  s.AddColumn(u"total", kTypeBigint, kPropNormal, 0, 0);
  s.AddColumn(u"price", kTypeDecimal, kPropNormal, 15, 2);
  s.AddColumn(u"memo", kTypeString, kPropNormal, 100, 0);
  s.AddColumn(u"region", kTypeString, kPropNormal, 10, 0);
  Rng rng;
  std::u16string day = u"20240101";
  for (int i = 0; i < kRows; ++i) {
    s.InsertBlankRow(i, kRowNormal, 0);
    RowId r = s.GetRow(i);
    std::u16string name = Word(rng, 6, 18), code = Word(rng, 4, 4), memo = Word(rng, 10, 30),
                   region = Word(rng, 3, 9);
    day[6] = static_cast<char16_t>(u'0' + rng.Next() % 3);
    day[7] = static_cast<char16_t>(u'1' + rng.Next() % 9);
    int qty = static_cast<int>(rng.Next() % 1000);
    double amount = static_cast<int>(rng.Next() % 10000000) / 100.0;
    s.SetFromInt(r, kId, i);
    s.SetFromText(r, kName, name.c_str());
    s.SetFromText(r, kCode, code.c_str());
    s.SetFromText(r, kDay, day.c_str());
    s.SetFromDouble(r, kAmount, amount);
    s.SetFromInt(r, kQty, qty);
    s.SetFromInt64(r, kTotal, static_cast<long long>(qty) * 1000003);
    s.SetFromDouble(r, kPrice, amount / (qty + 1));
    s.SetFromText(r, kMemo, memo.c_str());
    s.SetFromText(r, kRegion, region.c_str());
    t.rawBytes += 2 * 4 + 3 * 8 + 2 * (name.size() + code.size() + day.size() + memo.size() + region.size());
    if (!keys) continue;
    t.qty.push_back(qty);
    t.amount.push_back(amount);
    t.region.push_back(region);
  }
  return t;
}

void BM_Fill(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t before = ProcStatus("VmRSS:");
    Table t = Fill(false);
    std::size_t peak = ProcStatus("VmHWM:");
    state.counters["rows"] = kRows;
    state.counters["raw_MB"] = t.rawBytes / 1e6;
    state.counters["store_MB"] = t.store->StorageBytes() / 1e6;
    state.counters["store/raw"] = static_cast<double>(t.store->StorageBytes()) / t.rawBytes;
    state.counters["peak_rss_growth_MB"] = (peak - before) / 1e6;
    state.counters["peak_growth/raw"] = static_cast<double>(peak - before) / t.rawBytes;
  }
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(1);

// Sorting on (qty ascending, amount descending): numbers only.
void BM_SortNumbers(benchmark::State& state) {
  Table t;
  for (auto _ : state) {
    state.PauseTiming();
    t = Fill(false);
    t.store->ClearIndex();
    t.store->AddIndex(u"qty", 1);
    t.store->AddIndex(u"amount", -1);
    state.ResumeTiming();
    t.store->SortRows();
  }
}
BENCHMARK(BM_SortNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StableSortNumbersBaseline(benchmark::State& state) {
  Table t = Fill();
  struct Key {
    int qty;
    double amount;
    std::uint32_t row;
  };
  std::vector<Key> base(kRows);
  for (int i = 0; i < kRows; ++i) base[i] = {t.qty[i], t.amount[i], static_cast<std::uint32_t>(i)};
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Key> keys = base;
    state.ResumeTiming();
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      return a.qty != b.qty ? a.qty < b.qty : a.amount > b.amount;
    });
    benchmark::DoNotOptimize(keys.data());
  }
}
BENCHMARK(BM_StableSortNumbersBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sorting on (region ascending, amount descending): a text and a number.
void BM_SortTextNumber(benchmark::State& state) {
  Table t;
  for (auto _ : state) {
    state.PauseTiming();
    t = Fill(false);
    t.store->AddIndex(u"region", 1);
    t.store->AddIndex(u"amount", -1);
    state.ResumeTiming();
    t.store->SortRows();
  }
}
BENCHMARK(BM_SortTextNumber)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StableSortTextNumberBaseline(benchmark::State& state) {
  Table t = Fill();
  std::vector<std::uint32_t> base(kRows);
  for (int i = 0; i < kRows; ++i) base[i] = static_cast<std::uint32_t>(i);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::uint32_t> order = base;
    state.ResumeTiming();
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (t.region[a] != t.region[b]) return t.region[a] < t.region[b];
      return t.amount[a] > t.amount[b];
    });
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_StableSortTextNumberBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sorting on (region ascending, amount descending) where the region is one
// of a few texts (a column of codes or statuses), and std::stable_sort over
// the same keys in plain vectors in the same run: x_stable_sort is the
// store's time over std::stable_sort's.
void BM_SortFewTextsNumber(benchmark::State& state) {
  static const std::u16string kRegions[] = {u"north", u"south",  u"east",    u"west",  u"centre", u"harbour",
                                            u"hills", u"valley", u"islands", u"coast", u"plain",  u"lakes"};
  Table t = Fill();
  Rng rng;
  for (int i = 0; i < kRows; ++i) {
    t.region[i] = kRegions[rng.Next() % std::size(kRegions)];
    t.store->SetFromText(t.store->GetRow(i), kRegion, t.region[i].c_str());
  }
  double storeSeconds = 0, baselineSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t.store->ClearIndex();
    t.store->AddIndex(u"region", 1);
    t.store->AddIndex(u"amount", -1);
    std::vector<std::uint32_t> order(kRows);
    for (int i = 0; i < kRows; ++i) order[i] = static_cast<std::uint32_t>(i);
    auto start = std::chrono::steady_clock::now();
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (t.region[a] != t.region[b]) return t.region[a] < t.region[b];
      return t.amount[a] > t.amount[b];
    });
    benchmark::DoNotOptimize(order.data());
    baselineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    t.store->SortRows();
    state.PauseTiming();
    storeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The next turn sorts rows in their first order again.
    t.store->ClearIndex();
    t.store->AddIndex(u"id", 1);
    t.store->SortRows();
    state.ResumeTiming();
  }
  state.counters["x_stable_sort"] = storeSeconds / baselineSeconds;
}
BENCHMARK(BM_SortFewTextsNumber)->Unit(benchmark::kMillisecond)->Iterations(3);

// Summing a decimal column of a million rows: the store's sum (what a
// grid's summary asks for when the store keeps no total of the column; the
// total is let go before each ask, outside the timing, by a status reset
// that changes no row) beside adding the same values held in a plain
// vector, in turn (bench/paired.h): x_plain is the store's time over the
// plain loop's.
void BM_SumDecimal(benchmark::State& state) {
  Table t = Fill();
  double plainSum = 0;
  for (double a : t.amount) plainSum += a;
  using folio::bench::Clock;
  folio::bench::Alternate(
      state,
      [&] {
        t.store->ResetStatus();
        folio::core::Variant sum;
        const double seconds = folio::bench::TimeOf(Clock::Thread, [&] { t.store->GetSum(kAmount, &sum, 0, kRows); });
        // (the store adds exactly: its sum may differ from the plain one's in the last places)
        return sum.vt == VT_R8 && std::abs(sum.dblVal - plainSum) <= 1e-6 * std::abs(plainSum) ? seconds : -1;
      },
      [&] {
        return folio::bench::TimeOf(Clock::Thread, [&] {
          double sum = 0;
          for (double a : t.amount) sum += a;
          benchmark::DoNotOptimize(sum);
        });
      },
      {"store_ms", "plain_ms", "x_plain"});
}
BENCHMARK(BM_SumDecimal)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
