// Timing the library beside the bare exchange of the same bytes, with the
// care a ratio near 1 needs: warm-up rounds, the two in alternating rounds
// so that the machine's drift touches both alike, and the spread over
// repeated runs.
#ifndef QUORLIN_BENCH_COMPARE_H_
#define QUORLIN_BENCH_COMPARE_H_

#include <functional>
#include <string>
#include <vector>

namespace quorlin::bench {

struct Spread {
  double median = 0;  // microseconds
  double low = 0;     // the 10th percentile
  double high = 0;    // the 90th percentile
};

struct Comparison {
  Spread library;
  Spread bare;
  // The ratio of the medians in each repeated run: its median and range.
  double ratio = 0;
  double ratio_low = 0;
  double ratio_high = 0;
};

struct Rounds {
  int warmup = 20;
  int rounds = 200;  // per run, alternating
  int repeats = 5;   // runs
  // Taken off every library time before it is compared: a wait that the
  // link's rules require and the bare exchange does not make.
  double library_offset_us = 0;
};

// Runs library and bare in alternating rounds; exits if a round fails.
Comparison compare(const Rounds& rounds, const std::function<bool()>& library,
                   const std::function<bool()>& bare);

Spread spread_of(std::vector<double> samples);

// One line: label, both medians with their spread, the ratio.
void print_comparison(const std::string& label, const Comparison& c);

}  // namespace quorlin::bench

#endif  // QUORLIN_BENCH_COMPARE_H_
