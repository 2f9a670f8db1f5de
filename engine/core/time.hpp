#pragma once
// The engine clock. Game time follows timeScale; unscaled and real time do not.
// In a window the loop feeds real frame times; headless it feeds exactly 1/60 s per frame.

namespace eng {

struct Time {
  static inline float timeScale = 1.f;
  static inline float deltaTime = 0.f;          // this frame, scaled
  static inline float unscaledDeltaTime = 0.f;  // this frame, real
  static inline double time = 0;                // game seconds since start
  static inline double unscaledTime = 0;
  static inline double realtimeSinceStartup = 0;
  static inline int frameCount = 0;
  static inline int targetFrameRate = -1;

  static constexpr float kHeadlessStep = 1.0f / 60;

  // Starts the next frame with the given real frame time.
  static void beginFrame(float realDt) {
    unscaledDeltaTime = realDt;
    deltaTime = realDt * timeScale;
    time += deltaTime;
    unscaledTime += realDt;
    realtimeSinceStartup += realDt;
    ++frameCount;
  }
  static void reset() {
    timeScale = 1.f;
    deltaTime = unscaledDeltaTime = 0.f;
    time = unscaledTime = realtimeSinceStartup = 0;
    frameCount = 0;
    targetFrameRate = -1;
  }
};

}  // namespace eng
