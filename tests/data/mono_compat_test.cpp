// The save file against the real thing: Mono's binary formatter (Debian's mono-mcs and
// mono-runtime) writes records that we read, reads the ones we write, and writes the same bytes.
// The oracle in tools/nrbf-oracle/ is compiled into a temporary folder for each test process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "data/storage/game_data_nrbf.hpp"
#include "engine/io/nrbf.hpp"
#include "engine/platform/files.hpp"
#include "tests/data/record_support.hpp"
#include "tests/support/harness.hpp"

namespace fs = std::filesystem;

namespace {

class Mono : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) {
      skip_ = "mcs and mono are not installed (apt-get install mono-mcs mono-runtime): the .NET formatter is not here to compare with";
      return;
    }
    dir_ = std::make_unique<test::TempDir>("mono");
    fs::path oracle = fs::path(SB_TEST_DATA).parent_path().parent_path() / "tools" / "nrbf-oracle";
    std::string compile = "mcs -nologo -warn:0 -out:" + quoted(exe()) + " " + quoted(oracle / "Records.cs") + " " +
                          quoted(oracle / "Program.cs") + " >" + quoted(dir_->path / "mcs.txt") + " 2>&1";
    if (std::system(compile.c_str()) != 0) failure_ = "the oracle does not compile:\n" + test::readText(dir_->path / "mcs.txt");
  }
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_TRUE(failure_.empty()) << failure_;
  }

  static std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }
  static fs::path exe() { return dir_->path / "Assembly-CSharp.exe"; }
  static fs::path path(const std::string& name) { return dir_->path / name; }

  // Runs the oracle; false, with what it printed, when it fails.
  static ::testing::AssertionResult oracle(const std::vector<std::string>& args) {
    std::string cmd = "mono " + quoted(exe());
    for (const auto& a : args) cmd += " " + quoted(a);
    cmd += " 2>" + quoted(path("oracle.txt"));
    if (std::system(cmd.c_str()) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << cmd << "\n" << test::readText(path("oracle.txt"));
  }

  static std::string dumpByMono(const std::vector<uint8_t>& bytes) {
    eng::writeFileAtomic(path("ours.gd"), bytes);
    EXPECT_TRUE(oracle({"dump", path("ours.gd").string(), path("ours.txt").string()}));
    return test::readText(path("ours.txt"));
  }

  static inline std::unique_ptr<test::TempDir> dir_;
  static inline std::string skip_;
  static inline std::string failure_;
};

}  // namespace

TEST_F(Mono, ItsFilesReadWithEveryValue) {
  for (const char* mode : {"full", "new"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(oracle({mode, path("mono.gd").string(), path("mono.txt").string()}));
    auto record = GameDataFromNrbf(test::readBytes(path("mono.gd")));
    EXPECT_EQ(test::RecordDump::of(record), test::readText(path("mono.txt")));
  }
}

TEST_F(Mono, ReadsOurFilesWithEveryValue) {
  struct Case {
    const char* name;
    std::shared_ptr<GameData> record;
  } cases[] = {
      {"a new record", std::make_shared<GameData>()},
      {"unusual values", test::sampleRecord()},
      {"a record Mono wrote", GameDataFromNrbf(test::readBytes(test::nrbfFixture("mono_full.gd")))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dumpByMono(GameDataToNrbf(*c.record)), test::RecordDump::of(c.record));
  }
}

TEST_F(Mono, WritesTheBytesWeWrite) {
  ASSERT_TRUE(oracle({"new", path("new.gd").string(), path("new.txt").string()}));
  EXPECT_EQ(GameDataToNrbf(GameData()), test::readBytes(path("new.gd")));

  // Mono's full record shares one string between a stage and a skin; our records keep texts by
  // value, so what we write back matches Mono's record with that string as two objects.
  ASSERT_TRUE(oracle({"full", path("full.gd").string(), path("full.txt").string()}));
  ASSERT_TRUE(oracle({"full", path("distinct.gd").string(), path("distinct.txt").string(), "distinct"}));
  EXPECT_EQ(GameDataToNrbf(*GameDataFromNrbf(test::readBytes(path("full.gd")))), test::readBytes(path("distinct.gd")));

  // The streams under tests/data/nrbf/ are still what Mono writes.
  EXPECT_EQ(test::readBytes(path("new.gd")), test::readBytes(test::nrbfFixture("mono_new.gd")));
  EXPECT_EQ(test::readBytes(path("full.gd")), test::readBytes(test::nrbfFixture("mono_full.gd")));
  EXPECT_EQ(test::readBytes(path("distinct.gd")), test::readBytes(test::nrbfFixture("mono_full_distinct.gd")));
}

TEST_F(Mono, GraphsOfEveryRecordKindBothWays) {
  ASSERT_TRUE(oracle({"mixed", path("mixed.bin").string(), path("mixed.txt").string()}));
  auto bytes = test::readBytes(path("mixed.bin"));
  auto ours = eng::nrbf::write(eng::nrbf::read(bytes));
  EXPECT_EQ(ours, bytes);
  eng::writeFileAtomic(path("ours.bin"), ours);
  ASSERT_TRUE(oracle({"describe", path("ours.bin").string(), path("ours.txt").string()}));
  EXPECT_EQ(test::readText(path("ours.txt")), test::readText(path("mixed.txt")));
}
