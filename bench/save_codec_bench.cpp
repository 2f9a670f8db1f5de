// The save file's codec against Mono's binary formatter, in one run on this machine: reading a
// record and writing it again, on a fresh record (2.3 KB), one after some play (5.2 KB) and a
// long-played one (30 KB). Mono runs the oracle in tools/nrbf-oracle on the very same bytes; its
// time per read + write and the ratio to ours are the counters. Without mcs and mono (test.sh
// installs them) only our side runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "data/storage/game_data_nrbf.hpp"

namespace {

namespace fs = std::filesystem;

// Stages and items with names and ids, as play leaves them.
std::shared_ptr<GameData> record(int stages, int items) {
  auto g = std::make_shared<GameData>();
  auto tracks = NewList<TrackData>();
  for (int i = 0; i < 2; ++i) {
    auto t = std::make_shared<TrackData>();
    t->urlMid = "https://example.com/track-" + std::to_string(i) + ".mid";
    tracks->add(t);
  }
  for (int i = 0; i < stages; ++i) {
    auto s = std::make_shared<StageData>();
    s->id = "stage-" + std::to_string(i);
    s->name = "Stage " + std::to_string(i);
    s->description = "A stage of the long play";
    s->score = 1000 * i;
    s->trackDatas = tracks;
    g->stages->add(s);
  }
  for (int i = 0; i < items; ++i) {
    for (auto* list : {&g->skins, &g->weapons, &g->cocktails}) {
      auto it = std::make_shared<ItemSave>();
      it->id = "item-" + std::to_string(i);
      it->name = "Item " + std::to_string(i);
      it->isUnlocked = i % 2 == 0;
      (*list)->add(it);
    }
  }
  return g;
}

struct Sample {
  const char* name;
  std::vector<uint8_t> bytes;
};

const std::vector<Sample>& samples() {
  static const std::vector<Sample> s = {
      {"fresh", GameDataToNrbf(GameData())},
      {"played", GameDataToNrbf(*record(3, 6))},
      {"long-played", GameDataToNrbf(*record(62, 62))},
  };
  return s;
}

// Mono's nanoseconds per read + write of each sample, measured once for the whole run.
class MonoOracle {
 public:
  static MonoOracle& get() {
    static MonoOracle m;
    return m;
  }
  bool ready() const { return ready_; }
  double nanoseconds(const Sample& s) {
    auto it = times_.find(s.name);
    if (it != times_.end()) return it->second;
    const fs::path in = dir_ / (std::string(s.name) + ".gd");
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(s.bytes.data()),
                                               static_cast<std::streamsize>(s.bytes.size()));
    double ns = 0;
    const std::string cmd = "mono '" + (dir_ / "Assembly-CSharp.exe").string() + "' bench '" + in.string() + "' 1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
      if (std::fscanf(p, "%lf", &ns) != 1) ns = 0;
      pclose(p);
    }
    return times_[s.name] = ns;
  }

 private:
  MonoOracle() {
    if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) return;
    dir_ = fs::temp_directory_path() / "sb-bench-nrbf";
    fs::create_directories(dir_);
    // The records' library name is the oracle's assembly name, as the tests build it.
    const std::string oracle = std::string(SB_SOURCE_ROOT) + "/tools/nrbf-oracle/";
    const std::string cmd = "mcs -nologo -warn:0 -out:'" + (dir_ / "Assembly-CSharp.exe").string() + "' '" + oracle +
                            "Records.cs' '" + oracle + "Program.cs'";
    ready_ = std::system(cmd.c_str()) == 0;
  }
  bool ready_ = false;
  fs::path dir_;
  std::map<std::string, double> times_;
};

void BM_SaveCodecReadWrite(benchmark::State& state) {
  const Sample& s = samples()[static_cast<size_t>(state.range(0))];
  for (auto _ : state) {
    auto g = GameDataFromNrbf(s.bytes);
    auto out = GameDataToNrbf(*g);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(std::string(s.name) + ", " + std::to_string(s.bytes.size()) + " bytes");
  state.counters["bytes"] = static_cast<double>(s.bytes.size());
  MonoOracle& mono = MonoOracle::get();
  if (!mono.ready()) return;
  const double monoNs = mono.nanoseconds(s);
  if (monoNs <= 0) return;
  state.counters["mono_us"] = monoNs / 1000;
  // Mono's time over ours per iteration: how many times faster we are.
  state.counters["x_mono"] = benchmark::Counter(monoNs * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SaveCodecReadWrite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
