// Our side and its peer measured in turn, pair after pair, in one
// benchmark: a machine whose speed changes while the benchmarks run (other
// work on it, a change of clock) changes both halves of a pair alike, so
// the ratio of each pair holds still where the ratio of two benchmarks run
// one after the other does not. The first of a pair alternates, so that
// neither side always finds the caches warmed by the other.
//
// Counters: ours_ms and peer_ms (medians of the halves) and ratio (the
// median of the pairs' ratios, ours over the peer); the names can be given.
// Each pair is printed on the standard error as it is taken.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace folio::bench {

enum class Clock {
  Thread,   // the calling thread's processor time: work done on this thread alone
  Process,  // every thread of this process: work that has helpers of its own
  Wall,     // a steady clock: work that waits on another thread or process
};

inline double Seconds(Clock clock) {
  timespec t{};
  clock_gettime(clock == Clock::Thread    ? CLOCK_THREAD_CPUTIME_ID
                : clock == Clock::Process ? CLOCK_PROCESS_CPUTIME_ID
                                          : CLOCK_MONOTONIC,
                &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The seconds `work` takes on `clock`.
template <class Work>
double TimeOf(Clock clock, Work&& work) {
  const double start = Seconds(clock);
  std::forward<Work>(work)();
  return Seconds(clock) - start;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(middle), values.end());
  const double upper = values[middle];
  if (values.size() % 2) return upper;
  return (upper + *std::max_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(middle))) / 2;
}

struct PairNames {
  std::string ours = "ours_ms";
  std::string peer = "peer_ms";
  std::string ratio = "ratio";
  double scale = 1e3;  // of the halves' counters: seconds as milliseconds
};

// The halves of the pairs measured so far.
class Pairs {
 public:
  void Add(double ours, double peer) {
    m_ours.push_back(ours);
    m_peer.push_back(peer);
  }
  size_t Count() const { return m_ours.size(); }
  double OursMedian() const { return Median(m_ours); }
  double PeerMedian() const { return Median(m_peer); }
  double RatioMedian() const {
    std::vector<double> ratios;
    for (size_t i = 0; i < m_ours.size(); ++i)
      if (m_peer[i] > 0) ratios.push_back(m_ours[i] / m_peer[i]);
    return Median(std::move(ratios));
  }
  void Report(benchmark::State& state, const PairNames& names = {}) const {
    if (m_ours.empty()) return;
    state.counters[names.ours] = OursMedian() * names.scale;
    state.counters[names.peer] = PeerMedian() * names.scale;
    state.counters[names.ratio] = RatioMedian();
  }

 private:
  std::vector<double> m_ours, m_peer;
};

// One pair per iteration: `ours` and `peer` each return the seconds they
// took (TimeOf for work timed here, or what a process of their own cost);
// a negative answer skips the benchmark with an error.
template <class Ours, class Peer>
Pairs Alternate(benchmark::State& state, Ours ours, Peer peer, const PairNames& names = {}) {
  Pairs pairs;
  bool oursFirst = true;
  for (auto _ : state) {
    double o = 0, p = 0;
    if (oursFirst) o = ours(), p = peer();
    else p = peer(), o = ours();
    oursFirst = !oursFirst;
    if (o < 0 || p < 0) {
      state.SkipWithError("a side of the pair failed");
      break;
    }
    pairs.Add(o, p);
    // Every pair the medians are taken of, for the figures to be checked.
    std::fprintf(stderr, "pair %zu: %s %.4g, %s %.4g, %s %.3f\n", pairs.Count(), names.ours.c_str(), o * names.scale,
                 names.peer.c_str(), p * names.scale, names.ratio.c_str(), p > 0 ? o / p : 0.0);
  }
  pairs.Report(state, names);
  return pairs;
}

}  // namespace folio::bench
