#pragma once
// Triggers of the interface state animations by name: the four states a control can show.
#include <array>
#include <string_view>
#include <utility>

#include "data/util/enum_extend.hpp"
#include "engine/core/animator.hpp"

enum class AnimatorBase : int { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

template <>
struct EnumNames<AnimatorBase> {
  static constexpr std::array<std::pair<AnimatorBase, std::string_view>, 4> values{{
      {AnimatorBase::Normal, "Normal"}, {AnimatorBase::Highlighted, "Highlighted"},
      {AnimatorBase::Pressed, "Pressed"}, {AnimatorBase::Disabled, "Disabled"},
  }};
};

struct AnimatorExtend {
  // Sets the trigger named by the value; nothing without an animator or while its object is inactive.
  static void SetTrigger(eng::Animator* animator, AnimatorBase value) {
    if (!animator || !animator->gameObject().activeInHierarchy()) return;
    animator->setTrigger(std::string(enumName(value)));
  }
};
