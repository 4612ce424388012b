/*
 * Implements the benchmark measuring loop on top of the per-platform ThreadCpuSeconds. Calibrate
 * sizes a kernel's runs per measurement from a target time and the observed clock step. Measure
 * times that many runs and appends one rate to the kernel. RunRounds and MeasurePaired calibrate
 * any kernel whose runs is still zero, then order measurements across rounds. RatiosToFastest,
 * FastestCounts and Summarise reduce the recorded rates, and Args reads the shared command line.
 */
#include "timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace timing {

double CpuClockStep() {
  // A function-local static, so the probe runs once, on the first call, and the language guards
  // concurrent first calls.
  static const double step = [] {
    // The smallest of a few steps: the first may be cut short by where the clock was.
    // Differences below a nanosecond are no steps: with the x87 unit of a 32-bit build
    // two readings of the same time can differ in bits beyond a double's.
    double smallest = 1;
    double last = ThreadCpuSeconds();
    // steps grows only when the clock advances, so this spins meanwhile; on a 15.6 ms clock that
    // can burn about six ticks of CPU.
    for (int steps = 0; steps < 5;) {
      const double now = ThreadCpuSeconds();
      if (now > last + 1e-9) {
        smallest = std::min(smallest, now - last);
        last = now;
        ++steps;
      }
    }
    return smallest;
  }();
  return step;
}

// Skips argv[0]; with argc 0 the min makes begin equal end, leaving args_ empty.
Args::Args(int argc, char** argv) : args_(argv + std::min(argc, 1), argv + argc) {}

int Args::Rounds(int fallback) const {
  for (const std::string& a : args_)
    if (!a.starts_with("--")) return std::max(1, std::atoi(a.c_str()));
  return fallback;
}

double Args::Seconds(double fallback) const {
  const std::optional<std::string> v = Value("seconds");
  // Floored at 1 ms; unparseable text reads as 0 through atof and becomes 0.001.
  return v ? std::max(0.001, std::atof(v->c_str())) : fallback;
}

bool Args::Selected(std::string_view name) const {
  const std::optional<std::string> v = Value("filter");
  return !v || name.find(*v) != std::string_view::npos;
}

bool Args::Flag(std::string_view name) const {
  for (const std::string& a : args_)
    if (a.starts_with("--") && std::string_view(a).substr(2) == name) return true;
  return false;
}

std::optional<std::string> Args::Value(std::string_view name) const {
  for (const std::string& a : args_) {
    const std::string_view v(a);
    // The '=' must follow the name directly, so "--filter2=x" does not match "filter";
    // "--seconds=0.5" gives "0.5". The first match wins.
    if (v.starts_with("--") && v.substr(2).starts_with(name) && v.size() > name.size() + 2 &&
        v[name.size() + 2] == '=')
      return std::string(v.substr(name.size() + 3));
  }
  return std::nullopt;
}

double Calibrate(Kernel& k, double seconds) {
  // On a 15.6 ms clock, 100 steps is 1.56 s, which overrides any smaller target.
  const double least = std::max(seconds, 100 * CpuClockStep());
  k.result = k.run();  // warm-up: first touches, lazy set-up
  // Time runs until the clock has moved by a good part of the target, then scale.
  int runs = 0;
  const double start = ThreadCpuSeconds();
  double spent = 0;
  do {
    k.result = k.run();
    ++runs;
    spent = ThreadCpuSeconds() - start;
  } while (spent < least / 4);
  k.runs = std::max(1, static_cast<int>(std::ceil(runs * least / spent)));
  return k.work * runs / spent;
}

double Measure(Kernel& k) {
  const double start = ThreadCpuSeconds();
  for (int i = 0; i < k.runs; ++i) k.result = k.run();
  const double spent = ThreadCpuSeconds() - start;
  const double rate = k.work * k.runs / spent;
  k.rates.push_back(rate);
  return rate;
}

void RunRounds(std::vector<Kernel>& kernels, int rounds, double seconds) {
  for (Kernel& k : kernels)
    if (k.runs == 0) Calibrate(k, seconds);
  // Kernel (i + round) % size runs i-th, so round 1 starts with kernel 1.
  for (int round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < kernels.size(); ++i)
      Measure(kernels[(i + static_cast<std::size_t>(round)) % kernels.size()]);
}

std::vector<std::vector<PairedGroup>> MeasurePaired(const std::vector<Kernel*>& baselines,
                                                    const std::vector<Kernel*>& subjects,
                                                    int rounds, double seconds) {
  for (Kernel* k : baselines)
    if (k->runs == 0) Calibrate(*k, seconds);
  for (Kernel* k : subjects)
    if (k->runs == 0) Calibrate(*k, seconds);
  std::vector<std::vector<PairedGroup>> samples(subjects.size());
  const auto measure_baselines = [&](PairedGroup& group, int round) {
    group.baselines.assign(baselines.size(), 0);
    for (std::size_t n = 0; n < baselines.size(); ++n) {
      // Rotated like RunRounds, but each rate is stored at its own index b, so the vector keeps
      // the given order.
      const std::size_t b = (n + static_cast<std::size_t>(round)) % baselines.size();
      group.baselines[b] = Measure(*baselines[b]);
    }
  };
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t n = 0; n < subjects.size(); ++n) {
      const std::size_t i = (n + static_cast<std::size_t>(round)) % subjects.size();
      PairedGroup group;
      // The parity of round + i flips the order for a subject every round and alternates it
      // between neighbouring subjects.
      if ((static_cast<std::size_t>(round) + i) % 2 == 0) {
        measure_baselines(group, round);
        group.subject = Measure(*subjects[i]);
      } else {
        group.subject = Measure(*subjects[i]);
        measure_baselines(group, round);
      }
      samples[i].push_back(std::move(group));
    }
  }
  return samples;
}

std::vector<double> RatiosToFastest(const std::vector<PairedGroup>& groups,
                                    const std::function<bool(std::size_t)>& among) {
  std::vector<double> ratios;
  for (const PairedGroup& g : groups) {
    double fastest = 0;
    for (std::size_t b = 0; b < g.baselines.size(); ++b)
      if (!among || among(b)) fastest = std::max(fastest, g.baselines[b]);
    // Groups where no accepted baseline has a positive rate are dropped, so there can be fewer
    // ratios than groups.
    if (fastest > 0) ratios.push_back(g.subject / fastest);
  }
  return ratios;
}

std::vector<int> FastestCounts(const std::vector<std::vector<PairedGroup>>& samples,
                               std::size_t baselines) {
  std::vector<int> counts(baselines, 0);
  for (const auto& groups : samples)
    for (const PairedGroup& g : groups)
      if (!g.baselines.empty())
        ++counts[static_cast<std::size_t>(std::max_element(g.baselines.begin(), g.baselines.end()) -
                                          g.baselines.begin())];
  return counts;
}

namespace {
// Linear interpolation between the closest ranks of sorted samples.
double Quantile(const std::vector<double>& sorted, double q) {
  // Needs at least one sample. With 4 samples and q 0.25, pos is 0.75, three quarters of the way
  // from sorted[0] to sorted[1].
  const double pos = q * static_cast<double>(sorted.size() - 1);
  const std::size_t below = static_cast<std::size_t>(pos);
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (pos - static_cast<double>(below));
}
}  // namespace

Spread Summarise(std::vector<double> samples) {
  // No samples yields all three values as zero.
  if (samples.empty()) return {};
  std::sort(samples.begin(), samples.end());
  return {Quantile(samples, 0.5), Quantile(samples, 0.25), Quantile(samples, 0.75)};
}

void PrintMethod(int rounds, double seconds) {
  // Prints the same floor Calibrate applies, not the requested seconds.
  std::printf(
      "Rates per CPU-second of the measuring thread (user + kernel time); medians of %d "
      "rounds, [quartiles]; each measurement at least %.2f s of CPU time (clock step %.3g "
      "ms).\n",
      rounds, std::max(seconds, 100 * CpuClockStep()), CpuClockStep() * 1e3);
}

}  // namespace timing
