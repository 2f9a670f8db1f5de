// Start-up as a player meets it: the runner started as its own process, headless, until its first
// frame is done (and it has quit), and the peak memory of a minute of headless self-play. Both run
// the built `sliceblend`, so they measure exactly what play.sh starts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  bool ok = false;
  double seconds = 0;
  double peakMegabytes = 0;
};

Run runGame(std::vector<std::string> args) {
  const auto dataDir = std::filesystem::temp_directory_path() / "sb-bench-startup";
  std::filesystem::remove_all(dataDir);
  args.insert(args.begin(), SB_RUNNER);
  args.insert(args.end(), {"--headless", "--data-dir", dataDir.string()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&quiet);
  return run;
}

// From exec to the end of the first frame, plus the quit path (which the first frame's --frames 1
// starts at once).
void BM_StartToFirstFrame(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    Run r = runGame({"--frames", "1"});
    if (!r.ok) {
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
    Run r = runGame({"--autoplay", "--seed", "1", "--frames", "3600", "--screenshot", shot.string()});
    if (!r.ok) {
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
