// Animator triggers by state: the value's name, and nothing for an absent or inactive animator.
#include <gtest/gtest.h>

#include "data/util/animator_extend.hpp"
#include "tests/support/harness.hpp"

TEST(AnimatorExtend, TriggersByStateNameOnlyOnAnActiveAnimator) {
  test::Harness h;
  auto& go = h.scene().create("Button");
  auto& animator = go.addComponent<eng::Animator>();
  int pressed = 0;
  animator.bind("Pressed", [&](eng::Animator&) { ++pressed; });
  AnimatorExtend::SetTrigger(&animator, AnimatorBase::Pressed);
  EXPECT_EQ(pressed, 1);
  // No callback is bound to this name, yet the trigger is still recorded and counted. Together
  // with Pressed it makes the count of 2 expected below.
  AnimatorExtend::SetTrigger(&animator, AnimatorBase::Disabled);
  EXPECT_EQ(animator.lastTrigger(), "Disabled");
  go.setActive(false);
  AnimatorExtend::SetTrigger(&animator, AnimatorBase::Highlighted);
  EXPECT_EQ(animator.triggerCount(), 2) << "an inactive object takes no trigger";
  // Nothing is checked afterwards: the call only has to return when there is no animator.
  AnimatorExtend::SetTrigger(nullptr, AnimatorBase::Normal);
}
