#pragma once
// Hands work from any thread to the main thread. The engine loop calls runPending once a
// frame; an action queued while that runs waits for the next frame.
#include <functional>

namespace eng::dispatch {

void enqueue(std::function<void()> action);  // any thread
void runPending();                           // main thread
void clear();

// The main thread is the one that made the engine (or last called markMainThread); before any
// mark every thread counts as main, so code without an engine runs inline.
void markMainThread();
bool isMainThread();
// Runs the action now on the main thread; from any other thread it waits for the next frame.
void onMain(std::function<void()> action);

}  // namespace eng::dispatch
