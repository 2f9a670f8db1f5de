// The one screenshot: capture, save as "slice_blend.png", sprite, reload, delete, and sharing on
// each platform (the desktop records its shares in "share.json").
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/dispatch.hpp"
#include "engine/render/image.hpp"
#include "tests/ui/ui_scene.hpp"

using namespace eng;
namespace fs = std::filesystem;
using uitest::framesFor;

namespace {

using eng::Text;

// Follows one screenshot through its life: a delayed capture, the save, the sprites made from it,
// the delete, and sharing. The current capture is static state in `UIManager`, while the saved
// picture and the desktop share record are files, and the tests check both sides. Much of the work
// ends some frames after the call, so tests run frames before they look. A blue panel in the
// middle gives the captured picture a known pixel.
struct Shots : uitest::UiScene {
  void SetUp() override {
    UiScene::SetUp();
    auto& panel = createUI(scene(), "Panel", &ui());
    rectOf(panel).sizeDelta = {400, 400};
    panel.addComponent<UIImage>().color = Color::rgba8(0, 0, 255);
    frames(1);
  }
  // Without a record file this gives a null value, not a parse error, so a test that reads a field
  // fails in its comparison.
  nlohmann::json lastShare() const {
    std::ifstream in(UIManager::shareRecordPath());
    return in ? nlohmann::json::parse(in) : nlohmann::json();
  }
};

TEST_F(Shots, ACaptureIsSavedAsThePngOfTheProductAndBecomesASprite) {
  LogCapture logs;
  EXPECT_EQ(UIManager::SpriteScreenshotInGame(), nullptr);
  EXPECT_TRUE(logs.contains("screenshotTexture: NULL"));
  EXPECT_EQ(UIManager::screenshotPath(), (h->dataDir() / "slice_blend.png").string());

  std::vector<bool> results;
  UIManager::TakeScreenShot(0.125f, true, [&](bool ok) { results.push_back(ok); });
  // Stops one frame short of the delay, where nothing may be captured yet. The four frames after
  // it leave room for the capture, the save and the callback.
  frames(framesFor(0.125f) - 1);
  EXPECT_FALSE(UIManager::screenshotTexture) << "the capture waits its delay in game time";
  frames(4);
  ASSERT_EQ(results, std::vector<bool>{true});
  ASSERT_TRUE(UIManager::screenshotTexture);
  EXPECT_TRUE(logs.contains("DOSaveScreenShot: " + UIManager::screenshotPath()));
  auto saved = readPng(UIManager::screenshotPath());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 540);
  // The middle of a 540 by 960 picture, which lies well inside the 400 by 400 panel.
  EXPECT_EQ(saved->at(270, 480), (Rgba8{0, 0, 255, 255}));

  auto sprite = UIManager::SpriteScreenshotInGame();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->pixelSize(), (Vec2{540, 960}));
  EXPECT_EQ(sprite->pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100);

  std::shared_ptr<Sprite> loaded;
  UIManager::GetScreenShot([&](std::shared_ptr<Sprite> s) { loaded = std::move(s); });
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->pixelSize(), (Vec2{540, 960}));

  // A new capture frees the old one.
  std::weak_ptr<Image> old = UIManager::screenshotTexture;
  // The old image is watched through a weak pointer, so the test itself does not keep it alive.
  // The sprite made from it is still held here, so the expiry also shows that the sprite does not
  // hold on to the capture.
  UIManager::TakeScreenShot(0, false);
  frames(2);
  EXPECT_TRUE(old.expired());

  UIManager::DelScreenShot();
  EXPECT_TRUE(fs::exists(UIManager::screenshotPath())) << "the delete waits for the dispatch queue";
  frames(1);
  EXPECT_FALSE(fs::exists(UIManager::screenshotPath()));
  EXPECT_FALSE(UIManager::screenshotTexture);
  // Seeds the result with a real sprite. Reading null afterwards then proves that the callback ran
  // and delivered nothing; a null left from before would prove neither.
  loaded = sprite;
  UIManager::GetScreenShot([&](std::shared_ptr<Sprite> s) { loaded = std::move(s); });
  EXPECT_EQ(loaded, nullptr);
}

TEST_F(Shots, ASaveWithNothingToSaveStillReportsFailure) {
  std::vector<bool> results;
  UIManager::SaveScreenShot([&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, std::vector<bool>{false});

  // A folder where the file should go makes the write fail.
  fs::create_directories(UIManager::screenshotPath());
  // The capture succeeds and only the write fails. The callback must still come exactly once,
  // adding a second false to the first.
  UIManager::TakeScreenShot(0, true, [&](bool ok) { results.push_back(ok); }, true);
  frames(4);
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

TEST_F(Shots, ADestroyingSaveForgetsTheCapture) {
  bool ok = false;
  // The last argument asks for the capture to be dropped after the save: the texture is gone while
  // the file stays.
  UIManager::TakeScreenShot(0, true, [&](bool r) { ok = r; }, true);
  frames(4);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(UIManager::screenshotTexture);
  EXPECT_TRUE(fs::exists(UIManager::screenshotPath()));
}

// `recorded` expects the desktop's share file, `bridged` expects a call to the Android hook. iOS
// sets neither, so there only the general log line is left.
struct ShareCase {
  Platform platform;
  bool recorded, bridged;
};
class Sharing : public Shots, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(Sharing, EachPlatformSharesItsOwnWay) {
  const ShareCase c = GetParam();
  Device::setPlatform(c.platform);
  std::vector<std::string> bridged;
  // The hook stores what it is given. `Share` calls it before returning, so capturing a local by
  // reference is enough.
  UIHooks::AndroidShare.fill([&](const std::string& title, const std::string& subject, const std::string& message,
                                  const std::string& path, const std::string& type) {
    bridged = {title, subject, message, path, type};
  });
  LogCapture logs;
  UIManager::Share("LogData", "", "the log", "", "image/png", "https://ignored");
  EXPECT_TRUE(logs.contains("Share"));
  EXPECT_EQ(logs.contains("No sharing set up for this platform."), c.recorded);
  EXPECT_EQ(fs::exists(UIManager::shareRecordPath()), c.recorded);
  if (c.recorded) {
    auto j = lastShare();
    EXPECT_EQ(j["title"], "LogData");
    EXPECT_EQ(j["subject"], "Share") << "an empty subject becomes Share";
    EXPECT_EQ(j["message"], "the log");
    EXPECT_EQ(j["filePath"], "");
  }
  // Where no bridge is expected the wanted list stays empty, so the comparison also proves that
  // the hook was not called.
  std::vector<std::string> want;
  if (c.bridged) want = {"LogData", "Share", "the log", "", "image/png"};
  EXPECT_EQ(bridged, want);
}

// Gives each case a readable test name. The table is indexed by the enum's value, so its order
// must follow that of `Platform`.
std::string shareName(const ::testing::TestParamInfo<ShareCase>& info) {
  const char* names[] = {"Linux", "Android", "IOS", "Windows", "MacOS"};
  return names[static_cast<int>(info.param.platform)];
}
INSTANTIATE_TEST_SUITE_P(Platforms, Sharing,
                         ::testing::Values(ShareCase{Platform::Linux, true, false},
                                           ShareCase{Platform::Android, false, true},
                                           ShareCase{Platform::IOS, false, false}),
                         shareName);

TEST_F(Shots, AndroidWithoutItsBridgeLogsTheShareFailure) {
  Device::setPlatform(Platform::Android);
  LogCapture logs;
  UIManager::Share("t", "s", "m", "", "");
  EXPECT_TRUE(logs.contains("[Share] Exception: s\nm\n"));
}

TEST_F(Shots, SharingTheScreenshotCapturesOneWhenNoFileExists) {
  // With no file yet, a capture has to come first and no record exists until a frame later. The
  // title tells which path ran: "Screenshot" after a fresh capture, "Share your high score" for a
  // file already there.
  UIManager::ShareScreenshotInGame("Best", "I scored 42");
  EXPECT_FALSE(fs::exists(UIManager::shareRecordPath()));
  frames(1);
  auto j = lastShare();
  EXPECT_EQ(j["title"], "Screenshot");
  EXPECT_EQ(j["filePath"], UIManager::screenshotPath());
  EXPECT_EQ(j["fileType"], "image/png");
  EXPECT_TRUE(readPng(UIManager::screenshotPath()));

  UIManager::ShareScreenshotInGame("Best", "again");
  j = lastShare();
  EXPECT_EQ(j["title"], "Share your high score") << "the saved file is shared at once";
  EXPECT_EQ(j["message"], "again");
}

TEST_F(Shots, AScreenshotThatNeverAppearsIsGivenUpAfterAboutASecond) {
  // A folder under the file's name keeps the picture from ever being written, so the wait can end
  // only by giving up.
  fs::create_directories(UIManager::screenshotPath());
  Time::timeScale = 0;  // the wait is in real time, so a paused game does not hold it
  UIManager::ShareScreenshotInGame("Best", "lost");
  // The one running task is the wait for the file. After 1.2 seconds it must be gone without
  // having shared anything.
  EXPECT_EQ(scene().tasks().count(), 1u);
  seconds(1.2f);
  EXPECT_EQ(scene().tasks().count(), 0u);
  EXPECT_FALSE(fs::exists(UIManager::shareRecordPath()));
}

TEST_F(Shots, TheDeveloperShotTakesSavesAndShares) {
  root->TakeScreenshotAndShare();
  // Four frames cover capture, save and share in a row. The title is the one used when the picture
  // is already on disk.
  frames(4);
  auto j = lastShare();
  EXPECT_EQ(j["title"], "Share your high score");
  EXPECT_EQ(j["subject"], "Screenshot");
}

}  // namespace
