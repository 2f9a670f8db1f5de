// Start-up as a player meets it: the runner started as its own process, headless, until its first
// frame is done (and it has quit), and the peak memory of a minute of headless self-play. Both run
// the built `sliceblend`, so they measure exactly what play.sh starts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace {

test::ProcessRun runGame(std::vector<std::string> args) {
  const auto dataDir = std::filesystem::temp_directory_path() / "sb-bench-startup";
  std::filesystem::remove_all(dataDir);
  args.insert(args.begin(), SB_RUNNER);
  args.insert(args.end(), {"--headless", "--data-dir", dataDir.string()});
  return test::spawnAndWait(std::move(args), "/dev/null", "/dev/null");
}

// From exec to the end of the first frame, plus the quit path (which the first frame's --frames 1
// starts at once).
void BM_StartToFirstFrame(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    test::ProcessRun r = runGame({"--frames", "1"});
    if (r.exitCode != 0) {
      state.SkipWithError("the runner failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    peak = std::max(peak, r.peakMegabytes);
  }
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(7)
    ->ReportAggregatesOnly(true)->Iterations(1);

// A minute of self-play (3600 headless frames, then the last frame's screenshot as play.sh
// writes it): the peak resident memory is the figure to watch.
void BM_SelfPlayMinutePeakMemory(benchmark::State& state) {
  const auto shot = std::filesystem::temp_directory_path() / "sb-bench-startup.png";
  for (auto _ : state) {
    test::ProcessRun r = runGame({"--autoplay", "--seed", "1", "--frames", "3600", "--screenshot", shot.string()});
    if (r.exitCode != 0) {
      state.SkipWithError("the runner failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    state.counters["peak_MB"] = r.peakMegabytes;
  }
  std::filesystem::remove(shot);
}
BENCHMARK(BM_SelfPlayMinutePeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
