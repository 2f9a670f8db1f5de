// The MIDI developer command: shows what the chart tool's MIDI library reads from a file.
//   sliceblend-midi dump FILE        the file as one JSON document
//   sliceblend-midi print FILE       every track's messages, one a line
//   sliceblend-midi stats FILE       one line of counts, the song's length and the reading time
//   sliceblend-midi rewrite IN OUT   reads IN and writes it again as OUT
//   sliceblend-midi chart FILE       the song's chart (notes and combos) as JSON
//   sliceblend-midi rate [--renumber] [FILE...]
//                                    rates the packaged stages (or the files) by difficulty
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <thread>
#include <unistd.h>
#include <string>

#include <nlohmann/json.hpp>

#include "charts/midi/midi_file_reader.hpp"
#include "charts/midi/midi_file_writer.hpp"
#include "charts/midi_helper.hpp"
#include "data/catalog_assets.hpp"
#include "data/item_datas.hpp"
#include "data/storage/www_helper.hpp"
#include "engine/core/log.hpp"
#include "engine/io/http.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/engine.hpp"

namespace {

using namespace MidiCS;
using json = nlohmann::json;

int usage(FILE* to) {
  std::fputs(
      "Usage: sliceblend-midi VERB ARGS\n"
      "  dump FILE        the file as JSON: tracks, tempo map, the timed notes\n"
      "  print FILE       each track's messages, one a line\n"
      "  stats FILE       tracks, messages, notes, tempo changes, seconds, reading time\n"
      "  rewrite IN OUT   read IN with the library and write it again as OUT\n"
      "  chart FILE       the chart of the song as JSON: notes and combos\n"
      "  rate [--renumber] [FILE...]\n"
      "                   rate the stages of assets/data/stages.json by the difficulty of their\n"
      "                   songs (or the given files): each stage's report, then the table;\n"
      "                   --renumber writes the new stage order into the catalogue\n",
      to);
  return to == stdout ? 0 : 2;
}

// The bytes of a file, or none after saying why on standard error.
std::optional<std::vector<uint8_t>> readBytes(const std::string& path) {
  std::string error;
  auto bytes = eng::readFile(path, &error);
  if (!bytes) std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
  return bytes;
}

// Reads and parses a file, or says why not on standard error.
std::optional<MidiFile> load(const std::string& path) {
  auto bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  try {
    return MidiFileReader::FromBytes(*bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return std::nullopt;
  }
}

int dump(const MidiFile& f) {
  json tracks = json::array();
  for (const auto& t : f.Tracks())
    tracks.push_back({{"name", t.Name}, {"totalTicks", t.TotalTicks}, {"messages", t.Messages.size()}});
  json map = json::array();
  for (const auto& e : f.TempoTimeSigMap())
    map.push_back({{"tick", e.Tick}, {"time", e.Time}, {"bpm", e.BPM}, {"numerator", e.Numerator},
                   {"denominator", e.Denominator}, {"newTempo", e.NewTempo}, {"newTimeSig", e.NewTimeSig}});
  json notes = json::array();
  int64_t tick = 0;
  for (const auto& m : f.NoteTrack().Messages) {
    tick += DeltaTime(m);
    if (auto* on = std::get_if<Events::NoteOnEvent>(&m); on && on->Velocity > 0)
      notes.push_back({{"tick", tick}, {"time", static_cast<double>(on->atTime)}, {"duration", on->Duration},
                       {"key", on->Key}, {"velocity", on->Velocity}, {"channel", on->Channel}});
  }
  json doc = {{"format", static_cast<int>(f.Format())},
              {"ticksPerQN", f.TicksPerQN()},
              {"duration", f.Duration()},
              {"bpm", f.NoteTrack().Bpm},
              {"tracks", tracks},
              {"tempoMap", map},
              {"noteTrack", f.NoteTrackIndex()},
              {"notes", notes}};
  std::cout << doc.dump(2) << "\n";
  return 0;
}

int print(const MidiFile& f) {
  for (size_t i = 0; i < f.Tracks().size(); ++i) {
    const auto& t = f.Tracks()[i];
    std::printf("Track %zu \"%s\": %zu messages, %lld ticks\n", i, t.Name.c_str(), t.Messages.size(),
                static_cast<long long>(t.TotalTicks));
    for (const auto& m : t.Messages) std::printf("%s\n", PrettyString(m).c_str());
  }
  return 0;
}

int stats(const std::string& path) {
  auto bytes = readBytes(path);
  if (!bytes) return 1;
  auto start = std::chrono::steady_clock::now();
  std::optional<MidiFile> f;
  try {
    f.emplace(MidiFileReader::FromBytes(*bytes));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  size_t messages = 0, notes = 0, tempos = 0;
  for (const auto& t : f->Tracks()) {
    messages += t.Messages.size();
    for (const auto& m : t.Messages) {
      if (auto* on = std::get_if<Events::NoteOnEvent>(&m); on && on->Velocity > 0) ++notes;
      if (std::holds_alternative<Events::TempoEvent>(m)) ++tempos;
    }
  }
  std::printf("%zu tracks, %zu messages, %zu notes, %zu tempo changes, %.3f s, read in %.2f ms\n", f->Tracks().size(),
              messages, notes, tempos, f->Duration(), ms);
  return 0;
}

int rewrite(const std::string& in, const std::string& out) {
  auto f = load(in);
  if (!f) return 1;
  MemoryOutputStream buffer;
  try {
    MidiFileWriter::WriteSMF(*f, buffer);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::string error;
  if (!eng::writeFileAtomic(out, buffer.Bytes(), &error)) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

// A headless engine with a scratch data folder (so the download cache starts empty) and the
// components the chart tool runs on. Only errors and warnings reach standard error.
class ChartRuntime {
 public:
  ChartRuntime() : dir_(std::filesystem::temp_directory_path() / ("sliceblend-midi-" + std::to_string(::getpid()))) {
    eng::log::setEcho(false);
    sink_ = eng::log::addSink([](eng::LogLevel level, std::string_view text) {
      if (level != eng::LogLevel::Info) std::fprintf(stderr, "%s: %.*s\n", eng::toString(level), static_cast<int>(text.size()), text.data());
    });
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
    eng::log::removeSink(sink_);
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
  std::filesystem::path dir_;
  int sink_ = 0;
  std::unique_ptr<eng::Engine> engine_;
};

int chart(const std::string& path) {
  auto bytes = readBytes(path);
  if (!bytes) return 1;
  ChartRuntime runtime;
  std::shared_ptr<NoteList> notes;
  MidiHelper::GetNotes([&notes](std::shared_ptr<NoteList> n) { notes = std::move(n); }, MidiType::Default, *bytes);
  if (!notes) return 1;
  json out = {{"notes", json::array()}, {"combos", json::array()}};
  for (const auto& n : *notes)
    out["notes"].push_back({{"index", n->index}, {"atTime", static_cast<double>(n->atTime)}, {"noteKey", n->noteKey},
                            {"noteType", enumText(n->noteType)}, {"deltaTime", static_cast<double>(n->deltaTime)}});
  if (auto combos = MidiUtils::GetComboData(*notes))
    for (const auto& c : *combos) out["combos"].push_back({{"name", c->name}, {"noteType", enumText(c->noteType)}, {"combos", c->combos}});
  std::cout << out.dump(2) << "\n";
  return 0;
}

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
    if (!catalog_assets::Save(*stages, file)) return 1;
    std::printf("renumbered %s\n", file.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(stderr);
  std::string verb = argv[1];
  if (verb == "--help" || verb == "-h" || verb == "help") return usage(stdout);
  if (verb == "rewrite") return argc == 4 ? rewrite(argv[2], argv[3]) : usage(stderr);
  if (verb == "rate") return rate(std::vector<std::string>(argv + 2, argv + argc));
  if (argc != 3) return usage(stderr);
  if (verb == "stats") return stats(argv[2]);
  if (verb == "chart") return chart(argv[2]);
  if (verb != "dump" && verb != "print") return usage(stderr);
  auto f = load(argv[2]);
  if (!f) return 1;
  return verb == "dump" ? dump(*f) : print(*f);
}
