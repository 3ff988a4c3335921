#pragma once
// The sizes of a benchmark run: the full ones, or, when ZOL_BENCH_QUICK is
// set (bench/run-all --quick), a hundredth of them and short runs, so that
// every benchmark and its script is exercised in a few seconds.

#include <algorithm>
#include <cstdlib>

namespace zol::bench {

inline bool quickRun() { return std::getenv("ZOL_BENCH_QUICK") != nullptr; }
// rows to generate, iterations to run
inline int sized(int full) { return quickRun() ? std::max(1, full / 100) : full; }
// Google Benchmark's minimum time of a benchmark, in seconds
inline double minSeconds(double full) { return quickRun() ? 0.01 : full; }

} // namespace zol::bench
