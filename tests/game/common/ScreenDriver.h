#pragma once

#include "engine/base/Vec2.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

// Drives the game's screens as a player would: a Director on a headless 1280 × 720 view, run
// frame by frame at 60 frames a second, with taps, presses and the back key dispatched as the
// host dispatches them. Every helper works on the process-wide Director, so a fixture starts the
// view in its set-up and stops it in its tear-down; tests call the rest.
class ScreenDriver
{
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // The shipped assets folder (ROVASTEL_ASSETS, or the checkout's own).
    static std::string shippedAssets();

    // A reset Director on a fresh headless view.
    static void startDirector();
    // Scenes dropped, the view released, loads still under way finished with nobody listening,
    // and the texture cache emptied, so nothing of one test reaches the next.
    static void stopDirector();

    // Runs `scene` as the first scene and draws one frame.
    static void run(engine::Scene* scene);
    static void frames(int count);
    // As many frames as `duration` seconds hold, to the nearest.
    static void seconds(float duration);

    // A finger down (or up) at a design point, then one frame.
    static void press(engine::Vec2 point);
    static void release(engine::Vec2 point);
    // A finger down and up at a design point, then one frame.
    static void tap(engine::Vec2 point);
    // A finger down and up at each point in turn, all before the next frame (as a phone delivers
    // them when a frame stalls), then one frame.
    static void tapsInOneFrame(const std::vector<engine::Vec2>& points);
    // The centre of a node in design coordinates.
    static engine::Vec2 centreOf(const engine::Node* node);
    static void tapNode(const engine::Node* node);
    // The device's back key, pressed and released, then one frame.
    static void backKey();
    // The back key pressed and released `count` times before the next frame, then one frame.
    static void backKeysInOneFrame(int count);

    // The running scene when no transition is under way, else nullptr.
    static engine::Scene* runningScene();
    // The first child of the running scene (no transition under way) of type T, or nullptr.
    template <typename T> static T* runningLayer();
    // Runs frames until a layer of type T runs (at most `limit` seconds).
    template <typename T> static T* waitFor(float limit = 2.0f);
};

template <typename T> T* ScreenDriver::runningLayer()
{
    engine::Scene* scene = runningScene();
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

template <typename T> T* ScreenDriver::waitFor(float limit)
{
    for (float t = 0.0f; t < limit; t += kFrameSeconds)
    {
        if (T* layer = runningLayer<T>())
        {
            return layer;
        }
        frames(1);
    }
    return runningLayer<T>();
}
