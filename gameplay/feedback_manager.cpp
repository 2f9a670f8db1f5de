/*
 * Carries announcements from game code to scene events. `DoFeedback` runs the handlers on its own
 * object and can then call `Send`, which reaches the subscribed listeners; two other listeners
 * react to `GameStateManager` instead. Handlers and the listeners that have a delay go through
 * `DelayCall`, which needs the hub component for a real wait. Subscriptions are static, while
 * queued data belongs to the hub instance.
 */
#include "gameplay/feedback_manager.hpp"

#include "engine/core/log.hpp"
#include "gameplay/game_state_manager.hpp"

using namespace eng;

// ---- FeedbackManager ----

void FeedbackManager::awake() { instance_ = this; }

void FeedbackManager::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void FeedbackManager::ResetStatics() {
  instance_ = nullptr;
  onFeedbackListener.clear();
  newWaits = 0;
}

void FeedbackManager::Send(FeedbackState fs) {
  if (!onFeedbackListener.empty()) onFeedbackListener(fs);
}

void FeedbackManager::Send(FeedbackState fs, const FeedbackData& data) {
  // Data is queued before the announcement so that a listener can already fetch it with `GetData`
  // during the call.
  if (instance_)
    instance_->feedbackDatas[fs].push_back(data);
  else
    log::warning("[FeedbackManager] no feedback manager in the scene: the data of state " +
                 std::to_string(static_cast<int>(fs)) + " is dropped");
  Send(fs);
}

// Reading removes the entry. If two listeners each call this for one announcement, the second gets
// the next entry or the empty value. Data that nobody fetches stays queued.
FeedbackData FeedbackManager::GetData(FeedbackState fs) {
  if (!instance_) return {};
  auto it = instance_->feedbackDatas.find(fs);
  if (it == instance_->feedbackDatas.end() || it->second.empty()) return {};
  FeedbackData d = it->second.front();
  it->second.pop_front();
  return d;
}

void FeedbackManager::DelayCall(float delay, Action action) {
  if (delay <= 0) {
    // Runs inside the caller's own call, before `DelayCall` returns, and works without a hub.
    if (action) action();
    return;
  }
  if (!instance_) return;
  // Exact float comparison works for callers that pass these constants or the same literals. The
  // counter has no effect on the wait itself.
  if (delay != wait0dot1s && delay != wait0dot2s && delay != wait0dot5s && delay != wait1s) ++newWaits;
  instance_->startTask(Delayed(delay, std::move(action)));
}

// The parameters are taken by value because a coroutine keeps its own copies across the wait; a
// reference to the caller's action could dangle by then.
Task FeedbackManager::Delayed(float delay, Action action) {
  co_await waitSeconds(delay);
  if (action) action();
}

// ---- handlers ----

void FeedbackHandler::Handle() {
  // The handler may be destroyed during the wait, so the lambda holds a `Ref` and tests it when it
  // runs.
  FeedbackManager::DelayCall(delay, [self = Ref<FeedbackHandler>(this)] {
    if (self) self->handleEvents.invoke();
  });
}

void FeedbackHandlerManager::awake() {
  // Handlers are collected once and grouped by the state they have now; one added or given another
  // state later is not regrouped.
  for (FeedbackHandler* h : gameObject().getComponents<FeedbackHandler>()) allHandlers[h->feedbackState].emplace_back(h);
}

void FeedbackHandlerManager::runHandlers(FeedbackState fs) {
  auto it = allHandlers.find(fs);
  if (it == allHandlers.end()) return;
  for (auto& h : it->second)
    if (h) h->Handle();
}

void FeedbackHandlerManager::DoFeedback(FeedbackState fs, bool notificationToManager) {
  runHandlers(fs);
  if (notificationToManager) FeedbackManager::Send(fs);
}

void FeedbackHandlerManager::DoFeedback(FeedbackState fs, const FeedbackData& data, bool notificationToManager) {
  runHandlers(fs);
  if (notificationToManager) FeedbackManager::Send(fs, data);
}

// ---- listeners ----

void FeedbackListener::onEnable() {
  token_ = FeedbackManager::onFeedbackListener.add(life(), [self = Ref<FeedbackListener>(this)](FeedbackState fs) {
    if (!self || fs != self->feedbackState) return;
    // Only destruction is checked after the delay, so a reaction already waiting still fires if
    // the listener is disabled meanwhile.
    FeedbackManager::DelayCall(self->delay, [self] {
      if (self) self->listenEvents.invoke();
    });
  });
}

void FeedbackListener::onDisable() {
  FeedbackManager::onFeedbackListener.remove(token_);
  // Zero marks that no subscription is held.
  token_ = 0;
}

FeedbackStateEvent* FeedbackListenerManager::EventOf(FeedbackState fs) {
  switch (fs) {
    case FeedbackState::ActionPerfect: return &OnActionPerfect;
    case FeedbackState::ActionNormal: return &OnActionNormal;
    case FeedbackState::ActionMiss: return &OnActionMiss;
    case FeedbackState::InRange: return &OnInRange;
    case FeedbackState::Checkpoint_1: return &OnCheckpoint_1;
    case FeedbackState::Checkpoint_2: return &OnCheckpoint_2;
    case FeedbackState::Checkpoint_3: return &OnCheckpoint_3;
    case FeedbackState::BuffCrazyStart: return &OnBuffCrazyStart;
    case FeedbackState::BuffCrazyEnd: return &OnBuffCrazyEnd;
    // The manager declares the event, so the state that names it raises it.
    case FeedbackState::EndOfCombo: return &OnEndOfCombo;
    case FeedbackState::ActionHit: return &OnActionHit;
    case FeedbackState::BuffCrazyPrepare: return &OnBuffCrazyPrepare;
    default: return nullptr;
  }
}

void FeedbackListenerManager::start() {
  // The token is not kept, so disabling this component does not stop its events.
  FeedbackManager::onFeedbackListener.add(life(), [self = Ref<FeedbackListenerManager>(this)](FeedbackState fs) {
    if (!self) return;
    if (FeedbackStateEvent* e = self->EventOf(fs)) e->invoke();
  });
}

// Some states share an event: None with Init, and the two Reborn states with each other. The
// previous state is ignored, so moving between such a pair invokes the event again.
FeedbackStateEvent* GSFeedbackListener::EventOf(GameState gs) {
  switch (gs) {
    case GameState::None:
    case GameState::Init: return &OnGSInit;
    case GameState::Idle: return &OnGSIdle;
    case GameState::Ready: return &OnGSReady;
    case GameState::Play: return &OnGSPlay;
    case GameState::Pause: return &OnGSPause;
    case GameState::RebornContinue:
    case GameState::RebornCheckPoint: return &OnGSReborn;
    case GameState::WaitGameOver: return &OnGSWaitGameOver;
    case GameState::GameOver: return &OnGSGameOver;
    case GameState::WaitComplete: return &OnGSWaitComplete;
    case GameState::Complete: return &OnGSComplete;
    case GameState::Restart: return &OnGSRestart;
    default: return nullptr;
  }
}

void GSFeedbackListener::start() {
  GameStateManager::OnStateChanged.add(life(), [self = Ref<GSFeedbackListener>(this)](GameState current, GameState) {
    if (!self) return;
    if (FeedbackStateEvent* e = self->EventOf(current)) e->invoke();
  });
}

void GameStateFeedbackListener::awake() {
  // Subscribes in `awake` rather than `onEnable` so that changes can also be heard while disabled.
  // `isActive` is tested when the state changes, not again after the delay.
  GameStateManager::OnStateChanged.add(life(), [self = Ref<GameStateFeedbackListener>(this)](GameState current, GameState) {
    if (!self || !(self->isActive || self->listenningWhileDisable) || current != self->gameState) return;
    log::info(self->gameObject().name + ": " + std::string(enumName(current)));
    FeedbackManager::DelayCall(self->delay, [self] {
      if (self) self->listenEvents.invoke();
    });
  });
}
