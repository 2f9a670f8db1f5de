#pragma once
// The root of the interface: the registry of screens and popups with the current ones, the host of
// tasks that must outlive a hidden view, the measured container with its aspect-ratio scale and
// size-changed event, app facts (bundle version, store address), and the one screenshot with the
// share action.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/render/image.hpp"

class UIAnimation;

class UIManager : public eng::Component {
 public:
  struct UIScreenRect {
    eng::Vec2 size{};
    eng::Vec2 position{};
  };
  enum class Orientation { Landscape = 0, Portrait = 1, Unknown = 2 };
  // The same positions as UIAnimation::MovePosition.
  enum class Position {
    ParentPosition = 0,
    LocalPosition = 1,
    TopScreenEdge = 2,
    RightScreenEdge = 3,
    BottomScreenEdge = 4,
    LeftScreenEdge = 5
  };

  // Scene wiring.
  eng::Ref<eng::RectTransform> uiContainer;
  int bundleVersion = 1901010000;
  std::vector<eng::Ref<eng::Text>> versionBuildTexts;
  std::string appIdDROI = "com.tavimo.test";
  std::string appIdIOS = "123456789";
  std::string email;
  std::string emailCC;
  eng::Ref<eng::Button> takeScreenshot;
  std::vector<eng::Ref<eng::GameObject>> androidList;
  std::vector<eng::Ref<eng::GameObject>> iOSList;
  // Raised when the container changes size or position after its first measurement.
  eng::Event<> OnSizeChanged;
  std::vector<eng::Ref<eng::Canvas>> canvasScalers;  // kept for the scene; nothing reads it
  // Scaled by the aspect-ratio table at every measurement.
  std::vector<eng::Ref<eng::Transform>> scaleRatioTransform;

  // Settings: the store hosts and the publisher's site.
  static inline std::string androidStoreHost = "https://play.google.com";
  static inline std::string iosStoreHost = "https://apps.apple.com";
  static inline std::string publisherSite = "https://tavimo.com";

  // The store page the rating and update prompts open; the store's on Android and iOS.
  static inline std::string shareUrl = publisherSite;
  // The rest position of every animated view and of the toast bar.
  static inline const eng::Vec2 startAnchoredPosition2D{0, 0};
  static inline bool firstPass = true;
  static inline std::optional<UIScreenRect> uiScreenRect;
  static inline float screenRatio = 1.78f;
  static inline Orientation currentOrientation = Orientation::Unknown;

  static UIManager* instance() { return instance_; }

  // ---- registry ----
  // Every screen and popup that has played a motion; nothing removes them.
  static inline std::vector<eng::Ref<UIAnimation>> listScreen;
  static inline std::vector<eng::Ref<UIAnimation>> listPopup;
  static UIAnimation* CurScreen();
  static UIAnimation* CurPopup();
  // Makes it current and logs the screen view (also when it already was current).
  static void SetCurScreen(UIAnimation* view);
  static void SetCurPopup(UIAnimation* view);
  // Hides every popup, then every screen, and runs actionOnDone at once.
  static void ResetAllUIAnimaion(std::function<void()> actionOnDone = {});

  // ---- task host: tasks here run on while the view that asked is inactive ----
  static eng::TaskHandle DoStartCoroutine(eng::Task task);
  static void DoStopCoroutine(eng::TaskHandle handle);

  // ---- container and layout ----
  static eng::RectTransform* UIContainer();
  static void SetUIContainer(eng::RectTransform* rect);
  static float scaleRatio() { return ScaleForRatio(screenRatio); }
  static float ScaleForRatio(float ratio);
  // The edge position of UIAnimation for any rect; without a parent rect the container is used.
  static eng::Vec2 GetPosition(eng::RectTransform& rect, Position position);
  static void ChangeOrientation(Orientation orientation) { currentOrientation = orientation; }

  // ---- app facts ----
  static int BundleVersion();
  static std::string appVersion();
  static std::string appVerstionDetail();
  std::string urlAndroid() const { return androidStoreHost + "/store/apps/details?id=" + appIdDROI; }
  std::string urlIOS() const { return iosStoreHost + "/app/id" + appIdIOS; }
  static bool IsDebugMode() { return isDebugMode_; }
  static void SetIsDebugMode(bool on) { isDebugMode_ = on; }

  // ---- services ----
  void OpenUrl(std::string_view url);
  // Percent-escapes everything but letters, digits and - _ . ~ (a space becomes %20).
  static std::string escapeURL(std::string_view url);
  // Opens a pre-filled feedback e-mail; answers the mailto address it opened.
  static std::string Feedback(std::string_view data);
  static float DeviceDiagonalSizeInInches();
  static void CallSocialShareAdvanced(std::string_view, std::string_view, std::string_view, std::string_view) {}

  // ---- screenshot and sharing ----
  // Draws the scene as it stands now and reads it back; none without an engine or renderer.
  static std::shared_ptr<eng::Image> CaptureScreen();
  // The last capture. Replacing it frees the old one.
  static inline std::shared_ptr<eng::Image> screenshotTexture;
  static std::string screenshotFileName();
  static std::string screenshotPath();
  // After delayTime game seconds, at the end of the frame, captures the screen; with `save` it
  // then saves it and reports through onDone. A capture that fails reports false in any case.
  static void TakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone = {},
                             bool destroyOnDone = false);
  // Writes the capture as PNG to screenshotPath at the end of the frame; false when there is
  // nothing to save or the write fails.
  static void SaveScreenShot(std::function<void(bool)> onDone = {}, bool destroyOnDone = false);
  static std::shared_ptr<eng::Sprite> SpriteScreenshotInGame();
  // Loads the saved file as a sprite (none when it cannot be read).
  static void GetScreenShot(std::function<void(std::shared_ptr<eng::Sprite>)> result);
  // Deletes the file and forgets the capture when the dispatch queue next runs.
  static void DelScreenShot();
  static void ShareScreenshotInGame(std::string_view subject, std::string_view shareDescription);
  // On Android through the bridge; on the desktop a recorded share: a log line and the file
  // "share.json" in the data folder; on iOS nothing is shared.
  static void Share(std::string_view title, std::string_view shareSubject, std::string_view shareMessage,
                    std::string_view filePath, std::string_view fileType, std::string_view shareUrl = {});
  static std::string shareRecordPath();
  void TakeScreenshotAndShare();

  // For tests that run several scenes in one process.
  static void ResetStatics();

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  static void UpdateUIScreenRect();
  static Orientation CheckDeviceOrientation();
  static eng::Task GetScreenSize();
  static eng::Task GetOrientation();

  static inline UIManager* instance_ = nullptr;
  static inline eng::Ref<UIAnimation> curScreen_;
  static inline eng::Ref<UIAnimation> curPopup_;
  static inline bool isDebugMode_ = false;
};
