/*
 * Times two callables against each other and reduces the samples to medians, spreads and a ratio.
 * compare feeds every round through time_us, keeps the samples of each run apart to get one ratio
 * per run, and pools them all for the two spreads. A failed round ends the process, so no result
 * is ever built from partial data.
 */
#include "bench/compare.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace quorlin::bench {
namespace {

double time_us(const std::function<bool()>& once, const char* what) {
  const auto start = std::chrono::steady_clock::now();
  if (!once()) {
    std::fprintf(stderr, "quorlin-bench: a %s round failed\n", what);
    std::exit(1);
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

// Needs sorted, non-empty input. The index is cut down, not rounded or interpolated: of 200
// samples, 0.5 gives 99.5 and so index 99, and 0.1 gives index 19.
double percentile(const std::vector<double>& sorted, double fraction) {
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
  return sorted[at];
}

}  // namespace

Spread spread_of(std::vector<double> samples) {
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  return {percentile(samples, 0.5), percentile(samples, 0.1), percentile(samples, 0.9)};
}

Comparison compare(const Rounds& rounds, const std::function<bool()>& library,
                   const std::function<bool()>& bare) {
  // Warm-up times are dropped, but a failure here still exits.
  for (int i = 0; i < rounds.warmup; ++i) {
    (void)time_us(library, "library");
    (void)time_us(bare, "bare");
  }
  std::vector<double> library_all;
  std::vector<double> bare_all;
  std::vector<double> ratios;
  for (int run = 0; run < rounds.repeats; ++run) {
    std::vector<double> library_run;
    std::vector<double> bare_run;
    for (int i = 0; i < rounds.rounds; ++i) {
      // Which goes first alternates too.
      if (i % 2 == 0) {
        // The offset comes off the library side only, before any median is taken, so it affects
        // the spread and the ratio alike.
        library_run.push_back(time_us(library, "library") - rounds.library_offset_us);
        bare_run.push_back(time_us(bare, "bare"));
      } else {
        bare_run.push_back(time_us(bare, "bare"));
        library_run.push_back(time_us(library, "library") - rounds.library_offset_us);
      }
    }
    // One ratio per run, from that run's own medians, so drift between runs shows up as the range
    // of ratios.
    ratios.push_back(spread_of(library_run).median / spread_of(bare_run).median);
    library_all.insert(library_all.end(), library_run.begin(), library_run.end());
    bare_all.insert(bare_all.end(), bare_run.begin(), bare_run.end());
  }
  std::sort(ratios.begin(), ratios.end());
  Comparison c;
  c.library = spread_of(library_all);
  c.bare = spread_of(bare_all);
  c.ratio = percentile(ratios, 0.5);
  c.ratio_low = ratios.front();
  c.ratio_high = ratios.back();
  return c;
}

void print_comparison(const std::string& label, const Comparison& c) {
  std::printf(
      "%-28s library %8.1f us [%7.1f-%7.1f]  bare %8.1f us [%7.1f-%7.1f]  ratio %.3f [%.3f-%.3f]\n",
      label.c_str(), c.library.median, c.library.low, c.library.high, c.bare.median, c.bare.low,
      c.bare.high, c.ratio, c.ratio_low, c.ratio_high);
}

}  // namespace quorlin::bench
