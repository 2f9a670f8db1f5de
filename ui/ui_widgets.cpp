/*
 * Drives small scene widgets: a claim timer, a frame-rate meter, lines stretched between two
 * points, and helpers for sprite sizes. The timer keeps its point in time in the preferences under
 * its object's name, reloads it in awake, and refreshes its label from a task until the time is
 * reached. The meter measures in one component, while another copies the figures to labels. Both
 * line types share the angle and distance helpers and differ in their units.
 */
#include "ui/ui_widgets.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/draw/camera.hpp"
#include "engine/platform/prefs.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;
using eng::Text;

// ---- UITimeCountDown ----

std::string UITimeCountDown::CountDownStatusOnTime() {
  std::string stored = Prefs::getString(kOnTimeKey, "NOW Action!");
  // The stored text wins over the member, but an empty one is ignored and the last known text
  // stays.
  if (!stored.empty() && stored != countDownStatusOnTime) countDownStatusOnTime = stored;
  return countDownStatusOnTime;
}

void UITimeCountDown::SetCountDownStatusOnTime(const std::string& value) {
  countDownStatusOnTime = value;
  Prefs::setString(kOnTimeKey, value);
  Prefs::save();
}

void UITimeCountDown::SetPointTime(DateTime t) {
  // A point already set is kept; Claim or ResetTime must clear it before another is accepted.
  if (pointTime) return;
  pointTime = t;
  stopAllTasks();
  // An inactive object starts no task here; onEnable does so later.
  if (gameObject().activeInHierarchy()) startTask(CountDown(Ref<UITimeCountDown>(this)));
  // The object's name is the key, so each timer needs a name of its own or two would share one
  // stored point.
  Prefs::setString(gameObject().name, DateTimeConverter::ToText(t));
  Prefs::save();
}

void UITimeCountDown::SetTimeInSeconds(double n) {
  SetPointTime(DateTimeConverter::Now() + std::chrono::duration_cast<DateTime::duration>(std::chrono::duration<double>(n)));
}
void UITimeCountDown::SetTimeInMinutes(double n) { SetTimeInSeconds(n * 60); }
void UITimeCountDown::SetTimeInHours(double n) { SetTimeInSeconds(n * 3600); }

bool UITimeCountDown::IsTime() {
  // Without a point the answer is false. The test is the opposite of the one in CountDown's loop,
  // so the timer is claimable when that loop runs out.
  isTime = pointTime && *pointTime <= DateTimeConverter::Now();
  return isTime;
}

void UITimeCountDown::clearPoint() {
  pointTime.reset();
  // A claimed or reset time must not come back at the next start.
  if (Prefs::hasKey(gameObject().name)) {
    Prefs::deleteKey(gameObject().name);
    Prefs::save();
  }
}

void UITimeCountDown::Claim() {
  if (IsTime()) {
    stopAllTasks();
    // Cleared before the event fires, so that a listener can set the next point at once:
    // SetPointTime would refuse it earlier, and clearing afterwards would wipe it.
    clearPoint();
    UpdateStatus();
    EventIsTime.invoke();
  } else {
    EventIsNotTime.invoke();
  }
}

void UITimeCountDown::ResetTime() {
  stopAllTasks();
  clearPoint();
  UpdateStatus();
}

void UITimeCountDown::UpdateStatus() {
  status = pointTime ? DateTimeConverter::ToCountDown(*pointTime) : "";
  Text* label = countDownStatus.get();
  if (!status.empty()) {
    if (label) label->text = "-" + status;
    return;
  }
  stopAllTasks();
  // An empty countdown text with a point set means the time is reached; without a point there is
  // nothing to wait for.
  if (pointTime) {
    if (label) label->text = CountDownStatusOnTime();
    OnTime(*pointTime);
  } else if (label) {
    label->text = "--";
    if (hideStatusIfNotTime) label->gameObject().setActive(false);
  }
}

void UITimeCountDown::awake() {
  if (Button* b = button.get()) {
    // Claim becomes the button's only listener; those added before are dropped.
    b->onClick.removeAllListeners();
    b->onClick.addListener([self = Ref<UITimeCountDown>(this)] {
      if (self) self->Claim();
    });
  }
  std::string stored = Prefs::getString(gameObject().name, "");
  // An unreadable entry is only logged, and the timer starts without a point.
  if (!stored.empty()) {
    if (auto t = DateTimeConverter::TryParse(stored)) {
      pointTime = *t;
      log::info(gameObject().name + " pointTime: " + DateTimeConverter::ToText(*t));
    } else {
      log::warning("[UITimeCountDown] " + gameObject().name + ": unreadable point in time '" + stored + "'");
    }
  }
  UpdateStatus();
}

// The time left is worked out from the clock, so time spent disabled counts too.
void UITimeCountDown::onEnable() { startTask(CountDown(Ref<UITimeCountDown>(this))); }
void UITimeCountDown::onDisable() { stopAllTasks(); }

Task UITimeCountDown::CountDown(Ref<UITimeCountDown> self) {
  if (!self) co_return;
  if (Text* label = self->countDownStatus.get()) {
    // UpdateStatus may have hidden the label earlier. It is switched on first, and the next call
    // hides it again if there is still no point.
    label->gameObject().setActive(true);
    self->UpdateStatus();
  }
  // The object or its point may vanish during the wait, so both are tested again on each round.
  while (self && self->pointTime && *self->pointTime > DateTimeConverter::Now()) {
    self->UpdateStatus();
    co_await waitSeconds(1);
  }
  if (self) self->UpdateStatus();
}

// ---- FPSCounter ----

void FPSCounter::awake() { m_FpsNextPeriod = Time::realtimeSinceStartup + fpsMeasurePeriod; }

// A counter switched off for a while would otherwise spend a frame on each missed half second,
// showing a rate of 2 until it caught up.
void FPSCounter::onEnable() {
  m_FpsNextPeriod = Time::realtimeSinceStartup + fpsMeasurePeriod;
  m_FpsAccumulator = 0;
}

void FPSCounter::lateUpdate() {
  const int range = std::max(1, frameRange);
  // Changing frameRange restarts the buffer with zeros, which count as frames: with a range of 60,
  // a first frame at 60 gives an average of 1 and a lowest of 0.
  if (static_cast<int>(fpsBuffer.size()) != range) {
    fpsBuffer.assign(static_cast<size_t>(range), 0);
    fpsBufferIndex = 0;
  }
  // A frame that took no measurable time counts as the fastest a counter can show.
  float dt = Time::unscaledDeltaTime;
  // Rounds down, so 0.016 s gives 62. The cap also keeps the value within int.
  int rate = dt > 0 ? static_cast<int>(std::min(1.f / dt, 100000.f)) : 100000;
  if (fpsBufferIndex >= range) fpsBufferIndex = 0;
  fpsBuffer[static_cast<size_t>(fpsBufferIndex++)] = rate;
  if (fpsBufferIndex >= range) fpsBufferIndex = 0;
  // With rates up to 100000, an int would overflow beyond 21474 entries.
  long long sum = 0;
  highest_ = fpsBuffer.front();
  lowest_ = fpsBuffer.front();
  for (int v : fpsBuffer) {
    sum += v;
    highest_ = std::max(highest_, v);
    lowest_ = std::min(lowest_, v);
  }
  average_ = static_cast<int>(sum / range);
  ++m_FpsAccumulator;
  if (Time::realtimeSinceStartup > m_FpsNextPeriod) {
    // Frames counted over the period: 31 in half a second give 62.
    current_ = static_cast<int>(m_FpsAccumulator / fpsMeasurePeriod);
    m_FpsAccumulator = 0;
    // Advancing from the planned end, not from now, keeps a late frame from shifting later
    // periods.
    m_FpsNextPeriod += fpsMeasurePeriod;
  }
}

// ---- FPSDisplay ----

const std::array<std::string, 100>& FPSDisplay::stringsFrom00To99() {
  // Built once at the first call, so the labels need no number formatting per frame; 7 gives "07".
  static const std::array<std::string, 100> texts = [] {
    std::array<std::string, 100> t;
    for (int i = 0; i < 100; ++i) t[static_cast<size_t>(i)] = std::string{char('0' + i / 10), char('0' + i % 10)};
    return t;
  }();
  return texts;
}

void FPSDisplay::awake() {
  if (!fpsCounter) fpsCounter = getComponent<FPSCounter>();
  // The first four entries colour the labels by position: highest, average, lowest, current. In
  // display the same list serves as thresholds.
  if (coloring.size() > 3) {
    TextMesh* labels[4] = {highestFPSLabel.get(), averageFPSLabel.get(), lowestFPSLabel.get(), currentFPSLabel.get()};
    for (size_t i = 0; i < 4; ++i)
      if (labels[i]) labels[i]->color = coloring[i].color;
  }
}

void FPSDisplay::display(TextMesh* label, int fps) {
  if (!label) return;
  label->text = stringsFrom00To99()[static_cast<size_t>(std::clamp(fps, 0, 99))];
  if (!updateColor) return;
  // The first match wins, so the list must run from the highest minimum down. The rate is compared
  // uncapped: 144 shows as "99" but still meets a minimum of 120. A rate below each minimum keeps
  // the old colour.
  for (const FPSColor& c : coloring)
    if (fps >= c.minimumFPS) {
      label->color = c.color;
      break;
    }
}

void FPSDisplay::lateUpdate() {
  FPSCounter* c = fpsCounter.get();
  if (!c) return;
  display(highestFPSLabel.get(), c->HighestFPS());
  display(averageFPSLabel.get(), c->AverageFPS());
  display(lowestFPSLabel.get(), c->LowestFPS());
  display(currentFPSLabel.get(), c->CurentFPS());
}

// ---- lines ----

float lineAngle(Vec3 from, Vec3 to) {
  Vec2 d = (to - from).xy();
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len <= 0) return 0;
  // acos covers only 0 to 180 degrees, so a line pointing down is mirrored: from (0, 0) to (0, -1)
  // it gives 90, returned as 270. The clamp keeps rounding from pushing the cosine past 1, where
  // acos yields NaN.
  float a = std::acos(std::clamp(d.x / len, -1.f, 1.f)) * kRad2Deg;
  return to.y < from.y ? 360 - a : a;
}

namespace {
float planeDistance(Vec3 a, Vec3 b) {
  Vec2 d = (b - a).xy();
  return std::sqrt(d.x * d.x + d.y * d.y);
}
}  // namespace

void LineRectScript::awake() { _rectTransform = rectOf(*this); }

void LineRectScript::start() {
  // Zero means work it out: interface height over visible world height, where orthographicSize is
  // half of the latter. 1920 and 5 give 192 units per world unit. Without a main camera it stays 0
  // and the line has no length.
  if (ratio == 0) {
    float h = UIManager::uiScreenRect ? UIManager::uiScreenRect->size.y : 0;
    Camera* cam = Camera::main(scene());
    if (cam && cam->orthographicSize > 0) ratio = h / (2 * cam->orthographicSize);
  }
  updateValue();
}

void LineRectScript::updateValue() {
  if (pointFrom && pointTo) setPoint(pointFrom->position(), pointTo->position());
}

void LineRectScript::setPoint(Vec3 from, Vec3 to) {
  RectTransform* rt = _rectTransform.get();
  if (!rt) return;
  // World distance becomes interface units: 3 at a ratio of 192 gives 576. Width is not scaled.
  length = ratio * planeDistance(from, to);
  rt->sizeDelta = {length, width};
  Vec3 e = rt->eulerAngles();
  rt->setEulerAngles({e.x, e.y, lineAngle(from, to)});
  // The midpoint suits a centred pivot, which puts both ends on the points.
  rt->setPosition((from + to) / 2);
}

void LineScript::awake() {
  if (!sprite) sprite = getComponent<SpriteRenderer>();
}

void LineScript::updateValue() {
  if (!pointFrom || !pointTo) return;
  setPoint(pointFrom->position(), pointTo->position());
  setColor(color);
}

void LineScript::setPoint(Vec3 from, Vec3 to) {
  SpriteRenderer* sr = sprite.get();
  if (!sr) return;
  // The size is in world units here, so no ratio is applied.
  sr->size = {planeDistance(from, to), width};
  Transform& t = sr->transform();
  Vec3 e = t.eulerAngles();
  t.setEulerAngles({e.x, e.y, lineAngle(from, to)});
  t.setPosition((from + to) / 2);
}

void LineScript::setColor(Color c) {
  if (SpriteRenderer* sr = sprite.get()) sr->color = c;
}

// ---- SpriteRendererExtend ----

void SpriteRendererExtend::SetSize(SpriteRenderer& sr, Vec2 size) {
  // A Tiled renderer is switched to Sliced as well, unlike in the single-axis setters.
  if (sr.drawMode != SpriteRenderer::DrawMode::Sliced) sr.drawMode = SpriteRenderer::DrawMode::Sliced;
  sr.size = size;
}

void SpriteRendererExtend::setSizeX(SpriteRenderer& sr, float x) {
  // Only Simple is changed; a Sliced renderer keeps its mode, and the other axis keeps its size.
  if (sr.drawMode == SpriteRenderer::DrawMode::Simple) sr.drawMode = SpriteRenderer::DrawMode::Tiled;
  sr.size.x = x;
}

void SpriteRendererExtend::SetSizeY(SpriteRenderer& sr, float y) {
  if (sr.drawMode == SpriteRenderer::DrawMode::Simple) sr.drawMode = SpriteRenderer::DrawMode::Tiled;
  sr.size.y = y;
}
