/*
 * Loads the notes of a stage from a packaged resource, a URL or a file, and rates how hard each
 * stage is. AnalysicMidi starts DoAnalysicMidi, which awaits CaculateMidiData for one stage after
 * another, collects the ratings in midiLevelDatas and logs them as a table sorted by points.
 * ReoderStageByMidiLevel later turns those ratings into stage indices, so it needs a finished
 * analysis first. The scoring weights come from the instance, without which no stage gets a
 * rating.
 */
#include "charts/midi_helper.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/midi/midi_file_reader.hpp"
#include "data/data_manager.hpp"
#include "data/item_datas.hpp"
#include "data/storage/www_helper.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/io/http.hpp"
#include "engine/platform/resources.hpp"

namespace {

// A number with `decimals` decimals and at least `digits` integer digits (zero-padded); a value
// halfway between two results rounds away from zero.
std::string fixed(double v, int decimals, int digits = 1) {
  // Rounds before printing, because printf alone would round the exact binary value. The width
  // covers the integer digits, the point with its decimals and a minus sign: fixed(7.25, 1, 2)
  // rounds to 7.3 and prints "07.3" at width 4.
  double p = std::pow(10.0, decimals);
  double r = std::round(v * p) / p;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0*.*f", digits + (decimals ? decimals + 1 : 0) + (r < 0 ? 1 : 0), decimals, r);
  return buf;
}
std::string whole(double v) { return fixed(v, 0); }
std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// The weight of each note type's class in the score, X1 the heaviest.
float weightOf(NoteType t) {
  // Three consecutive note types share a weight: values 0 to 2 take 6.4, 3 to 5 take 3.2, and so
  // on up to 20. A value outside that range weighs 0.
  static constexpr float kWeights[7] = {6.4f, 3.2f, 1.6f, 0.8f, 0.4f, 0.2f, 0.1f};
  int v = static_cast<int>(t);
  return v >= 0 && v <= 20 ? kWeights[v / 3] : 0;
}

// Something must stand before the separator, so "://x" does not count as having a scheme.
bool hasScheme(const std::string& url) {
  auto colon = url.find("://");
  return colon != std::string::npos && colon > 0;
}

}  // namespace

// ---- loading ----

eng::Task MidiHelper::DoLoadMidiResource(LoadCallback actionOnLoad, std::string fileName, MidiType midiType) {
  std::string name = "tracks/" + fileName + (midiType == MidiType::Default ? ".mid" : ".bin");
  // Stays 0 if the loader never calls back, which then counts as a failure. The lambda writes to
  // locals of this coroutine, which live on while it is suspended.
  int status = 0;
  std::shared_ptr<loaders::TextAsset> asset;
  loaders::Result<loaders::TextAsset> got = [&status, &asset](int s, std::shared_ptr<loaders::TextAsset> a) {
    status = s;
    asset = std::move(a);
  };
  co_await WWWHelper::DoLoadResourceSync<loaders::TextAsset>(got, name);
  // The notes reach the caller only through actionOnLoad; a failed load is reported as -1 with a
  // null list.
  if (status == 1 && asset) GetNotesFromBytes(actionOnLoad, asset->bytes(), midiType);
  else if (actionOnLoad) actionOnLoad(-1, nullptr);
}

eng::Task MidiHelper::DoLoadMidiOnline(LoadCallback actionOnLoad, std::string urlMidi, std::string fileName, MidiType midiType) {
  // An address without a scheme is looked up among the packaged resources and replaced by a file
  // URL. If nothing is found there, it is passed on unchanged.
  if (!urlMidi.empty() && !hasScheme(urlMidi)) {
    if (auto packaged = eng::Resources::findPath(urlMidi)) urlMidi = eng::http::fileUrl(*packaged);
  }
  int status = 0;
  std::shared_ptr<loaders::Bytes> bytes;
  loaders::Result<loaders::Bytes> got = [&status, &bytes](int s, std::shared_ptr<loaders::Bytes> b) {
    status = s;
    bytes = std::move(b);
  };
  co_await WWWHelper::DoGetContent<loaders::Bytes>(got, urlMidi, fileName, true);
  if (status == 1 && bytes) GetNotesFromBytes(actionOnLoad, *bytes, midiType);
  else if (actionOnLoad) actionOnLoad(-1, nullptr);
}

eng::Task MidiHelper::DoLoadMidiOffline(LoadCallback actionOnLoad, std::string path, MidiType midiType) {
  int status = 0;
  std::shared_ptr<loaders::Bytes> bytes;
  loaders::Result<loaders::Bytes> got = [&status, &bytes](int s, std::shared_ptr<loaders::Bytes> b) {
    status = s;
    bytes = std::move(b);
  };
  co_await WWWHelper::DoLoadFile<loaders::Bytes>(got, path, false, 5);
  if (status == 1 && bytes) GetNotesFromBytes(actionOnLoad, *bytes, midiType);
  else if (actionOnLoad) actionOnLoad(-1, nullptr);
}

// ---- difficulty ----

void MidiHelper::AnalysicMidi(std::shared_ptr<StageDatas> stageDatas) {
  // The instance runs the coroutine, so without one the call does nothing.
  if (!instance) return;
  instance->startTask(DoAnalysicMidi(std::move(stageDatas)));
}

// Takes the list by value, so the caller's order stays as it was, but the entries themselves are
// shared. Equal points keep their previous order.
std::vector<std::shared_ptr<MidiData>> MidiHelper::SortedByPoint(std::vector<std::shared_ptr<MidiData>> ratings) {
  std::stable_sort(ratings.begin(), ratings.end(), [](const auto& a, const auto& b) { return a->totalPoint < b->totalPoint; });
  return ratings;
}

std::string MidiHelper::LevelTable(const std::vector<std::shared_ptr<MidiData>>& sorted) {
  std::string table = "Index\tLevel\tDeltaTime\tDeltaPoint\tPoint\tTime\tNotes\tavgNote\tId";
  for (const auto& d : sorted) {
    table += "\n" + twoDigits(d->index) + "\t" + twoDigits(d->level) + "\t" + fixed(d->minDeltaTime, 3) + "\t" +
             fixed(d->minDeltaTimePoint, 1, 2) + "\t" + fixed(d->totalPoint, 1, 2) + "\t" + fixed(d->totalTime, 0, 3) + "\t" +
             fixed(d->totalNote, 0, 3) + "\t" + fixed(d->totalNote / d->totalTime, 3) + "\t" + d->id;
  }
  return table;
}

std::string MidiHelper::Report(const MidiData& data) {
  // The 0.1 applies only while there is no instance.
  float scale = instance ? instance->totalPointScale : 0.1f;
  return twoDigits(data.index) + " - " + data.id + " point: " + whole(data.totalPoint * scale) + "\n" + data.log;
}

eng::Task MidiHelper::DoAnalysicMidi(std::shared_ptr<StageDatas> stageDatas) {
  if (!stageDatas) {
    eng::log::error("Play to start Analysic!");
    co_return;
  }
  // Emptied first, so that a second run does not add to the ratings of the one before.
  midiLevelDatas = {};
  std::vector<std::shared_ptr<StageData>> stages;
  // A copy, so that changes to the catalogue during the awaits below cannot disturb the loop.
  if (stageDatas->list) stages = *stageDatas->list;
  for (const auto& stage : stages) {
    if (!stage || IsNullOrEmpty(stage->id)) continue;
    // Declared inside the loop so that each stage starts with null; a stage whose rating fails is
    // then left out of the table.
    std::shared_ptr<MidiData> rating;
    std::function<void(std::shared_ptr<MidiData>)> got = [&rating](std::shared_ptr<MidiData> d) { rating = std::move(d); };
    co_await CaculateMidiData(stage, got);
    if (rating) midiLevelDatas.push_back(rating);
  }
  auto sorted = SortedByPoint(midiLevelDatas);
  // The level is the rank from 0, lowest points first. Writing it through the sorted copy also
  // changes the entries in midiLevelDatas, as both hold the same objects.
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i]->level = static_cast<int32_t>(i);
  std::string table = LevelTable(sorted);
  DebugMode::Log(table);
  eng::log::info(table);
}

// Loads a stage's notes and adds up its difficulty points. The result callback, if set, gets the
// rating, or null when there are no notes or the calculation throws.
eng::Task MidiHelper::CaculateMidiData(std::shared_ptr<StageData> stageData, std::function<void(std::shared_ptr<MidiData>)> result) {
  // Begins as an empty list and is replaced only by a successful, non-empty load, so every failed
  // load ends in the check for empty notes below.
  auto notes = std::make_shared<NoteList>();
  LoadCallback onLoad = [&notes](float status, std::shared_ptr<NoteList> list) {
    if (status == 1 && list && !list->empty()) notes = std::move(list);
  };
  const std::string id = TextOr(stageData->id, "");
  if (stageData->trackDatas && !stageData->trackDatas->empty()) {
    // Named: g++ 12 destroys temporaries of a co_await expression twice.
    const auto& first = stageData->trackDatas->items.front();
    // A missing first track or address yields an empty string; the online loader is still called,
    // with the stage's id as the file name.
    std::string url = first ? TextOr(first->urlMid, "") : std::string();
    co_await DoLoadMidiOnline(onLoad, url, id, stageData->midiType);
  } else {
    co_await DoLoadMidiResource(onLoad, id, stageData->midiType);
  }
  if (!notes || notes->empty()) {
    eng::log::error(id + " notes NULL or EMPTY");
    eng::log::error("CaculateMidiDifficult: " + id + " has no chart");
    if (result) result(nullptr);
    co_return;
  }
  std::shared_ptr<MidiData> data;
  try {
    // Thrown so that the handler below logs it and reports null like any other failure.
    if (!instance) throw std::runtime_error("MidiHelper instance NULL");
    const MidiHelper& h = *instance;
    data = std::make_shared<MidiData>();
    data->id = id;
    data->index = stageData->index;
    const float N = static_cast<float>(notes->size());
    // The time of the last note serves as the duration. back() is valid because empty lists have
    // returned above.
    const float T = notes->back()->atTime;
    const float d = MidiUtils::MinDeltaTime(*notes);
    // Closer notes score higher: a smallest gap of 0.25 s gives 0.25 * 20 = 5, and 25 when
    // squared. The clamp holds x between 1 and 10, so the square lies between 1 and 100; without
    // it, a gap above 0.5 s would turn negative and its square would grow again.
    const float x = std::clamp(0.5f - d, 0.05f, 0.5f) * 20;
    const float mdp = x * x;
    data->totalNote = N;
    data->totalTime = T;
    data->minDeltaTime = d;
    data->minDeltaTimePoint = mdp;
    data->noteComboDatas = MidiUtils::GetComboData(*notes);

    // Each term is multiplied by mdp, so the smallest gap scales the whole score.
    float P = 0;
    P += mdp * h.pointMindelta;
    P += mdp * N * h.pointTotalNotes;
    P += mdp * T;
    // Density counts squared: 120 notes in 60 s are 2 per second, which with mdp 25 gives 625 * 4
    // = 2500 before its weight.
    const float perSecond = N / T;
    P += mdp * mdp * (perSecond * perSecond) * h.pointAVGNotePerLength;
    std::string combos;
    if (data->noteComboDatas) {
      for (const auto& c : *data->noteComboDatas) {
        const float w = weightOf(c->noteType);
        const auto k = static_cast<int>(c->combos.size());
        P += mdp * h.pointTotalCombos;
        // The number of combos counts squared, the length of each one linearly. With weight 0.8,
        // mdp 25 and 3 combos this adds 0.8 * 25 * 9 = 180 before the scale, and a combo of 4
        // notes adds 80 more in the loop below.
        P += w * mdp * static_cast<float>(k * k) * h.comboPointScale;
        combos += enumText(c->noteType) + "=" + std::to_string(k) + "\t";
        for (size_t r = 0; r < c->combos.size(); ++r) {
          const auto size = static_cast<float>(c->combos[r].size());
          P += w * mdp * size * h.comboPointScale;
          // Builds the list of combo sizes, such as " [4-2-5]". The bracket opens with the first
          // size, so it is closed only if there was one.
          combos += (r == 0 ? " [" : "-") + std::to_string(c->combos[r].size());
        }
        if (!c->combos.empty()) combos += "]";
        combos += "\n";
      }
    }
    // Only the stored total is scaled; the log text below shows the unscaled sum.
    data->totalPoint = P * h.totalPointScale;

    data->log = "Points:\t" + whole(P) + "\n" + "Notes:\t" + whole(N) + " notes\n" + "MinDelta:\t" + whole(d * 1000) +
                " ms\n" + combos + "Duration:\t" + whole(T) + " s\n" + "NotePerLength:\t" + fixed(N / T, 1) +
                " notes/s\n";
    eng::log::info(Report(*data));
  } catch (const std::exception& e) {
    eng::log::error(std::string("CaculateMidiDifficult: ") + e.what());
    if (result) result(nullptr);
    co_return;
  }
  // Outside the try block, so an exception from the callback is not taken for a failed calculation
  // and reported again.
  if (result) result(data);
}

void MidiHelper::ReoderStageByMidiLevel() {
  ::StageDatas* stages = DataManager::StageDatas();
  if (midiLevelDatas.empty() || !stages) {
    eng::log::error("midiLevelDatas NUL or EMPTY -> Play to start Analysic before");
    return;
  }
  ReoderStageByMidiLevel(*stages);
}

// Rewrites the index of every non-null stage in place; without ratings or without a list, nothing
// changes.
void MidiHelper::ReoderStageByMidiLevel(StageDatas& stages) {
  if (midiLevelDatas.empty()) {
    eng::log::error("midiLevelDatas NUL or EMPTY -> Play to start Analysic before");
    return;
  }
  auto sorted = SortedByPoint(midiLevelDatas);
  if (!stages.list) return;
  // Each rating numbers one stage; the rated stages then take 0..n-1 in rating order and the
  // others follow in catalogue order, so no two stages share an index.
  std::vector<bool> used(sorted.size(), false);
  // Pairs a stage's rank with a plain pointer; the catalogue's list keeps owning the stages.
  std::vector<std::pair<size_t, StageData*>> rated;
  std::vector<StageData*> unrated;
  for (const auto& stage : *stages.list) {
    if (!stage) continue;
    // The size of the list stands for "no rating found".
    size_t found = sorted.size();
    for (size_t i = 0; i < sorted.size(); ++i)
      if (!used[i] && stage->id && sorted[i]->id == *stage->id) {
        found = i;
        break;
      }
    if (found < sorted.size()) {
      // A rating is used once, so of two stages with the same id and one rating, the first takes
      // it and the second joins the unrated.
      used[found] = true;
      rated.emplace_back(found, stage.get());
    } else {
      unrated.push_back(stage.get());
    }
  }
  // The stages were gathered in catalogue order and must be put in rank order before numbering.
  std::stable_sort(rated.begin(), rated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int32_t next = 0;
  // Counting up, instead of using the rank, closes the gaps left by ratings without a stage: ranks
  // 0 and 2 become 0 and 1, and the first unrated stage gets 2.
  for (auto& [rank, stage] : rated) stage->index = next++;
  for (StageData* stage : unrated) stage->index = next++;
}
