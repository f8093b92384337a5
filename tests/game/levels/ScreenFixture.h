#pragma once

#include "TaskFixture.h"

#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"


// A task fixture with a running Director on a headless 1280 × 720 view and the shipped assets,
// for driving the progression screens frame by frame as a player would.
class ScreenFixture : public TaskFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void run(engine::Scene* scene);
    static void frames(int count);
    static void seconds(float duration);
    static void tap(engine::Vec2 point);
    // The first layer of the running scene (no transition under way) of type T, or nullptr.
    template <typename T>
    static T* runningLayer();
    static engine::Node* runningRoot();
};

template <typename T>
T* ScreenFixture::runningLayer()
{
    engine::Node* root = runningRoot();
    if (!root)
    {
        return nullptr;
    }
    for (engine::Node* child : root->getChildren())
    {
        if (T* layer = dynamic_cast<T*>(child))
        {
            return layer;
        }
    }
    return nullptr;
}
