#pragma once

#include "engine/scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

// Every screen of the game as a player meets it, for checks that must hold on all of them (draw
// calls, pixels): how to build it (a ride for its bike), and what to do once it has settled
// (the pause overlay is a ride with its pause button tapped). The results screen shows a photo
// of the ride from the writable folder; its `make` puts a stand-in picture there.
struct EveryScreen
{
    std::string name;
    std::function<engine::Scene*()> make;
    std::function<void()> then = nullptr;
    // The start-up and ride loading screens move on by themselves: they are looked at on their
    // first frames.
    bool movesOn = false;

    static const std::vector<EveryScreen>& all();
};
