// The MIDI developer command: shows what the chart tool's MIDI library reads from a file.
//   sliceblend-midi dump FILE        the file as one JSON document
//   sliceblend-midi print FILE       every track's messages, one a line
//   sliceblend-midi stats FILE       one line of counts, the song's length and the reading time
//   sliceblend-midi rewrite IN OUT   reads IN and writes it again as OUT
//   sliceblend-midi chart FILE       the song's chart (notes and combos) as JSON
//   sliceblend-midi rate [--renumber] [FILE...]
//                                    rates the packaged stages (or the files) by difficulty
//
// Only `rate` reads through the downloader and runs the engine; it lives in sliceblend-midi-rate
// beside this program, which it starts, so that the other verbs load no window, sound or network
// library. A parsed song is never freed: the process gives its memory back faster at exit than
// freeing hundreds of thousands of messages would.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/midi_tool_log.hpp"
#include "charts/midi/midi_file_reader.hpp"
#include "charts/midi/midi_file_writer.hpp"
#include "charts/midi_helper.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/files.hpp"

namespace {

using namespace MidiCS;
using json = nlohmann::json;

int usage(FILE* to) {
  std::fputs(
      "Usage: sliceblend-midi VERB ARGS\n"
      "  dump FILE        the file as JSON: tracks, tempo map, the timed notes\n"
      "  print FILE       each track's messages, one a line\n"
      "  stats FILE       tracks, messages, notes, tempo changes (of track 0, which times the song),\n"
      "                   seconds, reading time\n"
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

// The bytes of a song, mapped from a regular file rather than copied (a big song is then read
// straight from the page cache); anything else is read through readBytes, which also says why a
// file cannot be read. The mapping is never undone: it lasts as long as the song read from it.
class SongBytes {
 public:
  explicit SongBytes(const std::string& path) {
    // Not blocking, as eng::readFile: a FIFO is then refused by the copy's read below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        std::signal(SIGBUS, cutShort);
        bytes_ = {static_cast<const uint8_t*>(p), static_cast<size_t>(st.st_size)};
      }
    }
    if (fd >= 0) ::close(fd);
    if (bytes_.empty()) {
      copy_ = readBytes(path);
      if (copy_) bytes_ = *copy_;
    }
  }
  explicit operator bool() const { return !bytes_.empty() || copy_; }
  std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  // A mapped file that another program shortens while it is read faults on the pages it lost.
  static void cutShort(int) {
    static const char text[] = "the file was cut short while it was read\n";
    (void)!::write(2, text, sizeof text - 1);
    ::_exit(1);
  }
  std::span<const uint8_t> bytes_;
  std::optional<std::vector<uint8_t>> copy_;
};

// Parses a song, or says why not on standard error. The song lives until the process ends (see
// the top of the file).
const MidiFile* parse(std::span<const uint8_t> bytes) {
  try {
    return new MidiFile(MidiFileReader::FromBytes(bytes));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return nullptr;
  }
}

// Reads and parses a file, or says why not on standard error.
const MidiFile* load(const std::string& path) {
  SongBytes bytes(path);
  return bytes ? parse(bytes.bytes()) : nullptr;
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
  SongBytes bytes(path);
  if (!bytes) return 1;
  auto start = std::chrono::steady_clock::now();
  const MidiFile* f = parse(bytes.bytes());
  if (!f) return 1;
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The counts come from what the reader kept rather than from another pass over every message,
  // which would read the whole song's memory once more.
  size_t messages = 0, notes = 0, tempos = 0;
  for (const auto& t : f->Tracks()) messages += t.Messages.size();
  for (size_t n : f->SoundingNoteOns()) notes += n;
  for (const auto& m : f->Tracks()[0].Messages) tempos += std::holds_alternative<Events::TempoEvent>(m);
  std::printf("%zu tracks, %zu messages, %zu notes, %zu tempo changes, %.3f s, read in %.2f ms\n", f->Tracks().size(),
              messages, notes, tempos, f->Duration(), ms);
  return 0;
}

int rewrite(const std::string& in, const std::string& out) {
  const MidiFile* f = load(in);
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

int chart(const std::string& path) {
  auto bytes = readBytes(path);
  if (!bytes) return 1;
  // The chart builder reads its settings from the chart component, which needs a scene only.
  QuietLog quiet;
  eng::Scene scene;
  scene.create("MidiHelper").addComponent<MidiHelper>();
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

// Runs sliceblend-midi-rate from this program's folder with the verb's arguments.
int rate(char** args) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::string rater = (ec ? std::filesystem::path() : self.parent_path() / "sliceblend-midi-rate").string();
  std::vector<char*> argv = {rater.data()};
  for (; *args; ++args) argv.push_back(*args);
  argv.push_back(nullptr);
  std::fflush(stdout);
  ::execv(rater.c_str(), argv.data());
  std::fprintf(stderr, "%s: %s\n", rater.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(stderr);
  std::string verb = argv[1];
  if (verb == "--help" || verb == "-h" || verb == "help") return usage(stdout);
  if (verb == "rewrite") return argc == 4 ? rewrite(argv[2], argv[3]) : usage(stderr);
  if (verb == "rate") return rate(argv + 2);
  if (argc != 3) return usage(stderr);
  if (verb == "stats") return stats(argv[2]);
  if (verb == "chart") return chart(argv[2]);
  if (verb != "dump" && verb != "print") return usage(stderr);
  const MidiFile* f = load(argv[2]);
  if (!f) return 1;
  return verb == "dump" ? dump(*f) : print(*f);
}
