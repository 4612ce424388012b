// The measuring loop of every benchmark here, native and win32 alike. Work is timed in
// the CPU time of the measuring thread, so that the time a busy machine takes the CPU
// away does not count against the work (the machine's other load still competes for the
// memory bus; that is what pairing below is for). Every figure is a median over rounds,
// printed with its quartiles.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace timing {

// CPU time of the calling thread, user and kernel, in seconds (backend).
double ThreadCpuSeconds();

// The smallest step in which ThreadCpuSeconds was seen to advance: well under a
// microsecond on Linux, 10 ms under Wine, about 15.6 ms on Windows. Measured once.
double CpuClockStep();

// A piece of work timed as a whole. What it returns is kept and printed, so that no run
// can be optimised away.
struct Kernel {
  Kernel(std::string n, double w, std::function<uint64_t()> r)
      : name(std::move(n)), work(w), run(std::move(r)) {}

  std::string name;
  double work;  // what one run does, in the figure's unit (bytes, articles)
  std::function<uint64_t()> run;
  int runs = 0;  // runs per measurement; Calibrate sets it
  uint64_t result = 0;
  std::vector<double> rates;  // work per CPU-second, one per measurement
};

// The command line shared by the benchmarks: `[rounds] [--seconds=S] [--filter=TEXT]`
// and the flags and values each program names for itself (`--name` or `--name=value`).
class Args {
 public:
  Args(int argc, char** argv);
  int Rounds(int fallback) const;
  // The least CPU time of one measurement.
  double Seconds(double fallback) const;
  // Whether a kernel's name contains the text of --filter (every name without one).
  bool Selected(std::string_view name) const;
  bool Flag(std::string_view name) const;
  std::optional<std::string> Value(std::string_view name) const;

 private:
  std::vector<std::string> args_;
};

// Sizes a kernel's measurement: one warm-up run, then as many runs per measurement as
// take at least `seconds` of CPU time and 100 steps of the clock, so that the clock's
// step costs at most 1% of a measurement. Returns the rate seen while sizing (not kept in
// k.rates).
double Calibrate(Kernel& k, double seconds);

// One measurement of a calibrated kernel: appends its rate to k.rates and returns it.
double Measure(Kernel& k);

// Every kernel once per round, the order rotated each round so that no kernel always
// runs first or after the same neighbour. Calibrates kernels that are not yet.
void RunRounds(std::vector<Kernel>& kernels, int rounds, double seconds);

// Each subject against the fastest of a set of baselines (ways of doing the same work
// plainly), in back-to-back groups: per round and subject, every baseline is measured
// right before the subject or right after it (the order swaps every round), and the
// group is one sample. Whatever the machine does for longer than one group cancels out of
// the ratio; taking the fastest baseline of each group, not one chosen in advance, keeps
// the baseline at what the machine allows at that moment (a kernel that suffers from a
// busy sibling thread is passed over then). samples[i] holds subject i's groups.
struct PairedGroup {
  double subject = 0;             // the subject's rate
  std::vector<double> baselines;  // each baseline's rate, in the order given
};
std::vector<std::vector<PairedGroup>> MeasurePaired(const std::vector<Kernel*>& baselines,
                                                    const std::vector<Kernel*>& subjects,
                                                    int rounds, double seconds);
// Per group the subject's rate over the fastest baseline's, among all baselines or those
// whose index `among` accepts.
std::vector<double> RatiosToFastest(const std::vector<PairedGroup>& groups,
                                    const std::function<bool(std::size_t)>& among = nullptr);
// How often each baseline was the fastest of its group (all baselines).
std::vector<int> FastestCounts(const std::vector<std::vector<PairedGroup>>& samples,
                               std::size_t baselines);

// The median and the quartiles of a set of samples (all three equal for one sample).
struct Spread {
  double median = 0;
  double low = 0;   // first quartile
  double high = 0;  // third quartile
};
Spread Summarise(std::vector<double> samples);
// A kernel's median rate and quartiles.
inline Spread RateOf(const Kernel& k) {
  return Summarise(k.rates);
}

// The line printed above every result table: what the rates are per, and how many
// rounds and how much CPU time per measurement they come from.
void PrintMethod(int rounds, double seconds);

}  // namespace timing
