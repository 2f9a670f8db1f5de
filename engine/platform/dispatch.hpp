#pragma once
// Hands work from any thread to the main thread. The engine loop calls runPending once a
// frame; an action queued while that runs waits for the next frame.
#include <functional>

namespace eng::dispatch {

void enqueue(std::function<void()> action);  // any thread
void runPending();                           // main thread
void clear();

}  // namespace eng::dispatch
