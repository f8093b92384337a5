#pragma once

#include <optional>

#include "host/desktop/RideView.h"

namespace host
{

// The host's only look into the game's ride, for the autopilot: the running scene's ride layer
// (when no transition is under way and the Director is not paused) read into a RideView.
std::optional<RideView> readRide();

// The levels screen after a ride, once its continue button takes a press: the button's centre
// in design points. Nothing on any other screen, or while the button still waits.
std::optional<engine::Vec2> levelsContinuePoint();

// The demo's way in: once the game's start-up has reached the main menu, the ride on `bike`
// (0..2) starts the way the store's begin button starts one. True when it did.
bool startDemoRide(int bike);

} // namespace host
