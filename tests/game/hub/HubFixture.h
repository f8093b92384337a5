#pragma once

#include "engine/base/Vec2.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A fresh writable folder with its own settings store, the shipped assets, and a Director on a
// headless 1280 × 720 view, for driving the start-up and hub screens frame by frame as a player
// would. Log lines are collected (and kept off standard error).
class HubFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr float kFrame = 1.0f / 60.0f;

    static void run(engine::Scene* scene);
    static void frames(int count);
    static void seconds(float duration);
    static void press(engine::Vec2 point);
    static void release(engine::Vec2 point);
    static void tap(engine::Vec2 point);
    // The centre of `node` in the design space.
    static engine::Vec2 centreOf(const engine::Node* node);

    // The first direct child of type T of the running scene (no transition under way), or nullptr.
    template <typename T> static T* runningLayer();

    // Effects played (file names) since the last call.
    static std::vector<std::string> playedEffects();
    bool logged(const std::string& part) const;

    std::string writable(const std::string& name) const;
    static std::string readFile(const std::string& path);
    static std::string asset(const std::string& name);

    std::filesystem::path m_dir;
    std::vector<std::string> m_log;
};

template <typename T> T* HubFixture::runningLayer()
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
