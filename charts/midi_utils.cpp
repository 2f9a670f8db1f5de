/*
 * Reduces a track's note onsets to spaced notes, types each by its spacing relative to the
 * smallest one, and gathers typed runs into combos. MidiToNoteData filters the onsets with the
 * limits held by MidiHelper::instance and then runs UpdateNoteType over the result. GetComboData
 * is a separate later step that relies on the finished types and indexes. Typing must go front to
 * back, because each note may still rewrite the type of the one before it.
 */
#include "charts/midi_utils.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "charts/midi_helper.hpp"
#include "engine/core/log.hpp"

namespace {

// The bound of 14 stops at X16E, so START, X32 and above neither open nor close a run.
bool isStart(NoteType t) {
  int v = static_cast<int>(t);
  return v >= 0 && v <= 14 && v % 3 == 0;
}
bool isEnd(NoteType t) {
  int v = static_cast<int>(t);
  return v >= 0 && v <= 14 && v % 3 == 2;
}
// C-style truncation: START (-1) falls in class 0 with X1.
int classOf(NoteType t) { return static_cast<int>(t) / 3; }

// Round half to even, as the default floating-point mode does.
int roundToInt(float r) {
  // Converting a float outside the int range is undefined in C++, so such values and NaN are
  // caught first. The INT_MIN they give is below 2 and ends up as X1.
  if (!std::isfinite(r) || r >= 2147483647.0f || r <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(std::nearbyint(r));
}

}  // namespace

NoteList MidiUtils::MidiToNoteData(const MidiCS::MidiTrack& track, const std::vector<float>& specialNotes) {
  NoteList notes;
  if (!MidiHelper::instance) {
    eng::log::info("MidiToNoteData: MidiHelper instance NULL");
    return notes;
  }
  // Onset times in order of first occurrence; which note-ons share one makes no difference.
  std::vector<float> times;
  bool any = false;
  {
    std::vector<float> seen;
    for (const auto& m : track.Messages) {
      auto* on = std::get_if<MidiCS::Events::NoteOnEvent>(&m);
      if (!on || on->Velocity == 0) continue;
      any = true;
      // Only exactly equal floats count as one onset. Times a hair apart both stay here and are
      // left to the spacing filter below.
      if (std::find(seen.begin(), seen.end(), on->atTime) == seen.end()) seen.push_back(on->atTime);
    }
    times = std::move(seen);
  }
  (void)specialNotes;  // they only order the note-ons inside one onset
  const float begin = MidiHelper::GameBeginTime(), skip = MidiHelper::DeltaTimeSkip();
  float last = 0;
  // The gap is measured from the last kept note, not the last onset. With a skip of 0.125, onsets
  // at 3.0, 3.1 and 3.2 keep 3.0 and 3.2, the latter with deltaTime 0.2. An onset earlier than the
  // last kept one has a negative gap and is dropped, and the negated tests also drop NaN.
  for (float t : times) {
    float delta = t - last;
    if (!(t >= begin) || !(delta >= skip)) continue;
    auto n = std::make_shared<NoteData>();
    n->index = static_cast<int32_t>(notes.size());
    n->atTime = t;
    n->deltaTime = delta;
    n->noteType = NoteType::START;
    notes.push_back(std::move(n));
    last = t;
  }
  if (any) UpdateNoteType(notes);
  return notes;
}

float MidiUtils::MinDeltaTime(const NoteList* notes) {
  if (!notes || notes->empty()) return 0;
  float m = (*notes)[0]->atTime;
  for (size_t i = 1; i < notes->size(); ++i) m = std::min(m, (*notes)[i]->atTime - (*notes)[i - 1]->atTime);
  return m;
}

void MidiUtils::UpdateNoteType(const NoteList& notes) {
  float m = MinDeltaTime(notes);
  for (size_t i = 0; i < notes.size(); ++i) UpdateNoteType(*notes[i], i ? notes[i - 1].get() : nullptr, m);
}

// The ratio picks a class, and the predecessor decides the place in the run. Ratios 2, 2, 2, 1
// after the first note give START, X2S, X2, X2E, X1S.
void MidiUtils::UpdateNoteType(NoteData& curr, NoteData* pre, float minDuration) {
  if (!pre) {
    curr.noteType = NoteType::START;
    return;
  }
  float r = curr.deltaTime / minDuration;
  int b = roundToInt(r);
  // Halves round to even: a ratio of 2.5 becomes 2 and gives X2S, while 3.5 becomes 4 and gives
  // X4S.
  NoteType v = b < 2 ? NoteType::X1S : b == 2 ? NoteType::X2S : b <= 4 ? NoteType::X4S : b <= 8 ? NoteType::X8S : NoteType::X16S;
  curr.noteType = v;
  if (classOf(pre->noteType) == classOf(v)) {
    curr.noteType = static_cast<NoteType>(static_cast<int>(v) + 1);
  } else if (pre->noteType != NoteType::START) {
    // A change of class closes the previous run: a middle note becomes its end, and a start that
    // stood alone becomes the middle value, which GetComboData does not count.
    pre->noteType = static_cast<NoteType>(static_cast<int>(pre->noteType) + 1);
  }
}

std::shared_ptr<ComboList> MidiUtils::GetComboData(const NoteList* notes) {
  if (!notes || notes->empty()) return nullptr;
  std::vector<NoteComboDataTemp> finished;
  std::optional<NoteComboDataTemp> current;
  std::optional<NoteType> expected;
  for (const auto& n : *notes) {
    try {
      NoteType t = n->noteType;
      if (isStart(t)) {
        // A new start replaces a run still open, so only runs that reach an end note are counted.
        // One still open when the chart ends is left out.
        current.emplace(t);
        current->noteIndexes.push_back(n->index);
        expected = static_cast<NoteType>(static_cast<int>(t) + 1);
      } else if (current && expected && t == *expected) {
        current->noteIndexes.push_back(n->index);
      }
      if (isEnd(t) && current) {
        current->noteIndexes.push_back(n->index);
        finished.push_back(std::move(*current));
        current.reset();
        expected.reset();
      }
    } catch (const std::exception& e) {
      eng::log::error("GetComboData: " + enumText(n->noteType) + " " + std::to_string(n->index) + " " + e.what());
    }
  }
  std::map<int, std::shared_ptr<NoteComboData>> byClass;
  for (const auto& run : finished) {
    // Keying by the class's middle value makes the ordered map yield X1 first and X16 last.
    auto& c = byClass[static_cast<int>(run.noteType) + 1];
    if (!c) {
      c = std::make_shared<NoteComboData>(static_cast<NoteType>(static_cast<int>(run.noteType) + 1));
      std::string name(enumName(run.noteType));
      // Drops the trailing S of the start value's name, so "X4S" becomes "X4".
      c->name = name.substr(0, name.size() - 1);
    }
    c->combos.push_back(run.noteIndexes);
    std::string joined;
    for (size_t i = 0; i < run.noteIndexes.size(); ++i) joined += (i ? "-" : "") + std::to_string(run.noteIndexes[i]);
    c->comboDataStrings.push_back(joined);
  }
  auto out = std::make_shared<ComboList>();
  for (auto& [type, c] : byClass) out->push_back(c);
  return out;
}
