#pragma once

#include "GameScreenFixture.h"

#include "engine/scene/Node.h"

class HudLayer;

// A node that adds up the scaled time its per-frame work is given, as the ride's step does.
struct ScaledClock
{
    explicit ScaledClock(engine::Node* parent);
    engine::Node* node = nullptr;
    float seconds = 0.0f;
};

// A game-screen fixture with the terrain library registered as the start-up scene leaves it, for
// driving the ride's HUD frame by frame with taps as a player would.
class HudFixture : public GameScreenFixture
{
protected:
    HudFixture();

    void SetUp() override;

    // A scene holding only a new HUD, made with the settings as they stand, and run.
    static HudLayer* runHud();
    // Presses pause and runs frames until the Director has stopped (at most two seconds).
    static void pauseGame(HudLayer* hud);
};
