// Item catalogues: the current item, lists and picks, save lists and restore, the authoring
// tools' price and id rules, and the named counters.
#include <gtest/gtest.h>

#include <set>

#include "data/counter_datas.hpp"
#include "data/item_datas.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/platform/random.hpp"
#include "tests/support/harness.hpp"

namespace {

// Builds an item of any catalogue type, with its id doubling as its name. By default it is locked,
// costs 0 coins and has a count of 0; fields not set here, such as isSelected, index and
// unlockPay, keep the type's own defaults.
template <class T = ItemData>
std::shared_ptr<T> item(const char* id, bool unlocked = false, UnlockType type = UnlockType::Coin, int price = 0,
                        int count = 0) {
  auto i = std::make_shared<T>();
  i->id = id;
  i->name = id;
  i->isUnlocked = unlocked;
  i->unlockType = type;
  i->unlockPrice = price;
  i->count = count;
  return i;
}

struct Weapons : ItemDatas<ItemData> {};

}  // namespace

TEST(Catalogue, CurrentFallsBackAndChangesRaiseOnce) {
  Weapons empty;
  EXPECT_EQ(empty.Current(), nullptr);
  EXPECT_EQ(empty.favoriteId(), "");
  EXPECT_TRUE(empty.unlockedList()->empty());

  Weapons c;
  *c.list = {item("a"), item("b", true), item("c", true)};
  int events = 0;
  size_t unlockedSeen = 0;
  // The event belongs to the type and not to the catalogue c, and the handler refers to locals of
  // this test. It must be removed before they go out of scope, or a later change could call into
  // dead variables.
  auto tok = Weapons::OnChanged.add([&](auto, auto list) {
    ++events;
    unlockedSeen = list.size();
  });
  // The getter has side effects: with nothing selected it unlocks and selects the first item,
  // although "a" was created locked.
  auto first = c.Current();
  EXPECT_EQ(first->id, "a") << "nothing selected: the first item becomes current";
  EXPECT_TRUE(first->isUnlocked && first->isSelected);
  EXPECT_EQ(events, 0) << "the getter raises nothing";
  // Setting the item that is already current is no change, so the count stays at 0.
  c.SetCurrent(first);
  EXPECT_EQ(events, 0);
  c.SetCurrent((*c.list)[2]);
  EXPECT_EQ(events, 1);
  // "b" and "c" began unlocked and the getter opened "a", which makes three.
  EXPECT_EQ(unlockedSeen, 3u);
  EXPECT_FALSE(first->isSelected);
  Weapons::OnChanged.remove(tok);

  Weapons two;  // two selected after a restore: the earlier unlocked one wins
  *two.list = {item("x"), item("y", true), item("z", true)};
  (*two.list)[0]->isSelected = true;  // selected but locked
  (*two.list)[1]->isSelected = true;
  (*two.list)[2]->isSelected = true;
  // "x" is selected but locked and so passed over; "y" comes before "z" in the list.
  EXPECT_EQ(two.Current()->id, "y");
}

TEST(Catalogue, ListsAndPicks) {
  // A fixed seed makes the forty rounds of draws below come out the same in each run.
  eng::Random::seed(5);
  Weapons c;
  *c.list = {item("free", true), item("soon", false, UnlockType::Coin, -1), item("cheap", false, UnlockType::Coin, 0),
             item("dear", false, UnlockType::Coin, 500), item("video", false, UnlockType::Ads, 3),
             item("used", true, UnlockType::Coin, 100, 7), item("tie", true, UnlockType::Coin, 0, 7)};
  // The three are "free", "used" and "tie". Of these only "free" has a count of 0, which is what
  // makes an unlocked item count as new in the next check.
  EXPECT_EQ(c.unlockedList()->size(), 3u);
  EXPECT_EQ(c.newUnlockedList()->size(), 1u);
  EXPECT_EQ(c.favoriteId(), "used") << "ties go to the earlier item";
  EXPECT_EQ(c.GetNewUnlockList(UnlockType::Coin, -1)->size(), 1u) << "the list does not check availability";
  // Locked coin items priced at 100 or less: "soon" at -1 and "cheap" at 0. "used" costs exactly
  // 100 but is already unlocked, and "dear" costs 500.
  EXPECT_EQ(c.GetNewUnlockList(UnlockType::Coin, 100)->size(), 2u);
  // A negative price marks an item still to come. "soon" is earlier in the list and within the
  // budget, but the pick passes it over, while a price of 0 is an ordinary one.
  EXPECT_EQ(c.GetNewUnlock(UnlockType::Coin, 0, false)->id, "cheap") << "the picks skip an item still to come";
  EXPECT_EQ(c.GetNewUnlock(UnlockType::Coin, -1, false), nullptr);
  EXPECT_EQ(c.GetNewUnlock(UnlockType::Coin, -1, true), nullptr);
  EXPECT_EQ(c.GetCanUnlockRandom(UnlockType::Coin, -1), nullptr);
  // "video" costs 3, one more than the 2 offered.
  EXPECT_EQ(c.GetNewUnlock(UnlockType::Ads, 2, false), nullptr);
  std::set<std::string> drawn;
  for (int i = 0; i < 40; ++i) {
    auto p = c.GetCanUnlockRandom(UnlockType::Coin, 500);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isUnlocked);
    drawn.insert(TextOr(p->id, ""));
    drawn.insert(TextOr(c.GetNewUnlock(UnlockType::Coin, 500, true)->id, ""));
  }
  // Equality checks both directions: each item that can be bought turned up at least once, and
  // nothing unlocked, still to come or of another unlock type was ever drawn.
  EXPECT_EQ(drawn, (std::set<std::string>{"cheap", "dear"}));
  EXPECT_EQ(c.GetById("video")->unlockType, UnlockType::Ads);
  EXPECT_EQ(c.GetById("nope"), nullptr);
  Weapons one;
  *one.list = {item("only", true), item("sel", true)};
  (*one.list)[1]->isSelected = true;
  // Of the two unlocked items one is already selected, which leaves a single candidate, and the
  // result is null rather than that item.
  EXPECT_EQ(one.GetRandom(true), nullptr) << "one candidate is not enough";
  EXPECT_EQ(one.GetUnlockedRandom()->front(), one.Current());
  Weapons none;
  // A null list is not the same as an empty one: unlockedList then returns null, whereas the empty
  // catalogue in the first test returned an empty list. Lookups answer as they do for an unknown
  // id.
  none.list = nullptr;
  EXPECT_FALSE(none.unlockedList());
  EXPECT_EQ(none.GetById("a"), nullptr);
  EXPECT_EQ(none.favoriteId(), "");
}

TEST(Catalogue, SaveListsAndRestoreByIdNeverLock) {
  Weapons c;
  auto paid = item("paid", false);
  // A partial payment is progress worth keeping, so this item is saved although it is still
  // locked.
  paid->unlockPay = 2;
  *c.list = {item("a", true, UnlockType::Coin, 0, 3), item("locked"), paid};
  auto saved = c.itemSaveList();
  ASSERT_EQ(saved->size(), 2u) << "locked and unpaid items are not saved";
  EXPECT_EQ((*saved).items[0]->count, 3);
  // The name comes from the authored catalogue, so the saved copy leaves it unset; id, count and
  // payment are what a restore needs.
  EXPECT_FALSE((*saved).items[0]->name) << "copies keep only the saved part";
  EXPECT_EQ((*saved).items[1]->unlockPay, 2);

  Weapons fresh;
  *fresh.list = {item("a", true), item("locked", true), item("paid")};
  List<ItemSave> entries;
  auto e1 = std::make_shared<ItemSave>();
  e1->id = "locked";
  e1->isUnlocked = false;  // a saved "locked" never locks
  e1->count = 4;
  auto e2 = std::make_shared<ItemSave>();
  // No item in the catalogue has this id, as happens when an item is taken out after a save. The
  // restore has to pass over the entry and still reach the one after it.
  e2->id = "gone";
  e2->isUnlocked = true;
  auto e3 = std::make_shared<ItemSave>();
  e3->id = "paid";
  e3->isUnlocked = true;
  e3->isSelected = true;
  entries.add(e1);
  entries.add(e2);
  entries.add(e3);
  // Entries are matched by id and not by position. The lock state only moves towards unlocked,
  // while the count is copied even from an entry that says locked.
  fresh.ConvertToData(entries);
  EXPECT_TRUE(fresh.GetById("locked")->isUnlocked);
  EXPECT_EQ(fresh.GetById("locked")->count, 4);
  EXPECT_TRUE(fresh.GetById("paid")->isUnlocked);
  EXPECT_TRUE(fresh.GetById("paid")->isSelected);
}

TEST(Catalogue, StageRestoreCopiesResultsButKeepsRebornAndHits) {
  StageDatas stages;
  auto s = item<StageData>("song", true);
  // The catalogue's values differ from the saved ones, 9 against 1 and 4 against 1, so the checks
  // below can tell a kept field from a copied one.
  s->totalReborn = 9;
  s->countHit = 4;
  *stages.list = {s};
  List<StageData> saved;
  auto e = item<StageData>("song", true);
  e->star = 3;
  e->score = 120;
  e->totalTimePlay = 77;
  e->totalReborn = 1;
  e->countHit = 1;
  saved.add(e);
  stages.ConvertToData(saved);
  EXPECT_EQ(s->star, 3);
  EXPECT_EQ(s->score, 120);
  EXPECT_EQ(s->totalTimePlay, 77);
  EXPECT_EQ(s->totalReborn, 9);
  EXPECT_EQ(s->countHit, 4);
  auto list = stages.stageSaveList();
  // Unlike itemSaveList, which makes reduced copies, this list shares its objects with the
  // catalogue, so a later change to a stage shows up in the list as well.
  EXPECT_EQ(list->items[0], s) << "the stage save list holds the catalogue's own objects";
  s->totalPass = 5;
  // The reset clears the stage's result but not its running totals, so the 5 passes stay.
  stages.ResetData(0);
  EXPECT_EQ(s->star, 0);
  EXPECT_EQ(s->totalPass, 5);
}

TEST(CatalogueTools, UpdateCostFollowsThePriceRules) {
  eng::LogCapture logs;
  Weapons c;
  // The four types are interleaved to show that a price depends on an item's place among items of
  // its own type and not on its place in the whole list.
  for (int i = 0; i < 5; ++i) {
    c.list->push_back(item(("lv" + std::to_string(i)).c_str(), false, UnlockType::Level));
    c.list->push_back(item(("coin" + std::to_string(i)).c_str(), false, UnlockType::Coin));
    c.list->push_back(item(("ads" + std::to_string(i)).c_str(), false, UnlockType::Ads));
    c.list->push_back(item(("star" + std::to_string(i)).c_str(), false, UnlockType::Star));
  }
  c.list->push_back(item("spin", false, UnlockType::Lucky, 42));
  // Numbers the items in list order. The 5 in the log line checked at the end is the position of
  // coin1, after lv0, coin0, ads0, star0 and lv1.
  c.UpdateIndex();
  c.UpdateCost();
  auto prices = [&](UnlockType t) {
    std::vector<int> p;
    for (auto& i : *c.list)
      if (i->unlockType == t) p.push_back(i->unlockPrice);
    return p;
  };
  EXPECT_EQ(prices(UnlockType::Level), (std::vector<int>{0, 12, 24, 36, 48}));
  // Each step is 100 larger than the one before: 200, 300, 400, 500. Levels rise by a steady 12
  // and ads by 3, starting from 3.
  EXPECT_EQ(prices(UnlockType::Coin), (std::vector<int>{0, 200, 500, 900, 1400}));
  EXPECT_EQ(prices(UnlockType::Ads), (std::vector<int>{3, 6, 9, 12, 15}));
  // The steps are 1, 2, 3 and 3, so the growth stops at 3.
  EXPECT_EQ(prices(UnlockType::Star), (std::vector<int>{0, 1, 3, 6, 9}));
  // Lucky items are not priced by the tool, so the authored 42 stays.
  EXPECT_EQ(prices(UnlockType::Lucky), (std::vector<int>{42}));
  EXPECT_TRUE(logs.contains("UPDATE COST"));
  EXPECT_TRUE(logs.contains("200 Coin 5 coin1"));
}

TEST(CatalogueTools, SpecialCostOfTwelveWeapons) {
  WeaponDatas w;
  for (int i = 0; i < 12; ++i) {
    auto it = item<WeaponData>(("w" + std::to_string(i)).c_str());
    // "w0" gets index 11 and "w11" gets index 0, so the sorted list is the exact reverse of the
    // order of insertion.
    it->index = 11 - i;  // out of order on purpose: the tool sorts by index
    w.list->push_back(it);
  }
  w.UpdateSpecialCost();
  using U = UnlockType;
  std::vector<U> types;
  std::vector<int> prices;
  for (auto& it : *w.list) {
    types.push_back(it->unlockType);
    prices.push_back(it->unlockPrice);
  }
  EXPECT_EQ(types, (std::vector<U>{U::Coin, U::Coin, U::Coin, U::Level, U::Coin, U::Ads, U::Level, U::Coin, U::Coin,
                                   U::Level, U::Ads, U::Coin}));
  // Read by position: levels are at 3, 6 and 9 with prices 3, 12 and 21, ads at 5 and 10 with 3
  // and 6. The last weapon gets -1, the mark for an item still to come.
  EXPECT_EQ(prices, (std::vector<int>{0, 100, 200, 3, 400, 3, 12, 700, 1100, 21, 6, -1}));
  EXPECT_EQ((*w.list)[0]->index, 0);
  EXPECT_EQ((*w.list)[4]->rewardValue, 1);
  EXPECT_FLOAT_EQ((*w.list)[8]->speed, 0.65f);
  EXPECT_FLOAT_EQ((*w.list)[8]->coliderSize.x, 0.55f);

  WeaponDatas single;
  single.list->push_back(item<WeaponData>("only"));
  // With one weapon the first place and the last place are the same; the rule for the first has to
  // win, or the player would start without a weapon.
  single.UpdateSpecialCost();
  EXPECT_EQ((*single.list)[0]->unlockPrice, 0) << "a lone weapon is the starting one, not the last";
}

TEST(CatalogueTools, IdsUnlockAllAndReset) {
  Weapons c;
  auto baker = item("x");
  baker->name = "Baker's Knife";
  auto soon = item("keep", false, UnlockType::Coin, -1);
  soon->name = "Not Yet";
  *c.list = {baker, soon, item("c"), item("d"), item("e")};
  // The id is made from the name by dropping the apostrophe and turning the space into an
  // underscore. An item priced at -1 keeps the id it has.
  c.UpdateIdByName();
  EXPECT_EQ(baker->id, "Bakers_Knife");
  EXPECT_EQ(soon->id, "keep");
  c.UnlockAll();
  EXPECT_TRUE(std::all_of(c.list->begin(), c.list->end(), [](auto& i) { return i->isUnlocked; }));
  // The call works as a switch. The first one opens everything, even the item priced at -1; the
  // second finds all of it open and locks again, leaving the first item unlocked.
  c.UnlockAll();
  EXPECT_TRUE((*c.list)[0]->isUnlocked);
  EXPECT_FALSE((*c.list)[1]->isUnlocked);
  // The argument is the last position to stay unlocked and not a number of items: 2 leaves
  // positions 0, 1 and 2 open.
  c.ResetData(2);
  std::vector<bool> unlocked;
  for (auto& i : *c.list) unlocked.push_back(i->isUnlocked);
  EXPECT_EQ(unlocked, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(c.Current(), (*c.list)[0]);
}

TEST(Counters, SeedAddPersistAndUnknownIds) {
  test::Harness h;
  CounterDatas empty;
  empty.ConvertStringToCounter();
  ASSERT_EQ(empty.List().size(), 1u);
  EXPECT_EQ(empty.List()[0].id, "");

  CounterDatas c;
  // The repeated "a" is dropped and the first occurrence keeps its place, as the conversion back
  // to a string shows.
  c.stringIdList = "a,b,a";
  c.ConvertStringToCounter();
  c.ConvertCounterToString();
  EXPECT_EQ(c.stringIdList, "a,b");
  c.LoadEvent();
  EXPECT_EQ(c.Get("a"), 0);
  c.Set("a", 2, false);
  // Set adds to the counter rather than replacing its value, and returns the new total: 2 + 3 = 5.
  EXPECT_EQ(c.Set("a", 3, false), 5);
  // With false as the last argument the change stays in memory, so nothing is stored until
  // SaveEvent is called.
  EXPECT_FALSE(eng::Prefs::hasKey("a"));
  eng::LogCapture logs;
  // An unknown id gives -1, which keeps it apart from a known counter that is still at 0, and it
  // does not create a counter.
  EXPECT_EQ(c.Set("x", 1, true), -1);
  EXPECT_TRUE(logs.contains("x NOT FOUND in list data"));
  c.SaveEvent();
  CounterDatas again;
  // A second object, built from a vector of ids instead of a string, sees the 5 only because
  // SaveEvent stored it and LoadEvent read it back.
  again.ConvertDatasToCounter({"a", "b"});
  again.LoadEvent();
  EXPECT_EQ(again.Get("a"), 5);
  EXPECT_EQ(again.Get("zzz"), -1);
}

// ---- the authored assets ----

#include <fstream>

#include "data/catalog_assets.hpp"

TEST(CatalogueAssets, AuthoredFilesLoadStrictlyAndHoldWhatTheGameNeeds) {
  using namespace catalog_assets;
  std::string error;
  auto weapons = LoadWeapons(DataFile("weapons"), &error);
  // Each load is an ASSERT because the checks further down dereference the result; the streamed
  // error names the reason when a file is refused.
  ASSERT_TRUE(weapons) << error;
  auto skins = LoadSkins(DataFile("skins"), &error);
  ASSERT_TRUE(skins) << error;
  auto cocktails = LoadCocktails(DataFile("cocktails"), &error);
  ASSERT_TRUE(cocktails) << error;
  auto stages = LoadStages(DataFile("stages"), &error);
  ASSERT_TRUE(stages) << error;
  ASSERT_TRUE(LoadConfig(DataFile("game_config"), &error)) << error;

  EXPECT_GE(weapons->list->size(), 12u);
  EXPECT_EQ((*weapons->list)[0]->unlockPrice, 0) << "prices come from the special-cost tool";
  EXPECT_EQ(weapons->list->back()->unlockPrice, -1);
  EXPECT_GE(skins->list->size(), 8u);
  for (auto& s : *skins->list) EXPECT_FALSE(s->fruitScriptName.empty()) << TextOr(s->id, "");
  EXPECT_GE(skins->unlockedList()->size(), 1u);
  // Every single kind and every pair of kinds a step can hold has a cocktail.
  for (auto& a : *skins->list)
    for (auto& b : *skins->list) {
      // Both ids have to occur in the list of the same cocktail; finding them in two different
      // ones does not count. The loops also pair each skin with itself, which covers the single
      // kinds.
      bool covered = false;
      for (auto& c : *cocktails->list) {
        std::string r = TextOr(c->fruitIdList, "");
        covered |= r.find(*a->id) != std::string::npos && r.find(*b->id) != std::string::npos;
      }
      EXPECT_TRUE(covered) << *a->id << " + " << *b->id;
    }
  // The assertion short-circuits, so a stage without track data fails here instead of
  // dereferencing null.
  for (auto& s : *stages->list) ASSERT_TRUE(s->trackDatas && !s->trackDatas->empty());
}

TEST(CatalogueAssets, TyposAndBadValuesAreRefusedWithTheirPlace) {
  test::TempDir dir;
  // Holds the file's text and a piece of the message that must come back. The piece names the key,
  // the field or the place in the list, so a bare "load failed" would not pass.
  struct Case {
    const char* text;
    const char* expect;
  };
  for (auto c : {Case{R"({"list":[{"id":"a","unlockPrise":3}]})", "unknown key \"unlockPrise\""},
                 Case{R"({"list":[{"id":"a","coliderSize":[1]}]})", "coliderSize"},
                 Case{R"({"list":[{"id":"a","colorParticle":"red"}]})", "colour"},
                 Case{R"({"list":[{"id":7}]})", "list[0].id"},
                 Case{R"({"lists":[]})", "unknown key"},
                 Case{"not json", "not a JSON object"}}) {
    auto file = dir.path / "weapons.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the loader opens the file. Opening it again replaces the previous case's text.
    std::ofstream(file) << c.text;
    std::string error;
    eng::LogCapture logs;
    EXPECT_FALSE(catalog_assets::LoadWeapons(file, &error)) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

TEST(CatalogueAssets, SaveAndLoadAgainKeepsEveryField) {
  test::TempDir dir;
  auto weapons = catalog_assets::LoadWeapons(catalog_assets::DataFile("weapons"));
  ASSERT_TRUE(weapons);
  (*weapons->list)[3]->colorParticle = eng::Color::rgba8(1, 2, 3, 4);
  auto file = dir.path / "w.json";
  ASSERT_TRUE(catalog_assets::Save(*weapons, file));
  auto again = catalog_assets::LoadWeapons(file);
  ASSERT_TRUE(again);
  // An ASSERT, because the loop uses one index for both lists.
  ASSERT_EQ(again->list->size(), weapons->list->size());
  for (size_t i = 0; i < again->list->size(); ++i) {
    auto& a = *(*weapons->list)[i];
    auto& b = *(*again->list)[i];
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.unlockPrice, b.unlockPrice);
    EXPECT_EQ(a.mainSpriteName, b.mainSpriteName);
    EXPECT_FLOAT_EQ(a.speed, b.speed);
    // The fourth weapon was given the channels 1, 2, 3 and 4 before saving. Four different values
    // make a swapped or lost channel visible, alpha included.
    EXPECT_EQ(a.colorParticle, b.colorParticle);
  }
}

TEST(CatalogueTools, SkinIdsGoIntoTheirFruitTemplates) {
  test::Harness h;
  std::vector<std::string> made;  // the fruit id each made fruit was given
  // Each template records the id it is handed when it makes a fruit, which shows what reaches the
  // fruit and not just what the template holds.
  auto fruitTemplate = [&](const char* name) {
    auto t = std::make_shared<FruitTemplate>();
    t->fruitId = name;
    // name is captured by value because it is a parameter that is gone when the function is called
    // later; the literal it points to lives on. made is captured by reference so that all
    // templates write to one record.
    t->make = [&made, name](eng::Scene& s, eng::Transform* parent, const Text& fruitId) -> eng::GameObject& {
      made.push_back(TextOr(fruitId, "none"));
      return s.create(std::string("Fruit ") + name, parent);
    };
    return t;
  };
  SkinDatas skins;
  auto green = item<SkinData>("green_apple", true);
  green->fruitScript = fruitTemplate("apple");
  auto lemon = item<SkinData>("lemon", true);
  lemon->fruitScript = fruitTemplate("lemon");
  auto bare = item<SkinData>("no_template", true);
  *skins.list = {green, lemon, bare};

  // Made before the update, so this fruit still gets the template's own id, "apple". The second
  // one, made after it, gets "green_apple", and the final comparison checks both in that order.
  green->fruitScript->Instantiate(h.scene(), nullptr);
  skins.UpdateIdtoGameId();
  EXPECT_EQ(green->fruitScript->fruitId, "green_apple") << "the skin's id, not the template's name";
  EXPECT_EQ(lemon->fruitScript->fruitId, "lemon");
  EXPECT_FALSE(bare->fruitScript) << "a skin without a template is skipped";
  green->fruitScript->Instantiate(h.scene(), nullptr);
  EXPECT_EQ(made, (std::vector<std::string>{"apple", "green_apple"}));

  auto shared = item<SkinData>("red_apple", true);  // names the same template as green
  // Both skins now point to one template object, so an id written through either is seen through
  // both. red_apple is appended last and so is written last.
  shared->fruitScript = green->fruitScript;
  skins.list->push_back(shared);
  skins.UpdateIdtoGameId();
  EXPECT_EQ(green->fruitScript->fruitId, "red_apple") << "one template: the last skin that names it wins";
}
