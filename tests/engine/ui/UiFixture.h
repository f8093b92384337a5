/*
 * Runs the engine by hand for UI tests: touches go straight to the dispatcher, and time passes
 * only when frames() is called. SetUp prepares the shared Director, a view and a running scene,
 * and TearDown takes them down again. A derived fixture must call UiTest::SetUp before it uses
 * `scene`.
 */
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace uitest
{

// A fixed step keeps timing independent of the machine: frames(30) is half a second of engine
// time.
constexpr float kFrame = 1.0f / 60.0f;

// A fresh Director with a headless 1280 × 720 view and drawing off, the shipped assets, a running
// scene, no message box, and the lines logged during the test.
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        director()->reset();
        engine::HeadlessGLView* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
        // The design size equals the view size, so touch coordinates and scene points match one to
        // one.
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        director()->setOpenGLView(view);
        director()->setDrawingEnabled(false);
        // The environment variable wins over the path built in at compile time.
        const char* assets = std::getenv("ROVASTEL_ASSETS");
        engine::FileUtils::getInstance()->setAssetsRoot(assets ? assets : ROVASTEL_SOURCE_DIR "/assets");
        engine::MessageBox::dismissAll();
        engine::MessageBox::clearShown();
        // The sink captures this fixture, so TearDown must put the previous one back before the
        // object goes away.
        m_previousSink = engine::setLogSink([this](const std::string& line) { logged.push_back(line); });
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        frames(1);
    }

    void TearDown() override
    {
        engine::MessageBox::dismissAll();
        director()->reset();
        director()->setOpenGLView(nullptr);
        // The pool is emptied while the sink is still this test's, so lines logged by those
        // releases don't reach the previous sink.
        engine::AutoreleasePool::shared().clear();
        engine::setLogSink(m_previousSink);
    }

    static engine::Director* director()
    {
        return engine::Director::getInstance();
    }

    static engine::EventDispatcher& dispatcher()
    {
        return *director()->getEventDispatcher();
    }

    static void frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            director()->mainLoop(kFrame);
        }
    }

    // down, move and up all use touch id 0, which makes them one finger. None of them runs a
    // frame.
    static void down(float x, float y)
    {
        dispatcher().dispatchTouchBegan(0, {x, y});
    }
    static void move(float x, float y)
    {
        dispatcher().dispatchTouchMoved(0, {x, y});
    }
    static void up(float x, float y)
    {
        dispatcher().dispatchTouchEnded(0, {x, y});
    }
    static void tap(float x, float y)
    {
        down(x, y);
        up(x, y);
    }
    // A drag from one point to another in `steps` moves, then the release.
    static void drag(engine::Vec2 from, engine::Vec2 to, int steps = 4)
    {
        down(from.x, from.y);
        for (int i = 1; i <= steps; ++i)
        {
            // Starting at 1 makes the last move land on `to`: from x 640 to 600 in 4 steps gives
            // 630, 620, 610, 600. The casts matter, as 1 / 4 in integers is 0.
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            move(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
        }
        up(to.x, to.y);
    }

    // A listener under everything on `scene` that counts the touches that reach it.
    int* listenBeneath()
    {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*)
        {
            ++beneath;
            // Not claiming the touch means its moves and release don't come here, so a touch
            // counts once.
            return false;
        };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
        // The pointer is to a member, so it follows later touches but lasts only as long as the
        // fixture.
        return &beneath;
    }

    bool loggedContaining(const std::string& part) const
    {
        // The match is by substring and case matters; with nothing logged the answer is false even
        // for an empty `part`.
        for (const auto& line : logged)
        {
            if (line.find(part) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    // A plain pointer, which doesn't keep the scene alive once the director lets go of it.
    engine::Scene* scene = nullptr;
    std::vector<std::string> logged;
    int beneath = 0;

private:
    engine::LogSink m_previousSink;
};

} // namespace uitest
