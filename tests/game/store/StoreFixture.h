#pragma once

#include "engine/base/Vec2.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A fresh writable folder with its own settings store, the shipped assets, no message box up,
// the shared random source at its default seed, and a running Director on a headless
// 1280 × 720 view: for driving the bike selection, the store and the results frame by frame with
// taps and keys as a player would.
class StoreFixture : public ::testing::Test
{
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // Runs `scene` as the first scene and draws one frame.
    static void run(engine::Scene* scene);
    static void frames(int count);
    static void seconds(float duration);
    // A finger down and up at a design point, then one frame.
    static void tap(engine::Vec2 point);
    // The centre of a node in design coordinates.
    static engine::Vec2 centreOf(const engine::Node* node);
    static void tapNode(const engine::Node* node);
    // The device's back key, pressed and released, then one frame.
    static void backKey();
    // The first child of the running scene (no transition under way) of type T, or nullptr.
    template <typename T> static T* runningLayer();
    // Runs frames until a layer of type T runs (at most `limit` seconds).
    template <typename T> static T* waitFor(float limit = 2.0f);

    // The texture file a sprite shows ("" for none).
    static std::string textureOf(const engine::Node* sprite);

protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path m_dir;
};

template <typename T> T* StoreFixture::runningLayer()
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

template <typename T> T* StoreFixture::waitFor(float limit)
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
