#pragma once

#include "engine/base/Vec2.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>

class HudLayer;

// A node that adds up the scaled time its per-frame work is given, as the ride's step does.
struct ScaledClock
{
    explicit ScaledClock(engine::Node* parent);
    engine::Node* node = nullptr;
    float seconds = 0.0f;
};

// A fresh writable folder with its own settings store, the shipped assets (or a folder a test
// chooses), the terrain library registered as the start-up scene leaves it, and a running
// Director on a headless 1280 × 720 view, for driving the ride's HUD frame by frame with taps
// as a player would.
class HudFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    static void run(engine::Scene* scene);
    // A scene holding only a new HUD, made with the settings as they stand, and run.
    static HudLayer* runHud();
    static void frames(int count);
    static void seconds(float duration);
    // A finger down and up at a design point, then one frame.
    static void tap(engine::Vec2 point);
    // The centre of a node in design coordinates.
    static engine::Vec2 centreOf(const engine::Node* node);
    static void tapNode(const engine::Node* node);
    // The first child of the running scene (no transition under way) of type T, or nullptr.
    template <typename T> static T* runningLayer();

    // Presses pause and runs frames until the Director has stopped (at most two seconds).
    static void pauseGame(HudLayer* hud);

    std::filesystem::path m_dir;
};

template <typename T> T* HudFixture::runningLayer()
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->isTransitionUnderway() ? nullptr : director->getRunningScene();
    if (!scene)
    {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren())
    {
        if (T* layer = dynamic_cast<T*>(child))
        {
            return layer;
        }
    }
    return nullptr;
}
