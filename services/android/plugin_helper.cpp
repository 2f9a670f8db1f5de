/*
 * Reaches the app's Java classes through the engine's Android bridge. The activity is the root:
 * the application context is asked from it and the package name from the context, while the helper
 * classes get their handle through AndroidClass::Ajc, which validates them first. Handles stay in
 * statics until ResetStatics drops them, and a failed lookup leaves its static empty, so the next
 * call tries again. The file picker's answer comes back by receiver name and goes out through two
 * events.
 */
#include "services/android/plugin_helper.hpp"

#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/device.hpp"

namespace android = eng::android;

bool PluginHelper::OnAndroid() { return eng::Device::platform() == eng::Platform::Android && android::installed(); }

android::ObjectRef PluginHelper::Activity() {
  if (!activity_ && OnAndroid()) {
    try {
      activity_ = android::object(android::JavaClass(kPlayerClass).callStatic("getContext"));
    } catch (const android::Error& e) {
      DebugMode::LogError(std::string("[PluginHelper] Activity ") + e.what());
    }
  }
  return activity_;
}

android::ObjectRef PluginHelper::AppContext() {
  if (!context_) {
    if (auto activity = Activity()) {
      try {
        context_ = android::object(android::call(activity, "getApplicationContext"));
      } catch (const android::Error& e) {
        DebugMode::LogError(std::string("[PluginHelper] AppContext ") + e.what());
      }
    }
  }
  return context_;
}

std::string PluginHelper::PackageName() {
  if (!OnAndroid()) return "";
  auto context = AppContext();
  if (!context) return "";
  try {
    return android::text(android::call(context, "getPackageName"));
  } catch (const android::Error& e) {
    DebugMode::LogError(std::string("[PluginHelper] PackageName ") + e.what());
    return "";
  }
}

std::string PluginHelper::Authority() {
  std::string package = PackageName();
  // An empty package has to stay empty here, or the result would be the bare ".provider"; a
  // package "com.game" gives "com.game.provider".
  return package.empty() ? "" : package + ".provider";
}

// An android::Error counts as not valid, so the caller sees a plain false whether the call threw
// or answered with an empty text.
bool PluginHelper::Validate(const std::string& className) {
  if (!OnAndroid() || !Activity()) return false;
  try {
    std::string answer = android::text(android::JavaClass(className).callStatic("Validate"));
    if (!answer.empty()) return true;
    DebugMode::Log("[PluginHelper] " + answer);
    return false;
  } catch (const android::Error& e) {
    DebugMode::LogError(std::string("[PluginHelper] Validate ") + e.what());
    return false;
  }
}

void PluginHelper::ResetStatics() {
  activity_.reset();
  context_.reset();
  AndroidPluginUtils::helper.reset();
  PickerHelper::helper.reset();
  AndroidTvChecker::ResetStatics();
}

// The kept handle is tested first, so Validate costs a Java call only until the first success. The
// pointer looks into ajc_ and goes stale at reset(), so fetch it for each use instead of storing
// it.
const android::JavaClass* AndroidClass::Ajc() {
  if (!ajc_ && PluginHelper::Validate(javaClass)) {
    try {
      ajc_.emplace(javaClass);
    } catch (const android::Error& e) {
      DebugMode::LogError(std::string("[PluginHelper] Validate ") + e.what());
    }
  }
  return ajc_ ? &*ajc_ : nullptr;
}

void AndroidPluginUtils::Share(const std::string& title, const std::string& shareSubject, const std::string& shareMessage,
                               const std::string& filePath, const std::string& fileType) {
  if (filePath.empty())
    ShareText(title, shareSubject, shareMessage);
  else
    ShareFile(title, shareSubject, shareMessage, filePath, fileType);
}

// The share calls have no guard of their own: an Android-side failure reaches the caller.
void AndroidPluginUtils::ShareText(const std::string& title, const std::string& shareSubject,
                                   const std::string& shareMessage) {
  if (!PluginHelper::OnAndroid()) return;
  // The argument list is positional and has to follow the Java method's order, with the activity
  // first.
  if (auto* ajc = helper.Ajc()) ajc->callStatic("ShareText", {PluginHelper::Activity(), title, shareSubject, shareMessage});
}

void AndroidPluginUtils::ShareFile(const std::string& title, const std::string& shareSubject,
                                   const std::string& shareMessage, const std::string& filePath,
                                   const std::string& fileType) {
  if (!PluginHelper::OnAndroid()) return;
  if (auto* ajc = helper.Ajc())
    ajc->callStatic("ShareFile", {PluginHelper::Activity(), title, shareSubject, shareMessage, filePath, fileType});
}

void PickerHelper::awake() {
  instance_ = this;
  // Both lambdas capture this, which is why onDestroy has to remove the receivers before the
  // component is gone.
  android::addReceiver("PickerHelper", "OnPickerComplete", [this](const std::string& d) { OnPickerComplete(d); });
  android::addReceiver("PickerHelper", "OnPickerFailure", [this](const std::string& d) { OnPickerFailure(d); });
}

void PickerHelper::onDestroy() {
  // If a newer picker has taken over instance_, the receivers under this name include its own, and
  // removing them here would cut it off from its answers.
  if (instance_ != this) return;
  instance_ = nullptr;
  android::removeReceivers("PickerHelper");
}

void PickerHelper::SetListener() {
  if (!PluginHelper::OnAndroid()) return;
  if (auto* ajc = helper.Ajc()) {
    // These three names have to match the ones registered in awake; PickFile does not set them
    // itself.
    ajc->callStatic("SetCallbackObject", {std::string("PickerHelper")});
    ajc->callStatic("SetCallbackMethodSuccess", {std::string("OnPickerComplete")});
    ajc->callStatic("SetCallbackMethodFailure", {std::string("OnPickerFailure")});
  }
}

void PickerHelper::PickFile(const std::string& title, const std::string& fileType, bool copyToLocal,
                            const std::string& fileNameCopyToLocal) {
  // Without a live component there is no receiver for the answer, so the picker is not opened.
  if (!PluginHelper::OnAndroid() || !instance_) return;
  if (auto* ajc = helper.Ajc())
    ajc->callStatic("Show", {PluginHelper::Activity(), title, fileType, copyToLocal, fileNameCopyToLocal});
}

void PickerHelper::OnPickerComplete(const std::string& data) {
  if (!OnPickCompleted.empty()) OnPickCompleted(data);
  DebugMode::Log("[PluginHelper] " + data);
}

void PickerHelper::OnPickerFailure(const std::string& data) {
  if (!OnPickFailed.empty()) OnPickFailed(data);
  DebugMode::Log("[PluginHelper] " + data);
}

bool AndroidTvChecker::IsAndroidOrFireTv() {
  if (isTv_) return *isTv_;
  try {
    // Off Android there is no runtime to ask and the call fails like any Android failure.
    auto activity = android::object(android::JavaClass(PluginHelper::kPlayerClass).callStatic("getContext"));
    auto context = android::object(android::call(activity, "getApplicationContext"));
    auto packages = android::object(android::call(context, "getPackageManager"));
    // Either feature makes the device a TV, and the second is asked only when the first is false.
    // With leanback absent and television present the result is true.
    isTv_ = android::flag(android::call(packages, "hasSystemFeature", {std::string("android.software.leanback")})) ||
            android::flag(android::call(packages, "hasSystemFeature", {std::string("android.hardware.type.television")}));
  } catch (const android::Error& e) {
    // Storing false here is what lets the return below dereference isTv_ after a failure.
    isTv_ = false;
    eng::log::warning(std::string("Couldn't Retrieve IsAndroidOrFireTv") + e.what());
  }
  return *isTv_;
}
