#pragma once
// Every sprite of the playfield, drawn in code once at start-up: the game ships no bitmap art.
//
// Sprite names (ids as in fruits(), weapons(), glasses()):
//   fruit/<id>                 whole fruit, pivot on the body's centre
//   fruit/<id>/left, /right    the two cut halves showing the flesh; each pivot is the middle of
//                              the cut edge, which is the whole fruit's pivot, so both halves
//                              drawn where the fruit was put it back together
//   weapon/<id>                tip up, pivot at the image centre (it spins about it)
//   blender/jar                glass jar, semi-transparent: draw it OVER the layers; pivot at
//                              the bottom centre of the jar
//   blender/lid, blender/base  pivots where they meet the jar (see BlenderLayout)
//   blender/blades             the cutter inside the jar, drawn before the layers
//   blender/layer              white band, tinted with a juice colour; pivot at its bottom centre
//   glass/<id>                 an empty cocktail glass; draw it over its liquid
//   glass/<id>/liquid          white, tinted with the cocktail's colour
//   glass/<id>/garnish         straws, umbrellas, fruit slices; drawn last
//                              (all three share one frame and pivot: the bottom of the glass)
//   coin, star                 full colour interface icons
//   fx/splash, fx/drop, fx/soft, fx/star, fx/bubble, fx/sparkle   white particles
//   fx/trail                   white strip fading in from its tail (left) to its head (right,
//                              the pivot), for a weapon's trail
//   bg/playfield               the playfield background (540x960, scaled to the screen)
//   ui/panel                   cream panel, nine-sliced (Sprite::border set)
//   ui/button                  white button to be tinted, nine-sliced
//   ui/lock                    padlock for locked items, full colour
//   ui/ring                    white countdown ring of the continue panel, to be tinted
//   ui/dot                     page dot, white, tinted by its state
//   ui/meter/<n>               five pips in a row, the first n (0..5) lit, white, to be tinted
// White art is meant to be tinted by the renderer's colour; everything else is full colour.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/draw/sprite.hpp"

namespace art {

struct FruitInfo {
  const char* id;
  const char* name;
  eng::Color juice;  // the colour it gives the blender and the cocktail
};

struct WeaponInfo {
  const char* id;
  const char* name;
};

struct GlassInfo {
  const char* id;
  const char* name;
};

// How the blender's sprites fit together, in world units from the jar's pivot (its bottom
// centre), y up. Drawing order: base, blades, layers (bottom first), jar, lid.
struct BlenderLayout {
  eng::Vec2 lidOffset;    // where the lid's pivot (bottom centre) goes
  eng::Vec2 baseOffset;   // where the base's pivot (top centre) goes
  eng::Vec2 bladesOffset; // where the blades' pivot (bottom centre) goes; under the layers
  float fillBottom = 0;   // the first layer's pivot height
  float fillTop = 0;      // a layer's top should stay below this
  float fillWidth = 0;    // width of the layer sprite, which fits inside the jar
  float layerPitch = 0;   // height between stacked layers (they overlap a little)
};

struct ArtOptions {
  float pixelsPerUnit = 100;
  // Threads to draw with: 0 picks the hardware's count (at most 8), 1 draws on the caller's.
  int threads = 0;
};

class GameArt {
 public:
  explicit GameArt(const ArtOptions& options = {});

  // Null, with an error in the log, for a name that is not drawn.
  std::shared_ptr<eng::Sprite> sprite(std::string_view name) const;
  bool has(std::string_view name) const;
  std::vector<std::string> names() const;  // sorted
  size_t size() const { return sprites_.size(); }

  const BlenderLayout& blenderLayout() const { return layout_; }
  float pixelsPerUnit() const { return ppu_; }
  double buildMilliseconds() const { return buildMs_; }

  static std::span<const FruitInfo> fruits();
  static std::span<const WeaponInfo> weapons();
  static std::span<const GlassInfo> glasses();
  static const FruitInfo* fruit(std::string_view id);  // null when unknown
  // White, with an error in the log, for an unknown fruit.
  static eng::Color juiceColour(std::string_view fruitId);

 private:
  std::map<std::string, std::shared_ptr<eng::Sprite>, std::less<>> sprites_;
  BlenderLayout layout_;
  float ppu_ = 100;
  double buildMs_ = 0;
};

}  // namespace art
