/*
 * Keeps one live root behind static functions, so views can reach the registry, task host and
 * container without holding a pointer. awake publishes the instance and empties the registry, and
 * start then fills in platform facts and launches the first measurement and orientation tasks.
 * From then on lateUpdate compares the container with the stored rect and, on a change, refreshes
 * the scale and orientation before telling listeners. Most of the state is static and outlives the
 * root, which is why awake and ResetStatics clear it explicitly.
 */
#include "ui/ui_manager.hpp"

#include <cmath>
#include <cctype>
#include <cstdio>

#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/device.hpp"
#include "ui/ui_animation.hpp"
#include "ui/ui_hooks.hpp"

using namespace eng;

namespace {
// A view without a name is not a screen analytics can tell apart.
void logScreen(const std::string& screen, const std::string& screenClass) {
  if (!screen.empty() && !screenClass.empty()) UIHooks::LogScreen(screen, screenClass);
}

const char* orientationName(UIManager::Orientation o) {
  switch (o) {
    case UIManager::Orientation::Landscape: return "Landscape";
    case UIManager::Orientation::Portrait: return "Portrait";
    case UIManager::Orientation::Unknown: return "Unknown";
  }
  return "Unknown";
}
}  // namespace

// ---- lifecycle ----

void UIManager::awake() {
  instance_ = this;
  // The registry exists as soon as the root does, so a view that shows at its own first frame
  // never meets missing lists, whatever order the first frames run in.
  listScreen.clear();
  listPopup.clear();
  DebugMode::OnDebugModeChanged.add(life(), [this](bool on) {
    if (on && takeScreenshot) takeScreenshot->gameObject().setActive(true);
  });
}

// Needs awake to have run, because the build number in the version text is read through the
// instance. On platforms other than Android and iOS, shareUrl keeps its earlier value and both
// object lists are left alone.
void UIManager::start() {
  Time::targetFrameRate = 60;
  Screen::sleepTimeoutNever = true;
  Platform platform = Device::platform();
  if (platform == Platform::Android) {
    for (auto& go : androidList)
      if (go) go->setActive(false);
    shareUrl = urlAndroid();
  } else if (platform == Platform::IOS) {
    for (auto& go : iOSList)
      if (go) go->setActive(false);
    shareUrl = urlIOS();
  }
  std::string detail = appVerstionDetail();
  for (auto& t : versionBuildTexts)
    if (t) t->text = detail;
  if (takeScreenshot) {
    // Hidden until the debug-mode listener added in awake switches it on.
    takeScreenshot->gameObject().setActive(false);
    takeScreenshot->onClick.addListener([self = Ref<UIManager>(this)] {
      if (self) self->TakeScreenshotAndShare();
    });
  }
  startTask(GetScreenSize());
  startTask(GetOrientation());
}

// Does nothing until the first measurement has stored a rect, so that measurement raises no event.
// A move without a resize counts as a change too.
void UIManager::lateUpdate() {
  if (!uiScreenRect) return;
  RectTransform* c = UIContainer();
  if (!c) return;
  Rect r = c->rect();
  if (r.size() == uiScreenRect->size && r.min() == uiScreenRect->position) return;
  UpdateUIScreenRect();
  // Replaces whatever ChangeOrientation set. Rect, ratio and orientation are all updated before
  // the event, so listeners read the new values.
  currentOrientation = CheckDeviceOrientation();
  if (!OnSizeChanged.empty()) OnSizeChanged();
}

void UIManager::onDestroy() {
  // A root that awoke later may already have taken the slot, and destroying the older one must not
  // clear it.
  if (instance_ == this) instance_ = nullptr;
}

void UIManager::ResetStatics() {
  instance_ = nullptr;
  shareUrl = publisherSite;
  firstPass = true;
  uiScreenRect.reset();
  screenRatio = 1.78f;
  currentOrientation = Orientation::Unknown;
  listScreen.clear();
  listPopup.clear();
  curScreen_ = nullptr;
  curPopup_ = nullptr;
  screenshotTexture.reset();
  isDebugMode_ = false;
}

Task UIManager::GetScreenSize() {
  // Measures once: the first pass clears firstPass, which ends the loop. Since the flag is static,
  // a later root skips this and relies on lateUpdate to notice a different container.
  for (int round = 0; firstPass && round < 1000; ++round) {
    co_await endOfFrame();
    UpdateUIScreenRect();
    firstPass = false;
  }
}

Task UIManager::GetOrientation() {
  if (currentOrientation != Orientation::Unknown)
    log::info(std::string("DeviceOrientation_") + orientationName(currentOrientation));
  for (int frame = 0; currentOrientation == Orientation::Unknown && frame < 1000; ++frame) {
    currentOrientation = CheckDeviceOrientation();
    if (currentOrientation == Orientation::Unknown) co_await nextFrame();
  }
}

UIManager::Orientation UIManager::CheckDeviceOrientation() {
  // A square screen counts as portrait. Unknown is never returned, so GetOrientation settles on
  // its first pass.
  return Screen::height >= Screen::width ? Orientation::Portrait : Orientation::Landscape;
}

void UIManager::UpdateUIScreenRect() {
  RectTransform* c = UIContainer();
  if (!c) return;
  Rect r = c->rect();
  uiScreenRect = UIScreenRect{r.size(), r.min()};
  // Height over width: 1080 x 1920 gives about 1.778 and a scale of 1.0. Zero width gives 0, which
  // lands in the lowest band, 1.22.
  screenRatio = r.width != 0 ? r.height / r.width : 0.f;
  if (!instance_) return;
  float s = scaleRatio();
  for (auto& t : instance_->scaleRatioTransform)
    if (t) t->localScale = {s, s, 1};
}

// Bands are tested in ascending order and the first match wins, so new limits must keep that
// order. A 4:3 portrait container (1.333) gets 1.12, 1080 x 2160 (2.0) gets 0.96, and anything
// above 2.06 returns to 1.0. Landscape ratios are below 1 and get 1.22.
float UIManager::ScaleForRatio(float r) {
  double d = r;
  if (r <= 1.0f) return 1.22f;
  if (d <= 1.34) return 1.12f;
  if (d <= 1.67) return 1.02f;
  if (d <= 1.78) return 1.0f;
  if (r <= 2.0f) return 0.96f;
  if (d <= 2.06) return 0.95f;
  return 1.0f;
}

// ---- registry ----

UIAnimation* UIManager::CurScreen() { return curScreen_.get(); }
UIAnimation* UIManager::CurPopup() { return curPopup_.get(); }

// Null clears the current screen and logs nothing.
void UIManager::SetCurScreen(UIAnimation* view) {
  if (view != curScreen_.get()) curScreen_ = view;
  if (curScreen_) logScreen(curScreen_->gameObject().name, "None");
}

void UIManager::SetCurPopup(UIAnimation* view) {
  if (view != curPopup_.get()) curPopup_ = view;
  // A popup is logged only together with a current screen, whose name goes first.
  if (curScreen_ && curPopup_) logScreen(curScreen_->gameObject().name, curPopup_->gameObject().name);
}

void UIManager::ResetAllUIAnimaion(std::function<void()> actionOnDone) {
  // Iterates over copies, so a view that registers itself while hiding cannot invalidate the loop.
  auto popups = listPopup;
  for (auto& p : popups)
    if (p) p->Hide();
  auto screens = listScreen;
  for (auto& s : screens)
    if (s) s->Hide();
  // Runs once the hides have been requested; their motions may still be playing.
  if (actionOnDone) actionOnDone();
}

// ---- task host ----

TaskHandle UIManager::DoStartCoroutine(Task task) {
  // Without a root the task is dropped and the caller gets an empty handle.
  if (!instance_) return {};
  return instance_->startTask(std::move(task));
}

void UIManager::DoStopCoroutine(TaskHandle handle) {
  if (instance_) instance_->stopTask(handle);
}

// ---- container ----

RectTransform* UIManager::UIContainer() {
  if (!instance_) return nullptr;
  // Looked up on first use and kept, unless the scene or SetUIContainer supplied one already.
  if (!instance_->uiContainer) {
    UIManager* root = instance_->scene().findObjectOfType<UIManager>(true);
    if (root) instance_->uiContainer = rectOf(*root);
  }
  return instance_->uiContainer.get();
}

void UIManager::SetUIContainer(RectTransform* rect) {
  if (instance_) instance_->uiContainer = rect;
}

Vec2 UIManager::GetPosition(RectTransform& rect, Position position) {
  // The cast relies on both enums having the same numeric values; change them together.
  return UIAnimation::EdgePosition(rect, static_cast<UIAnimation::MovePosition>(position), rect.gameObject().name);
}

// ---- app facts ----

int UIManager::BundleVersion() {
  if (!instance_) {
    log::warning("[UIManager] instance NULL: no bundle version");
    return 0;
  }
  return instance_->bundleVersion;
}

std::string UIManager::appVersion() { return Device::version(); }

std::string UIManager::appVerstionDetail() {
  return "ver " + appVersion() + " build " + std::to_string(BundleVersion());
}

// ---- services ----

void UIManager::OpenUrl(std::string_view url) {
  if (!Device::openUrl(url)) log::error("Unable to open URL: the platform refused \"" + std::string(url) + "\"");
}

std::string UIManager::escapeURL(std::string_view url) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Works byte by byte, so a UTF-8 "é" becomes %C3%A9. The unsigned type keeps bytes above 127
  // from turning into negative table indexes.
  for (unsigned char c : url) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string UIManager::Feedback(std::string_view data) {
  // Subject and body are escaped before joining, so an & or line break in the data cannot split
  // the mailto query.
  std::string subject = escapeURL("Feedback from " + Device::productName());
  // Graphics memory, name, vendor and version are not reported by the renderer; they read unknown.
  std::string body = escapeURL("Please enter your message here\n\n\n\n\n" + std::string(data) +
                               "!!! Please DO NOT modify this: \n" + appVerstionDetail() +
                               "\nDevice Model: " + Device::deviceModel() +
                               "\nSystem Memory: " + std::to_string(Device::systemMemoryMB()) +
                               "\nGraphics Memory: 0" + "\nGraphics Name: unknown" +
                               "\nGraphics Vendor: unknown" + "\nGraphics Version: unknown");
  std::string to = instance_ ? instance_->email : std::string();
  std::string cc = instance_ ? instance_->emailCC : std::string();
  std::string address = cc.empty() ? "mailto:" + to + "?subject=" + subject + "&body=" + body
                                   : "mailto:" + to + "?cc=" + cc + "&subject=" + subject + "&body=" + body;
  if (!Device::openUrl(address)) log::error("Unable to open URL: the platform refused the feedback e-mail");
  // Returned even when the platform refused to open it.
  return address;
}

// Pixels over dpi give inches per side: 1080 x 1920 at 400 dpi is 2.7 x 4.8, about 5.5 diagonally.
// The 6.5 limit affects only the log.
float UIManager::DeviceDiagonalSizeInInches() {
  float w = static_cast<float>(Screen::width) / Screen::dpi;
  float h = static_cast<float>(Screen::height) / Screen::dpi;
  float d = std::sqrt(w * w + h * h);
  log::info("Getting device inches: " + std::to_string(d));
  if (d > 6.5f) log::info("Tablets: " + std::to_string(d));
  return d;
}
