/*
 * Sweeps pairs of enabled colliders along straight lines from last step's centres to the current
 * ones and turns changes in contact into enter and exit callbacks. Two function-local statics
 * carry state between steps: a set of address pairs for quick lookup, and a list holding the life
 * references of the same pairs. Each step prunes dead pairs, gathers the present contacts,
 * compares them with the stored ones, replaces both stores together, and then notifies.
 */
#include "engine/physics/collider2d.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/scene.hpp"

namespace eng {

namespace {
struct PairKey {
  const void* a;
  const void* b;
  bool operator<(const PairKey& o) const { return a < o.a || (a == o.a && b < o.b); }
};
struct Contact {
  LifeRef a, b;
  PairKey key;
};
std::set<PairKey>& touching() {
  static std::set<PairKey> pairs;
  return pairs;
}
std::vector<Contact>& touchingRefs() {
  static std::vector<Contact> refs;
  return refs;
}

Vec2 toLocal(Vec2 p, Vec2 center, float angleDeg) { return rotateDeg(p - center, -angleDeg); }

// Clamping the centre in the box's own frame gives the box point nearest the circle. With half
// extents 1 by 1 and a local centre of (2, 0), that point is (1, 0), so a radius of 1 just touches
// and counts. A centre inside the box gives distance zero.
bool circleBox(Vec2 c, float r, const Collider2D::Placed& box) {
  Vec2 local = toLocal(c, box.center, box.angleDeg);
  Vec2 nearest{std::clamp(local.x, -box.halfExtents.x, box.halfExtents.x),
               std::clamp(local.y, -box.halfExtents.y, box.halfExtents.y)};
  Vec2 d = local - nearest;
  return d.dot(d) <= r * r;
}

bool boxBox(const Collider2D::Placed& a, const Collider2D::Placed& b) {
  // Separating axes: the two boxes' own axes.
  auto corners = [](const Collider2D::Placed& p, Vec2 out[4]) {
    Vec2 h = p.halfExtents;
    Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    for (int i = 0; i < 4; ++i) out[i] = p.center + rotateDeg(local[i], p.angleDeg);
  };
  Vec2 ca[4], cb[4];
  corners(a, ca);
  corners(b, cb);
  Vec2 axes[4] = {rotateDeg({1, 0}, a.angleDeg), rotateDeg({0, 1}, a.angleDeg), rotateDeg({1, 0}, b.angleDeg),
                  rotateDeg({0, 1}, b.angleDeg)};
  for (Vec2 ax : axes) {
    float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
    for (int i = 0; i < 4; ++i) {
      float pa = ca[i].dot(ax), pb = cb[i].dot(ax);
      amin = std::min(amin, pa); amax = std::max(amax, pa);
      bmin = std::min(bmin, pb); bmax = std::max(bmax, pb);
    }
    // One axis with a gap proves the boxes apart. The comparison is strict, so boxes that share
    // only an edge overlap.
    if (amax < bmin || bmax < amin) return false;
  }
  return true;
}

float extent(const Collider2D::Placed& p) {
  return p.shape == Collider2D::Shape::Circle ? p.radius : std::min(p.halfExtents.x, p.halfExtents.y);
}

// Only the centre moves; size and angle stay at their current values along the whole path.
Collider2D::Placed shifted(Collider2D::Placed p, Vec2 center) {
  p.center = center;
  return p;
}
}  // namespace

Collider2D::Placed Collider2D::placed() const {
  Affine m = transform().localToWorld();
  Vec3 s = m.scale();
  Placed p;
  p.shape = shape;
  p.center = m.point(Vec3(offset)).xy();
  // A circle stays a circle under uneven scale by taking the larger axis; the absolute values keep
  // mirrored objects from getting negative sizes.
  p.radius = radius * std::max(std::abs(s.x), std::abs(s.y));
  p.halfExtents = {size.x * 0.5f * std::abs(s.x), size.y * 0.5f * std::abs(s.y)};
  p.angleDeg = m.euler().z;
  return p;
}

// Drops the stored centre, so a collider enabled again elsewhere does not sweep across the gap.
void Collider2D::onEnable() { hasLast_ = false; }

bool Physics2D::overlaps(const Collider2D::Placed& a, const Collider2D::Placed& b) {
  using S = Collider2D::Shape;
  if (a.shape == S::Circle && b.shape == S::Circle) {
    Vec2 d = a.center - b.center;
    float r = a.radius + b.radius;
    return d.dot(d) <= r * r;
  }
  if (a.shape == S::Circle) return circleBox(a.center, a.radius, b);
  if (b.shape == S::Circle) return circleBox(b.center, b.radius, a);
  return boxBox(a, b);
}

void Physics2D::step(Scene& scene) {
  // Forget pairs whose colliders died, so a new collider at a reused address starts fresh.
  std::erase_if(touchingRefs(), [](const Contact& c) {
    if (c.a.alive() && c.b.alive()) return false;
    // The addresses are only compared here, never dereferenced. A pair removed this way raises no
    // exit.
    touching().erase(c.key);
    return true;
  });
  auto colliders = scene.findObjectsOfType<Collider2D>();
  std::erase_if(colliders, [](Collider2D* c) { return !c->isActiveAndEnabled(); });
  struct Moving {
    Collider2D* c;
    Collider2D::Placed now;
    Vec2 from;
  };
  std::vector<Moving> list;
  list.reserve(colliders.size());
  for (Collider2D* c : colliders) {
    auto p = c->placed();
    list.push_back({c, p, c->hasLast_ ? c->lastCenter_ : p.center});
  }

  std::set<PairKey> now;
  std::vector<Contact> nowRefs;
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t j = i + 1; j < list.size(); ++j) {
      auto& A = list[i];
      auto& B = list[j];
      if (&A.c->gameObject() == &B.c->gameObject()) continue;
      // Sub-steps small enough that neither shape can skip over the other.
      float travel = std::max((A.now.center - A.from).length(), (B.now.center - B.from).length());
      float minExt = std::max(0.001f, std::min(extent(A.now), extent(B.now)));
      // Each shape moves at most half the smaller extent per sub-step until the cap of 256 is
      // reached. Travel 3 with extent 0.5 gives 3 / 0.25 = 12 steps; no travel still gives one
      // test, at the current position.
      int steps = std::clamp(static_cast<int>(std::ceil(travel / (minExt * 0.5f))), 1, 256);
      bool hit = false;
      for (int k = 1; k <= steps && !hit; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(steps);
        hit = overlaps(shifted(A.now, lerpUnclamped(A.from, A.now.center, t)),
                       shifted(B.now, lerpUnclamped(B.from, B.now.center, t)));
      }
      if (hit) {
        // Ordering the addresses gives a pair the same key whichever collider comes first in the
        // list.
        PairKey key{std::min<const void*>(A.c, B.c), std::max<const void*>(A.c, B.c)};
        now.insert(key);
        nowRefs.push_back({A.c->life(), B.c->life(), key});
      }
    }
  }
  for (auto& m : list) {
    m.c->lastCenter_ = m.now.center;
    m.c->hasLast_ = true;
  }

  // Fix the events before any callback runs.
  std::vector<Contact> enters, exits;
  for (auto& c : nowRefs)
    if (!touching().count(c.key)) enters.push_back(c);
  // Reads the previous step's references, so it must run before they are replaced below. A pair
  // whose collider was disabled but still lives ends up here too.
  for (auto& c : touchingRefs())
    if (!now.count(c.key)) exits.push_back(c);
  touching() = std::move(now);
  touchingRefs() = std::move(nowRefs);

  auto notify = [](const LifeRef& self, const LifeRef& other, bool enter) {
    // An earlier callback may have destroyed either collider, so both are checked again before
    // use.
    if (!self.alive() || !other.alive()) return;
    auto* me = static_cast<Collider2D*>(self.get());
    auto* them = static_cast<Collider2D*>(other.get());
    auto comps = me->gameObject().getComponents<Component>();
    // Disabled components hear contacts too, so they can wake up on one.
    for (Component* comp : comps) {
      if (enter)
        comp->onTriggerEnter2D(*them);
      else
        comp->onTriggerExit2D(*them);
      if (!other.alive()) return;
    }
  };
  for (auto& c : enters) {
    notify(c.a, c.b, true);
    notify(c.b, c.a, true);
  }
  for (auto& c : exits) {
    notify(c.a, c.b, false);
    notify(c.b, c.a, false);
  }
}

// Forgets contacts without raising exits; pairs still touching at the next step raise enter again.
void Physics2D::reset() {
  touching().clear();
  touchingRefs().clear();
}

}  // namespace eng
