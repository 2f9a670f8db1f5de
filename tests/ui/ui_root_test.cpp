// The interface root: aspect-ratio scale, the size-changed event, start-up settings per platform,
// the registry with its screen views, and the small services.
#include "engine/input/input.hpp"
#include "engine/render/renderer.hpp"
#include "tests/ui/ui_scene.hpp"

using namespace eng;
using Nav = UIAnimation::NavigationType;
using T = UIAnimation::Type;

namespace {

using eng::Text;

using Root = uitest::UiScene;

// The scale depends on height over width and does not run one way: it falls from 1.22 at 1.0 to
// 0.95 at 2.05, then is back at 1 for 2340 / 1080 = 2.17.
TEST_F(Root, ContainersAreScaledByTheirAspectRatio) {
  auto& scaled = scene().create("Scaled");
  root->scaleRatioTransform = {&scaled.transform()};
  auto& container = createUI(scene(), "Container", nullptr);
  UIManager::SetUIContainer(&rectOf(container));
  struct Case {
    Vec2 size;
    float scale;
  } cases[] = {{{1080, 2340}, 1.0f}, {{1080, 2160}, 0.96f}, {{1080, 1920}, 1.0f}, {{1536, 2048}, 1.12f},
               {{1000, 1000}, 1.22f}, {{1000, 1500}, 1.02f}, {{1000, 2050}, 0.95f}};
  frames(1);
  for (const Case& c : cases) {
    // Without a parent, sizeDelta is the container's full size; the new ratio is measured in the
    // following frame, so the check needs that frame.
    rectOf(container).sizeDelta = c.size;
    frames(1);
    EXPECT_FLOAT_EQ(UIManager::screenRatio, c.size.y / c.size.x);
    EXPECT_FLOAT_EQ(UIManager::scaleRatio(), c.scale) << c.size.x << "x" << c.size.y;
    EXPECT_EQ(scaled.transform().localScale, (Vec3{c.scale, c.scale, 1}));
  }
}

TEST_F(Root, ARotationRaisesSizeChangedOnceInTheFrameOfTheNewMeasurement) {
  int raised = 0;
  // Attached before the first frame, so the zero below proves that the first measurement stays
  // silent.
  root->OnSizeChanged.add([&] { ++raised; });
  frames(1);
  ASSERT_TRUE(UIManager::uiScreenRect);
  EXPECT_EQ(raised, 0) << "not for the first measurement";
  EXPECT_EQ(UIManager::currentOrientation, UIManager::Orientation::Portrait);
  EXPECT_NEAR(UIManager::screenRatio, 1920.f / 1080, 1e-4);

  // No device turns the screen here, so both the screen size and the renderer's are changed by
  // hand.
  Screen::width = 960;
  Screen::height = 540;
  h->engine().renderer()->resize(960, 540);
  frames(1);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(UIManager::currentOrientation, UIManager::Orientation::Landscape);
  // The canvas still matches the width: 1080 units across and 607.5 high, hence 540 / 960.
  EXPECT_NEAR(UIManager::screenRatio, 540.f / 960, 1e-4);
  frames(5);
  EXPECT_EQ(raised, 1);
}

// The flags give the expected state of the object in each list. A list names what its platform
// switches off: objects in androidList go inactive on Android, those in iOSList on iOS, and Linux
// leaves both active.
struct PlatformCase {
  Platform platform;
  std::string shareUrl;
  bool androidActive, iosActive;
};
class StartUp : public uitest::UiScene, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(StartUp, SettingsFollowThePlatform) {
  const PlatformCase c = GetParam();
  // The platform and the root's fields are set ahead of the first frame, in which the root reads
  // them.
  Device::setPlatform(c.platform);
  auto& androidOnly = scene().create("AndroidOnly");
  auto& iosOnly = scene().create("IosOnly");
  auto& label = createUI(scene(), "Version", &ui()).addComponent<Text>();
  root->androidList = {&androidOnly};
  root->iOSList = {&iosOnly};
  root->versionBuildTexts = {&label};
  root->bundleVersion = 2004170101;
  frames(1);
  EXPECT_EQ(UIManager::shareUrl, c.shareUrl);
  EXPECT_EQ(androidOnly.activeSelf(), c.androidActive);
  EXPECT_EQ(iosOnly.activeSelf(), c.iosActive);
  EXPECT_EQ(label.text, "ver " + Device::version() + " build 2004170101");
  EXPECT_EQ(Time::targetFrameRate, 60);
  EXPECT_TRUE(Screen::sleepTimeoutNever);
  EXPECT_EQ(DataHooks::BundleVersion(), 0) << "not wired yet";
  // Until this call the hook answers with its default of 0; afterwards it passes on the root's
  // bundleVersion.
  app::wireHooks();
  EXPECT_EQ(DataHooks::BundleVersion(), 2004170101) << "the save file reads the root's";
}

// The enum value is the index, so the array must keep the order of Platform.
std::string platformName(const ::testing::TestParamInfo<PlatformCase>& info) {
  const char* names[] = {"Linux", "Android", "IOS", "Windows", "MacOS"};
  return names[static_cast<int>(info.param.platform)];
}
INSTANTIATE_TEST_SUITE_P(
    Platforms, StartUp,
    ::testing::Values(PlatformCase{Platform::Linux, "https://tavimo.com", true, true},
                      PlatformCase{Platform::Android, "https://play.google.com/store/apps/details?id=com.tavimo.test",
                                   false, true},
                      PlatformCase{Platform::IOS, "https://apps.apple.com/app/id123456789", true, false}),
                         platformName);

TEST_F(Root, EveryPlayMakesTheViewCurrentAndLogsTheScreenView) {
  UIAnimation& popup = view("Shop", T::FadeIn, T::FadeOut, Nav::Popup);
  UIAnimation& screen = view("Home", T::FadeIn, T::FadeOut, Nav::Screen);
  UIAnimation& menu = view("Menu", T::FadeIn, T::FadeOut, Nav::Menu);
  frames(1);
  popup.Show();
  EXPECT_EQ(UIManager::CurPopup(), &popup);
  EXPECT_TRUE(screenViews.empty()) << "no screen yet, so no screen view";
  uitest::UiScene::seconds(0.3f);
  popup.Hide();
  uitest::UiScene::seconds(0.3f);

  for (int i = 0; i < 3; ++i) {
    screen.Show();
    seconds(0.3f);
    screen.Hide();
    seconds(0.3f);
  }
  EXPECT_EQ(UIManager::listScreen.size(), 1u);
  EXPECT_EQ(UIManager::listPopup.size(), 1u);
  EXPECT_EQ(UIManager::CurScreen(), &screen);
  // Show and hide each log one entry, so three rounds give six. The exact comparison also covers
  // the popup's hide above, which came before any screen and logged nothing.
  EXPECT_EQ(screenViews, std::vector<std::string>(6, "Home|None")) << "in and out, three times";

  popup.Show();
  EXPECT_EQ(screenViews.back(), "Home|Shop");
  menu.Show();
  seconds(0.3f);
  EXPECT_EQ(UIManager::listScreen.size(), 1u) << "a menu is not registered";

  bool done = false;
  // The callback runs inside the call, before the popup has finished leaving: its status right
  // after is still the animating one.
  UIManager::ResetAllUIAnimaion([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(popup.Status(), UIAnimStatus::IsAnimationHide);
  seconds(0.3f);
  EXPECT_EQ(popup.Status(), UIAnimStatus::IsHide);
  EXPECT_EQ(UIManager::CurPopup(), &popup) << "a hiding popup is current again";
}

TEST_F(Root, TheDebugSwitchRevealsTheScreenshotButton) {
  auto& button = createUI(scene(), "Screenshot", &ui()).addComponent<Button>();
  root->takeScreenshot = &button;
  frames(1);
  EXPECT_FALSE(button.gameObject().activeSelf());
  DebugMode::OnDebugModeChanged(false);
  EXPECT_FALSE(button.gameObject().activeSelf());
  DebugMode::OnDebugModeChanged(true);
  EXPECT_TRUE(button.gameObject().activeSelf());
}

TEST_F(Root, AddressesAreOpenedThroughTheDeviceAndRecordedHeadless) {
  root->email = "help@tavimo.com";
  frames(1);
  root->OpenUrl("https://tavimo.com/privacy");
  ASSERT_EQ(Device::openedUrls().size(), 1u);
  EXPECT_EQ(Device::openedUrls()[0], "https://tavimo.com/privacy");

  LogCapture logs;
  root->OpenUrl("ftp://tavimo.com");
  EXPECT_TRUE(logs.contains("Unable to open URL: "));

  // The text is encoded byte by byte, so the two UTF-8 bytes of é become %C3%A9, and the slash is
  // escaped as well.
  EXPECT_EQ(UIManager::escapeURL("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
  std::string plain = UIManager::Feedback("Hi");
  // rfind with position 0 is a starts-with test: it can match at the beginning and nowhere else.
  EXPECT_EQ(plain.rfind("mailto:help@tavimo.com?subject=Feedback%20from%20Slice%20Blend&body=Please%20enter", 0), 0u);
  EXPECT_NE(plain.find("Hi%21%21%21%20Please%20DO%20NOT%20modify"), std::string::npos);
  root->emailCC = "boss@tavimo.com";
  std::string copied = UIManager::Feedback("");
  // The copy address goes in ahead of the subject and keeps its @ unescaped.
  EXPECT_EQ(copied.rfind("mailto:help@tavimo.com?cc=boss@tavimo.com&subject=", 0), 0u);
  EXPECT_EQ(Device::openedUrls().back(), copied);
}

}  // namespace
