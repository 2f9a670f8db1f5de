// The MIDI tool as a developer starts it: `sliceblend-midi --help`, and `stats` on the big song,
// each run as its own process from spawn to reaping, so the dynamic loader, reading the file and
// the exit count as well as the parse. When SB_MIDI_TOOL_BEFORE names another build of the tool
// (bench/midi_tool_before_after.sh makes one from an older commit), every run of this build is
// paired with a run of that one, in turns: before_ms is that build's median and ratio the median
// of this build's time over that one's, pair by pair. Goal: stats at a third of the time of the
// tool that loaded the engine's libraries for every verb, or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/big_song.hpp"
#include "tests/support/process.hpp"
#include "engine/platform/files.hpp"

namespace {

const std::string& bigSongFile() {
  static const std::string path = [] {
    auto p = std::filesystem::temp_directory_path() / "sb-bench-big-song.mid";
    eng::writeFileAtomic(p, bench::bigSong());
    return p.string();
  }();
  return path;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void runTool(benchmark::State& state, const std::vector<std::string>& args) {
  const char* before = std::getenv("SB_MIDI_TOOL_BEFORE");
  std::vector<double> beforeMs, ratios;
  bool beforeFirst = false;
  for (auto _ : state) {
    auto run = [&](const std::string& tool) {
      std::vector<std::string> argv = {tool};
      argv.insert(argv.end(), args.begin(), args.end());
      return test::spawnAndWait(argv, "/dev/null", "/dev/null");
    };
    test::ProcessRun then, now;
    if (before && beforeFirst) then = run(before);
    now = run(SB_MIDI_TOOL);
    if (before && !beforeFirst) then = run(before);
    beforeFirst = !beforeFirst;
    if (now.exitCode != 0 || (before && then.exitCode != 0)) {
      state.SkipWithError("the tool failed");
      return;
    }
    state.SetIterationTime(now.seconds);
    if (before) {
      beforeMs.push_back(then.seconds * 1000);
      ratios.push_back(now.seconds / then.seconds);
    }
  }
  if (before) {
    state.counters["before_ms"] = median(beforeMs);
    state.counters["ratio"] = median(ratios);
  }
}

void BM_MidiToolHelp(benchmark::State& state) { runTool(state, {"--help"}); }
BENCHMARK(BM_MidiToolHelp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_MidiToolStatsBigSong(benchmark::State& state) { runTool(state, {"stats", bigSongFile()}); }
BENCHMARK(BM_MidiToolStatsBigSong)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
