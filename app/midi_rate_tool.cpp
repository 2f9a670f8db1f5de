// The `rate` verb of sliceblend-midi, which starts this program with the verb's arguments:
//   sliceblend-midi-rate [--renumber] [FILE...]
// rates the stages of assets/data/stages.json by the difficulty of their songs (or the given
// files) through the downloader on a headless engine; --renumber writes the new stage order into
// the catalogue, and only when at least one stage was rated.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/midi_tool_log.hpp"
#include "charts/midi_helper.hpp"
#include "data/catalog_assets.hpp"
#include "data/item_datas.hpp"
#include "data/storage/www_helper.hpp"
#include "engine/io/http.hpp"
#include "engine/runtime/engine.hpp"

namespace {

// A headless engine with a scratch data folder (so the download cache starts empty) and the
// components the chart tool runs on. Only errors and warnings reach standard error.
class ChartRuntime {
 public:
  ChartRuntime() : dir_(std::filesystem::temp_directory_path() / ("sliceblend-midi-" + std::to_string(::getpid()))) {
    eng::EngineOptions o;
    o.headless = true;
    o.audio = false;
    o.dataDir = dir_;
    engine_ = std::make_unique<eng::Engine>(o);
    auto& go = engine_->scene().create("MidiHelper");
    go.addComponent<WWWHelper>();
    helper = &go.addComponent<MidiHelper>();
    // The songs are files: the downloader reads them through file:// addresses, so no network is
    // needed, but it asks for one first.
    eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
  }
  ~ChartRuntime() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Runs the task on the chart component until it has ended.
  bool run(eng::Task task, float maxSeconds) {
    // Frames are simulated time; a short sleep between them lets file reads on the transfer
    // thread keep up with the downloader's time-outs.
    auto handle = helper->startTask(std::move(task));
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (helper->isTaskRunning(handle)) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine_->runFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
  }
  MidiHelper* helper = nullptr;

 private:
  QuietLog quiet_;
  std::filesystem::path dir_;
  std::unique_ptr<eng::Engine> engine_;
};

int rate(std::vector<std::string> args) {
  bool renumber = !args.empty() && args[0] == "--renumber";
  if (renumber) args.erase(args.begin());
  if (renumber && !args.empty()) {
    std::fputs("rate --renumber takes no files: it renumbers the stage catalogue\n", stderr);
    return 2;
  }
  std::shared_ptr<StageDatas> stages;
  std::string file = catalog_assets::DataFile("stages").string();
  if (args.empty()) {
    std::string error;
    stages = catalog_assets::LoadStages(file, &error);
    if (!stages) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
  } else {
    // One stage per file, named by the file, reached through the downloader as a file:// address.
    stages = std::make_shared<StageDatas>();
    std::set<std::string> ids;
    for (size_t i = 0; i < args.size(); ++i) {
      auto s = std::make_shared<StageData>();
      std::string id = std::filesystem::path(args[i]).stem().string();
      for (int n = 2; !ids.insert(id).second; ++n) id = std::filesystem::path(args[i]).stem().string() + "_" + std::to_string(n);
      s->id = id;
      s->index = static_cast<int32_t>(i);
      s->trackDatas = NewList<TrackData>();
      auto track = std::make_shared<TrackData>();
      track->urlMid = eng::http::fileUrl(args[i]);
      s->trackDatas->add(track);
      stages->list->push_back(s);
    }
  }
  ChartRuntime runtime;
  if (!runtime.run(MidiHelper::DoAnalysicMidi(stages), 600)) {
    std::fputs("the analysis did not finish\n", stderr);
    return 1;
  }
  for (const auto& d : MidiHelper::midiLevelDatas) std::printf("%s\n", MidiHelper::Report(*d).c_str());
  std::printf("%s\n", MidiHelper::LevelTable(MidiHelper::SortedByPoint(MidiHelper::midiLevelDatas)).c_str());
  if (renumber) {
    MidiHelper::ReoderStageByMidiLevel(*stages);
    // Without a rating the renumbering changed nothing (and logged why): the catalogue stays as it is.
    if (MidiHelper::midiLevelDatas.empty()) {
      std::fprintf(stderr, "no stage could be rated: nothing was renumbered, %s is unchanged\n", file.c_str());
      return 1;
    }
    if (!catalog_assets::Save(*stages, file)) return 1;
    std::printf("renumbered %s\n", file.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return rate(std::vector<std::string>(argv + 1, argv + argc)); }
