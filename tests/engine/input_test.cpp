// The frame's key state, input scripts refused whole before a run, and the runner's options.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/script.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

// Key state is static and shared by the whole process, hence the reset at both ends.
TEST(Input, AKeyPressedAndReleasedInOneFrameIsHeldForThatFrame) {
  Input::reset();
  // Opens a frame; the keys pushed after it count towards this frame.
  Input::beginFrame();
  // A quick tap whose release arrives in the same poll as its press.
  Input::pushKey(KeyCode::Escape, true);
  // The release is put off to the next frame because the press is from this one. Applied at once,
  // it would hide the tap from code that polls getKey once a frame.
  Input::pushKey(KeyCode::Escape, false);
  EXPECT_TRUE(Input::getKey(KeyCode::Escape));
  EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::getKeyUp(KeyCode::Escape));
  // The delayed release takes effect here: the key reads as up, and getKeyUp is true for this
  // frame alone.
  Input::beginFrame();
  EXPECT_FALSE(Input::getKey(KeyCode::Escape));
  EXPECT_FALSE(Input::getKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::getKeyUp(KeyCode::Escape));
  Input::beginFrame();
  EXPECT_FALSE(Input::getKeyUp(KeyCode::Escape));
  // A press held over frames is released when its release comes.
  Input::pushKey(KeyCode::Escape, true);
  // The press now belongs to an earlier frame, so the release below acts at once instead of
  // waiting.
  Input::beginFrame();
  EXPECT_TRUE(Input::getKey(KeyCode::Escape));
  Input::pushKey(KeyCode::Escape, false);
  EXPECT_FALSE(Input::getKey(KeyCode::Escape));
  EXPECT_TRUE(Input::getKeyUp(KeyCode::Escape));
  Input::reset();
}

namespace {
// A script that must be refused, with a piece of the message it must give.
struct Bad {
  const char* script;
  const char* reason;  // part of the message, after "event N: "
};
}  // namespace

// A refusal has to name the event, counted from 0, and the field at fault, so that a script's
// writer can find the spot.
TEST(InputScript, EveryFieldOfAnEventIsCheckedAndABadOneIsNamed) {
  // The range for "seconds" leaves out 0 and ends at 60, so 0 and 61 both fail. 1e999 does not fit
  // a double, so it is turned down as bad JSON before the field checks see it. A misspelt field
  // such as "tapp" is an error rather than being skipped.
  const Bad cases[] = {
      {R"([{"t": 1, "drag": [[1, 2], [3, 4]], "seconds": "0.2"}])", "event 0: \"seconds\" must be a number"},
      {R"([{"t": 1, "drag": [[1, 2], [3, 4]], "seconds": null}])", "event 0: \"seconds\" must be a number"},
      {R"([{"t": 1, "drag": [[1, 2], [3, 4]], "seconds": {}}])", "event 0: \"seconds\" must be a number"},
      {R"([{"t": 1, "drag": [[1, 2], [3, 4]], "seconds": 0}])", "event 0: \"seconds\" must lie in (0, 60]"},
      {R"([{"t": 1, "drag": [[1, 2], [3, 4]], "seconds": 61}])", "event 0: \"seconds\" must lie in (0, 60]"},
      {R"([{"t": 1, "drag": [[1, 2]]}])", "event 0: \"drag\" needs"},
      {R"([{"t": 1, "drag": [[1, 2], [3, "4"]]}])", "event 0: \"drag\" needs"},
      {R"([{"t": 0, "tap": [1, 2]}, {"t": 1, "tap": [1, 2], "seconds": 1}])", "event 1: \"seconds\" belongs to a drag"},
      {R"([{"t": "1", "tap": [1, 2]}])", "event 0: needs a number \"t\""},
      {R"([{"tap": [1, 2]}])", "event 0: needs a number \"t\""},
      {R"([{"t": -1, "tap": [1, 2]}])", "event 0: \"t\" must be a finite time"},
      {R"([{"t": 1e999, "tap": [1, 2]}])", "not valid JSON"},
      {R"([{"t": 1, "tap": [1e999, 2]}])", "not valid JSON"},
      {R"([{"t": 1, "tap": [1]}])", "event 0: \"tap\" needs [x, y]"},
      {R"([{"t": 1, "move": "here"}])", "event 0: \"move\" needs [x, y]"},
      {R"([{"t": 1, "back": false}])", "event 0: \"back\" must be true"},
      {R"([{"t": 1, "quit": 1}])", "event 0: \"quit\" must be true"},
      {R"([{"t": 1, "capture": 7}])", "event 0: \"capture\" needs a file name"},
      {R"([{"t": 1, "capture": ""}])", "event 0: \"capture\" needs a file name"},
      {R"([{"t": 1, "tap": [1, 2], "back": true}])", "event 0: two actions"},
      {R"([{"t": 1, "tapp": [1, 2]}])", "event 0: unknown field \"tapp\""},
      {R"([{"t": 1}])", "event 0: no known action"},
      {R"([{"t": 1, "back": true}, 5])", "event 1: must be an object"},
      {R"({"t": 1, "back": true})", "the script must be a JSON array"},
      {R"([{"t": 1, "back": true)", "not valid JSON"},
  };
  for (const Bad& c : cases) {
    std::string error;
    EXPECT_FALSE(Script::parse(c.script, &error)) << c.script;
    // A substring is enough, so the rest of the message may change without breaking the table.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.script << " -> " << error;
  }
  std::string error;
  // One event of each of five kinds, with the times in rising order.
  auto good = Script::parse(R"([{"t": 0, "tap": [1, 2]}, {"t": 1.5, "back": true}, {"t": 2, "capture": "a.png"},
                              {"t": 3, "drag": [[1, 2], [3, 4]], "seconds": 0.1}, {"t": 4, "quit": true}])", &error);
  ASSERT_TRUE(good) << error;
  // Tap, back and capture count once each, the drag of 0.1 seconds is stored as 1 + 6 + 1 = 8
  // events, and quit adds one: 12 in all. The size is thus not the number of objects in the
  // script.
  EXPECT_EQ(good->size(), 3u + (1u + 6u + 1u) + 1u);
}

namespace {
// Turns literals into owned strings. The rows that carry a path made at run time use plain braces
// instead, since this takes only C strings.
std::vector<std::string> argsOf(std::initializer_list<const char*> a) { return {a.begin(), a.end()}; }
}  // namespace

// Bad option values and bad scripts are refused before anything runs; the runner exits 2 for them.
TEST(RunnerOptions, NonFiniteOutOfRangeAndBadScriptsAreRefused) {
  test::TempDir dir("options");
  // Writes a small file into the test's folder and returns its path as a string, ready to be an
  // option's value.
  auto write = [&](const char* name, const char* text) {
    auto path = dir.path / name;
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text, f);
    std::fclose(f);
    return path.string();
  };
  // The first event is valid and the second is not, so the message must say event 1.
  std::string badSeconds = write("seconds.json", R"([{"t": 1, "back": true}, {"t": 2, "drag": [[1, 2], [3, 4]], "seconds": "x"}])");
  std::string notJson = write("broken.json", "[{");
  std::string good = write("good.json", R"([{"t": 1, "back": true}])");
  // Holds its arguments as owned strings, because some of the paths are temporaries.
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // NaN compares false with every number, so a check written as "below 0 or above 1" would let it
  // through; the infinities and 1.5 cover the plain bounds. 4294967296 is 2^32, one more than an
  // unsigned 32-bit number holds. One row uses the "--name=value" form, which must meet the same
  // check. The last three show that the script is read and checked while options are parsed.
  const Case cases[] = {
      {argsOf({"--autoplay-miss", "nan"}), "--autoplay-miss needs a chance from 0 to 1"},
      {argsOf({"--autoplay-miss", "inf"}), "--autoplay-miss needs a chance from 0 to 1"},
      {argsOf({"--autoplay-miss", "-inf"}), "--autoplay-miss needs a chance from 0 to 1"},
      {argsOf({"--autoplay-miss", "1.5"}), "--autoplay-miss needs a chance from 0 to 1"},
      {argsOf({"--autoplay-miss=NAN"}), "--autoplay-miss needs a chance from 0 to 1"},
      {argsOf({"--frames", "99999999999"}), "--frames needs a whole number"},
      {argsOf({"--frames", "-1"}), "--frames needs a whole number"},
      {argsOf({"--seed", "4294967296"}), "--seed needs a number"},
      {argsOf({"--size", "100x99999"}), "--size needs"},
      {argsOf({"--clock", "yesterday"}), "--clock needs a time"},
      {{"--script", badSeconds}, "event 1: \"seconds\" must be a number"},
      {{"--script", notJson}, "not valid JSON"},
      {{"--script", (dir.path / "missing.json").string()}, "cannot read"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(app::parseOptions(c.args, &error)) << c.args[0] << " " << c.args.back();
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.args.back() << " -> " << error;
  }
  std::string error;
  // The same options with good values, given together, must pass; this shows that the refusals
  // above come from the values.
  auto ok = app::parseOptions({"--autoplay-miss", "0.6", "--frames", "10", "--clock", "2030-01-01T12:00:00", "--script", good}, &error);
  ASSERT_TRUE(ok) << error;
  // 0.6 has no exact binary form, so the comparison allows a few units in the last place.
  EXPECT_FLOAT_EQ(ok->missChance, 0.6f);
}
