// The playfield, assembled in code: camera and background, the rotating shape with its layouts,
// fruit templates, the weapon and its anchors, the blender, cocktails, coins and the HUD.
#include "app/scene/playfield_scene.hpp"

#include <cmath>
#include <map>
#include <memory>

#include "audio/music_manager.hpp"
#include "audio/sound_manager.hpp"
#include "audio/spectrum_extend.hpp"
#include "data/catalog_assets.hpp"
#include "data/data_manager.hpp"
#include "engine/core/animator.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/particles.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/platform/random.hpp"
#include "engine/runtime/engine.hpp"
#include "gameplay/game_manager.hpp"
#include "gameplay/game_statistics.hpp"
#include "gameplay/playfield/level.hpp"
#include "ui/text_effects.hpp"

using namespace eng;

namespace app {

namespace {

// Layout of the playfield, in world units (the camera shows 10 units of height).
constexpr Vec3 kShapeCenter{0, 1.3f, 0};
// The start and end anchors must straddle the shape. With its centre at y 1.3 and a widest ring of
// 1.7, no slot centre lies below -0.4 or above 3.0, so a flight from -1.85 to 4.6 passes right
// through.
constexpr Vec3 kWeaponStart{0, -1.85f, 0};
constexpr Vec3 kWeaponEnd{0, 4.6f, 0};
constexpr Vec3 kWeaponMain{0, -1.6f, 0};
// Two units below the visible bottom edge at y -5, so a weapon parked here is out of view.
constexpr Vec3 kWeaponHidden{0, -7, 0};
constexpr Vec3 kBlender{0, -4.75f, 0};
constexpr Vec3 kCocktail{1.85f, -3.7f, 0};
constexpr float kFruitSize = 0.72f;
constexpr float kWeaponLength = 1.05f;
constexpr float kBlenderScale = 0.62f;
// Layer i is drawn at order 3 + i, so twelve layers take orders 3 to 14. A thirteenth would share
// order 15 with the bubbles, and a fourteenth would share 16 with the jar.
constexpr int kBlenderLayers = 12;

// Scales a sprite holder so the sprite shows `height` world units tall.
GameObject& spriteNode(Scene& s, const char* name, Transform* parent, std::shared_ptr<Sprite> sprite, float height,
                       int order, Color color = Color::white()) {
  auto& go = s.create(name, parent);
  auto& sr = go.addComponent<SpriteRenderer>();
  sr.sprite = sprite;
  sr.sortingOrder = order;
  sr.color = color;
  // The factor comes from the sprite's own height: one 2 units tall asked to show 0.72 gets 0.36
  // on both axes, which keeps its proportions. A missing sprite counts as 1 unit tall, and a zero
  // height falls back to scale 1 instead of dividing by zero.
  float h = sprite ? sprite->worldSize().y : 1;
  float k = h > 0 ? height / h : 1;
  go.transform().localScale = {k, k, 1};
  return go;
}

// Sets up a one-shot effect that stays quiet until something plays it. The given speed, life and
// size are upper bounds: a speed of 3.5 gives drops between 1.75 and 3.5, while life and size
// start at 60% of theirs.
ParticleSystem& burst(Scene& s, const char* name, Transform* parent, std::shared_ptr<Sprite> sprite, Color color, int count,
                      float speed, float life, float size, int order) {
  auto& go = s.create(name, parent);
  auto& p = go.addComponent<ParticleSystem>();
  p.sprite = sprite;
  p.main.loop = false;
  p.main.playOnAwake = false;
  p.main.duration = 0.1f;
  p.main.startLifetime = MinMax<float>{life * 0.6f, life};
  p.main.startSpeed = MinMax<float>{speed * 0.5f, speed};
  p.main.startSize = MinMax<float>{size * 0.6f, size};
  p.main.startColor = MinMax<Color>{color};
  p.main.gravityModifier = 0.4f;
  p.main.maxParticles = 64;
  // In world space, particles already thrown stay on their own paths while the fruit or knife that
  // carries the emitter moves on.
  p.main.simulationSpace = ParticleSystem::SimulationSpace::World;
  p.emission.rateOverTime = 0;
  // The whole count leaves at time 0. The rate over time is zero, so this entry is the sole source
  // of particles, and maxParticles limits how many are alive together.
  p.emission.bursts = {{0, count}};
  p.shape.shape = ParticleSystem::Shape::Circle;
  p.shape.radius = 0.1f;
  p.fadeOverLifetime = true;
  p.shrinkOverLifetime = true;
  p.sortingOrder = order;
  return p;
}

// A finished cocktail picture: the liquid in its juice colour, the glass over it, the garnish.
std::shared_ptr<Sprite> cocktailPicture(const art::GameArt& art, const std::string& glass, Color juice) {
  auto liquid = art.sprite("glass/" + glass + "/liquid");
  auto body = art.sprite("glass/" + glass);
  auto garnish = art.sprite("glass/" + glass + "/garnish");
  // The layers are blended index by index, so liquid and glass must have the same pixel size. If
  // they differ or the liquid is missing, the plain glass is the picture; if the glass is missing,
  // the result is null.
  if (!liquid || !body || liquid->pixelSize() != body->pixelSize()) return body;
  // Drawn when a cocktail is first shown, not at start-up: most are never seen in a session.
  auto draw = [liquid, body, garnish, juice]() -> Image {
    // The lambda holds the sprites by shared pointer, so they are still there when the drawing
    // finally happens. If either main layer has no pixels, the result is an empty image.
    auto base = liquid->pixels();
    auto top = body->pixels();
    if (!base || !top) return {};
    // A copy, because the liquid sprite is also used untinted by the cocktail prefab and must keep
    // its pixels.
    Image out = *base;
    auto over = [&](const Image& layer, Color tint) {
      // The garnish's size is not compared before drawing, so a garnish of another size is left
      // out here; the same index would otherwise point at a different pixel or past the end.
      if (layer.width != out.width || layer.height != out.height) return;
      for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        float sa = layer.rgba[i + 3] / 255.f * tint.a;
        float da = out.rgba[i + 3] / 255.f;
        // Source-over blending with straight alpha. A half-opaque white pixel (sa 0.5) over an
        // opaque 0.2 gives oa = 0.5 + 1 * 0.5 = 1 and a channel of (1 * 0.5 + 0.2 * 1 * 0.5) / 1 =
        // 0.6.
        float oa = sa + da * (1 - sa);
        for (int c = 0; c < 3; ++c) {
          float tc = c == 0 ? tint.r : (c == 1 ? tint.g : tint.b);
          float sc = layer.rgba[i + static_cast<size_t>(c)] / 255.f * tc;
          float dc = out.rgba[i + static_cast<size_t>(c)] / 255.f;
          // Dividing by the joint alpha keeps the stored colour unmultiplied. Where both pixels
          // are fully transparent there is nothing to divide by, so the channel becomes 0.
          float v = oa > 0 ? (sc * sa + dc * da * (1 - sa)) / oa : 0;
          out.rgba[i + static_cast<size_t>(c)] = toByte(v);
        }
        out.rgba[i + 3] = toByte(oa);
      }
    };
    // Multiplies the liquid's colour by the juice and leaves its alpha alone. This has to happen
    // before the glass and garnish are laid on, or they would be tinted too.
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
      out.rgba[i] = toByte(out.rgba[i] / 255.f * juice.r);
      out.rgba[i + 1] = toByte(out.rgba[i + 1] / 255.f * juice.g);
      out.rgba[i + 2] = toByte(out.rgba[i + 2] / 255.f * juice.b);
    }
    over(*top, Color::white());
    if (garnish)
      if (auto g = garnish->pixels()) over(*g, Color::white());
    return out;
  };
  // The size, scale and pivot come from the glass, so layout can rely on them before a single
  // pixel has been drawn.
  const Vec2 size = body->pixelSize();
  return Sprite::drawnOnUse("cocktail/" + glass, static_cast<int>(size.x), static_cast<int>(size.y), draw,
                            body->pixelsPerUnit, body->pivot);
}

// One fruit: the trigger on the root, the swinging holder with the whole fruit, and the two halves
// that show when it is cut. The template's name picks the art; the fruit reports the template's id,
// which starts as the name.
std::shared_ptr<FruitTemplate> fruitTemplate(const art::GameArt& art, const std::string& id) {
  auto t = std::make_shared<FruitTemplate>();
  t->fruitId = id;
  // Called for each fruit to be made. The name is held by value but the art by reference, so a
  // template must not be used after the art is gone.
  t->make = [&art, id](Scene& s, Transform* parent, const ::Text& fruitId) -> GameObject& {
    auto& root = s.create("Fruit " + id, parent);
    root.tag = "Fruit";
    auto& col = root.addComponent<Collider2D>();
    // 0.72 * 0.42 gives a radius of about 0.3, so the trigger is a circle about 0.6 across, a
    // little smaller than the 0.72-tall picture.
    col.radius = kFruitSize * 0.42f;
    auto& holder = s.create("Slice", &root.transform());
    auto& whole = spriteNode(s, "Whole", &holder.transform(), art.sprite("fruit/" + id), kFruitSize, 6);
    // Each half is two nodes: the outer one carries the animator and is the transform handed to
    // the fruit, and the inner one holds the picture. Only the inner one is switched off, so the
    // animator's own object stays active. Order 14 puts the cut halves over the knife at 12, while
    // the whole fruit at 6 lies under it.
    auto half = [&](const char* name, const std::string& spriteName) -> std::pair<Transform*, Animator*> {
      auto& h = s.create(name, &holder.transform());
      auto& view = spriteNode(s, "View", &h.transform(), art.sprite(spriteName), kFruitSize, 14);
      view.setActive(false);
      auto& anim = h.addComponent<Animator>();
      // Refs rather than plain references, as the handlers run later and test whether each object
      // still exists. Either half's handler also switches the whole fruit, so the two animators
      // reach the same state in whichever order they play.
      Ref<GameObject> v(view), w(whole);
      anim.bind("Slash", [v, w](Animator&) {
        if (v) v->setActive(true);
        if (w) w->setActive(false);
      });
      anim.bind("Normal", [v, w](Animator&) {
        if (v) v->setActive(false);
        if (w) w->setActive(true);
      });
      return {&h.transform(), &anim};
    };
    auto [left, leftAnim] = half("Left", "fruit/" + id + "/left");
    auto [right, rightAnim] = half("Right", "fruit/" + id + "/right");
    Color juice = art::GameArt::juiceColour(id);
    auto& splash = burst(s, "Splash", &root.transform(), art.sprite("fx/drop"), juice, 14, 3.5f, 0.6f, 0.16f, 15);
    // The fruit starts leaning 18 degrees to one side or the other. The same value goes to the
    // holder and to fruitSliceRotateOriginal, and the two must agree for the swing to have the
    // right resting angle.
    float rest = Random::range(0, 2) == 0 ? -18.f : 18.f;
    holder.transform().localEulerAngles = {0, 0, rest};
    root.addComponentWith<FruitScript>([&](FruitScript& f) {
      f.id = fruitId;
      f.curve = AnimationCurve::smooth({{0, 0}, {0.5f, 0.06f}, {1, 0.12f}});
      f.fruitSliceTransform = &holder.transform();
      f.fruitSliceRotateOriginal = rest;
      f.colliderObj = &col;
      f.transformLeft = left;
      f.animatorLeft = leftAnim;
      f.transformRight = right;
      f.animatorRight = rightAnim;
      f.particleOnSlash = &splash;
      f.colorOnBlender = juice;
    });
    return root;
  };
  return t;
}

Prefab weaponPrefab(const art::GameArt& art) {
  // Runs at each spawn, long after this function has returned, so the art captured by reference
  // must still be alive then.
  return [&art](Scene& s, Transform* parent) -> GameObject& {
    auto& root = s.create("Weapon", parent);
    root.tag = "Weapon";
    auto& col = root.addComponent<Collider2D>();
    col.shape = Collider2D::Shape::Box;
    // The box is about half the knife's 1.05 length, so the tips of the picture reach beyond what
    // collides.
    col.size = {0.5f, 0.5f};
    auto& trail = root.addComponent<TrailRenderer>();
    trail.time = 0.18f;
    trail.startWidth = 0.32f;
    trail.endWidth = 0;
    trail.sortingOrder = 11;
    // The picture hangs under its own node, which is the one given to the script as
    // animationTransform. Turning it spins the knife while the collider and trail on the root keep
    // their orientation.
    auto& spin = s.create("Spin", &root.transform());
    auto& view = spriteNode(s, "Sprite", &spin.transform(), art.sprite("weapon/kitchen_knife"), kWeaponLength, 12);
    auto& sparkle = s.create("Shine", &root.transform());
    sparkle.setActive(false);
    auto& rotateFx = burst(s, "Sparks", &root.transform(), art.sprite("fx/sparkle"), Color::white(), 6, 1.2f, 0.35f, 0.12f, 13);
    root.addComponentWith<WeaponScript>([&](WeaponScript& w) {
      w.spriteRenderer = view.getComponent<SpriteRenderer>();
      w.boxCollider = &col;
      w.animationTransform = &spin.transform();
      w.trailRenderer = &trail;
      w.particleShine = &sparkle;
      w.particleRotate = &rotateFx;
    });
    return root;
  };
}

// A cocktail: the glass over three liquid bands, with the garnish on top.
Prefab cocktailPrefab(const art::GameArt& art) {
  return [&art](Scene& s, Transform* parent) -> GameObject& {
    auto& root = s.create("Cocktail", parent);
    const float h = 1.35f;
    auto& body = spriteNode(s, "Glass", &root.transform(), art.sprite("glass/tumbler"), h, 22);
    auto band = [&](const char* name, float fraction, int order) -> SpriteRenderer* {
      auto& b = spriteNode(s, name, &root.transform(), art.sprite("glass/tumbler/liquid"), h, order);
      // Only the height shrinks, so all three bands keep the full width: about 1.35, 0.89 and 0.45
      // units tall. The shorter a band, the later it is drawn; in the reverse order the
      // full-height one would cover the others. All stay below the glass at order 22.
      b.transform().localScale.y *= fraction;
      return b.getComponent<SpriteRenderer>();
    };
    SpriteRenderer* top = band("Top", 1.f, 19);
    SpriteRenderer* mid = band("Middle", 0.66f, 20);
    SpriteRenderer* bottom = band("Bottom", 0.33f, 21);
    auto& garnish = spriteNode(s, "Garnish", &root.transform(), art.sprite("glass/tumbler/garnish"), h, 23);
    (void)garnish;
    auto& coinsFrom = s.create("CoinsFrom", &root.transform());
    coinsFrom.transform().localPosition = {0, h * 0.6f, 0};
    auto& anim = root.addComponent<Animator>();
    Transform* t = &root.transform();
    // The presentation: pop in, hop, then slide off to the right.
    anim.bind("Jump", [t](Animator& a) {
      // Turns the animator's speed into a time factor: speed 2 gives 0.5, which halves every
      // duration and delay below. Speeds under 0.01 count as 0.01, so zero cannot cause a division
      // by zero.
      float k = 1 / std::max(0.01f, a.speed);
      // Set before the tween is made, since the tween reads its starting value from the current
      // scale.
      t->localScale = {0.2f, 0.2f, 1};
      tween::to<float>([t] { return t->localScale.x; }, [t](float v) { t->localScale = {v, v, 1}; }, 1.f, 0.35f * k)
          .setTarget(t)
          .setEase(Ease::OutBack)
          .setIgnoreTimeScale();
      // The resting position is copied once, so hop and slide both measure from it. The hop writes
      // only y and the slide only x, so neither overwrites the other. At speed 1 the pop ends at
      // 0.35 s, the hop runs from 0.4 to 1.0 s (up, then back by the yoyo), and the slide from 2.4
      // to 2.9 s.
      Vec3 p = t->localPosition;
      tween::to<float>([p] { return p.y; }, [t](float y) { t->localPosition.y = y; }, p.y + 0.45f, 0.3f * k)
          .setTarget(t)
          .setDelay(0.4f * k)
          .setEase(Ease::OutQuad)
          .setLoops(2, LoopType::Yoyo)
          .setIgnoreTimeScale();
      tween::to<float>([p] { return p.x; }, [t](float x) { t->localPosition.x = x; }, p.x + 3.f, 0.5f * k)
          .setTarget(t)
          .setDelay(2.4f * k)
          .setEase(Ease::InBack)
          .setIgnoreTimeScale();
    });
    root.addComponentWith<CocktailScript>([&](CocktailScript& c) {
      c.spriteRenderer = body.getComponent<SpriteRenderer>();
      c.anim = &anim;
      c.colorTop = top;
      c.colorMidden = mid;
      c.colorBottom = bottom;
      c.posCocktail = &coinsFrom.transform();
    });
    return root;
  };
}

void addLayouts(Scene& s, ShapeManager& shape) {
  struct Layout {
    std::vector<int> rings;
    std::vector<float> radii;
  };
  // Each entry pairs fruit counts with radii, ring by ring from the inside. Both lists must be
  // equally long, because the loop below indexes the radii by ring number. These four hold 6, 8,
  // 10 and 12 slots.
  const Layout layouts[] = {{{6}, {1.35f}}, {{8}, {1.55f}}, {{4, 6}, {0.72f, 1.6f}}, {{5, 7}, {0.8f, 1.7f}}};
  int n = 0;
  for (const Layout& l : layouts) {
    auto& go = s.create("Layout " + std::to_string(n++), &shape.transform());
    auto& st = go.addComponent<ShapeTransform>();
    // posList is one flat list filled ring by ring, and these counts tell where each ring ends:
    // for {4, 6}, slots 0 to 3 are the inner ring and 4 to 9 the outer.
    st.steps = l.rings;
    for (size_t r = 0; r < l.rings.size(); ++r) {
      int count = l.rings[r];
      // Every second ring is turned by half a step. With six slots that is 30 degrees, so its
      // first slot sits at 120 degrees instead of straight up at 90.
      float offset = r % 2 ? 180.f / static_cast<float>(count) : 0.f;
      for (int i = 0; i < count; ++i) {
        auto& slot = s.create("Slot", &go.transform());
        // Slots start at the top and go counter-clockwise. In the inner ring of four with radius
        // 0.72, slot 1 is at 180 degrees, which is (-0.72, 0).
        float a = (90.f + offset + 360.f * static_cast<float>(i) / static_cast<float>(count)) * kDeg2Rad;
        slot.transform().localPosition = {l.radii[r] * std::cos(a), l.radii[r] * std::sin(a), 0};
        st.posList.push_back(&slot.transform());
      }
    }
    shape.shapeTransforms.push_back(&st);
  }
  auto steady = std::make_shared<RotationData>();
  steady->curve = AnimationCurve::linear(0, 0, 1, 1);
  auto swing = std::make_shared<RotationData>();
  swing->curve = AnimationCurve::easeInOut(0, 0, 1, 1);
  swing->edge = 240;
  swing->loopType = LoopType::Yoyo;
  auto surge = std::make_shared<RotationData>();
  // A slow start and then a rush: after 35% of the time only 15% of the curve is done, leaving 85%
  // for the remaining 65%.
  surge->curve = AnimationCurve::smooth({{0, 0}, {0.35f, 0.15f}, {1, 1}});
  shape.rotationDatas = {steady, swing, surge};
}

}  // namespace

// Builds in order of need: catalogues before the data manager, the blender's mouth before the
// fruits that fly to it, and the anchors before the weapon manager. The returned pointers refer to
// components that the scene owns, so they are good only as long as those objects live.
Playfield buildPlayfield(Engine& engine, const art::GameArt& art) {
  Scene& s = engine.scene();
  Playfield pf;

  // Catalogues and configuration from the authored data.
  auto weapons = catalog_assets::LoadWeapons(catalog_assets::DataFile("weapons"));
  auto skins = catalog_assets::LoadSkins(catalog_assets::DataFile("skins"));
  auto cocktails = catalog_assets::LoadCocktails(catalog_assets::DataFile("cocktails"));
  auto stages = catalog_assets::LoadStages(catalog_assets::DataFile("stages"));
  auto config = catalog_assets::LoadConfig(catalog_assets::DataFile("game_config"));
  // A catalogue may be null. Its pictures are then skipped, and the data manager below is still
  // created and given the null.
  if (weapons)
    for (auto& w : *weapons->list) w->mainSprite = art.sprite(w->mainSpriteName);
  if (skins) {
    std::map<std::string, std::shared_ptr<FruitTemplate>> templates;  // one per name, as skins share them
    for (auto& k : *skins->list) {
      k->mainSprite = art.sprite(k->mainSpriteName);
      // Skins naming an unknown fruit get no template here. The test comes before the map lookup
      // because operator[] would add an empty entry for the name.
      if (!art::GameArt::fruit(k->fruitScriptName)) continue;
      auto& t = templates[k->fruitScriptName];
      if (!t) t = fruitTemplate(art, k->fruitScriptName);
      k->fruitScript = t;
    }
  }
  if (cocktails)
    for (auto& c : *cocktails->list) {
      // The picture shows the juice of the recipe's first fruit.
      std::string recipe = TextOr(c->fruitIdList, "");
      // Takes the text before the first plus sign: "orange+apple" gives "orange". With no plus
      // sign, find returns npos and the whole recipe is taken.
      std::string first = recipe.substr(0, recipe.find('+'));
      // The name must begin with "glass/", whose six characters are cut off, so "glass/tumbler"
      // becomes "tumbler". A name without that prefix also falls back to the tumbler.
      std::string glass = c->mainSpriteName.rfind("glass/", 0) == 0 ? c->mainSpriteName.substr(6) : "tumbler";
      c->mainSprite = cocktailPicture(art, glass, art::GameArt::juiceColour(first));
    }

  // Camera and background.
  auto& camGo = s.create("Main Camera");
  camGo.tag = "MainCamera";
  camGo.transform().localPosition = {0, 0, -10};
  auto& cam = camGo.addComponent<Camera>();
  // Half the visible height. The layout constants at the top assume the resulting 10 units, so
  // changing this shifts everything relative to the screen edges.
  cam.orthographicSize = 5;
  cam.backgroundColor = Color::rgba8(255, 226, 170);
  auto bg = art.sprite("bg/playfield");
  auto& bgGo = spriteNode(s, "Background", nullptr, bg, 10.2f, -100);
  if (bg && bg->worldSize().y > 0) {
    // Cover the widest screen we support.
    float k = bgGo.transform().localScale.y;
    // The needed width is 7.65 units, and the larger of the two scales wins so that neither
    // direction falls short. A picture 5 wide and 10 tall has a height scale of 1.02 and a width
    // scale of 1.53; it gets 1.53 and simply overflows at top and bottom.
    float needW = 10.2f * 0.75f;
    float kw = bg->worldSize().x > 0 ? needW / bg->worldSize().x : k;
    float kk = std::max(k, kw);
    bgGo.transform().localScale = {kk, kk, 1};
  }

  // Managers with creation-time listeners come first: the statistics must hear each state
  // before the session controller's handlers move it on.
  s.create("GameStatistics").addComponent<GameStatistics>();
  pf.data = &s.create("DataManager").addComponentWith<DataManager>([&](DataManager& d) {
    d.configData = config;
    d.stageDatas = stages;
    d.skinDatas = skins;
    d.weaponDatas = weapons;
    d.cocktailDatas = cocktails;
  });
  s.create("GameLevelManager").addComponent<GameLevelManager>();

  // The rotating shape.
  auto& shapeGo = s.create("Shape");
  shapeGo.transform().localPosition = kShapeCenter;
  auto& shape = shapeGo.addComponent<ShapeManager>();
  addLayouts(s, shape);

  // The blender, bottom centre: base, fill layers, jar over them, lid.
  auto& blenderGo = s.create("Blender");
  blenderGo.transform().localPosition = kBlender;
  blenderGo.transform().localScale = {kBlenderScale, kBlenderScale, 1};
  const art::BlenderLayout& bl = art.blenderLayout();
  // The parts shake inside the blender's root, which pops on each fruit; each motion has its own
  // transform, so one never drifts the other's resting value.
  auto& shaker = s.create("Shaker", &blenderGo.transform());
  // Unlike spriteNode, this keeps each part at its sprite's own size, because the layout's offsets
  // are in the blender's local units. The root's scale then shrinks parts and offsets together.
  auto place = [&](const char* name, const char* sprite, Vec2 at, int order) -> GameObject& {
    auto sp = art.sprite(sprite);
    auto& go = s.create(name, &shaker.transform());
    auto& sr = go.addComponent<SpriteRenderer>();
    sr.sprite = sp;
    sr.sortingOrder = order;
    go.transform().localPosition = at;
    return go;
  };
  place("Base", "blender/base", bl.baseOffset, 2);
  std::vector<Ref<SpriteRenderer>> layers;
  for (int i = 0; i < kBlenderLayers; ++i) {
    // Splits the fill height evenly: a range from 0 to 2.4 gives a pitch of 0.2, with the first
    // layer at 0 and the last at 2.2.
    float pitch = (bl.fillTop - bl.fillBottom) / static_cast<float>(kBlenderLayers);
    auto& layer = place("Layer", "blender/layer", {0, bl.fillBottom + pitch * static_cast<float>(i)}, 3 + i);
    auto* sr = layer.getComponent<SpriteRenderer>();
    float h = sr->sprite ? sr->sprite->worldSize().y : 1;
    // Each layer is stretched to 1.35 pitches so that it overlaps its neighbour and no gap shows.
    // With a pitch of 0.2 and a sprite 0.5 tall the scale is 0.27 / 0.5 = 0.54; it never goes
    // below 0.2.
    if (h > 0) layer.transform().localScale = {1, std::max(0.2f, pitch * 1.35f / h), 1};
    layer.setActive(false);
    // Kept from bottom to top, the order in which the blender manager receives them; each starts
    // hidden.
    layers.push_back(sr);
  }
  place("Jar", "blender/jar", {0, 0}, 16);
  auto& lid = place("Lid", "blender/lid", bl.lidOffset, 17);
  auto& mouth = s.create("Mouth");
  // The mouth is a separate root object, so the blender's pop and shake do not move the point the
  // fruits aim for. Its place is worked out once from the blender's transform, so position and
  // scale must already be set. The extra 0.1 is in world units, added after scaling.
  mouth.transform().setPosition(blenderGo.transform().transformPoint(Vec3(bl.lidOffset)) + Vec3{0, 0.1f, 0});
  auto& blenderAnim = blenderGo.addComponent<Animator>();
  Transform* lidT = &lid.transform();
  Transform* jarRoot = &blenderGo.transform();
  blenderAnim.bind("Bumb", [jarRoot](Animator&) {
    // A new pop first finishes the last one, which leaves the scale at rest.
    tween::kill("blender_bumb", true);
    tween::punch([jarRoot] { return jarRoot->localScale; }, [jarRoot](Vec3 v) { jarRoot->localScale = v; },
                 {0.06f, -0.05f, 0}, 0.3f, 6, 0.6f)
        .setTarget(jarRoot)
        .setId("blender_bumb");
  });
  blenderAnim.bind("Normal", [lidT](Animator&) { lidT->localEulerAngles.z = 0; });
  blenderAnim.bind("Idle", [lidT](Animator&) { lidT->localEulerAngles.z = 0; });
  auto& bubbles = s.create("Bubbles", &shaker.transform());
  bubbles.transform().localPosition = {0, bl.fillBottom + 0.3f, 0};
  auto& bubbleFx = bubbles.addComponent<ParticleSystem>();
  bubbleFx.sprite = art.sprite("fx/bubble");
  bubbleFx.main.loop = true;
  bubbleFx.main.playOnAwake = false;
  bubbleFx.main.startLifetime = MinMax<float>{0.8f, 1.6f};
  bubbleFx.main.startSpeed = MinMax<float>{0.3f, 0.8f};
  bubbleFx.main.startSize = MinMax<float>{0.08f, 0.18f};
  bubbleFx.main.startColor = MinMax<Color>{Color(1, 1, 1, 0.8f)};
  bubbleFx.main.simulationSpace = ParticleSystem::SimulationSpace::World;
  bubbleFx.shape.angle = 10;
  bubbleFx.shape.radius = 0.35f;
  bubbleFx.fadeOverLifetime = true;
  // The system loops but has no rate of its own, so playing it shows nothing until the rate is
  // raised. Order 15 puts the bubbles in front of the fill layers and behind the jar.
  bubbleFx.emission.rateOverTime = 0;
  bubbleFx.sortingOrder = 15;
  auto& bump = burst(s, "Bump", &mouth.transform(), art.sprite("fx/splash"), Color::white(), 10, 2.2f, 0.45f, 0.22f, 18);
  pf.blender = &blenderGo.addComponentWith<BlenderManager>([&](BlenderManager& b) {
    b.anim = &blenderAnim;
    b.shakeTransform = &shaker.transform();
    b.sprites = layers;
    b.particleBumb = &bump;
    b.particleBumble = &bubbleFx;
  });

  // The fruits.
  auto& fruitsGo = s.create("Fruits");
  // A root of its own at the shape's centre rather than a child of the shape, so the shape's
  // rotation is not inherited through the transform.
  fruitsGo.transform().localPosition = kShapeCenter;
  pf.fruits = &fruitsGo.addComponentWith<FruitManager>([&](FruitManager& f) {
    f.targetToMove = &mouth.transform();
    f.shapeManager = &shape;
  });

  // Cocktails.
  auto& cocktailPoint = s.create("CocktailPoint");
  cocktailPoint.transform().localPosition = kCocktail;
  pf.cocktails = &s.create("Cocktails").addComponentWith<CocktailManager>([&](CocktailManager& c) {
    c.cocktailOriginal = cocktailPrefab(art);
    c.cocktailPoStart = &cocktailPoint.transform();
  });

  // The weapon, its anchors and the far trigger behind the shape.
  auto anchor = [&](const char* name, Vec3 at) -> Transform* {
    auto& go = s.create(name);
    go.transform().localPosition = at;
    return &go.transform();
  };
  Transform* start = anchor("WeaponStart", kWeaponStart);
  Transform* end = anchor("WeaponEnd", kWeaponEnd);
  Transform* mainPos = anchor("WeaponMain", kWeaponMain);
  Transform* hidden = anchor("WeaponHidden", kWeaponHidden);
  Transform* gallery = anchor("WeaponGallery", {0, 0.3f, 0});
  auto& miss = s.create("MissTrigger");
  miss.tag = "Miss";
  // Centred on the end of the flight, the box spans y 4.45 to 4.75 and x -3 to 3, beyond the
  // topmost slot. An upright weapon box, 0.25 from centre to edge, first touches it at y 4.2,
  // before the weapon reaches its end anchor.
  miss.transform().localPosition = kWeaponEnd;
  auto& missCol = miss.addComponent<Collider2D>();
  missCol.shape = Collider2D::Shape::Box;
  missCol.size = {6, 0.3f};
  auto& weaponsGo = s.create("Weapons");
  pf.weapons = &weaponsGo.addComponentWith<WeaponManager>([&](WeaponManager& w) {
    w.currentWeapon = weaponPrefab(art);
    w.mainPos = mainPos;
    w.galleryPos = gallery;
    w.hidePosInGame = hidden;
    w.startPosInGame = start;
    w.endPosInGame = end;
  });
  pf.missPos = anchor("MissText", {0, 2.2f, 0});
  return pf;
}

}  // namespace app
