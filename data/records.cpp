/*
 * Implements the behaviour of the save records: the player's A/B group, money and dates, gradient
 * sampling, and the copying of stages to and from their cloud form. Money setters share
 * changeMoney, which books the difference before it raises the event. Star sums and unlocked-stage
 * counts come through the static callbacks of UserData, with a fallback while these are not set.
 */
#include "data/records.hpp"

#include <algorithm>
#include <limits>

#include "data/util/date_time_converter.hpp"
#include "data/util/saturating.hpp"
#include "engine/platform/random.hpp"

std::string UserAnalysic::ABTesting() {
  if (IsNullOrEmpty(abTesting)) {
    static const char* groups[] = {"A", "B", "C"};
    abTesting = groups[eng::Random::range(0, 3)];
  }
  return *abTesting;
}

void UserAnalysic::setABTesting(const Text& offered) {
  // An offered group counts only if it arrives before the first ABTesting() call, because that
  // call draws and keeps one.
  if (!IsNullOrEmpty(offered) && IsNullOrEmpty(abTesting)) abTesting = offered;
}

namespace {
// The default date never changes; formatting it for every new record was most of the cost of
// making one (the save reader makes one per load).
const std::string& defaultDateText() {
  static const std::string text = DateTimeConverter::ToText(DateTimeConverter::DefaultDate());
  return text;
}
}  // namespace

UserData::UserData() : lastTimeUpdate(defaultDateText()), fistTimeOpen(defaultDateText()) {}

namespace {
// Books a money change as earned or spent and tells the listeners the size of the change. The
// totals stop at the ends of their range rather than wrap.
void changeMoney(int32_t& amount, int value, int32_t& earned, int32_t& spent, UserData::MoneyChangedDelegate& event) {
  // Setting the same amount books nothing and raises no event.
  if (value == amount) return;
  // Widened first, as the difference of two 32-bit values may not fit in 32 bits: from
  // -2,000,000,000 to 2,000,000,000 is 4,000,000,000.
  int64_t change = static_cast<int64_t>(value) - amount;
  if (change < 0)
    countUp(spent, -change);
  else
    countUp(earned, change);
  // Stored before the event, so a listener that reads the total sees the new amount. Going from
  // 100 to 70 adds 30 to spent and sends (30, 70).
  amount = value;
  int d = static_cast<int>(std::min<int64_t>(change < 0 ? -change : change, std::numeric_limits<int>::max()));
  if (!event.empty()) event(d, value);
}
}  // namespace

void UserData::setTotalCoin(int value) { changeMoney(coin, value, totalCoinEarn, totalCoinSpend, OnCoinChanged); }
void UserData::setTotalDiamond(int value) {
  changeMoney(diamond, value, totalDiamondEarn, totalDiamondSpend, OnDiamondChanged);
}
// Compares with the stored star value and does not sum the catalogue first. With a stored 0 and a
// catalogue sum of 12, setting 15 books 3 if totalStar() was read before, otherwise 15.
void UserData::setTotalStar(int value) { changeMoney(star, value, totalStarEarn, totalStarSpend, OnStarChanged); }

int UserData::totalStar() {
  if (star == 0 && StageStarSum) star = StageStarSum();
  return star;
}

// Answers 1 until the callback is set, so Level items priced 1 already pass the affordability
// test.
int UserData::totalStageUnlocked() const { return StageUnlockedCount ? StageUnlockedCount() : 1; }

std::chrono::system_clock::time_point UserData::LastTimeUpdate() const {
  return DateTimeConverter::ToDateTime(lastTimeUpdate ? std::string_view(*lastTimeUpdate) : std::string_view());
}
void UserData::setLastTimeUpdate(std::chrono::system_clock::time_point t) { lastTimeUpdate = DateTimeConverter::ToText(t); }
std::chrono::system_clock::time_point UserData::FistTimeOpen() const {
  return DateTimeConverter::ToDateTime(fistTimeOpen ? std::string_view(*fistTimeOpen) : std::string_view());
}
void UserData::setFistTimeOpen(std::chrono::system_clock::time_point t) { fistTimeOpen = DateTimeConverter::ToText(t); }

ItemData::ItemData(int index_, Text id_, Text name_, Text description_, bool isSelected_, bool isUnlocked_,
                   bool isSuggestion_, int unlockPrice_, UnlockType unlockType_, Rarity rarity_) {
  // Assigned in the body because most of these fields belong to ItemSave, and an initialiser list
  // cannot name a base's members.
  index = index_;
  id = std::move(id_);
  name = std::move(name_);
  description = std::move(description_);
  isSelected = isSelected_;
  isUnlocked = isUnlocked_;
  isSuggestion = isSuggestion_;
  unlockPrice = unlockPrice_;
  unlockType = unlockType_;
  rarity = rarity_;
}

// Samples colour and alpha separately, since their keys may sit at different times. Keys must be
// in ascending time order, as the first key at or after t ends the search; outside the keys the
// nearest end value holds.
eng::Color Gradient::evaluate(float t) const {
  auto colorAt = [&](float x) {
    if (colorKeys.empty()) return eng::Color::white();
    if (x <= colorKeys.front().time) return colorKeys.front().color;
    for (size_t i = 1; i < colorKeys.size(); ++i) {
      if (x <= colorKeys[i].time) {
        const auto& a = colorKeys[i - 1];
        const auto& b = colorKeys[i];
        // Here x lies after a and not after b, so k stays above 0 and at most 1: keys at 0.2 and
        // 0.6 with x = 0.3 give k = 0.25.
        float k = b.time > a.time ? (x - a.time) / (b.time - a.time) : 1;
        return eng::lerpUnclamped(a.color, b.color, k);
      }
    }
    return colorKeys.back().color;
  };
  auto alphaAt = [&](float x) {
    if (alphaKeys.empty()) return 1.f;
    if (x <= alphaKeys.front().time) return alphaKeys.front().alpha;
    for (size_t i = 1; i < alphaKeys.size(); ++i) {
      if (x <= alphaKeys[i].time) {
        const auto& a = alphaKeys[i - 1];
        const auto& b = alphaKeys[i];
        // With the default alpha keys, 1 at time 0 and 0 at time 1, x = 0.25 gives alpha 0.75.
        float k = b.time > a.time ? (x - a.time) / (b.time - a.time) : 1;
        return a.alpha + (b.alpha - a.alpha) * k;
      }
    }
    return alphaKeys.back().alpha;
  };
  return colorAt(t).withAlpha(alphaAt(t));
}

// Copies the descriptive fields and leaves the player's progress out. Entries must not be null.
CloudStages::CloudStages(const std::vector<std::shared_ptr<StageData>>& stages)
    : time_created(DateTimeConverter::ToText(DateTimeConverter::Now())), list(NewList<StageCloud>()) {
  for (const auto& s : stages) {
    auto c = std::make_shared<StageCloud>();
    c->index = s->index;
    c->id = s->id;
    c->name = s->name;
    c->description = s->description;
    c->publish = s->publish;
    c->midiType = s->midiType;
    c->unlockPrice = s->unlockPrice;
    c->unlockType = s->unlockType;
    c->trackDatas = s->trackDatas;  // the same list object
    list->add(std::move(c));
  }
}

// Overwrites the same nine fields in place and returns the same object; stars, scores and
// isUnlocked stay as they were.
StageData& CloudStages::UpdateToStageData(StageData& stageData, const StageCloud& i) {
  stageData.index = i.index;
  stageData.id = i.id;
  stageData.name = i.name;
  stageData.description = i.description;
  stageData.publish = i.publish;
  stageData.midiType = i.midiType;
  stageData.unlockPrice = i.unlockPrice;
  stageData.unlockType = i.unlockType;
  // Shares the list, so a track added through one object appears in the other; a null list
  // replaces the stage's own.
  stageData.trackDatas = i.trackDatas;
  return stageData;
}
