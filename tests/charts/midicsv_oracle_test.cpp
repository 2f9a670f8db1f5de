// The reader against midicsv, an independent reader of the format (Debian package midicsv): every
// channel message and tempo of the test songs and the stage songs, with its track and absolute
// tick, reads the same. Skipped when midicsv is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "charts/midi/midi_file_reader.hpp"
#include "midi_support.hpp"

using namespace MidiCS;
using namespace MidiCS::Events;

namespace {

// Returns what the command wrote to standard output. A command that cannot be started gives an
// empty string and the exit status is dropped, so callers have to judge by the text.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// "track, tick, kind, values..." for the kinds both sides name alike; tracks count from 1.
std::vector<std::string> fromMidicsv(const std::string& csv) {
  std::vector<std::string> out;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    // midicsv writes a space after each comma. The leading spaces are cut from the cells so that
    // rows can be joined with bare commas, as fromReader builds them.
    std::vector<std::string> f;
    std::istringstream cells(line);
    std::string c;
    while (std::getline(cells, c, ',')) f.push_back(c.substr(c.find_first_not_of(' ')));
    // The kind is the third cell, so a shorter line has none to look at.
    if (f.size() < 3) continue;
    const std::string& kind = f[2];
    if (kind == "Note_on_c" || kind == "Note_off_c" || kind == "Control_c" || kind == "Program_c" || kind == "Tempo") {
      std::string row = f[0] + "," + f[1] + "," + kind;
      // The values are copied as midicsv printed them, which fixes the order fromReader must
      // follow: channel first, then key and velocity, or controller and value.
      for (size_t i = 3; i < f.size(); ++i) row += "," + f[i];
      out.push_back(row);
    } else if (kind == "Pitch_bend_c") {
      // A centred bend shows the conversion: 8192 has low bits 0 and high bits 64, which gives 0 +
      // 256 * 64 = 16384.
      int v = std::stoi(f[4]);  // 14 bits; the model keeps the two data bytes
      out.push_back(f[0] + "," + f[1] + ",Pitch_bend_c," + f[3] + "," + std::to_string((v & 0x7F) + 256 * (v >> 7)));
    }
  }
  return out;
}

std::vector<std::string> fromReader(const MidiFile& f) {
  std::vector<std::string> out;
  for (size_t t = 0; t < f.Tracks().size(); ++t) {
    int64_t tick = 0;
    for (const auto& m : f.Tracks()[t].Messages) {
      // Adds the delta of every message, including the kinds that give no row below. Skipping
      // those would move every later tick of the track too early.
      tick += DeltaTime(m);
      std::string head = std::to_string(t + 1) + "," + std::to_string(tick) + ",";
      auto n = [](unsigned v) { return "," + std::to_string(v); };
      // The row name comes from the message's type alone, so a note-on with velocity 0 keeps its
      // own name and is not turned into a note-off.
      if (auto* e = std::get_if<NoteOnEvent>(&m)) out.push_back(head + "Note_on_c" + n(e->Channel) + n(e->Key) + n(e->Velocity));
      else if (auto* e = std::get_if<NoteOffEvent>(&m)) out.push_back(head + "Note_off_c" + n(e->Channel) + n(e->Key) + n(e->Velocity));
      else if (auto* e = std::get_if<ControllerEvent>(&m)) out.push_back(head + "Control_c" + n(e->Channel) + n(e->Controller) + n(e->Value));
      else if (auto* e = std::get_if<ProgramChgEvent>(&m)) out.push_back(head + "Program_c" + n(e->Channel) + n(e->Program));
      else if (auto* e = std::get_if<PitchBendEvent>(&m)) out.push_back(head + "Pitch_bend_c" + n(e->Channel) + n(e->Bend));
      else if (auto* e = std::get_if<TempoEvent>(&m)) out.push_back(head + "Tempo" + n(e->MicrosPerQn));
    }
  }
  return out;
}

}  // namespace

TEST(MidiOracle, ReadsAsMidicsvDoes) {
  // command -v prints where the program is found and nothing when it is missing, so empty output
  // means there is nothing to compare with.
  if (run("command -v midicsv").empty()) GTEST_SKIP() << "midicsv is not installed";
  std::vector<std::filesystem::path> files;
  for (const char* dir : {SB_TEST_DATA "/midi", SB_SOURCE_ASSETS "/resources/tracks"})
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".mid") files.push_back(e.path());
  // Guards against a moved or nearly empty folder, where the loop below would pass having compared
  // little or nothing.
  ASSERT_GE(files.size(), 10u);
  for (const auto& path : files) {
    auto bytes = eng::readFile(path);
    ASSERT_TRUE(bytes) << path;
    auto mine = fromReader(MidiFileReader::FromBytes(*bytes));
    // The single quotes keep a path with spaces together as one shell argument.
    auto theirs = fromMidicsv(run("midicsv '" + path.string() + "'"));
    // run hides a failing midicsv, so empty output is caught here; otherwise a song that the
    // reader also found empty would count as a match.
    EXPECT_FALSE(theirs.empty()) << path;
    EXPECT_EQ(mine, theirs) << path;
  }
}
