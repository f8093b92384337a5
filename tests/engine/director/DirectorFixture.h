/*
 * Shared base for tests that drive the Director by hand: frames pass only when a test calls for
 * them, with a delta it chooses, so results don't depend on the clock.
 */
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace directortest
{

constexpr float kFrame = 1.0f / 60.0f;

// Every test starts from a fresh Director with a headless 1280 × 720 view, and leaves one.
class DirectorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        director()->reset();
        engine::HeadlessGLView* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        director()->setOpenGLView(view);
    }
    void TearDown() override
    {
        // Scenes go while the view is still set; clearing the pool last frees autoreleased objects
        // that no later frame would drain.
        director()->reset();
        director()->setOpenGLView(nullptr);
        engine::AutoreleasePool::shared().clear();
    }

    static engine::Director* director()
    {
        // Looked up on each call, since a test may destroy the Director and create another.
        return engine::Director::getInstance();
    }

    // Runs `scene` and brings it in with one frame.
    static engine::Scene* runScene(engine::Scene* scene = nullptr)
    {
        if (!scene)
        {
            scene = engine::Scene::create();
        }
        director()->runWithScene(scene);
        // The scene enters during this frame, and its own updates begin with the next one.
        director()->mainLoop(kFrame);
        return scene;
    }

    static void frames(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i)
        {
            director()->mainLoop(dt);
        }
    }
};

} // namespace directortest
