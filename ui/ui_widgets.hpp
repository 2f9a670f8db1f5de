#pragma once
// Small widgets the scene uses directly: a countdown label with its claim button, the frame-rate
// counter and its display, two line drawers that stretch a rect or a sprite between two points,
// and sprite sizing helpers.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/util/date_time_converter.hpp"
#include "engine/core/event.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/gui/widgets.hpp"

// Counts down to a point in time kept in the preferences under its object's name, shows
// "NOW Action!" (or its stored replacement) once it is reached, and lets a button claim it.
class UITimeCountDown : public eng::Component {
 public:
  // Scene wiring.
  eng::Ref<eng::Text> countDownStatus;
  std::string countDownStatusOnTime = "NOW Action!";
  bool hideStatusIfNotTime = true;
  eng::Ref<eng::Button> button;
  eng::SceneEvent<> EventIsNotTime;
  eng::SceneEvent<> EventIsTime;

  std::optional<DateTime> pointTime;  // none: no countdown
  bool isTime = false;
  std::string status;
  eng::Event<DateTime> OnTime;

  static inline const std::string kOnTimeKey = "countDownStatusOnTime";

  std::string CountDownStatusOnTime();
  void SetCountDownStatusOnTime(const std::string& value);
  // Taken only while no point is set; a set point stays until it is claimed or reset.
  void SetPointTime(DateTime t);
  void SetTimeInSeconds(double n);
  void SetTimeInMinutes(double n);
  void SetTimeInHours(double n);
  bool IsTime();
  // The claim button: after the point it is cleared and EventIsTime runs, before it EventIsNotTime.
  void Claim();
  // Clears the point, in memory and in the preferences.
  void ResetTime();
  void UpdateStatus();

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void clearPoint();
  static eng::Task CountDown(eng::Ref<UITimeCountDown> self);
};

// Frame rates over the last frameRange frames, and frames per second counted each half second of
// real time.
class FPSCounter : public eng::Component {
 public:
  int frameRange = 60;
  static constexpr float fpsMeasurePeriod = 0.5f;
  double m_FpsNextPeriod = 0;
  int m_FpsAccumulator = 0;
  std::vector<int> fpsBuffer;
  int fpsBufferIndex = 0;

  int AverageFPS() const { return average_; }
  int HighestFPS() const { return highest_; }
  int LowestFPS() const { return lowest_; }
  int CurentFPS() const { return current_; }

  void awake() override;
  // The half-second count starts again whenever the counter is switched on.
  void onEnable() override;
  void lateUpdate() override;

 private:
  int average_ = 0, highest_ = 0, lowest_ = 0, current_ = 0;
};

struct FPSColor {
  eng::Color color = eng::Color::white();
  int minimumFPS = 0;
};

// Shows the counter's four rates as two digits, coloured by the first matching table entry.
class FPSDisplay : public eng::Component {
 public:
  bool updateColor = true;
  eng::Ref<eng::TextMesh> highestFPSLabel, averageFPSLabel, lowestFPSLabel, currentFPSLabel;
  std::vector<FPSColor> coloring;
  eng::Ref<FPSCounter> fpsCounter;
  static const std::array<std::string, 100>& stringsFrom00To99();

  void awake() override;
  void lateUpdate() override;

 private:
  void display(eng::TextMesh* label, int fps);
};

// Stretches its interface rect between two rects.
class LineRectScript : public eng::Component {
 public:
  float width = 1;
  float length = 1;
  eng::Ref<eng::RectTransform> pointFrom, pointTo;
  eng::Ref<eng::RectTransform> _rectTransform;
  static inline float ratio = 0;  // interface units per world unit

  void updateValue();
  void setPoint(eng::Vec3 from, eng::Vec3 to);

  void awake() override;
  void start() override;
  void lateUpdate() override { updateValue(); }
};

// Stretches its sprite between two transforms, at the first frame and on request.
class LineScript : public eng::Component {
 public:
  float width = 1;
  eng::Color color = eng::Color::white();
  eng::Ref<eng::Transform> pointFrom, pointTo;
  eng::Ref<eng::SpriteRenderer> sprite;

  void updateValue();
  void setPoint(eng::Vec3 from, eng::Vec3 to);
  void setColor(eng::Color c);

  void awake() override;
  void start() override { updateValue(); }
};

// The angle in degrees, 0 to 360, from the world's right to `to` - `from` in the x-y plane.
float lineAngle(eng::Vec3 from, eng::Vec3 to);

struct SpriteRendererExtend {
  // Makes the sprite sliced when it is not, then sizes it.
  static void SetSize(eng::SpriteRenderer& sr, eng::Vec2 size);
  static void SetSize(eng::SpriteRenderer& sr, float x, float y) { SetSize(sr, {x, y}); }
  // Makes a simple sprite tiled, then sets one side, keeping the other.
  static void setSizeX(eng::SpriteRenderer& sr, float x);
  static void SetSizeY(eng::SpriteRenderer& sr, float y);
};
