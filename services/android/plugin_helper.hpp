#pragma once
// The game's side of the app's Android helper library: the activity, the context and the app's
// identifiers, and the check every helper class passes before it is used. Everything here acts only
// on Android (an installed Android runtime); elsewhere it answers empty values and does nothing.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/android_bridge.hpp"

struct PluginHelper {
  // SDL's activity class is the engine's player class on Android.
  static inline const std::string kPlayerClass = "org.libsdl.app.SDLActivity";

  static bool OnAndroid();
  // Fetched once and kept.
  static eng::android::ObjectRef Activity();
  static eng::android::ObjectRef AppContext();
  // The app's identifier on the store; a setting of the build.
  static inline std::string bundleId = "com.tavimo.sliceblend";
  static std::string bundle() { return bundleId; }
  static std::string PackageName();  // "" off Android
  static std::string Authority();    // PackageName + ".provider"; "" off Android
  // Whether the Android-side class answers its "Validate" with a non-empty text.
  static bool Validate(const std::string& className);

  static void ResetStatics();

 private:
  static inline eng::android::ObjectRef activity_;
  static inline eng::android::ObjectRef context_;
};

// One Android-side helper class: its handle is made on first use once the class validates, then
// kept; while it fails to validate, every use tries again.
class AndroidClass {
 public:
  explicit AndroidClass(std::string javaClass) : javaClass(std::move(javaClass)) {}
  const std::string javaClass;
  const eng::android::JavaClass* Ajc();
  void reset() { ajc_.reset(); }

 private:
  std::optional<eng::android::JavaClass> ajc_;
};

// Sharing a text or a file through the system share sheet.
struct AndroidPluginUtils {
  static inline AndroidClass helper{"com.tavimo.helper.Utils"};
  // An empty path shares the text only, whatever the type says.
  static void Share(const std::string& title, const std::string& shareSubject, const std::string& shareMessage,
                    const std::string& filePath, const std::string& fileType);
  static void ShareText(const std::string& title, const std::string& shareSubject, const std::string& shareMessage);
  static void ShareFile(const std::string& title, const std::string& shareSubject, const std::string& shareMessage,
                        const std::string& filePath, const std::string& fileType);
};

// The native file picker; its answers come back as messages to the object "PickerHelper".
class PickerHelper : public eng::Component {
 public:
  static inline AndroidClass helper{"com.tavimo.helper.Picker"};
  static inline eng::Event<std::string> OnPickCompleted;
  static inline eng::Event<std::string> OnPickFailed;
  static PickerHelper* instance() { return instance_; }

  void awake() override;
  void onDestroy() override;
  void SetListener();
  void PickFile(const std::string& title, const std::string& fileType, bool copyToLocal,
                const std::string& fileNameCopyToLocal);
  void OnPickerComplete(const std::string& data);
  void OnPickerFailure(const std::string& data);

 private:
  static inline PickerHelper* instance_ = nullptr;
};

struct AndroidTvChecker {
  // Asks Android once; later reads answer the kept value, a failure's false included.
  static bool IsAndroidOrFireTv();
  static void ResetStatics() { isTv_.reset(); }

 private:
  static inline std::optional<bool> isTv_;
};
