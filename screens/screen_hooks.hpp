#pragma once
// What the screens need of the platform services. The app fills the slots (app/hooks_wiring.cpp);
// each slot says in its line who fills it and what it does while empty.
#include "engine/core/hook.hpp"

struct ScreenHooks {};
