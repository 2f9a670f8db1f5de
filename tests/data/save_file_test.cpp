// The save file: its path, its log lines, the record it keeps, saves that fail without losing the
// previous file, and files that cannot be read.
#include "data/storage/save_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <random>

#include "data/storage/game_data_json.hpp"
#include "data/storage/game_data_nrbf.hpp"
#include "engine/core/log.hpp"
#include "engine/io/nrbf.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/paths.hpp"
#include "tests/data/record_support.hpp"
#include "tests/support/harness.hpp"

namespace fs = std::filesystem;
using namespace eng::nrbf;

namespace {

class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::log::setEcho(std::getenv("SB_TEST_LOG") != nullptr);
    eng::Paths::setDataFolder(dir_.path);
  }
  // Folder and clock are process-wide. Both are put back after each test, so the test that sets
  // the clock needs no cleanup of its own, even when it fails.
  void TearDown() override {
    eng::Paths::setDataFolder({});
    eng::WallClock::useReal();
  }

  fs::path file() const { return dir_.path / "GameData.gd"; }
  // Writes past FileExtend, so a test can place bytes no save would produce. The stream is a
  // temporary: it closes at the end of the statement, before a load opens the file.
  void put(const std::vector<uint8_t>& bytes) const {
    std::ofstream(file(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Loads what `bytes` hold as the save file and expects none with the one exception line.
  void expectRefused(const std::vector<uint8_t>& bytes) {
    put(bytes);
    eng::LogCapture log;
    EXPECT_EQ(FileExtend::LoadData<GameData>("GameData"), nullptr);
    auto lines = log.lines();
    // A failed ASSERT leaves this helper but not the calling test; it guards the access to
    // lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, eng::LogLevel::Error);
    EXPECT_EQ(lines[0].text.rfind("[LoadData]: Exception: GameData ", 0), 0u) << lines[0].text;
  }
  std::vector<std::string> folderNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path)) names.push_back(e.path().filename().string());
    return names;
  }

  test::TempDir dir_{"save-file"};
};

// The first object of a class in a graph.
size_t find(const Graph& g, const std::string& cls) {
  // The kind is checked first, so cls is read for class objects alone. The index returned is what
  // Value::ref takes; with none found it throws, which ends the test.
  for (size_t i = 0; i < g.objects.size(); ++i)
    if (g.objects[i].kind == Object::Kind::Class && g.objects[i].cls->name == cls) return i;
  throw std::runtime_error("no " + cls);
}
// Turns the -1 of a missing member into an exception before it could become a huge index. The
// result fits o.values as well as the names and types of the class, which run in parallel.
size_t memberIndex(const Object& o, const std::string& name) {
  int i = o.cls->find(name);
  if (i < 0) throw std::runtime_error("no member " + name);
  return static_cast<size_t>(i);
}
// Gives one object a class description of its own, to change it without touching the others.
ClassInfo& ownClass(Object& o) {
  auto copy = std::make_shared<ClassInfo>(*o.cls);
  ClassInfo& c = *copy;
  o.cls = std::move(copy);
  return c;
}
Graph fullGraph() { return read(test::readBytes(test::nrbfFixture("mono_full.gd"))); }

std::shared_ptr<GameData> bigRecord(int stages) {
  auto g = std::make_shared<GameData>();
  for (int i = 0; i < stages; ++i) {
    auto s = std::make_shared<StageData>();
    s->id = "stage-" + std::to_string(i);
    s->name = std::string(100, 'n');
    g->stages->add(s);
  }
  return g;
}

}  // namespace

TEST_F(SaveFile, PathIsTheDataFolderAndTheName) {
  EXPECT_EQ(FileExtend::FileNameToPath("GameData.gd"), (dir_.path / "GameData.gd").string());
}

TEST_F(SaveFile, KeepsEveryStoredValue) {
  auto saved = test::sampleRecord();
  FileExtend::SaveData("GameData", *saved);
  auto loaded = FileExtend::LoadData<GameData>("GameData");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(test::RecordDump::of(loaded), test::RecordDump::of(saved));

  const auto& stages = loaded->stages->items;
  EXPECT_EQ(stages[0]->trackDatas, stages[1]->trackDatas) << "one track list for both stages, as saved";
  EXPECT_EQ(stages[2], stages[0]) << "the stage listed twice is one stage";
  EXPECT_EQ(stages[3], nullptr);
  EXPECT_EQ(stages[0]->screenId, std::nullopt) << "not stored, so it reads as none";
  EXPECT_EQ(loaded->user->ABTesting(), "B");
  EXPECT_EQ(*loaded->user->lastTimeUpdateText(), "12/31/2031 23:59:58");
  EXPECT_EQ(loaded->user->totalCoinSpend, 600);
}

TEST_F(SaveFile, DoneLineHasTheTimeOnlyWhenAFileWasThere) {
  eng::WallClock::set(DateTimeConverter::Make(2024, 3, 14, 15, 9, 26));
  std::string path = file().string();
  eng::LogCapture log;
  FileExtend::SaveData("GameData", GameData());
  FileExtend::SaveData("GameData", GameData());
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, eng::LogLevel::Info);
  EXPECT_EQ(lines[0].text, "[SaveData] Done: GameData\n" + path);
  EXPECT_EQ(lines[1].text, "[SaveData] Done: GameData 03/14/2024 15:09:26\n" + path);
}

TEST_F(SaveFile, LoadLines) {
  eng::LogCapture log;
  EXPECT_EQ(FileExtend::LoadData<GameData>("GameData"), nullptr);
  FileExtend::SaveData("GameData", GameData());
  log.clear();
  EXPECT_NE(FileExtend::LoadData<GameData>("GameData"), nullptr);
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "[LoadData] Done: GameData");

  log.clear();
  FileExtend::Delete("GameData.gd");
  EXPECT_EQ(FileExtend::LoadData<GameData>("GameData"), nullptr);
  lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, eng::LogLevel::Warning);
  EXPECT_EQ(lines[0].text, "[LoadData] Error GameData NOT found");
}

TEST_F(SaveFile, FailedSaveKeepsThePreviousFile) {
  FileExtend::SaveData("GameData", *test::sampleRecord());
  auto before = test::readBytes(file());

  // A file size limit stands in for a full disk: the new record is far past it.
  rlimit saved{};
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error instead, the "File too large" looked for below.
  getrlimit(RLIMIT_FSIZE, &saved);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Lowers the soft limit alone: it can be raised again up to the hard one, whereas a lowered hard
  // limit could not be taken back without privileges.
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  eng::LogCapture log;
  FileExtend::SaveData("GameData", *bigRecord(500));
  // Limit and handler are process-wide and go back before the checks, so a failing check cannot
  // leave them to later tests. The limit goes first: with the default handler back and the limit
  // still low, a long write would end the process.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  ASSERT_TRUE(log.contains("[SaveData] Exception: GameData "));
  EXPECT_TRUE(log.contains("File too large")) << log.lines().at(0).text;
  EXPECT_EQ(test::readBytes(file()), before);
  EXPECT_EQ(folderNames(), std::vector<std::string>{"GameData.gd"}) << "no temporary left behind";
  EXPECT_NE(FileExtend::LoadData<GameData>("GameData"), nullptr);
}

TEST_F(SaveFile, ReplacesALongerFileWhole) {
  FileExtend::SaveData("GameData", *bigRecord(50));
  GameData small;
  FileExtend::SaveData("GameData", small);
  EXPECT_EQ(test::readBytes(file()), GameDataToNrbf(small)) << "no tail of the older file";
}

TEST_F(SaveFile, ReadsAFileWithAnOlderTailPastItsEnd) {
  // What writing in place over a longer file, as the .NET build does, leaves behind.
  auto older = GameDataToNrbf(*bigRecord(50));
  auto newer = GameDataToNrbf(*test::sampleRecord());
  // Also keeps the copy below inside older. It leaves the new record at the front and the rest of
  // the old one after its end record, where the reader has to stop.
  ASSERT_LT(newer.size(), older.size());
  std::copy(newer.begin(), newer.end(), older.begin());
  put(older);
  auto loaded = FileExtend::LoadData<GameData>("GameData");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(test::RecordDump::of(loaded), test::RecordDump::of(test::sampleRecord()));
}

TEST_F(SaveFile, ForeignAndBrokenFilesAreRefused) {
  auto valid = GameDataToNrbf(*test::sampleRecord());
  auto json = ToJson(*test::sampleRecord());
  // Arrays of one element each, nested far deeper than any record goes.
  test::Bytes deep;
  deep.header();
  // Each record is an object array (16) with its id and the length 1, and the next record is its
  // one element: 10000 levels. A reader that called itself for each level without a bound could
  // run out of stack.
  for (int i = 0; i < 10000; ++i) deep.u8(16).i32(i + 1).i32(1);
  // The huge cases claim far more than they hold: the array one is 32 bytes long and announces
  // 2147483632 elements, all in one null run. Reserving memory by such a count before checking it
  // would ask for gigabytes.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0}},
      {"the JSON form", std::vector<uint8_t>(json.begin(), json.end())},
      {"another class at the root", test::readBytes(test::nrbfFixture("mono_other.gd"))},
      {"a mixed graph at the root", test::readBytes(test::nrbfFixture("mono_mixed.bin"))},
      {"huge member count", test::Bytes().header().u8(5).i32(1).text("GameData").i32(0x7fffffff).b},
      {"huge text", test::Bytes().header().u8(6).i32(1).raw({0xfe, 0xff, 0xff, 0xff, 0x07}).b},
      {"huge array", test::Bytes().header().u8(16).i32(1).i32(0x7ffffff0).u8(14).i32(0x7ffffff0).end().b},
      {"deep nesting", deep.b},
      {"the end record alone", test::Bytes().header().end().b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectRefused(c.bytes);
  }
  std::mt19937 random(7);
  for (int i = 0; i < 20; ++i) {
    std::vector<uint8_t> noise(random() % 3000 + 1);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    // every other one behind a valid header, to get further into the reader
    if (i % 2 && noise.size() > 17) std::copy(valid.begin(), valid.begin() + 17, noise.begin());
    SCOPED_TRACE("random " + std::to_string(i));
    expectRefused(noise);
  }
  // The file has to go first, as a folder cannot be made where a file stands. expectRefused is no
  // use here: it would try to write the file.
  fs::remove(file());
  fs::create_directory(file());
  SCOPED_TRACE("a folder in its place");
  eng::LogCapture log;
  EXPECT_EQ(FileExtend::LoadData<GameData>("GameData"), nullptr);
  EXPECT_TRUE(log.contains("[LoadData]: Exception: GameData "));
}

TEST_F(SaveFile, EveryCutOfARealFileIsRefused) {
  auto bytes = test::readBytes(test::nrbfFixture("mono_full.gd"));
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    expectRefused(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    // A failed ASSERT in expectRefused returns to this loop, so it is stopped here; otherwise each
    // later length could add a failure.
    if (HasFailure()) break;
  }
}

TEST_F(SaveFile, GraphsThatAreNotTheRecordAreRefused) {
  // Each edit breaks one rule of the record in an otherwise readable graph, and write() makes a
  // stream of it. The refusal thus has to come from knowing the record, not from a broken stream.
  struct Case {
    const char* name;
    std::function<void(Graph&)> edit;
  } cases[] = {
      {"the record inside itself",
       [](Graph& g) {
         Object& root = g.objects[g.root];
         root.values[memberIndex(root, "config")] = Value::ref(g.root);
       }},
      {"a list inside itself",
       [](Graph& g) {
         size_t list = static_cast<size_t>(g.objects[g.root].member("stages")->bits);
         g.objects[list].values[memberIndex(g.objects[list], "_items")] = Value::ref(list);
       }},
      {"more items than its array",
       [](Graph& g) {
         size_t list = static_cast<size_t>(g.objects[g.root].member("stages")->bits);
         g.objects[list].values[memberIndex(g.objects[list], "_size")] = Value::int32(9);
       }},
      {"a class we do not know",
       [](Graph& g) { ownClass(g.objects[find(g, "UserData")]).name = "Stranger"; }},
      {"a stage among the skins",
       [](Graph& g) {
         size_t list = static_cast<size_t>(g.objects[g.root].member("skins")->bits);
         size_t items = static_cast<size_t>(g.objects[list].member("_items")->bits);
         // The first skin slot now points to a stage: an object that exists and reads well, but of
         // a class this list does not take.
         g.objects[items].values[0] = Value::ref(find(g, "StageData"));
       }},
      {"another enum",
       [](Graph& g) {
         Object& config = g.objects[find(g, "GameConfig")];
         config.values[memberIndex(config, "rebornType")] = *config.member("rebornBy");
       }},
      {"a number too wide",
       [](Graph& g) {
         Object& user = g.objects[find(g, "UserData")];
         size_t m = memberIndex(user, "live");
         // The description changes along with the value, as it tells how the value is written. 2
         // to the 40th does not fit the int field, and cut to 32 bits it would read as 0.
         ownClass(user).memberTypes[m] = TypeRef::ofPrimitive(PrimitiveType::Int64);
         user.values[m] = Value::int64(int64_t{1} << 40);
       }},
      {"a text for a number",
       [](Graph& g) {
         // Added before the reference to the user is taken, since growing the object list can move
         // its elements. 27 is the level this fixture holds, so even the right number is refused
         // as a text.
         size_t text = g.addString("27");
         Object& user = g.objects[find(g, "UserData")];
         size_t m = memberIndex(user, "level");
         ownClass(user).memberTypes[m] = TypeRef::ofString();
         user.values[m] = Value::ref(text);
       }},
      {"a number for a text",
       [](Graph& g) {
         Object& user = g.objects[find(g, "UserData")];
         size_t m = memberIndex(user, "name");
         ownClass(user).memberTypes[m] = TypeRef::ofPrimitive(PrimitiveType::Int32);
         user.values[m] = Value::int32(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g = fullGraph();
    c.edit(g);
    expectRefused(write(g));
  }
}

TEST_F(SaveFile, MembersMatchByNameWhateverTheirOrder) {
  // Every class with its members reversed; the player record without `level` and with two
  // members this game does not know.
  Graph g = fullGraph();
  // Maps each old description to its one remade copy, so objects that shared a class still do and
  // the members are reversed once per class.
  std::map<const ClassInfo*, std::shared_ptr<ClassInfo>> remade;
  // Before the loop, as it would otherwise add to the list being walked.
  size_t futureText = g.addString("from a later version");
  for (Object& o : g.objects) {
    if (o.kind != Object::Kind::Class) continue;
    auto& cls = remade[o.cls.get()];
    bool user = o.cls->name == "UserData";
    int level = user ? o.cls->find("level") : -1;
    if (!cls) {
      cls = std::make_shared<ClassInfo>(*o.cls);
      std::reverse(cls->memberNames.begin(), cls->memberNames.end());
      std::reverse(cls->memberTypes.begin(), cls->memberTypes.end());
      if (user) {
        // Reversing moves index i to size - 1 - i: with 5 members, 1 becomes 3. The values below
        // follow the same rule, on their own size before the new ones are added.
        size_t at = cls->memberNames.size() - 1 - static_cast<size_t>(level);
        cls->memberNames.erase(cls->memberNames.begin() + static_cast<long>(at));
        cls->memberTypes.erase(cls->memberTypes.begin() + static_cast<long>(at));
        cls->memberNames.insert(cls->memberNames.end(), {"futureCount", "futureName"});
        cls->memberTypes.insert(cls->memberTypes.end(), {TypeRef::ofPrimitive(PrimitiveType::Int64), TypeRef::ofString()});
      }
    }
    std::reverse(o.values.begin(), o.values.end());
    if (user) {
      o.values.erase(o.values.begin() + static_cast<long>(o.values.size() - 1 - static_cast<size_t>(level)));
      o.values.insert(o.values.end(), {Value::int64(5), Value::ref(futureText)});
    }
    o.cls = cls;
  }
  auto record = GameDataFromNrbf(write(g));
  ASSERT_NE(record, nullptr);
  std::string expected = test::readText(test::nrbfFixture("mono_full.txt"));
  size_t at = expected.find("    level: 27\n");
  ASSERT_NE(at, std::string::npos);
  // 14 is the length of the line found, new line included. A level the file lacks reads as 0, and
  // the two unknown members leave no trace in the dump.
  expected.replace(at, 14, "    level: 0\n");
  EXPECT_EQ(test::RecordDump::of(record), expected);
}

TEST_F(SaveFile, MissingRecordsAndListsReadAsNone) {
  Graph g = fullGraph();
  Object& root = g.objects[g.root];
  ClassInfo& cls = ownClass(root);
  for (const char* name : {"config", "themes"}) {
    // Looked up anew for each name, since removing config shifts the members after it. Name, type
    // and value go together to keep the three in step.
    size_t m = memberIndex(root, name);
    cls.memberNames.erase(cls.memberNames.begin() + static_cast<long>(m));
    cls.memberTypes.erase(cls.memberTypes.begin() + static_cast<long>(m));
    root.values.erase(root.values.begin() + static_cast<long>(m));
  }
  auto record = GameDataFromNrbf(write(g));
  ASSERT_NE(record, nullptr);
  // None, although a fresh GameData comes with a config of its own: the reader does not leave that
  // default standing for a member the file lacks.
  EXPECT_EQ(record->config, nullptr);
  EXPECT_EQ(record->themes, nullptr);
  EXPECT_NE(record->user, nullptr);
}

TEST_F(SaveFile, ListArraysAsLongAsTheirCapacity) {
  // A capacity too small for the items grows as a .NET list does, to 4 and then by doubling: 1
  // item from 0 gives 4, 5 give 8, 3 from 2 give 4. One large enough is stored as it is: 20 stays
  // 20.
  struct Case {
    int items;
    int32_t capacity;
    int32_t stored;
  } cases[] = {{0, 0, 0}, {1, 0, 4}, {5, 0, 8}, {3, 2, 4}, {1, 20, 20}, {0, 6, 6}, {9, 9, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " items, capacity " + std::to_string(c.capacity));
    GameData g;
    for (int i = 0; i < c.items; ++i) g.skins->add(std::make_shared<ItemSave>());
    g.skins->capacity = c.capacity;
    g.skins->version = 77;
    auto back = GameDataFromNrbf(GameDataToNrbf(g));
    EXPECT_EQ(back->skins->capacity, c.stored);
    EXPECT_EQ(back->skins->size(), static_cast<size_t>(c.items));
    EXPECT_EQ(back->skins->version, 77);
  }
}

TEST_F(SaveFile, DeleteTakesTheNameAsGiven) {
  FileExtend::SaveData("GameData", GameData());
  // Nothing adds the extension here, so the file stays; SaveData above did add it.
  FileExtend::Delete("GameData");
  EXPECT_TRUE(FileExtend::IsExit("GameData.gd"));
  EXPECT_FALSE(FileExtend::IsExit("GameData"));
  FileExtend::DeleteData("GameData.gd");
  EXPECT_FALSE(FileExtend::IsExit("GameData.gd"));
  // The file is gone already: deleting nothing is no error.
  EXPECT_NO_THROW(FileExtend::Delete("GameData.gd"));
}

TEST_F(SaveFile, SaveWritesRawBytes) {
  std::vector<uint8_t> bytes{1, 2, 3};
  fs::path target = dir_.path / "sub" / "dir" / "x.bin";
  std::string shown = target.string();
  std::replace(shown.begin(), shown.end(), '/', '\\');
  int status = 0;
  eng::LogCapture log;
  FileExtend::Save([&](int s) { status = s; }, target.string(), bytes);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(test::readBytes(target), bytes);
  EXPECT_TRUE(log.contains("Saved Data to: " + shown));

  log.clear();
  // A folder stands where the file should go, so the write fails and the callback gets -1.
  fs::create_directory(dir_.path / "taken");
  FileExtend::Save([&](int s) { status = s; }, (dir_.path / "taken").string(), bytes);
  EXPECT_EQ(status, -1);
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, eng::LogLevel::Warning);
  EXPECT_EQ(lines[0].text.rfind("Failed To Save Data to: ", 0), 0u);
  EXPECT_EQ(lines[1].text.rfind("Error: ", 0), 0u);

  // x.bin is a file, so no folder can be made there. The callback is null: the exception comes
  // before it would be called.
  EXPECT_THROW(FileExtend::Save(nullptr, (target / "under-a-file.bin").string(), bytes), fs::filesystem_error)
      << "a folder that cannot be made reaches the caller";
}
