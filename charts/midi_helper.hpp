#pragma once
// MidiHelper: the scene component of the chart tool. It holds the chart and scoring settings and
// the last chart built, loads a stage's song (packaged, downloaded with a cache, or a local file)
// into a chart, and rates the stages of a catalogue by the difficulty of their songs.
//
// Everything runs on the main thread as frame-stepped tasks of the component. The running game
// does not use it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/midi_utils.hpp"
#include "data/records.hpp"
#include "engine/core/object.hpp"
#include "engine/task/task.hpp"

class StageDatas;

// The difficulty rating of one stage.
class MidiData {
 public:
  int32_t index = 0;
  std::string id;
  int32_t level = 0;  // rank among the rated stages, 0 the easiest
  NoteList noteDatas;
  std::shared_ptr<ComboList> noteComboDatas;
  float totalPoint = 0;
  float totalTime = 0;  // the last note's time
  float totalNote = 0;
  float minDeltaTime = 0;
  float minDeltaTimePoint = 0;
  std::string log;  // the body of the stage's report
  float avgNotePerLength() const { return totalNote * (1 / totalTime); }
};

class MidiHelper : public eng::Component {
 public:
  enum class Status : int32_t { Error = -1, Loading = 0, Loaded = 1, AnalyzeProcess = 2, Created = 3 };
  // (status, chart): -1 and none when the file could not be fetched, 1 and what the chart builder
  // made once it had the bytes.
  using LoadCallback = std::function<void(float, std::shared_ptr<NoteList>)>;
  using NotesCallback = std::function<void(std::shared_ptr<NoteList>)>;

  // Chart settings.
  float deltaTimeSkip = 0.125f;
  float gameBeginTime = 3;
  float minDeltaTime = 1;
  std::shared_ptr<NoteList> noteDatas = std::make_shared<NoteList>();
  std::shared_ptr<ComboList> noteComboDatas = std::make_shared<ComboList>();
  // Scoring settings.
  float totalPointScale = 0.1f;
  float comboPointScale = 0.05f;
  float pointMindelta = 50;
  float pointAVGNotePerLength = 20;
  float pointTotalNotes = 10;
  float pointTotalCombos = 10;

  static inline MidiHelper* instance = nullptr;
  static inline std::vector<std::shared_ptr<MidiData>> midiLevelDatas;
  static void ResetStatics() {
    instance = nullptr;
    midiLevelDatas.clear();
  }

  static float GameBeginTime() { return instance->gameBeginTime; }
  static float DeltaTimeSkip() { return instance->deltaTimeSkip; }
  static float MinDeltaTime() { return instance->minDeltaTime; }
  static void SetMinDeltaTime(float v) { instance->minDeltaTime = v; }
  static const std::shared_ptr<NoteList>& NoteDatas() { return instance->noteDatas; }
  // Also recomputes the combos (none for an empty chart).
  static void SetNoteDatas(std::shared_ptr<NoteList> notes);

  // ---- loading ----
  static eng::Task DoLoadMidiResource(LoadCallback actionOnLoad, std::string fileName, MidiType midiType);
  // An address without a scheme ("tracks/stage_1.mid") names a packaged file and is fetched as a
  // file:// address in the packaged resources, through the same cache.
  static eng::Task DoLoadMidiOnline(LoadCallback actionOnLoad, std::string urlMidi, std::string fileName, MidiType midiType);
  static eng::Task DoLoadMidiOffline(LoadCallback actionOnLoad, std::string path, MidiType midiType);
  static void GetNotesFromBytes(const LoadCallback& actionOnLoad, const std::vector<uint8_t>& bytes, MidiType midiType);
  static void GetNotes(const NotesCallback& actionOnDone, MidiType midiType, const std::vector<uint8_t>& data);
  // The ".bin" chart form: nothing reads it, and nothing is reported.
  static void GetNotesByAma(const NotesCallback& actionOnDone, MidiType midiType, const std::vector<uint8_t>& data) {}

  // ---- difficulty ----
  static void AnalysicMidi(std::shared_ptr<StageDatas> stageDatas);
  static eng::Task DoAnalysicMidi(std::shared_ptr<StageDatas> stageDatas);
  static eng::Task CaculateMidiData(std::shared_ptr<StageData> stageData, std::function<void(std::shared_ptr<MidiData>)> result);
  // Renumbers the stages of the data manager's catalogue by the last analysis.
  static void ReoderStageByMidiLevel();
  static void ReoderStageByMidiLevel(StageDatas& stages);
  // The table of ratings (tab separated, no final line break) and one stage's logged report.
  static std::string LevelTable(const std::vector<std::shared_ptr<MidiData>>& sorted);
  static std::string Report(const MidiData& data);
  // Stable, by totalPoint ascending.
  static std::vector<std::shared_ptr<MidiData>> SortedByPoint(std::vector<std::shared_ptr<MidiData>> ratings);

  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};
