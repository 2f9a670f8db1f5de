/*
 * Runs chart loading and difficulty rating end to end on generated MIDI files. Songs from songAt
 * are written among the packaged tracks, served by the test server or saved locally; then a
 * MidiHelper task is started on host and pumped with runUntil until its callback or a log line
 * appears. The rating tests check scores, tables and the renumbering of stages, the loading tests
 * the status, the chart and the state the helper keeps.
 */
#include <gtest/gtest.h>

#include "chart_support.hpp"
#include "data/item_datas.hpp"
#include "tests/data/loaders_support.hpp"

using namespace chart_test;
using namespace loadertest;

namespace {

// An empty url leaves trackDatas present but empty; the rating tests use that form and have the
// chart found by stage id among the packaged files.
std::shared_ptr<StageData> stage(const std::string& id, int index, std::string url = "", MidiType type = MidiType::Default) {
  auto s = std::make_shared<StageData>();
  s->id = id;
  s->index = index;
  s->midiType = type;
  s->trackDatas = NewList<TrackData>();
  if (!url.empty()) {
    auto t = std::make_shared<TrackData>();
    t->urlMid = url;
    s->trackDatas->add(t);
  }
  return s;
}

std::string str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The seconds of the worked example's onsets.
std::vector<double> exampleSeconds() {
  std::vector<double> out;
  for (float t : kExample) out.push_back(t);
  return out;
}

class Difficulty : public Loaders {
 protected:
  void SetUp() override {
    Loaders::SetUp();
    // Keeps the online loads from depending on the network state of the machine that runs the
    // tests.
    eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
    helper = &h.scene().create("midi").addComponent<MidiHelper>();
    h.scene().create("www").addComponent<WWWHelper>();
  }
  void TearDown() override {
    MidiHelper::ResetStatics();
    Loaders::TearDown();
  }
  void package(const std::string& name, const std::vector<uint8_t>& bytes) { writeFile(resources.path / "tracks" / name, str(bytes)); }
  // Runs a rating task to its end and returns what it gave.
  std::shared_ptr<MidiData> rate(std::shared_ptr<StageData> s) {
    std::shared_ptr<MidiData> got;
    bool called = false;
    host->startTask(MidiHelper::CaculateMidiData(std::move(s), [&](std::shared_ptr<MidiData> d) {
      got = std::move(d);
      called = true;
    }));
    EXPECT_TRUE(runUntil([&] { return called; }, 15));
    return got;
  }
  // Records what a load reports: how often, the last status and the last chart. The callback holds
  // this object's address, so the object must not be moved or destroyed while the load can still
  // report.
  struct Load {
    int count = 0;
    float status = 0;
    std::shared_ptr<NoteList> chart;
    MidiHelper::LoadCallback callback() {
      return [this](float s, std::shared_ptr<NoteList> c) {
        ++count;
        status = s;
        chart = std::move(c);
      };
    }
  };
  MidiHelper* helper = nullptr;
};

}  // namespace

TEST_F(Difficulty, WorkedExample) {
  package("ex.mid", songAt(exampleSeconds()));
  auto d = rate(stage("ex", 7));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->totalNote, 14);
  EXPECT_EQ(d->totalTime, 9.25f);
  EXPECT_EQ(d->minDeltaTime, 0.25f);
  EXPECT_EQ(d->minDeltaTimePoint, 25);
  // The score shows at three scales: 3441.9 in the table, ten times that in the log and a tenth of
  // it in the report.
  EXPECT_NEAR(d->totalPoint, 3441.93f, 0.01f);
  EXPECT_EQ(d->log,
            "Points:\t34419\nNotes:\t14 notes\nMinDelta:\t250 ms\nX1=1\t [3]\nX2=1\t [3]\nX4=1\t [2]\nDuration:\t9 s\n"
            "NotePerLength:\t1.5 notes/s\n");
  EXPECT_EQ(MidiHelper::Report(*d), "07 - ex point: 344\n" + d->log);
  d->level = 0;
  EXPECT_EQ(MidiHelper::LevelTable({d}),
            "Index\tLevel\tDeltaTime\tDeltaPoint\tPoint\tTime\tNotes\tavgNote\tId\n07\t00\t0.250\t25.0\t3441.9\t009\t014\t1.514\tex");
}

TEST_F(Difficulty, TableNumbersRoundHalvesAwayFromZero) {
  auto d = std::make_shared<MidiData>();
  d->index = 3;
  d->level = 12;
  d->id = "s";
  // This and the next three values are exact in binary. 56.25, 7.25 and 100.5 are true ties and
  // print as 56.3, 07.3 and 101, where rounding to even would give 56.2, 07.2 and 100. The average
  // is 2 / 100.5, about 0.0199.
  d->minDeltaTime = 0.125f;
  d->minDeltaTimePoint = 56.25f;
  d->totalPoint = 7.25f;
  d->totalTime = 100.5f;
  d->totalNote = 2;
  EXPECT_EQ(MidiHelper::LevelTable({d}), "Index\tLevel\tDeltaTime\tDeltaPoint\tPoint\tTime\tNotes\tavgNote\tId\n"
                                         "03\t12\t0.125\t56.3\t07.3\t101\t002\t0.020\ts");
}

TEST_F(Difficulty, OneNote) {
  package("one.mid", songAt({4.0}));
  auto d = rate(stage("one", 0));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->minDeltaTimePoint, 1) << "its own time is the densest spacing";
  EXPECT_TRUE(d->noteComboDatas && d->noteComboDatas->empty());
  float T = 4;
  // With T = 4 this is (50 + 10 + 4 + 1.25) * 0.1 = 6.525.
  EXPECT_FLOAT_EQ(d->totalPoint, (50 + 10 + T + 20 * (1 / T) * (1 / T)) * 0.1f);
}

TEST_F(Difficulty, AnalysisRanksStablyAndSkipsWhatItCannotRate) {
  package("a.mid", songAt({3.0, 3.5, 4.0, 4.25}));
  package("b.mid", songAt({3.0, 3.25, 3.5, 3.75, 4.0, 4.125}));
  package("same.mid", songAt({3.0, 3.5, 4.0, 4.25}));
  package("bin.bin", songAt({3.0}));
  // Three of the six stages can be rated; the others have no id, no file, or a type that does not
  // use the .mid form.
  auto stages = std::make_shared<StageDatas>();
  *stages->list = {stage("b", 0), stage("a", 1), stage("", 2), stage("missing", 3), stage("same", 4),
                   stage("bin", 5, "", MidiType::Easy)};
  host->startTask(MidiHelper::DoAnalysicMidi(stages));
  ASSERT_TRUE(runUntil([&] { return log.contains("Index\tLevel"); }, 15));
  ASSERT_EQ(MidiHelper::midiLevelDatas.size(), 3u);
  auto sorted = MidiHelper::SortedByPoint(MidiHelper::midiLevelDatas);
  // The songs a and same are identical, so their scores tie. The song b has more notes and a
  // closest spacing of 0.125 s against 0.25 s, so it ranks last, at level 2 counted from 0.
  EXPECT_EQ(sorted[0]->id, "a");
  EXPECT_EQ(sorted[1]->id, "same") << "equal scores keep catalogue order";
  EXPECT_EQ(sorted[2]->id, "b");
  EXPECT_EQ(sorted[2]->level, 2);
  EXPECT_TRUE(log.contains("missing notes NULL or EMPTY"));
  EXPECT_TRUE(log.contains("bin notes NULL or EMPTY"));
  EXPECT_TRUE(log.contains("CaculateMidiDifficult: "));
  EXPECT_EQ(log.count("notes NULL or EMPTY"), 2) << "a stage without an id is skipped silently";

  // Renumbering: rated stages 0..2 by difficulty, the others after them in catalogue order.
  MidiHelper::ReoderStageByMidiLevel(*stages);
  // The list keeps its order and only the index values change: a, same and b get 0, 1 and 2, then
  // the stage without an id, missing and bin get 3, 4 and 5.
  std::vector<int> indexes;
  for (auto& s : *stages->list) indexes.push_back(s->index);
  EXPECT_EQ(indexes, (std::vector<int>{2, 0, 3, 4, 1, 5}));

  // Without ratings there is nothing to renumber by, so only the message is expected. The log is
  // cleared as well, so that earlier lines cannot satisfy the checks.
  MidiHelper::midiLevelDatas.clear();
  log.clear();
  MidiHelper::ReoderStageByMidiLevel(*stages);
  EXPECT_TRUE(log.contains("midiLevelDatas NUL or EMPTY -> Play to start Analysic before"));
  host->startTask(MidiHelper::DoAnalysicMidi(nullptr));
  // Checked without waiting, so the message has to come before the task first suspends.
  EXPECT_TRUE(log.contains("Play to start Analysic!"));
}

TEST_F(Difficulty, PackagedCharts) {
  package("abc.mid", songAt(exampleSeconds()));
  Load ok;
  host->startTask(MidiHelper::DoLoadMidiResource(ok.callback(), "abc", MidiType::Default));
  runUntil([&] { return ok.count > 0; });
  EXPECT_EQ(ok.count, 1);
  EXPECT_EQ(ok.status, 1);
  ASSERT_TRUE(ok.chart);
  EXPECT_EQ(ok.chart->size(), 14u);
  EXPECT_EQ(MidiHelper::NoteDatas(), ok.chart) << "the helper keeps the very list it handed out";
  EXPECT_EQ(helper->noteComboDatas->size(), 3u);
  EXPECT_TRUE(log.contains("[GetNotes]: Total: 14 Difficulty: Default"));

  package("abc.bin", songAt(exampleSeconds()));
  Load bin;
  // The callback stays silent here, so the wait is for the end of the task; waiting on count would
  // only run out the time.
  auto binTask = host->startTask(MidiHelper::DoLoadMidiResource(bin.callback(), "abc", MidiType::Normal));
  ASSERT_TRUE(runUntil([&] { return !host->isTaskRunning(binTask); })) << "the .bin load ends";
  EXPECT_EQ(bin.count, 0) << "the .bin form is never reported";

  Load missing;
  host->startTask(MidiHelper::DoLoadMidiResource(missing.callback(), "nope", MidiType::Default));
  runUntil([&] { return missing.count > 0; });
  // Status -1 stands for a file that could not be loaded. A file that was read reports 1 even when
  // no chart came of it, as with junk and silent below.
  EXPECT_EQ(missing.status, -1);
  EXPECT_FALSE(missing.chart);

  // Everything before 3 s: an empty chart, reported as such, and it clears the combos.
  package("early.mid", songAt({0.5, 1.0}));
  Load early;
  host->startTask(MidiHelper::DoLoadMidiResource(early.callback(), "early", MidiType::Default));
  runUntil([&] { return early.count > 0; });
  EXPECT_EQ(early.status, 1);
  ASSERT_TRUE(early.chart);
  EXPECT_TRUE(early.chart->empty());
  EXPECT_GE(lineOf("[GetNotes]: Total: 0 Difficulty: Default", eng::LogLevel::Error), 0);
  // GetComboData answers null for an empty list, so the combos of the chart before are gone.
  EXPECT_EQ(helper->noteComboDatas, nullptr);

  // Not a MIDI file: (1, none) and the chart stays.
  writeFile(resources.path / "tracks" / "junk.mid", "not midi");
  Load junk;
  host->startTask(MidiHelper::DoLoadMidiResource(junk.callback(), "junk", MidiType::Default));
  runUntil([&] { return junk.count > 0; });
  EXPECT_EQ(junk.status, 1);
  EXPECT_FALSE(junk.chart);
  // Still the empty chart from the load before: a failed parse does not replace the kept one.
  EXPECT_EQ(MidiHelper::NoteDatas(), early.chart);
  EXPECT_TRUE(log.contains("MIDI file did not begin with proper MIDI header."));

  // A file whose notes are all velocity-0 note-ons has no chart track.
  MidiCS::MidiFile silent(MidiCS::MidiFormat::Single,
                          {MidiCS::MidiTrack({MidiCS::Events::NoteOnEvent(0, 0, 60, 0)}, 0, "")}, 96);
  MidiCS::MemoryOutputStream out;
  MidiCS::MidiFileWriter::WriteSMF(silent, out);
  Load none;
  // Called directly, with no task, so the result has to be in place on the next line.
  MidiHelper::GetNotesFromBytes(none.callback(), out.Bytes(), MidiType::Default);
  EXPECT_EQ(none.status, 1);
  EXPECT_FALSE(none.chart);
  EXPECT_TRUE(log.contains("[GetNotes] Ex: MidiTrack Null"));
}

TEST_F(Difficulty, DownloadedAndLocalCharts) {
  server.route("/tracks/s1.mid", body(str(songAt(exampleSeconds()))));
  Load first;
  host->startTask(MidiHelper::DoLoadMidiOnline(first.callback(), server.url("/tracks/s1.mid"), "s1", MidiType::Default));
  runUntil([&] { return first.count > 0; }, 10);
  EXPECT_EQ(first.status, 1);
  ASSERT_TRUE(first.chart);
  EXPECT_EQ(first.chart->size(), 14u);
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "s1")) << "cached under the stage id";
  Load cached;
  // Same address and id as before: the file stored under s1 answers, and the server's count stays
  // at 1.
  host->startTask(MidiHelper::DoLoadMidiOnline(cached.callback(), server.url("/tracks/s1.mid"), "s1", MidiType::Default));
  runUntil([&] { return cached.count > 0; }, 10);
  EXPECT_EQ(cached.chart->size(), 14u);
  EXPECT_EQ(server.requestCount("/tracks/s1.mid"), 1);

  Load failed;
  host->startTask(MidiHelper::DoLoadMidiOnline(failed.callback(), server.url("/missing.mid"), "s2", MidiType::Default));
  runUntil([&] { return failed.count > 0; }, 20);
  EXPECT_EQ(failed.count, 1);
  EXPECT_EQ(failed.status, -1);

  // An address without a scheme is a packaged file, fetched through the same cache.
  package("s3.mid", songAt({3.0, 3.5}));
  Load packaged;
  host->startTask(MidiHelper::DoLoadMidiOnline(packaged.callback(), "tracks/s3.mid", "s3", MidiType::Default));
  runUntil([&] { return packaged.count > 0; }, 10);
  EXPECT_EQ(packaged.status, 1);
  ASSERT_TRUE(packaged.chart);
  EXPECT_EQ(packaged.chart->size(), 2u);

  auto path = h.dataDir() / "local.mid";
  writeFile(path, str(songAt({3.0, 3.25, 3.5})));
  Load local;
  host->startTask(MidiHelper::DoLoadMidiOffline(local.callback(), path.string(), MidiType::Default));
  runUntil([&] { return local.count > 0; });
  EXPECT_EQ(local.chart->size(), 3u);
  Load gone;
  host->startTask(MidiHelper::DoLoadMidiOffline(gone.callback(), (h.dataDir() / "gone.mid").string(), MidiType::Default));
  runUntil([&] { return gone.count > 0; });
  EXPECT_EQ(gone.status, -1);
}

TEST_F(Difficulty, TheChartComesFromTheTimedTrack) {
  // The first track with note-ons has 2, a later one 5: the later one is timed, and charted.
  using namespace MidiCS;
  using namespace MidiCS::Events;
  auto notesAt = [](std::vector<int> seconds) {
    std::vector<MidiMessage> m;
    int now = 0;
    for (int s : seconds) {
      // Deltas count from the last event, which is the note-off 100 ticks after each onset: for
      // seconds 3 and 4 they are 2880, then 3840 - 2980 = 860. The seconds must ascend, or the
      // cast of a negative difference gives a huge delta.
      m.push_back(NoteOnEvent(static_cast<uint32_t>(s * 960 - now), 0, 60, 100));
      m.push_back(NoteOffEvent(100, 0, 60, 0));
      now = s * 960 + 100;
    }
    return MidiTrack(m, 0, "");
  };
  // 500000 microseconds a quarter note at 480 ticks make 960 ticks a second, the factor notesAt
  // uses.
  MidiFile f(MidiFormat::MultiTrack, {MidiTrack({TempoEvent(0, 500000)}, 0, ""), notesAt({3, 4}), notesAt({3, 4, 5, 6, 7})}, 480);
  MemoryOutputStream out;
  MidiFileWriter::WriteSMF(f, out);
  Load got;
  MidiHelper::GetNotesFromBytes(got.callback(), out.Bytes(), MidiType::Default);
  ASSERT_TRUE(got.chart);
  EXPECT_EQ(got.chart->size(), 5u);
}
