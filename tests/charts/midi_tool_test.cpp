// sliceblend-midi as a developer runs it: each verb started as its own process on a copy of the
// packaged assets, judged by its exit status, standard output and standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/catalog_assets.hpp"
#include "engine/platform/files.hpp"
#include "tests/data/record_support.hpp"
#include "tests/support/process.hpp"

namespace fs = std::filesystem;

namespace {

// Gives each test its own copy of the packaged assets under a temporary directory, so a verb that
// rewrites the catalogue or a test that spoils a song cannot touch the source tree or another
// test. Members are constructed before gtest calls SetUp, so dir_ already exists when the copy is
// made.
class MidiTool : public ::testing::Test {
 protected:
  // The recursive option is needed because songs and catalogue lie in nested folders; without it
  // only the top level's files are copied. A failed copy throws, which fails the test before its
  // body runs.
  void SetUp() override { fs::copy(SB_SOURCE_ASSETS, assets(), fs::copy_options::recursive); }

  fs::path assets() const { return dir_.path / "assets"; }
  fs::path catalogue() const { return assets() / "data" / "stages.json"; }
  fs::path song(int stage) const { return assets() / "resources" / "tracks" / ("stage_" + std::to_string(stage) + ".mid"); }

  // The program path goes in front as the first argument, so callers pass only the verb and its
  // operands. SB_ASSETS points the process at the copy, which is what keeps a rate --renumber run
  // away from the real stages.json.
  test::ProcessResult tool(std::vector<std::string> args) const {
    args.insert(args.begin(), SB_MIDI_TOOL);
    return test::runProcess(std::move(args), {"SB_ASSETS=" + assets().string()});
  }

  // The rows of the rating table a rate run prints: id -> level.
  static std::map<std::string, int> levels(const std::string& out) {
    std::map<std::string, int> rows;
    // When the heading is absent, find returns npos, and substr would throw on that. Clamping to
    // the output's size gives an empty string instead, and so an empty map that the callers'
    // checks can report.
    std::istringstream in(out.substr(std::min(out.size(), out.find("Index\tLevel\t"))));
    std::string line;
    // Drops the heading row, so that "Level" never reaches stoi.
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::istringstream row(line);
      for (std::string c; std::getline(row, c, '\t');) cells.push_back(c);
      // Only lines with exactly nine tab-separated cells count as rows, which passes over other
      // text printed below the table. The level is cell 1 and the id cell 8, the last one.
      if (cells.size() == 9) rows[cells[8]] = std::stoi(cells[1]);
    }
    return rows;
  }

  test::TempDir dir_{"midi-tool"};
};

}  // namespace

TEST_F(MidiTool, DumpAndChartDescribeTheSong) {
  auto dump = tool({"dump", song(1).string()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(dump.err, "");
  // parse throws on anything but a single JSON document, so a stray line on standard output also
  // fails the test.
  auto doc = nlohmann::json::parse(dump.out);
  EXPECT_GT(doc["tracks"].size(), 0u);
  EXPECT_GT(doc["notes"].size(), 0u);
  EXPECT_GT(doc["duration"].get<double>(), 0);

  auto chart = tool({"chart", song(1).string()});
  ASSERT_EQ(chart.exitCode, 0) << chart.err;
  EXPECT_EQ(chart.err, "") << "info lines stay off standard error";
  auto notes = nlohmann::json::parse(chart.out)["notes"];
  ASSERT_GT(notes.size(), 0u);
  // Charting may drop notes of the song but must not add any: the dump of the same file is the
  // upper bound.
  EXPECT_LE(notes.size(), doc["notes"].size());
  EXPECT_EQ(notes[0]["index"], 0);
  EXPECT_EQ(notes[0]["noteType"], "START");
  EXPECT_GE(notes[0]["atTime"].get<double>(), 3) << "the chart starts at the game's begin time";
  EXPECT_GT(nlohmann::json::parse(chart.out)["combos"].size(), 0u);
}

TEST_F(MidiTool, RateLeavesTheCatalogueAndRenumberRewritesIt) {
  const std::string before = test::readText(catalogue());
  auto rate = tool({"rate"});
  ASSERT_EQ(rate.exitCode, 0) << rate.err;
  // The ranks from the plain run are the reference for the rest of the test: the renumbering run
  // must print the same table, and the rewritten catalogue must hold the same numbers.
  auto rated = levels(rate.out);
  EXPECT_EQ(rated.size(), 6u) << rate.out;
  EXPECT_NE(rate.out.find("00 - stage_1 point: "), std::string::npos) << rate.out;
  EXPECT_EQ(test::readText(catalogue()), before) << "rating alone writes nothing";

  auto renumber = tool({"rate", "--renumber"});
  ASSERT_EQ(renumber.exitCode, 0) << renumber.err;
  EXPECT_NE(renumber.out.find("renumbered " + catalogue().string()), std::string::npos) << renumber.out;
  EXPECT_EQ(levels(renumber.out), rated);
  auto stages = catalog_assets::LoadStages(catalogue());
  ASSERT_TRUE(stages);
  // at() throws for an id that is not in the table, so a stage left out of the rating fails here
  // rather than being compared with a default of 0.
  for (const auto& s : *stages->list) EXPECT_EQ(s->index, rated.at(*s->id)) << *s->id << " takes its rank";

  auto files = tool({"rate", "--renumber", song(1).string()});
  // Status 2 marks a command line that is refused, as opposed to the 1 returned when the songs
  // themselves cannot be used.
  EXPECT_EQ(files.exitCode, 2);
  EXPECT_NE(files.err.find("takes no files"), std::string::npos) << files.err;
}

// No song can be charted, so nothing is rated: the catalogue keeps every byte and the run fails.
TEST_F(MidiTool, RenumberWithoutARatingChangesNothing) {
  // All six songs have to be spoiled, the same six that make up the table in the test above; one
  // good song would leave something to rate.
  for (int stage = 1; stage <= 6; ++stage) eng::writeTextFileAtomic(song(stage), "not midi");
  const std::string before = test::readText(catalogue());
  auto r = tool({"rate", "--renumber"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.find("renumbered"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("nothing was renumbered"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("error: stage_1 notes NULL or EMPTY"), std::string::npos) << r.err;
  EXPECT_EQ(test::readText(catalogue()), before);
}

// A file that cannot be read, or is no MIDI file, fails every verb with exit status 1 and the
// reason on standard error, and prints nothing.
TEST_F(MidiTool, UnreadableFilesFailWithTheReason) {
  const fs::path missing = dir_.path / "missing.mid", folder = dir_.path, junk = dir_.path / "junk.mid";
  eng::writeTextFileAtomic(junk, "not midi");
  // The reason is looked for as a substring of standard error, so the tool may put its own text
  // around it.
  struct Case {
    fs::path file;
    std::string reason;
  };
  const Case cases[] = {
      {missing, missing.string() + ": open: No such file or directory"},
      {folder, folder.string() + ": open: not a regular file (a directory)"},
      {junk, "MIDI file did not begin with proper MIDI header."},
  };
  for (const Case& c : cases) {
    for (std::string verb : {"dump", "print", "stats", "chart", "rewrite"}) {
      std::vector<std::string> args = {verb, c.file.string()};
      // rewrite is the one verb here that takes a second path. The check after the loops uses that
      // path to show that a failed rewrite leaves no output file behind.
      if (verb == "rewrite") args.push_back((dir_.path / "out.mid").string());
      auto r = tool(args);
      EXPECT_EQ(r.exitCode, 1) << verb << " " << c.file;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << verb << " " << c.file << ": " << r.err;
      EXPECT_EQ(r.out, "") << verb << " " << c.file;
    }
  }
  EXPECT_FALSE(fs::exists(dir_.path / "out.mid"));
}
