#pragma once
// A catalogue of one item kind: the current item, unlocked lists, picks for unlocking and
// suggesting, the authoring tools that set prices and ids, and the conversion to and from the
// save record's lists (saved state is matched to items by id).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/random.hpp"

template <class T>
class ItemDatas {
 public:
  using Item = std::shared_ptr<T>;
  using Items = std::vector<Item>;
  // (the new current item, the unlocked list)
  using DataChangedDelegate = eng::Event<Item, Items>;

  int32_t unlockCoinBase = 100;
  float unlockCoinScale = 1.0f;
  int32_t unlockAdsBase = 3;
  float unlockAdsScale = 1.0f;
  int32_t unlockLevelBase = 3;
  float unlockLevelScale = 3.0f;
  int32_t unlockStarBase = 1;
  float unlockStarScale = 0.5f;
  bool useRandom = false;
  // All items in display order. A catalogue without a list answers none to its queries.
  std::shared_ptr<Items> list = std::make_shared<Items>();

  // Each item kind has its own event.
  static inline DataChangedDelegate OnChanged;

  virtual ~ItemDatas() = default;

  // ---- current item ----

  Item Current() {
    if (current_ && !IsNullOrEmpty(current_->name)) return current_;
    if (!list) return nullptr;
    current_ = nullptr;
    for (auto& it : *list)
      if (it->isSelected && it->isUnlocked) {
        current_ = it;
        break;
      }
    if (current_ && !IsNullOrEmpty(current_->name)) return current_;
    current_ = list->empty() ? nullptr : list->front();
    if (current_) {
      current_->isUnlocked = true;
      current_->isSelected = true;
    }
    return current_;
  }

  void SetCurrent(const Item& value) {
    if (!value || value == current_) return;
    if (current_) current_->isSelected = false;
    current_ = value;
    current_->isSelected = true;
    if (!OnChanged.empty()) OnChanged(current_, unlockedList().value_or(Items{}));
  }
  void ClearCurrent() { current_ = nullptr; }

  // ---- lists ----

  std::optional<Items> unlockedList() const {
    return filter([](const T& i) { return i.isUnlocked && i.unlockPrice >= 0; });
  }
  std::optional<Items> newUnlockedList() const {
    return filter([](const T& i) { return i.isUnlocked && i.count == 0; });
  }
  bool hasNewUnlock() const {
    auto l = newUnlockedList();
    return l && !l->empty();
  }
  std::optional<Items> GetNotUnlockedList(UnlockType type) const {
    return filter([type](const T& i) { return !i.isUnlocked && i.unlockType == type; });
  }
  // Availability is not checked here: an item priced -1 passes whenever value >= -1.
  // The picks below do check it.
  std::optional<Items> GetNewUnlockList(UnlockType type, int value) const {
    return filter([type, value](const T& i) { return !i.isUnlocked && i.unlockType == type && i.unlockPrice <= value; });
  }

  // ---- single items ----

  std::string favoriteId() const {
    if (!list || list->empty()) return "";
    const T* best = nullptr;
    for (auto& it : *list)
      if (!best || it->count > best->count) best = it.get();
    return TextOr(best->id, "");
  }
  Item GetById(const std::string& id) const {
    if (!list) return nullptr;
    for (auto& it : *list)
      if (it->id && *it->id == id) return it;
    return nullptr;
  }
  Item NextUnlock(int index) const {
    if (!list) return nullptr;
    for (auto& it : *list)
      if (it->isUnlocked && it->index > index) return it;
    return nullptr;
  }
  Item GetRandom(bool isUnlocked) const {
    auto c = filter([isUnlocked](const T& i) { return i.isUnlocked == isUnlocked && !i.isSelected && i.unlockPrice >= 0; });
    if (!c || c->size() < 2) return nullptr;
    const Item& drawn = pick(*c);
    for (auto& it : *c)
      if (it->id == drawn->id) return it;
    return drawn;
  }
  std::optional<Items> GetUnlockedRandom() {
    if (!useRandom) return Items{Current()};
    auto c = unlockedList();
    if (!c) return std::nullopt;
    if (c->empty()) return Items{};
    return Items{pick(*c)};
  }
  Item GetNotUnlockedRandom(UnlockType type) const {
    auto c = GetNotUnlockedList(type);
    return c && !c->empty() ? pick(*c) : nullptr;
  }
  // The two picks offer only what can be had: an item still to come (priced -1) is skipped,
  // or it would be announced and given away for nothing.
  Item GetNewUnlock(UnlockType type, int value, bool random) const {
    auto c = canUnlockList(type, value);
    if (!c || c->empty()) return nullptr;
    return random ? pick(*c) : c->front();
  }
  Item GetCanUnlockRandom(UnlockType type, int value) const {
    auto c = canUnlockList(type, value);
    return c && !c->empty() ? pick(*c) : nullptr;
  }

  // ---- saving and restoring ----

  // Copies of the saved part of every unlocked or part-paid item.
  ListRef<ItemSave> itemSaveList() const {
    auto out = NewList<ItemSave>();
    if (!list) return out;
    for (auto& it : *list) {
      if (!it->isUnlocked && it->unlockPay <= 0) continue;
      auto s = std::make_shared<ItemSave>();
      s->id = it->id;
      s->isUnlocked = it->isUnlocked;
      s->isSelected = it->isSelected;
      s->count = it->count;
      s->unlockPay = it->unlockPay;
      out->add(std::move(s));
    }
    return out;
  }

  // Writes saved state back by id; never locks an item or clears a selection.
  template <class S>
  void ConvertToData(const List<S>& saved) {
    if (!list) return;
    for (auto& entry : saved.items) {
      if (!entry) continue;
      Item item = entry->id ? GetById(*entry->id) : nullptr;
      if (!item) continue;
      restore(*item, *entry);
    }
  }

  // ---- authoring tools ----

  void UpdateIdByName() {
    for (auto& it : *list) {
      if (it->unlockPrice < 0) continue;
      std::string id = TextOr(it->name, "");
      std::erase(id, '\'');
      std::replace(id.begin(), id.end(), ' ', '_');
      it->id = id;
    }
    eng::log::info("Update Id By Name");
  }
  void UpdateIndex() {
    for (size_t i = 0; i < list->size(); ++i) (*list)[i]->index = static_cast<int32_t>(i);
  }
  void ReOderByIndex() {
    auto sorted = std::make_shared<Items>(*list);
    std::stable_sort(sorted->begin(), sorted->end(), [](const Item& a, const Item& b) { return a->index < b->index; });
    list = sorted;
  }
  void UpdateCost() {
    eng::log::info("UPDATE COST");
    for (UnlockType type : {UnlockType::Level, UnlockType::Coin, UnlockType::Ads, UnlockType::Star}) {
      int32_t i = 0;
      for (auto& it : *list) {
        if (it->unlockType != type) continue;
        int32_t tri = i * (i + 1) / 2;
        switch (type) {
          case UnlockType::Level: it->unlockPrice = unlockLevelBase * (i + floorInt(unlockLevelScale * static_cast<float>(i))); break;
          case UnlockType::Coin: it->unlockPrice = unlockCoinBase * (floorInt(unlockCoinScale * static_cast<float>(tri)) + i); break;
          case UnlockType::Ads:
            it->unlockPrice = floorInt(unlockAdsScale * static_cast<float>(i * unlockAdsBase) + static_cast<float>(unlockAdsBase));
            break;
          case UnlockType::Star: it->unlockPrice = unlockStarBase * (floorInt(unlockStarScale * static_cast<float>(tri)) + i); break;
          default: break;
        }
        eng::log::info(std::to_string(it->unlockPrice) + " " + std::string(enumName(type)) + " " +
                       std::to_string(it->index) + " " + TextOr(it->id, ""));
        ++i;
      }
    }
  }
  void UnlockAll() {
    bool anyLocked = std::any_of(list->begin(), list->end(), [](const Item& i) { return !i->isUnlocked; });
    for (auto& it : *list) it->isUnlocked = anyLocked;
    if (!list->empty()) list->front()->isUnlocked = true;
  }
  virtual void ResetData(int unlockFromIndex) {
    for (size_t i = 0; i < list->size(); ++i) {
      T& it = *(*list)[i];
      it.count = 0;
      it.isUnlocked = static_cast<int>(i) <= unlockFromIndex;
      it.isSelected = false;
      it.isSuggestion = false;
      it.unlockPay = 0;
    }
    current_ = nullptr;
  }

 protected:
  static int32_t floorInt(float x) { return static_cast<int32_t>(std::floor(x)); }

  template <class S>
  void restore(T& item, const S& entry) {
    item.count = entry.count;
    item.unlockPay = entry.unlockPay;
    if (entry.isUnlocked) item.isUnlocked = true;
    if (entry.isSelected) item.isSelected = true;
  }

  std::optional<Items> canUnlockList(UnlockType type, int value) const {
    return filter([type, value](const T& i) {
      return !i.isUnlocked && i.unlockType == type && i.unlockPrice >= 0 && i.unlockPrice <= value;
    });
  }

  template <class Pred>
  std::optional<Items> filter(Pred pred) const {
    if (!list) return std::nullopt;
    Items out;
    for (auto& it : *list)
      if (pred(*it)) out.push_back(it);
    return out;
  }
  static const Item& pick(const Items& c) { return c[static_cast<size_t>(eng::Random::range(0, static_cast<int>(c.size())))]; }

  Item current_;
};

class StageDatas : public ItemDatas<StageData> {
 public:
  // Makes current the next unlocked stage after the current one, when there is one.
  Item Next() {
    Item cur = Current();
    for (auto& it : *list)
      if (it->isUnlocked && cur && it->index > cur->index) {
        SetCurrent(it);
        break;
      }
    return Current();
  }
  // The catalogue's own stage objects that are unlocked or part-paid, with all their fields.
  ListRef<StageData> stageSaveList() const {
    auto out = NewList<StageData>();
    if (!list) return out;
    for (auto& it : *list)
      if (it->isUnlocked || it->unlockPay > 0) out->add(it);
    return out;
  }
  void ConvertToData(const List<StageData>& saved) {
    if (!list) return;
    for (auto& entry : saved.items) {
      if (!entry) continue;
      Item item = entry->id ? GetById(*entry->id) : nullptr;
      if (!item || item == entry) continue;
      restore(*item, *entry);
      item->star = entry->star;
      item->process = entry->process;
      item->score = entry->score;
      item->arcurate = entry->arcurate;
      item->combo = entry->combo;
      item->totalComplete = entry->totalComplete;
      item->totalFail = entry->totalFail;
      item->totalPass = entry->totalPass;
      item->totalPlay = entry->totalPlay;
      item->totalRestart = entry->totalRestart;
      item->totalTimePlay = entry->totalTimePlay;
    }
  }
  void ResetData(int unlockFromIndex) override {
    ItemDatas::ResetData(unlockFromIndex);
    for (auto& s : *list) {
      s->totalComplete = s->totalFail = s->totalPlay = s->totalReborn = s->totalRestart = 0;
      s->totalTimePlay = 0;
      s->arcurate = s->process = s->score = s->star = s->combo = s->countHit = 0;
    }
  }
};

class SkinDatas : public ItemDatas<SkinData> {
 public:
  // Writes each skin's id into its fruit template, so the fruits it makes report the skin's id.
  void UpdateIdtoGameId();
};

class WeaponDatas : public ItemDatas<WeaponData> {
 public:
  void UpdateSpecialCost();
};

class CocktailDatas : public ItemDatas<CocktailData> {};
