#pragma once
// The graphics quality, kept with the other shared game enums.
#include "data/game_enums.hpp"
