#pragma once
// The level states, kept with the other shared game enums.
#include "data/game_enums.hpp"
