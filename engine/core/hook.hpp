#pragma once
// A call from a lower layer into a later one. The later layer fills the slot (the app does the
// wiring in one place); until then, or after `clear`, calling it runs the slot's empty form, which
// the declaring layer gives beside the slot, so every caller sees one behaviour for "not there".
//
//   struct UIHooks {
//     static inline eng::Hook<void(std::string_view)> PlaySound{};          // sound manager; empty: silence
//     static inline eng::Hook<int()> BundleVersion{[] { return 0; }};      // interface root; empty: 0
//   };
//   UIHooks::PlaySound.fill([](std::string_view n) { ... });   UIHooks::PlaySound("sfx_fire");
#include <functional>
#include <type_traits>
#include <utility>

namespace eng {

template <class Sig>
class Hook;

template <class R, class... A>
class Hook<R(A...)> {
 public:
  using Fn = std::function<R(A...)>;

  // No empty form: an empty slot does nothing and answers a value-initialised R.
  Hook() = default;
  explicit Hook(Fn emptyForm) : empty_(std::move(emptyForm)) {}
  Hook(const Hook&) = delete;
  Hook& operator=(const Hook&) = delete;

  void fill(Fn fn) { fn_ = std::move(fn); }
  void clear() { fn_ = nullptr; }
  bool filled() const { return static_cast<bool>(fn_); }

  template <class... B>
  R operator()(B&&... args) const {
    if (fn_) return fn_(std::forward<B>(args)...);
    if (empty_) return empty_(std::forward<B>(args)...);
    if constexpr (!std::is_void_v<R>) return R{};
  }

 private:
  Fn fn_;
  Fn empty_;
};

}  // namespace eng
