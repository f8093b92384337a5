#pragma once

#include <optional>
#include <vector>

#include "engine/base/Vec2.h"
#include "host/desktop/TaskPlanner.h"

namespace host
{

// The task bot's look at the game's circuit of screens and at the player's progress, read as a
// player reads them: which screen is up, where its buttons are, whether they take a press, the
// level and its three tasks, and what the player holds. Read-only. Main thread only.
namespace CircuitReader
{

enum class Screen
{
    Other, // start-up, the ride's loading screen, a transition under way, anything else
    MainMenu,
    BikeSelection,
    Store,
    Ride,
    Levels,
    Results,
};

Screen runningScreen();

// The centre (design points) of the visible node the tag path leads to on the running scene, as
// the driver's `tap-tag` finds it; nothing when there is none.
std::optional<engine::Vec2> tagPoint(const std::vector<int>& tags);

// The results screen's buttons take presses (its reveal is over).
bool resultsButtonsReady();

struct Progress
{
    int level = 0;      // levels completed
    int levelCount = 0; // levels in the task list
    std::array<TaskPlanner::Task, 3> tasks{};
    TaskPlanner::Player player;
};

Progress readProgress();

} // namespace CircuitReader

} // namespace host
