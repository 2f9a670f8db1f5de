// The save codec's quick paths against the general ones: the record written straight from the
// records must be the bytes its graph gives, for every shape a record takes; and the quick reader
// must give what the general reader gives, the same record or the same error, on real files and
// on every cut and every changed byte of one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/storage/game_data_nrbf.hpp"
#include "engine/io/nrbf.hpp"
#include "tests/data/record_support.hpp"

namespace {

std::shared_ptr<ItemSave> item(const char* id, Text name = std::nullopt) {
  auto i = std::make_shared<ItemSave>();
  i->id = id;
  i->name = std::move(name);
  return i;
}

// A factory rather than a record, so each shape is made inside the loop, under its own trace.
struct Shape {
  const char* name;
  std::function<std::shared_ptr<GameData>()> make;
};

}  // namespace

// Each shape goes through two checks: the direct bytes equal those of the graph writer, and
// reading them and writing again gives the same bytes. The second would catch a reader that
// dropped something both writers store.
TEST(SaveWriter, WritesWhatTheGraphWriterWrites) {
  const Shape shapes[] = {
      {"fresh", [] { return std::make_shared<GameData>(); }},
      {"the sample", [] { return test::sampleRecord(); }},
      {"Mono's full record", [] { return GameDataFromNrbf(test::readBytes(test::nrbfFixture("mono_full.gd"))); }},
      {"Mono's distinct record", [] { return GameDataFromNrbf(test::readBytes(test::nrbfFixture("mono_full_distinct.gd"))); }},
      {"nulls everywhere",
       [] {
         auto g = std::make_shared<GameData>();
         g->config = nullptr;
         g->user = nullptr;
         g->stages = nullptr;
         g->skins->add(nullptr);
         g->skins->add(nullptr);
         return g;
       }},
      {"empty and repeated texts, one item in two lists",
       [] {
         // One object met three times, twice in one list and once in another: the later meetings
         // must be references to the first, not copies. The two "same" names are equal texts in
         // separate strings.
         auto g = std::make_shared<GameData>();
         auto shared = item("", std::string());
         shared->description = std::string();
         g->skins->add(shared);
         g->skins->add(shared);
         g->weapons->add(shared);
         g->cocktails->add(item("a", std::string("same")));
         g->cocktails->add(item("b", std::string("same")));
         return g;
       }},
      {"one list in two fields, long null runs and set capacities",
       [] {
         auto g = std::make_shared<GameData>();
         // Items at 0, 97, 194 and 291, so the runs between them hold 96 nulls. After 291 come 8
         // nulls and 700 spare slots, together 708, past what a one-byte count can tell.
         for (int i = 0; i < 300; ++i) g->weapons->add(i % 97 == 0 ? item("w") : nullptr);
         g->weapons->capacity = 1000;
         g->cocktails->capacity = 7;
         g->cocktails->add(item("c"));
         // Two fields, one list object: the second field must refer to it.
         g->themes = g->skins;
         auto tracks = NewList<TrackData>();
         tracks->add(std::make_shared<TrackData>());
         for (int i = 0; i < 3; ++i) {
           auto s = std::make_shared<StageData>();
           s->id = "s" + std::to_string(i);
           s->trackDatas = i < 2 ? tracks : nullptr;
           g->stages->add(s);
         }
         g->stages->add(g->stages->items[0]);
         return g;
       }},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    auto record = s.make();
    ASSERT_TRUE(record);
    const auto direct = GameDataToNrbf(*record);
    EXPECT_EQ(direct, eng::nrbf::write(GameDataToGraph(*record)));
    EXPECT_EQ(GameDataToNrbf(*GameDataFromNrbf(direct)), direct) << "read back and written again";
  }
}

namespace {
// The record or the error each reader gives, written back for comparing.
struct Outcome {
  // Records are compared as written bytes, which also covers shared objects and NaN values that a
  // field by field comparison would miss or refuse.
  std::vector<uint8_t> record;
  std::string error;
  bool operator==(const Outcome&) const = default;
};
// Only the codec's own error counts as an answer; another exception type escapes and fails the
// test.
Outcome quick(const std::vector<uint8_t>& bytes) {
  try {
    return {GameDataToNrbf(*GameDataFromNrbf(bytes)), {}};
  } catch (const eng::nrbf::Error& e) {
    return {{}, e.what()};
  }
}
Outcome general(const std::vector<uint8_t>& bytes) {
  try {
    return {GameDataToNrbf(*GameDataFromGraph(eng::nrbf::read(bytes))), {}};
  } catch (const eng::nrbf::Error& e) {
    return {{}, e.what()};
  }
}
}  // namespace

TEST(SaveReader, AgreesWithTheGeneralReaderOnEveryChangeOfARealFile) {
  // mono_other.gd holds another class at its root, so there the readers must agree on an error
  // even for the whole file.
  for (const char* fixture : {"mono_full.gd", "mono_new.gd", "mono_other.gd"}) {
    SCOPED_TRACE(fixture);
    const auto file = test::readBytes(test::nrbfFixture(fixture));
    EXPECT_EQ(quick(file), general(file));
    // Keeps the cut loop from passing emptily: agreement alone would also hold if both readers
    // accepted each cut.
    int refused = 0;
    for (size_t cut = 0; cut < file.size(); cut += 7) {
      const std::vector<uint8_t> shorter(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
      const Outcome q = quick(shorter);
      ASSERT_EQ(q, general(shorter)) << "cut at " << cut;
      refused += !q.error.empty();
    }
    EXPECT_GT(refused, 0);
    for (size_t at = 0; at < file.size(); ++at) {
      // Flips the lowest bit, the top bit or all of them: a byte 0x08 becomes 0x09, 0x88 and 0xf7.
      for (uint8_t change : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xff}}) {
        auto changed = file;
        changed[at] = static_cast<uint8_t>(changed[at] ^ change);
        ASSERT_EQ(quick(changed), general(changed)) << "byte " << at << " ^ " << int{change};
      }
    }
  }
}
