// 2-D triggers: shapes, the swept test along a frame's whole path, and enter/exit pairing.
#include <gtest/gtest.h>

#include "engine/physics/collider2d.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {
// Counts trigger callbacks on its object and copies the other side's tag at the moment of entry,
// so a test can tell who touched it.
struct Counter : Component {
  int enters = 0, exits = 0;
  std::string lastTag;
  void onTriggerEnter2D(Collider2D& other) override {
    ++enters;
    lastTag = other.gameObject().tag;
  }
  void onTriggerExit2D(Collider2D&) override { ++exits; }
};

// Makes an object with a circle collider. A counter is added only when the caller passes a place
// for its address; that pointer is lent, as the component belongs to the game object.
Collider2D& circle(Scene& s, const char* name, Vec2 at, float r, Counter** counter = nullptr) {
  auto& go = s.create(name);
  go.transform().localPosition = at;
  auto& c = go.addComponent<Collider2D>();
  c.radius = r;
  if (counter) *counter = &go.addComponent<Counter>();
  return c;
}
}  // namespace

TEST(Triggers, ShapesOverlapAsTheirGeometrySays) {
  using P = Collider2D::Placed;
  using S = Collider2D::Shape;
  struct Case {
    const char* name;
    P a, b;
    bool hit;
  };
  // A row gives shape, centre, radius, half extents and angle in degrees. The box corner at (1, 1)
  // is about 0.85 from (1.6, 1.6), more than the radius 0.5. Turned by 45 degrees, the box reaches
  // 1.41 along x and meets a circle that starts at 1.1; unturned it would end at 1.
  std::vector<Case> cases = {
      {"circles touching", {S::Circle, {0, 0}, 1, {}, 0}, {S::Circle, {1.9f, 0}, 1, {}, 0}, true},
      {"circles apart", {S::Circle, {0, 0}, 1, {}, 0}, {S::Circle, {2.1f, 0}, 1, {}, 0}, false},
      {"circle near a box corner", {S::Circle, {1.6f, 1.6f}, 0.5f, {}, 0}, {S::Box, {0, 0}, 0, {1, 1}, 0}, false},
      {"same circle, box turned 45 degrees", {S::Circle, {1.6f, 0}, 0.5f, {}, 0}, {S::Box, {0, 0}, 0, {1, 1}, 45}, true},
      {"boxes crossing", {S::Box, {0, 0}, 0, {2, 0.1f}, 0}, {S::Box, {0, 0}, 0, {2, 0.1f}, 90}, true},
      {"boxes side by side", {S::Box, {0, 0}, 0, {1, 1}, 0}, {S::Box, {2.5f, 0}, 0, {1, 1}, 0}, false},
  };
  for (auto& c : cases) EXPECT_EQ(Physics2D::overlaps(c.a, c.b), c.hit) << c.name;
}

TEST(Triggers, FastColliderHitsWhatItPassedThroughBetweenFrames) {
  test::Harness h;
  Counter* fruit = nullptr;
  circle(h.scene(), "fruit", {0, 0}, 0.3f, &fruit);
  auto& knife = circle(h.scene(), "knife", {-10, 0}, 0.1f);
  knife.gameObject().tag = "Weapon";
  // Gives the knife a known place at x = -10, where the sweep to its next position starts.
  h.frames(1);
  knife.transform().localPosition = {10, 0, 0};  // jumps across the fruit in one frame
  // Both ends of the path are 10 away from the fruit while the radii add up to 0.4, so a test of
  // the end positions alone would miss.
  h.frames(1);
  EXPECT_EQ(fruit->enters, 1);
  EXPECT_EQ(fruit->lastTag, "Weapon");
  h.frames(1);
  // The knife now rests at x = 10 and its path no longer touches the fruit, so the pair ends one
  // frame after it began.
  EXPECT_EQ(fruit->exits, 1);
  EXPECT_EQ(fruit->enters, 1) << "a pair enters once";
}

TEST(Triggers, DisabledColliderNeitherHitsNorBlocksOthers) {
  test::Harness h;
  Counter* a = nullptr;
  circle(h.scene(), "a", {0, 0}, 1, &a);
  auto& b = circle(h.scene(), "b", {5, 0}, 1);
  b.setEnabled(false);
  h.frames(1);
  // Well inside the other circle: the distance is 0.5 and the radii add up to 2.
  b.transform().localPosition = {0.5f, 0, 0};
  h.frames(2);
  EXPECT_EQ(a->enters, 0);
  // Nothing moves this time, so switching the collider on must be enough to start the pair.
  b.setEnabled(true);
  h.frames(1);
  EXPECT_EQ(a->enters, 1);
}

TEST(Triggers, ContactListIsFixedBeforeCallbacks) {
  // The first handler switches the fruit's collider off; the weapon still hears the contact.
  struct Disabler : Component {
    // Runs in the middle of the callbacks. If contacts were looked up again after each call, the
    // weapon's half of this pair would be lost.
    void onTriggerEnter2D(Collider2D&) override { getComponent<Collider2D>()->setEnabled(false); }
  };
  test::Harness h;
  auto& fruit = circle(h.scene(), "fruit", {0, 0}, 1);
  fruit.gameObject().addComponent<Disabler>();
  Counter* weapon = nullptr;
  circle(h.scene(), "weapon", {0.5f, 0}, 1, &weapon);
  h.frames(1);
  EXPECT_EQ(weapon->enters, 1);
}
