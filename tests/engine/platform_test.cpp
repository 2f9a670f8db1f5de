/*
 * Runs the platform layer against the real system: temporary folders, a forked child, threads,
 * environment variables and a cap on file size. Paths, Prefs, Resources, dispatch, WallClock and
 * Device keep process-wide state, so tests and fixtures set it up first and put back what later
 * tests could trip over. Prefs and the device id live in the folder that Paths names, which is why
 * that folder is set before they are used. Failures are checked twice over: by the returned value,
 * and by the error text or the log lines that LogCapture collects.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/io/json_checks.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/platform/random.hpp"
#include "engine/platform/resources.hpp"
#include "engine/runtime/engine.hpp"
#include "tests/support/full_disk.hpp"
#include "tests/support/harness.hpp"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "sb-platform-XXXXXX").string();
    // mkdtemp writes the final name into the buffer it is given, so the pattern must be a string
    // that can be changed; the result is copied into path_ before that string goes away.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Gives the owner's rights back first, since a folder without them could not be emptied. Both
    // calls report through ec, because an exception must not leave a destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const char* name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Creates the parent folders first, which writeTextFileAtomic does not do itself. A failed
// assertion here ends only this helper, not the test that called it.
void writeText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(writeTextFileAtomic(p, text));
}

// Sorted because a directory is listed in no fixed order. Hidden files are included, so a leftover
// temporary shows up in a comparison with the full list.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// ---------------------------------------------------------------- files

TEST(Files, WriteThenReadRoundTripsBytesAndReplacesOldContent) {
  TempDir dir;
  const auto file = dir / "save.bin";
  // The zeros and the 255 would be cut short or changed by code that treats the content as a C
  // string or as text.
  const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 42};
  // 19 bytes, more than the 6 that follow: writing over them in place would leave a tail of the
  // old text.
  ASSERT_TRUE(writeTextFileAtomic(file, "old, longer content"));
  ASSERT_TRUE(writeFileAtomic(file, bytes));
  EXPECT_EQ(readFile(file), bytes);
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"save.bin"});  // no temporary left
}

TEST(Files, ReadMissingFileGivesNothingAndSaysWhy) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(readTextFile(dir / "absent.json", &error));
  EXPECT_NE(error.find("absent.json"), std::string::npos);
  EXPECT_NE(error.find("No such file"), std::string::npos);
}

TEST(Files, DiskFullMidWriteKeepsOldFileAndRemovesTemporary) {
  TempDir dir;
  const auto file = dir / "prefs.json";
  ASSERT_TRUE(writeTextFileAtomic(file, "old"));

  std::string error;
  bool ok = true;
  {
    // The 64 KiB to be written are cut off at 4 KiB, so the failure comes partway through the data
    // and not at the opening of the file.
    test::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    ok = writeFileAtomic(file, std::vector<uint8_t>(64 * 1024, 'x'), &error);
  }

  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("write"), std::string::npos) << error;
  // The old content survives because new bytes go to a temporary beside the file, which takes its
  // place only once it is whole.
  EXPECT_EQ(readTextFile(file), "old");
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"prefs.json"});
}

TEST(Files, FailuresLeaveNoTemporaryAndNameTheStep) {
  TempDir dir;
  writeText(dir / "plain", "a file, not a folder");
  fs::create_directories(dir / "folder" / "inside");  // rename cannot replace a full folder

  struct Case { fs::path target; const char* step; };
  // The first two fail before there is a temporary. The third gets as far as a finished temporary
  // next to the folder and fails at the last step, so it is the one that proves the cleanup.
  const Case cases[] = {
      {dir / "plain" / "save.bin", "create temporary"},  // parent is a regular file
      {dir / "missing" / "save.bin", "create temporary"},
      {dir / "folder", "rename"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(writeTextFileAtomic(c.target, "new", &error)) << c.target;
    EXPECT_NE(error.find(c.step), std::string::npos) << error;
  }
  // The full listing is compared, so a temporary under whatever name would fail this.
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"folder", "plain"}));
  EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
}

TEST(Files, TemporariesOfStoppedWritersGoAndThoseOfLiveOnesStay) {
  TempDir dir;
  // A process id that is surely not running: a child that has been reaped.
  pid_t gone = ::fork();
  // The child leaves through _exit, which skips exit handlers and does not flush the output
  // buffers copied from the parent.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  // The wait above is needed: an ended child that has not been reaped still holds its process id
  // and would pass for a running one.
  const std::string dead = std::to_string(gone), live = std::to_string(::getpid());
  // The pattern is a file name, ".tmp-", a process id, "-" and a number. The third name lies in a
  // subfolder, so the sweep must go down into folders.
  const std::vector<std::string> stale = {"GameData.gd.tmp-" + dead + "-0", "prefs.json.tmp-" + dead + "-17",
                                          "cloud/com.tavimo.json.tmp-" + dead + "-3"};
  // Near misses that must stay: a live process id, an id that is not a number, a missing number,
  // an empty number, and no file name in front of ".tmp-".
  const std::vector<std::string> kept = {
      "GameData.gd", "GameData.gd.tmp-" + live + "-2",  // this process may be writing it now
      "notes.tmp-x-1", "odd.tmp-" + dead, "odd.tmp-" + dead + "-", ".tmp-" + dead + "-1"};
  for (const auto& name : stale) writeText(dir / name.c_str(), "half a save");
  for (const auto& name : kept) writeText(dir / name.c_str(), "keep");

  LogCapture log;
  EXPECT_EQ(removeStaleTemporaries(dir.path()), 3);
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name.c_str())) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name.c_str())) << name;
  EXPECT_EQ(log.count("Removed the temporary a stopped writer left"), 3);

  // The engine sweeps its data folder as it starts.
  writeText(dir / stale[0].c_str(), "half a save");
  EngineOptions o;
  o.headless = true;
  o.dataDir = dir.path();
  { Engine engine(o); }
  // Drops the override, which would otherwise point later tests at a folder that is about to be
  // deleted.
  Paths::setDataFolder({});
  EXPECT_FALSE(fs::exists(dir / stale[0].c_str()));
  EXPECT_TRUE(fs::exists(dir / kept[1].c_str()));
}

// A FIFO, a folder or a device in a data file's place is refused by what the opened descriptor
// is, at once: opening a FIFO used to wait for a writer for ever, /dev/zero to read without end.
TEST(Files, ReadRefusesAnythingButARegularFileWithoutBlocking) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_directories(dir / "folder");
  ::symlink((dir / "fifo").c_str(), (dir / "link").c_str());
  struct Case { fs::path path; const char* why; int code; };
  // A link is followed and judged by its target, so it gives the FIFO's reason. The codes let a
  // caller tell a missing file (ENOENT) from something unusable in its place.
  const Case cases[] = {
      {dir / "fifo", "not a regular file (a FIFO)", EINVAL},
      {dir / "link", "not a regular file (a FIFO)", EINVAL},
      {dir / "folder", "not a regular file (a directory)", EISDIR},
      {"/dev/zero", "not a regular file (a character device)", EINVAL},
      {dir / "absent", "No such file", ENOENT},
  };
  for (const auto& c : cases) {
    std::string error;
    int code = 0;
    // Nothing ever writes to the FIFO, so a blocking open would hang the run here rather than fail
    // a check.
    EXPECT_FALSE(readFile(c.path, &error, &code)) << c.path;
    // The path in the message is the one asked for: for the link it is the link's own name, not
    // its target's.
    EXPECT_NE(error.find(c.path.string() + ": open: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(code, c.code) << c.path;
  }
}

TEST(Files, ReadRefusesAFileOverItsLimit) {
  TempDir dir;
  writeText(dir / "doc.json", std::string(100, 'x'));
  // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
  EXPECT_EQ(readTextFile(dir / "doc.json", nullptr, nullptr, 100)->size(), 100u);
  std::string error;
  int code = 0;
  EXPECT_FALSE(readTextFile(dir / "doc.json", &error, &code, 99));
  EXPECT_NE(error.find("larger than 99 bytes"), std::string::npos) << error;
  EXPECT_EQ(code, EFBIG);
}

// A line lands whole or not at all: on a full disk the part a short write left is cut off again,
// so the file still ends with the last whole line.
TEST(Files, AppendLandsWholeOrNotAtAllOnAFullDisk) {
  TempDir dir;
  const auto file = dir / "journal.jsonl";
  // These 11 bytes are the part that has to survive the failed append.
  ASSERT_TRUE(appendWhole(file, "first line\n"));
  std::string error;
  bool ok = true;
  {
    test::FileSizeLimit limit(16);  // room for 5 of the next line's bytes
    ASSERT_TRUE(limit.ok());
    ok = appendWhole(file, "a second line that does not fit\n", &error);
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("journal.jsonl: write: "), std::string::npos) << error;
  EXPECT_EQ(readTextFile(file), "first line\n");
  // Shows why the cut matters: with the 5 stray bytes left in place, this line would be glued to
  // them and read as "a secthird".
  ASSERT_TRUE(appendWhole(file, "third\n"));
  EXPECT_EQ(readTextFile(file), "first line\nthird\n");
}

// A link in the file's place is replaced by a file of its own; its target is never written.
TEST(Files, AppendNeverFollowsALink) {
  TempDir dir;
  writeText(dir / "elsewhere" / "target", "not ours\n");
  ASSERT_EQ(::symlink((dir / "elsewhere" / "target").c_str(), (dir / "journal.jsonl").c_str()), 0);
  bool replaced = false;
  ASSERT_TRUE(appendWhole(dir / "journal.jsonl", "line\n", nullptr, &replaced));
  EXPECT_TRUE(replaced);
  EXPECT_FALSE(fs::is_symlink(dir / "journal.jsonl"));
  EXPECT_EQ(readTextFile(dir / "journal.jsonl"), "line\n");
  EXPECT_EQ(readTextFile(dir / "elsewhere" / "target"), "not ours\n");
  // Cleared by hand, so the next check does not depend on the call resetting the flag when there
  // is nothing to replace.
  replaced = false;
  ASSERT_TRUE(appendWhole(dir / "journal.jsonl", "more\n", nullptr, &replaced));
  EXPECT_FALSE(replaced);
  // Nor is anything else that is not a regular file written.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::string error;
  // The FIFO has no reader, so an open for writing that waits for one would hang here.
  EXPECT_FALSE(appendWhole(dir / "fifo", "line\n", &error));
  EXPECT_NE(error.find("fifo"), std::string::npos) << error;
}

// Nesting is counted on the text, so a document past the limit is never built.
TEST(JsonChecks, DepthIsCountedBeforeAnythingIsBuilt) {
  using json::DepthCheck;
  struct Case { std::string text; int maxDepth; DepthCheck want; };
  // A lone value has depth 0 and each array or object around it adds one, even an empty one: [[],
  // {}] is 2 deep. The long row has balanced brackets, so it is turned down for its depth and not
  // its syntax; building it would mean 100000 nested arrays. Broken text gives NotJson instead of
  // a depth.
  const Case cases[] = {
      {"7", 0, DepthCheck::None},
      {R"({"a": 1, "b": "x"})", 1, DepthCheck::None},
      {R"({"a": [1]})", 1, DepthCheck::TooDeep},
      {R"({"a": [1]})", 2, DepthCheck::None},
      {R"([[], {}])", 1, DepthCheck::TooDeep},
      {std::string(100000, '[') + std::string(100000, ']'), 32, DepthCheck::TooDeep},
      {R"({"a": )", 5, DepthCheck::NotJson},
      {"", 5, DepthCheck::NotJson},
      {R"({"a": 1} trailing)", 5, DepthCheck::NotJson},
  };
  // Cuts the text in the failure message, as one row is 200000 characters long.
  for (const auto& c : cases) EXPECT_EQ(json::checkDepth(c.text, c.maxDepth), c.want) << c.text.substr(0, 40);
  std::string error;
  // Too much depth comes back as a discarded value, the same way a parser without exceptions
  // reports bad text, so one check covers both.
  EXPECT_TRUE(json::parseWithin(R"({"a": {"b": 1}})", 1, &error).is_discarded());
  EXPECT_EQ(error, "nested too deep (over 1 levels)");
  // ordered_json keeps the order of the text. The default type sorts its keys and would give "a".
  EXPECT_EQ(json::parseWithin<nlohmann::ordered_json>(R"({"b": 1, "a": 2})", 1).begin().key(), "b");
  EXPECT_TRUE(json::integerWithin(nlohmann::json(5), 0, 5));
  EXPECT_FALSE(json::integerWithin(nlohmann::json(6), 0, 5));
  // 3.0 is whole but stored as a floating-point number, and the type counts here, not just the
  // value.
  EXPECT_FALSE(json::integerWithin(nlohmann::json(3.0), 0, 5));
  // Held as an unsigned number above the largest signed one, so it must be refused and not wrapped
  // around to -1.
  EXPECT_FALSE(json::integerWithin(nlohmann::json(UINT64_MAX), 0, INT64_MAX));
}

// ---------------------------------------------------------------- paths

TEST(Paths, DataFolderOverrideIsCreated) {
  TempDir dir;
  // Two levels that do not exist yet, so the parent has to be created as well.
  const auto data = dir / "nested" / "data";
  Paths::setDataFolder(data);
  EXPECT_EQ(Paths::dataFolder(), data);
  EXPECT_TRUE(fs::is_directory(data));
  // An empty path takes the override away and the default folder applies again.
  Paths::setDataFolder({});
  EXPECT_NE(Paths::dataFolder(), data);
}

TEST(Paths, AssetsFolderFollowsEnvironmentThenSourceTree) {
  ::setenv("SB_ASSETS", "/somewhere/assets", 1);
  // This folder does not exist, so the variable's value is returned as it stands, without a look
  // at the disk.
  EXPECT_EQ(Paths::assetsFolder(), fs::path("/somewhere/assets"));
  ::unsetenv("SB_ASSETS");
  EXPECT_EQ(Paths::assetsFolder().filename(), "assets");
  // The earlier answer must not be cached: once the variable is gone, the next call falls back to
  // the source tree.
  EXPECT_NE(Paths::assetsFolder(), fs::path("/somewhere/assets"));
}

// ---------------------------------------------------------------- prefs

class PrefsTest : public ::testing::Test {
 protected:
  // The folder comes first, then close drops what an earlier test had loaded, so the next access
  // opens the file in the new folder.
  void SetUp() override {
    Paths::setDataFolder(dir.path());
    Prefs::close();
  }
  // Closes without saving. The folder itself is deleted later, when the fixture and its dir member
  // are destroyed.
  void TearDown() override {
    Prefs::close();
    Paths::setDataFolder({});
  }
  TempDir dir;
};

TEST_F(PrefsTest, ValuesSurviveSaveAndReopen) {
  // Nothing opens the store explicitly; its first use does that.
  Prefs::setInt("coins", -1250);
  Prefs::setFloat("volume", 0.1f);
  Prefs::setString("name", "Ngọc \"A\"");
  Prefs::setInt("gone", 1);
  Prefs::deleteKey("gone");
  ASSERT_TRUE(Prefs::save());
  EXPECT_EQ(Prefs::path(), dir / "prefs.json");
  Prefs::close();

  // Reading after close loads the file again, so these values come from disk and not from memory.
  EXPECT_EQ(Prefs::getInt("coins"), -1250);
  // Exact equality holds because the short decimal 0.1 reads back as the same float. Widened to a
  // double, the number would be written as 0.10000000149011612.
  EXPECT_EQ(Prefs::getFloat("volume"), 0.1f);
  EXPECT_EQ(Prefs::getString("name"), "Ngọc \"A\"");
  EXPECT_FALSE(Prefs::hasKey("gone"));
  // Floats are written short, not as the double nearest the float.
  EXPECT_NE(readTextFile(dir / "prefs.json")->find("\"volume\": 0.1,"), std::string::npos);
}

TEST_F(PrefsTest, UnsavedChangesAreLostOnClose) {
  Prefs::setInt("kept", 1);
  Prefs::save();
  Prefs::setInt("lost", 2);
  // Even wiping the store touches memory alone until the next save, so "kept" comes back from the
  // file.
  Prefs::deleteAll();
  Prefs::close();
  EXPECT_EQ(Prefs::getInt("kept"), 1);
  EXPECT_FALSE(Prefs::hasKey("lost"));
}

// Types are kept apart strictly: an int is not widened to a float, and the string "7" is not read
// as a number. A mismatch gives the caller's default, while hasKey still says that the key exists.
TEST_F(PrefsTest, ReadingAnotherTypeGivesTheDefault) {
  Prefs::setInt("i", 3);
  Prefs::setFloat("f", 2.5f);
  Prefs::setString("s", "7");
  Prefs::save();
  Prefs::close();  // the rules must hold for values read back from the file too

  EXPECT_EQ(Prefs::getInt("i", -1), 3);
  EXPECT_EQ(Prefs::getFloat("i", -1.f), -1.f);
  EXPECT_EQ(Prefs::getString("i", "d"), "d");
  EXPECT_EQ(Prefs::getInt("f", -1), -1);
  EXPECT_EQ(Prefs::getFloat("f", -1.f), 2.5f);
  EXPECT_EQ(Prefs::getInt("s", -1), -1);
  EXPECT_EQ(Prefs::getFloat("missing", 9.f), 9.f);
  EXPECT_TRUE(Prefs::hasKey("s"));

  Prefs::setFloat("i", 1.0f);  // setting with another type replaces the value
  EXPECT_EQ(Prefs::getInt("i", -1), -1);
  EXPECT_EQ(Prefs::getFloat("i"), 1.0f);
  Prefs::save();
  Prefs::close();
  // Written as 1 it would come back as an int, and getFloat would give its default of 0.
  EXPECT_EQ(Prefs::getFloat("i"), 1.0f);  // 1.0 stays a float in the file
}

TEST_F(PrefsTest, CorruptFileIsKeptAsideAndWeStartEmpty) {
  LogCapture log;
  const auto file = dir / "prefs.json";
  // The first text is cut off; the second is valid JSON but an array, which cannot hold keys.
  const std::string broken[] = {"{\"coins\": 12", "[1, 2, 3]"};
  for (const auto& text : broken) {
    writeText(file, text);
    Prefs::open();
    EXPECT_FALSE(Prefs::hasKey("coins"));
    Prefs::close();
  }
  // The number at the end counts up, so a second bad file does not overwrite the first one kept.
  EXPECT_EQ(readTextFile(dir / "prefs.json.bad-1"), broken[0]);
  EXPECT_EQ(readTextFile(dir / "prefs.json.bad-2"), broken[1]);
  // The bad file is moved, not copied, so the next open does not stumble over it again.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(log.count("kept the unreadable file"), 2);

  // Entries of other kinds are dropped; the rest of the file loads.
  writeText(file, R"({"coins": 12, "flag": true, "big": 99999999999, "name": "x"})");
  // A boolean is not one of the three stored kinds, and 99999999999 is beyond the 2147483647 that
  // an int can hold. Each is dropped alone, without the whole file being treated as corrupt.
  Prefs::open();
  EXPECT_EQ(Prefs::getInt("coins"), 12);
  EXPECT_FALSE(Prefs::hasKey("flag"));
  EXPECT_FALSE(Prefs::hasKey("big"));
  EXPECT_EQ(Prefs::getString("name"), "x");
}

TEST_F(PrefsTest, OversizedEntriesAreDroppedAtLoadAndNotWrittenBack) {
  const auto file = dir / "prefs.json";
  // A value of 1 MiB and a key of 20 KiB are both over the limits, while the entry of 16 KiB added
  // below sits exactly on the one for values.
  const std::string huge(1024 * 1024, 'x'), hugeKey(20 * 1024, 'k');
  nlohmann::json doc = {{"language", "vi"}, {"pushToken", huge}, {hugeKey, 1}, {"limit", std::string(16 * 1024, 'y')}};
  writeText(file, doc.dump());
  LogCapture log;
  Prefs::open();
  EXPECT_EQ(Prefs::getString("language"), "vi");
  EXPECT_FALSE(Prefs::hasKey("pushToken"));
  EXPECT_FALSE(Prefs::hasKey(hugeKey));
  EXPECT_EQ(Prefs::getString("limit").size(), 16u * 1024) << "a value at the limit is kept";
  EXPECT_TRUE(log.contains("Prefs: dropped \"pushToken\" from " + file.string() + ": its value is 1048576 bytes"));
  // An oversized key is cut to 64 characters in the log, so that the message does not grow to the
  // size of what it reports.
  EXPECT_TRUE(log.contains("Prefs: dropped \"" + hugeKey.substr(0, 64) + "...\" from " + file.string()));
  ASSERT_TRUE(Prefs::save());
  // The 16 KiB value that was kept and the short language entry fit well below this, while either
  // dropped entry would go past it.
  EXPECT_LT(fs::file_size(file), 20u * 1024) << "nothing oversized is written back";
}

TEST_F(PrefsTest, SaveFailureIsLoggedAndReported) {
  LogCapture log;
  writeText(dir / "blocker", "");
  // The parent of this path is a regular file, so opening finds nothing to load and saving cannot
  // create its temporary.
  Prefs::open(dir / "blocker" / "prefs.json");
  Prefs::setInt("a", 1);
  EXPECT_FALSE(Prefs::save());
  EXPECT_TRUE(log.contains("Prefs: save failed"));
  Prefs::setFloat("nan", std::nanf(""));
  // JSON has no way to write NaN, so the value is refused when it is set and not left to spoil a
  // later save.
  EXPECT_FALSE(Prefs::hasKey("nan"));
}

// ---------------------------------------------------------------- resources

class ResourcesTest : public ::testing::Test {
 protected:
  // The files cover the awkward cases: two that differ only in extension, a hidden one, and one a
  // folder deeper.
  void SetUp() override {
    writeText(dir / "Musics/Default.ogg", "ogg");
    writeText(dir / "Musics/Default.wav", "wav");
    writeText(dir / "Musics/Other.json", "{}");
    writeText(dir / "Musics/.gitkeep", "");
    writeText(dir / "Musics/Deeper/Hidden.json", "[]");
    writeText(dir / "en-UK.json", "{\"hello\":\"Hello\"}");
    Resources::setRoot(dir.path());
  }
  void TearDown() override { Resources::setRoot({}); }
  TempDir dir;
};

TEST_F(ResourcesTest, FindsByNameWithOrWithoutExtension) {
  struct Case { const char* name; const char* found; };
  // An extension is added only as a whole: "Musics/Other.js" must not match Other.json just
  // because it starts the same way. An empty name finds nothing and does not mean the root.
  const Case cases[] = {
      {"Musics/Default", "Musics/Default.ogg"},  // first in file-name order
      {"Musics/Default.wav", "Musics/Default.wav"},
      {"Musics/Other", "Musics/Other.json"},
      {"en-UK", "en-UK.json"},
      {"en-UK.json", "en-UK.json"},
      {"Musics/Default.mp3", nullptr},  // with an extension, only that file
      {"Musics/Other.js", nullptr},
      {"Musics", nullptr},  // a folder is not a resource
      {"Musics/Deeper/Hidden", "Musics/Deeper/Hidden.json"},
      {"Nothing/Here", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    auto found = Resources::findPath(c.name);
    if (c.found) {
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(*found, dir.path() / c.found) << c.name;
    } else {
      EXPECT_FALSE(found) << c.name;
    }
  }
}

TEST_F(ResourcesTest, LoadsTextAndBytesAndLogsMissing) {
  LogCapture log;
  EXPECT_EQ(Resources::loadText("en-UK"), "{\"hello\":\"Hello\"}");
  EXPECT_EQ(Resources::loadBytes("Musics/Default.wav"), (std::vector<uint8_t>{'w', 'a', 'v'}));
  // Loads that succeed say nothing, so a message from Resources does point to a problem.
  EXPECT_FALSE(log.contains("Resources"));
  EXPECT_FALSE(Resources::loadText("Musics/Nope"));
  EXPECT_TRUE(log.contains("no resource \"Musics/Nope\""));
}

TEST_F(ResourcesTest, ListsFilesDirectlyInFolder) {
  // The names come without extension, so Default.ogg and Default.wav give one entry. The hidden
  // file and the subfolder are left out.
  EXPECT_EQ(Resources::listFolder("Musics"), (std::vector<std::string>{"Musics/Default", "Musics/Other"}));
  EXPECT_EQ(Resources::listFolder("Musics/"), Resources::listFolder("Musics"));
  // The empty name stands for the root here, unlike in findPath, where it finds nothing.
  EXPECT_EQ(Resources::listFolder(""), std::vector<std::string>{"en-UK"});
  EXPECT_TRUE(Resources::listFolder("Absent").empty());
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheRoot) {
  // This file really exists outside the root, so a refusal cannot be mistaken for a plain miss.
  // Its name is built from the temporary folder's unique one, which keeps runs from clashing.
  writeText(dir.path().parent_path() / (dir.path().filename().string() + "-outside.json"), "secret");
  const std::string outside = "../" + dir.path().filename().string() + "-outside";
  // The last name stays within the tree and leads back to the root itself; it is refused all the
  // same.
  const std::string names[] = {outside, outside + ".json", "Musics/../../etc/passwd", "/etc/passwd", "Musics/.."};
  for (const auto& name : names) {
    // A new capture for each name, so one refusal's message cannot stand in for another's.
    LogCapture log;
    EXPECT_FALSE(Resources::findPath(name)) << name;
    EXPECT_FALSE(Resources::loadText(name)) << name;
    EXPECT_TRUE(log.contains("leaves the resources folder")) << name;
  }
  LogCapture log;
  EXPECT_TRUE(Resources::listFolder("..").empty());
  EXPECT_TRUE(log.contains("leaves the resources folder"));
  // Lies beside the temporary folder, so deleting that folder would not remove it.
  fs::remove(dir.path().parent_path() / (dir.path().filename().string() + "-outside.json"));
}

// ---------------------------------------------------------------- dispatch

TEST(Dispatch, EightThreadsLoseNothingAndRunOnTheCallingThread) {
  // The queue is shared by the whole process; actions left by an earlier test would be run and
  // counted here.
  dispatch::clear();
  constexpr int kThreads = 8, kEach = 2000;
  int ran = 0;  // touched only by runPending's thread
  const auto mainThread = std::this_thread::get_id();
  bool allOnMain = true;
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      // Lets the main thread see that the workers have begun before it goes on to its fixed number
      // of drains.
      started++;
      for (int i = 0; i < kEach; ++i)
        dispatch::enqueue([&] {
          // Plain variables are enough: the actions run one after another on the draining thread,
          // and the workers just hand them over.
          ++ran;
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        });
    });
  // Drain while the threads are still pushing, as the frame loop would.
  while (started < kThreads) dispatch::runPending();
  for (int i = 0; i < 50; ++i) dispatch::runPending();
  for (auto& t : threads) t.join();
  // The drains above may end before the workers do. After the joins nothing more can arrive, so
  // this last one takes the rest and 8 * 2000 = 16000 is exact.
  dispatch::runPending();
  EXPECT_EQ(ran, kThreads * kEach);
  EXPECT_TRUE(allOnMain);
}

TEST(Dispatch, ActionsQueuedWhileRunningWaitForNextRun) {
  dispatch::clear();
  std::vector<std::string> order;
  dispatch::enqueue([&] {
    order.push_back("a");
    // Queued while its own batch is running. Waiting for the next run means that an action which
    // queues itself again cannot keep a frame from ending.
    dispatch::enqueue([&] { order.push_back("c"); });
  });
  dispatch::enqueue([&] { order.push_back("b"); });
  dispatch::runPending();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  dispatch::runPending();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));

  dispatch::enqueue([&] { order.push_back("dropped"); });
  // Throws the waiting action away without running it.
  dispatch::clear();
  dispatch::runPending();
  EXPECT_EQ(order.size(), 3u);
}

TEST(Dispatch, OnMainRunsAtOnceOnTheMainThreadAndQueuesFromOthers) {
  dispatch::clear();
  // onMain decides by the thread marked here, so the mark has to come first.
  dispatch::markMainThread();
  int ran = 0;
  dispatch::onMain([&] { ++ran; });
  EXPECT_EQ(ran, 1) << "inline on the main thread";
  bool workerIsMain = true;
  std::thread([&] {
    workerIsMain = dispatch::isMainThread();
    // Joined at once, so the worker has finished before ran is read; the count stays at 1 because
    // the action waits in the queue, not because of timing.
    dispatch::onMain([&] { ++ran; });
  }).join();
  EXPECT_FALSE(workerIsMain);
  EXPECT_EQ(ran, 1) << "queued from another thread";
  dispatch::runPending();
  EXPECT_EQ(ran, 2);
}

TEST(Dispatch, ThrowingActionIsLoggedAndTheRestStillRun) {
  dispatch::clear();
  LogCapture log;
  bool after = false;
  // The exception is caught around the single action: it must not leave runPending or take the
  // rest of the batch with it.
  dispatch::enqueue([] { throw std::runtime_error("boom"); });
  dispatch::enqueue([&] { after = true; });
  dispatch::runPending();
  EXPECT_TRUE(after);
  EXPECT_TRUE(log.contains("boom"));
}

// ---------------------------------------------------------------- random

// Expected values come from a separate MT19937 implementation with the same range maths.
TEST(Random, SeededSequencesAreExact) {
  Random::seed(42);
  // Compared exactly, so a change in how bits become a float fails here even if the numbers look
  // the same.
  EXPECT_EQ(Random::value(), 0.3745400905609131f);
  EXPECT_EQ(Random::value(), 0.7965429425239563f);
  EXPECT_EQ(Random::value(), 0.9507142901420593f);

  Rng rng(42);
  std::vector<int> ints;
  // The upper bound is left out, so there are ten values. The generator's first number for seed 42
  // is 1608637542, whose remainder by 10 is 2: 10 + 2 = 12.
  for (int i = 0; i < 5; ++i) ints.push_back(rng.range(10, 20));
  for (int i = 0; i < 5; ++i) ints.push_back(rng.range(-3, 3));
  EXPECT_EQ(ints, (std::vector<int>{12, 17, 16, 14, 16, 2, 1, -1, 1, 2}));

  rng.seed(42);
  // Seeding again restarts the sequence: about 0.37454 of the way from -5 to 5 is -5 + 3.7454 =
  // -1.2546.
  EXPECT_EQ(rng.range(-5.f, 5.f), -1.25459885597229f);
  EXPECT_EQ(rng.range(-5.f, 5.f), 2.965430736541748f);
  EXPECT_EQ(rng.range(-5.f, 5.f), 4.507143974304199f);

  Rng standard(5489);  // the generator's published check value
  // Skips 9999 numbers, as the check value is the 10000th that this seed gives.
  for (int i = 0; i < 9999; ++i) standard.next();
  EXPECT_EQ(standard.next(), 4123659995u);
}

TEST(Random, RangesStayInBounds) {
  Rng rng(7);
  // An empty or reversed range of ints gives the lower bound, where a remainder by its width would
  // divide by zero.
  EXPECT_EQ(rng.range(5, 5), 5);
  EXPECT_EQ(rng.range(5, 2), 5);
  EXPECT_EQ(rng.range(3.f, 3.f), 3.f);
  // Together these prove that both -2 and 2 are reachable; the bounds checks alone would also pass
  // for a generator stuck at 0.
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 20000; ++i) {
    const int n = rng.range(-2, 3);
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 3);
    sawMin |= n == -2;
    sawMax |= n == 2;
    // The width of this range is 2^32 - 1, more than an int holds, so it has to be worked out in
    // unsigned arithmetic.
    const int wide = rng.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ASSERT_LT(wide, std::numeric_limits<int>::max());
    const float f = rng.range(1.f, -1.f);  // reversed bounds are fine
    ASSERT_GE(f, -1.f);
    // Float ranges may return either end, unlike int ranges, while value() stays strictly below 1.
    ASSERT_LE(f, 1.f);
    const float v = rng.value();
    ASSERT_GE(v, 0.f);
    ASSERT_LT(v, 1.f);
    const Vec2 p = rng.insideUnitCircle();
    ASSERT_LT(p.x * p.x + p.y * p.y, 1.f);
  }
  EXPECT_TRUE(sawMin && sawMax);
}

TEST(Random, InstanceStreamsAreIndependentOfTheSharedOne) {
  Random::seed(1);
  const float first = Random::value();
  Random::seed(1);
  Rng other(99);
  // Drawing from an instance must not move the shared sequence on; if the two shared state, the
  // next value would be the second one of seed 1.
  other.value();
  EXPECT_EQ(Random::value(), first);
}

// ---------------------------------------------------------------- clock

TEST(WallClock, SetAdvanceAndBackToReal) {
  const auto start = WallClock::parseIso("2030-01-01T12:00:00");
  ASSERT_TRUE(start);
  WallClock::set(*start);
  EXPECT_TRUE(WallClock::isSet());
  EXPECT_EQ(WallClock::now(), *start);
  EXPECT_EQ(WallClock::now(), *start);  // frozen between advances
  WallClock::advance(1.5);
  // Fractions of a second are kept; only the printed form is cut to whole seconds.
  EXPECT_EQ(WallClock::now() - *start, std::chrono::milliseconds(1500));
  WallClock::advance(12 * 3600.0);
  // 12:00:01.5 plus twelve hours is 00:00:01.5 on the next day, and the half second is dropped in
  // print.
  EXPECT_EQ(WallClock::formatIso(WallClock::now()), "2030-01-02T00:00:01");

  WallClock::useReal();
  EXPECT_FALSE(WallClock::isSet());
  const auto real = std::chrono::system_clock::now();
  EXPECT_LT(std::chrono::abs(WallClock::now() - real), std::chrono::hours(15));  // a zone offset at most
  const auto before = WallClock::now();
  // Moving forward works on the real clock too, as a shift on top of it. The check is "at least" a
  // day because time goes on between the two readings.
  WallClock::advance(86400);
  EXPECT_GE(WallClock::now() - before, std::chrono::hours(24));
  WallClock::useReal();
}

TEST(WallClock, ParseIsoAcceptsOnlyRealDates) {
  using namespace std::chrono;
  // Works out the expected time with the standard calendar types, apart from the parser being
  // tested.
  const auto epochDay = [](int y, unsigned m, unsigned d) {
    return system_clock::time_point(sys_days(year{y} / m / d));
  };
  EXPECT_EQ(WallClock::parseIso("2030-01-01T12:00:00"), epochDay(2030, 1, 1) + hours(12));
  EXPECT_EQ(WallClock::parseIso("2024-02-29 23:59:59"), epochDay(2024, 2, 29) + hours(23) + minutes(59) + seconds(59));
  // A date alone means midnight.
  EXPECT_EQ(WallClock::parseIso("1970-01-01"), system_clock::time_point{});
  // 2030 is not a leap year, hour 24 and minute 60 do not exist, and the rest break the format:
  // missing seconds, a zone letter, slashes, a fifth year digit, a month of one digit.
  for (const char* bad : {"", "garbage", "2030-02-29T00:00:00", "2030-13-01T00:00:00", "2030-01-01T24:00:00",
                          "2030-01-01T12:60:00", "2030-01-01T12:00", "2030-01-01T12:00:00Z", "2030/01/01",
                          "20300-01-01", "2030-1-01"})
    EXPECT_FALSE(WallClock::parseIso(bad)) << bad;
}

// Dates a stored file or an option may carry: a year the time point cannot hold is refused, never
// wrapped around (nanoseconds since 1970 in 64 bits end in 1677 and 2262).
TEST(WallClock, YearsOutsideTheClocksRangeAreUnparsable) {
  using namespace std::chrono;
  struct Case {
    const char* text;
    bool parses;
  } cases[] = {
      {"0001-01-01T00:00:00", false}, {"1000-06-15", false},          {"1677-09-21T00:12:44", false},
      {"1677-12-31T23:59:59", false}, {"1678-01-01T00:00:00", true},  {"1970-01-01", true},
      {"2261-12-31T23:59:59", true},  {"2262-01-01T00:00:00", false}, {"2262-04-11T23:47:16", false},
      {"2263-01-01", false},          {"9999-12-31T23:59:59", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = WallClock::parseIso(c.text);
    EXPECT_EQ(t.has_value(), c.parses);
    if (t) {
      // Only as many characters as the input has are compared, since a bare date is printed back
      // with its time added. A value that had wrapped around would show another year.
      EXPECT_EQ(WallClock::formatIso(*t).substr(0, std::string_view(c.text).size()), c.text) << "read back whole";
    }
  }
  EXPECT_TRUE(WallClock::fromCivil(1678, 1, 1, 0, 0, 0));
  // The same limits hold when the parts are given as numbers, where negative ones can occur as
  // well.
  EXPECT_FALSE(WallClock::fromCivil(-5, 1, 1, 0, 0, 0));
  EXPECT_FALSE(WallClock::fromCivil(2030, 1, 1, -1, 0, 0));
}

TEST(WallClock, AClockOptionTheClockCannotHoldFallsBackToTheRealClock) {
  for (std::string clock : {"9999-01-01T00:00:00", "1000-01-01T00:00:00"}) {
    SCOPED_TRACE(clock);
    // An earlier test or round may have left the clock set, which would make the last check here
    // meaningless.
    WallClock::useReal();
    // Must exist before the harness, because the message is logged while the harness is being
    // built.
    LogCapture log;
    eng::EngineOptions o;
    o.clock = clock;
    test::Harness h(o);
    EXPECT_TRUE(log.contains("Unreadable --clock '" + clock + "'; using the real clock"));
    EXPECT_FALSE(WallClock::isSet());
  }
}

// ---------------------------------------------------------------- device

class DeviceTest : public ::testing::Test {
 protected:
  // Overrides, records and the cached id are static, so they are cleared before and after each
  // test.
  void SetUp() override { Device::reset(); }
  void TearDown() override {
    Device::reset();
    Paths::setDataFolder({});
  }
};

TEST_F(DeviceTest, OpenUrlHeadlessRecordsAndRefusesOtherSchemes) {
  LogCapture log;
  EXPECT_TRUE(Device::isHeadless());
  EXPECT_TRUE(Device::openUrl("https://example.com/a?b=c d"));
  // The scheme is matched without regard to case, and the address is recorded exactly as given.
  EXPECT_TRUE(Device::openUrl("HTTP://example.com"));
  EXPECT_TRUE(Device::openUrl("mailto:team@example.com"));
  // Besides foreign schemes there are an empty text, one that looks like a command-line option,
  // one with a line break inside, and "httpx", which merely begins like an allowed scheme.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "",
                          "--help", "https://example.com/\n--x", "httpx://example.com"}) {
    EXPECT_FALSE(Device::openUrl(bad)) << bad;
  }
  EXPECT_EQ(Device::openedUrls(),
            (std::vector<std::string>{"https://example.com/a?b=c d", "HTTP://example.com", "mailto:team@example.com"}));
  // One message for each of the seven refused texts; none of them appears in the record above.
  EXPECT_EQ(log.count("refused to open"), 7);
}

TEST_F(DeviceTest, OverridesAndRecordsResetTogether) {
  Device::setSystemMemoryMB(512);
  Device::setLanguage("vi");
  Device::setRegion("VN");
  Device::setPlatform(Platform::Android);
  Device::setDeviceModel("Pixel");
  Device::vibrate();
  Device::vibrate();
  EXPECT_EQ(Device::systemMemoryMB(), 512);
  EXPECT_EQ(Device::language(), "vi");
  EXPECT_EQ(Device::region(), "VN");
  EXPECT_EQ(Device::platform(), Platform::Android);
  EXPECT_EQ(Device::deviceModel(), "Pixel");
  EXPECT_EQ(Device::vibrationCount(), 2);

  Device::reset();
  EXPECT_GT(Device::systemMemoryMB(), 0);
  // A machine whose real memory is 512 MB would fail here; the check tells the measured value from
  // the override.
  EXPECT_NE(Device::systemMemoryMB(), 512);
  EXPECT_EQ(Device::platform(), Platform::Linux);
  EXPECT_EQ(Device::vibrationCount(), 0);
  EXPECT_EQ(Device::productName(), "Slice Blend");
  EXPECT_EQ(Device::version(), "0.1.0");
}

TEST_F(DeviceTest, LanguageAndRegionComeFromTheLocale) {
  const char* saved = std::getenv("LC_ALL");
  // Copied at once, since the setenv calls below may invalidate the pointer that getenv returned.
  const std::string keep = saved ? saved : "";
  struct Case { const char* env; const char* language; const char* region; };
  // The encoding after the dot and the modifier after the @ are not part of the region.
  const Case cases[] = {{"vi_VN.UTF-8", "vi", "VN"}, {"en_GB", "en", "GB"}, {"pt_BR.UTF-8@x", "pt", "BR"}};
  for (const auto& c : cases) {
    ::setenv("LC_ALL", c.env, 1);
    // There is no reset between the rounds, so the locale has to be read again at each call.
    EXPECT_EQ(Device::language(), c.language) << c.env;
    EXPECT_EQ(Device::region(), c.region) << c.env;
  }
  // A variable that was not set is removed again, not left as an empty one.
  if (saved) ::setenv("LC_ALL", keep.c_str(), 1);
  else ::unsetenv("LC_ALL");
}

TEST_F(DeviceTest, UniqueIdentifierIsMadeOnceAndKept) {
  TempDir a, b;
  Paths::setDataFolder(a.path());
  const std::string id = Device::deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  // The id is written to the data folder when it is first asked for, with a line end that is not
  // part of the id.
  EXPECT_EQ(readTextFile(a / "device_id"), id + "\n");

  Device::reset();  // as after a restart
  EXPECT_EQ(Device::deviceUniqueIdentifier(), id);

  Paths::setDataFolder(b.path());
  // No reset before this: the remembered id belongs to its folder, so a change of folder must lead
  // to another one.
  EXPECT_NE(Device::deviceUniqueIdentifier(), id);

  LogCapture log;
  // Content that is not an id is neither returned nor treated as fatal; a new id is made and the
  // log says why.
  writeText(a / "device_id", "not an id");
  Paths::setDataFolder(a.path());
  const std::string fresh = Device::deviceUniqueIdentifier();
  EXPECT_NE(fresh, id);
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_TRUE(log.contains("holds no device id"));
}
