/*
 * Forwards class, field and object calls to the one installed Runtime, and carries text messages
 * to receivers registered by object name and method. Calls run straight through on the caller's
 * thread and throw Error when no runtime is installed. Messages go through the dispatch queue
 * instead, so a receiver runs when runPending does. install must come before a JavaClass is made,
 * since the constructor already asks the runtime for the class.
 */
#include "engine/platform/android_bridge.hpp"

#include <map>
#include <mutex>

#include "engine/core/log.hpp"
#include "engine/platform/dispatch.hpp"

namespace eng::android {
namespace {

std::shared_ptr<Runtime>& current() {
  static std::shared_ptr<Runtime> runtime;
  return runtime;
}

Runtime& require() {
  auto& r = current();
  if (!r) throw Error("no Android runtime");
  return *r;
}

std::mutex receiversMutex;
std::map<std::pair<std::string, std::string>, Receiver>& receivers() {
  static std::map<std::pair<std::string, std::string>, Receiver> map;
  return map;
}

}  // namespace

void install(std::shared_ptr<Runtime> runtime) { current() = std::move(runtime); }
void uninstall() {
  current().reset();
  std::lock_guard lock(receiversMutex);
  receivers().clear();
}
bool installed() { return current() != nullptr; }

JavaClass::JavaClass(std::string className) : name_(std::move(className)) { require().loadClass(name_); }

Value JavaClass::callStatic(const std::string& method, const Args& args) const {
  return require().callStatic(name_, method, args);
}

Value JavaClass::getStatic(const std::string& field) const { return require().getStatic(name_, field); }

Value call(const ObjectRef& target, const std::string& method, const Args& args) {
  if (!target) throw Error("call of " + method + " on no object");
  return require().call(target, method, args);
}

std::string text(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

ObjectRef object(const Value& v) {
  if (auto* o = std::get_if<ObjectRef>(&v)) return *o;
  return nullptr;
}

// Matches the bool alternative exactly: an int 1 or the text "true" gives false.
bool flag(const Value& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  return false;
}

void addReceiver(const std::string& objectName, const std::string& method, Receiver receiver) {
  std::lock_guard lock(receiversMutex);
  receivers()[{objectName, method}] = std::move(receiver);
}

void removeReceivers(const std::string& objectName) {
  std::lock_guard lock(receiversMutex);
  std::erase_if(receivers(), [&](const auto& e) { return e.first.first == objectName; });
}

void sendMessage(const std::string& objectName, const std::string& method, const std::string& text) {
  // Captures copies, because the action runs after sendMessage has returned. The lookup happens
  // then too, so a receiver removed in the meantime is not called.
  dispatch::enqueue([objectName, method, text] {
    Receiver receiver;
    {
      std::lock_guard lock(receiversMutex);
      auto it = receivers().find({objectName, method});
      // Copied so that it runs after the lock is released: a receiver that adds or removes
      // receivers would otherwise lock the same mutex twice.
      if (it != receivers().end()) receiver = it->second;
    }
    if (receiver)
      receiver(text);
    else
      log::warning("Android message to " + objectName + "." + method + ": no such receiver");
  });
}

}  // namespace eng::android
