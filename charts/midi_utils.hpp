#pragma once
// Chart notes and combos: a track's note onsets become a chart of spaced notes, each classed by
// how its spacing compares with the densest spacing of the chart, and the runs of one class are
// counted as combos. Times are single-precision seconds and every comparison and difference is
// made in single precision, so charts and scores come out the same everywhere.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "charts/midi/messages.hpp"
#include "data/util/enum_extend.hpp"

// In threes per spacing class: the first note of a run (S), a note inside a run or alone, the last
// note of a run (E). The class of a value v >= 0 is v / 3.
enum class NoteType : int32_t {
  START = -1,
  X1S = 0, X1 = 1, X1E = 2,
  X2S = 3, X2 = 4, X2E = 5,
  X4S = 6, X4 = 7, X4E = 8,
  X8S = 9, X8 = 10, X8E = 11,
  X16S = 12, X16 = 13, X16E = 14,
  X32S = 15, X32 = 16, X32E = 17,
  X64S = 18, X64 = 19, X64E = 20,
  XMAX = 98,
  END = 99,
};

template <>
struct EnumNames<NoteType> {
  static constexpr std::array<std::pair<NoteType, std::string_view>, 24> values{{
      {NoteType::START, "START"}, {NoteType::X1S, "X1S"},   {NoteType::X1, "X1"},     {NoteType::X1E, "X1E"},
      {NoteType::X2S, "X2S"},     {NoteType::X2, "X2"},     {NoteType::X2E, "X2E"},   {NoteType::X4S, "X4S"},
      {NoteType::X4, "X4"},       {NoteType::X4E, "X4E"},   {NoteType::X8S, "X8S"},   {NoteType::X8, "X8"},
      {NoteType::X8E, "X8E"},     {NoteType::X16S, "X16S"}, {NoteType::X16, "X16"},   {NoteType::X16E, "X16E"},
      {NoteType::X32S, "X32S"},   {NoteType::X32, "X32"},   {NoteType::X32E, "X32E"}, {NoteType::X64S, "X64S"},
      {NoteType::X64, "X64"},     {NoteType::X64E, "X64E"}, {NoteType::XMAX, "XMAX"}, {NoteType::END, "END"},
  }};
};

// One chart note.
class NoteData {
 public:
  int32_t index = 0;    // position in the chart
  float atTime = 0;     // onset, seconds
  int32_t noteKey = 0;  // not filled by the chart builder
  NoteType noteType = NoteType::START;
  float deltaTime = 0;  // seconds since the previous chart note; the first note's own time
};

using NoteList = std::vector<std::shared_ptr<NoteData>>;

// A run while it is being collected.
class NoteComboDataTemp {
 public:
  NoteType noteType;  // the start value of the run's class
  std::vector<int32_t> noteIndexes;
  explicit NoteComboDataTemp(NoteType type) : noteType(type) {}
};

// Every counted run of one spacing class.
class NoteComboData {
 public:
  std::string name;   // "X1", "X2", "X4", "X8" or "X16"
  NoteType noteType;  // the class's middle value
  std::vector<std::vector<int32_t>> combos;
  std::vector<std::string> comboDataStrings;  // each run's indexes joined with "-"
  explicit NoteComboData(NoteType type) : noteType(type) {}
};

using ComboList = std::vector<std::shared_ptr<NoteComboData>>;

class MidiUtils {
 public:
  // The chart of a timed track: one note per distinct onset time of its sounding note-ons, from
  // MidiHelper::GameBeginTime on and at least MidiHelper::DeltaTimeSkip after the last kept note,
  // classified. A note-on of velocity 0 ends a note and is no onset.
  static NoteList MidiToNoteData(const MidiCS::MidiTrack& track, const std::vector<float>& specialNotes);
  static void UpdateNoteType(const NoteList& notes);
  static void UpdateNoteType(NoteData& curr, NoteData* pre, float minDuration);
  // The first note's time and every later spacing, whichever is smallest; 0 for no notes.
  static float MinDeltaTime(const NoteList* notes);
  static float MinDeltaTime(const NoteList& notes) { return MinDeltaTime(&notes); }
  // The counted runs by class, X1 first; none for a missing or empty chart.
  static std::shared_ptr<ComboList> GetComboData(const NoteList* notes);
  static std::shared_ptr<ComboList> GetComboData(const NoteList& notes) { return GetComboData(&notes); }
  static float ticksToSeconds(float ticks, float bpm, float ticksPerQn, int grid) { return 60 / bpm * (ticks / ticksPerQn); }
};
