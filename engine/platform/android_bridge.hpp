#pragma once
// The engine's bridge to Android: static calls on an Android class by name, calls on Android
// objects, static fields, and text messages that the Android side sends to a scene object by name.
//
// A desktop build has no Android runtime: `installed()` is false and nothing here is reached. Tests
// install a fake runtime that plays the Android side (its classes, what it was asked to call), so
// the game's side of the bridge runs on Linux. Failures on the Android side (a class that is not
// there, a method that throws) come back as `android::Error`, as a Java exception would.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace eng::android {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An Android object (activity, context, package manager); what it is belongs to the runtime.
struct Object {
  virtual ~Object() = default;
  std::string className;
};
using ObjectRef = std::shared_ptr<Object>;

using Value = std::variant<std::monostate, bool, int, long long, double, std::string, ObjectRef>;
using Args = std::vector<Value>;

// What plays the Android side.
class Runtime {
 public:
  virtual ~Runtime() = default;
  // Throws Error when the class cannot be found.
  virtual void loadClass(const std::string& className) = 0;
  virtual Value callStatic(const std::string& className, const std::string& method, const Args& args) = 0;
  virtual Value getStatic(const std::string& className, const std::string& field) = 0;
  virtual Value call(const ObjectRef& target, const std::string& method, const Args& args) = 0;
};

void install(std::shared_ptr<Runtime> runtime);
void uninstall();
bool installed();

// A handle on one Android class; creating it throws Error when the class is missing.
class JavaClass {
 public:
  explicit JavaClass(std::string className);
  const std::string& name() const { return name_; }
  Value callStatic(const std::string& method, const Args& args = {}) const;
  Value getStatic(const std::string& field) const;

 private:
  std::string name_;
};

Value call(const ObjectRef& target, const std::string& method, const Args& args = {});

// Text of a value, or "" for anything that is not a text.
std::string text(const Value& v);
ObjectRef object(const Value& v);
bool flag(const Value& v);

// Messages from the Android side to a scene object's method, handed to the main thread.
using Receiver = std::function<void(const std::string& text)>;
void addReceiver(const std::string& objectName, const std::string& method, Receiver receiver);
void removeReceivers(const std::string& objectName);
// Called by the runtime from any thread; runs on the main thread in the next frame. Unknown
// receivers log a warning, as a message to a missing object would.
void sendMessage(const std::string& objectName, const std::string& method, const std::string& text);

}  // namespace eng::android
