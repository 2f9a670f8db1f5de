#pragma once
// The feedback bus: code announces a moment of play by its FeedbackState (optionally with data),
// and reactions bound in the scene answer it, or a game-state change, at once or after a delay in
// game time. The hub keeps a queue of data per state; delayed reactions run as tasks on it.
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "gameplay/game_state.hpp"

enum class FeedbackState : int {
  Start = 0, End = 1, ActionPerfect = 2, ActionNormal = 3, ActionMiss = 4, InRange = 5, Checkpoint_1 = 6,
  Checkpoint_2 = 7, Checkpoint_3 = 8, BuffCrazyStart = 9, BuffCrazyEnd = 10, EndOfCombo = 11, ActionHit = 12,
  BuffCrazyPrepare = 13, EndOfComboX1 = 14,
};

// What may travel with an announcement; the empty value is all zeros with no transform.
struct FeedbackData {
  int i = 0;
  float f = 0;
  eng::Vec3 v3{};
  eng::Ref<eng::Transform> tf;
  bool operator==(const FeedbackData& o) const { return i == o.i && f == o.f && v3 == o.v3 && tf == o.tf; }
};

using FeedbackStateEvent = eng::SceneEvent<>;

class FeecbackBase : public eng::Component {};

class FeedbackManager : public eng::Component {
 public:
  using FeedbackListenserDelegete = eng::Event<FeedbackState>;
  using Action = std::function<void()>;

  static inline FeedbackListenserDelegete onFeedbackListener;
  std::map<FeedbackState, std::deque<FeedbackData>> feedbackDatas;
  // The delays that have a wait kept for reuse; any other delay makes a new one.
  static constexpr float wait0dot1s = 0.1f, wait0dot2s = 0.2f, wait0dot5s = 0.5f, wait1s = 1.f;
  static inline int newWaits = 0;  // waits made for other delays, for tests

  static FeedbackManager* instance() { return instance_; }

  static void Send(FeedbackState fs);
  // Queues the data for the state (a warning and no queue without a hub), then announces it.
  static void Send(FeedbackState fs, const FeedbackData& data);
  // The oldest queued data of the state; the empty value when there is none or no hub.
  static FeedbackData GetData(FeedbackState fs);
  // At once for a delay of 0 or less; otherwise after that much game time on the hub, and not at
  // all without one.
  static void DelayCall(float delay, Action action);

  static void ResetStatics();
  void awake() override;
  void onDestroy() override;

 private:
  static eng::Task Delayed(float delay, Action action);
  static inline FeedbackManager* instance_ = nullptr;
};

class FeedbackHandler : public eng::Component {
 public:
  float delay = 0;
  FeedbackState feedbackState = FeedbackState::Start;
  FeedbackStateEvent handleEvents;
  void Handle();
};

// Runs the handlers of its own object, grouped by state when it is created, before announcing.
class FeedbackHandlerManager : public eng::Component {
 public:
  std::map<FeedbackState, std::vector<eng::Ref<FeedbackHandler>>> allHandlers;
  void DoFeedback(FeedbackState fs, bool notificationToManager);
  // The handlers do not see the data; only the announcement carries it.
  void DoFeedback(FeedbackState fs, const FeedbackData& data, bool notificationToManager);
  void awake() override;

 private:
  void runHandlers(FeedbackState fs);
};

// Reacts to one state while it is enabled.
class FeedbackListener : public eng::Component {
 public:
  float delay = 0;
  FeedbackState feedbackState = FeedbackState::Start;
  FeedbackStateEvent listenEvents;
  void onEnable() override;
  void onDisable() override;

 private:
  eng::EventToken token_ = 0;
};

// One event per announced state, invoked at once; subscribed from its first frame for good.
class FeedbackListenerManager : public eng::Component {
 public:
  FeedbackStateEvent OnActionHit, OnActionPerfect, OnActionNormal, OnActionMiss, OnInRange, OnCheckpoint_1,
      OnCheckpoint_2, OnCheckpoint_3, OnBuffCrazyStart, OnBuffCrazyEnd, OnEndOfCombo, OnBuffCrazyPrepare;
  void start() override;
  // The event a state invokes, or none (Start, End, EndOfComboX1).
  FeedbackStateEvent* EventOf(FeedbackState fs);
};

// One event per game state, invoked at once on each change.
class GSFeedbackListener : public eng::Component {
 public:
  FeedbackStateEvent OnGSInit, OnGSReady, OnGSIdle, OnGSPlay, OnGSPause, OnGSRestart, OnGSWaitGameOver, OnGSGameOver,
      OnGSWaitComplete, OnGSComplete, OnGSReborn;
  void start() override;
  // The event a state invokes, or none (LoadGame, Next, Tutorial).
  FeedbackStateEvent* EventOf(GameState gs);
};

// Reacts to one game state, after a delay; while disabled only with listenningWhileDisable.
class GameStateFeedbackListener : public eng::Component {
 public:
  float delay = 0;
  GameState gameState = GameState::None;
  FeedbackStateEvent listenEvents;
  bool listenningWhileDisable = false;
  bool isActive = false;
  void awake() override;
  void onEnable() override { isActive = true; }
  void onDisable() override { isActive = false; }
};
