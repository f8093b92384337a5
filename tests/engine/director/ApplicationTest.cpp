/*
 * Launches an application through its hooks and checks what the shared Director holds afterwards:
 * which view, which sizes, how many frames. TestApplication acts as the game side, while each test
 * chooses where the view comes from: passed in by the host, made by an installed factory, or made
 * with no factory set. The view factory and the context attributes are static state of GLView, so
 * the fixture puts them back after each test.
 */
#include "tests/engine/director/DirectorFixture.h"

#include "engine/base/Scheduler.h"
#include "engine/director/Application.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HeadlessGLView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// An application that does what a game's launch hooks do, and records the order of calls.
class TestApplication : public engine::Application
{
public:
    void initGLContextAttrs() override
    {
        calls.push_back("attrs");
        engine::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
    }
    bool applicationDidFinishLaunching() override
    {
        // The hook makes a view only if the Director has none. A host's view is therefore already
        // in place when this runs, and the recorded text tells the two cases apart.
        engine::Director* director = engine::Director::getInstance();
        calls.push_back(director->getOpenGLView() ? "launched with a view" : "launched without a view");
        if (!director->getOpenGLView())
        {
            director->setOpenGLView(engine::GLView::create("Title"));
        }
        director->getOpenGLView()->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        director->setAnimationInterval(1.0 / 60.0);
        director->runWithScene(engine::Scene::create());
        // The result comes after the view and scene are set, so a launch told to fail still leaves
        // a view that the test can inspect.
        return launchSucceeds;
    }
    void applicationDidEnterBackground() override
    {
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override
    {
        engine::Director::getInstance()->startAnimation();
    }
    std::vector<std::string> calls;
    bool launchSucceeds = true;
};

class ApplicationTest : public directortest::DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // The base fixture has just installed a view. Left there, it would be found by the launch
        // hook, and the factory would not be asked.
        director()->setOpenGLView(nullptr);
    }
    void TearDown() override
    {
        // Factories set by the tests capture locals by reference, so none may stay installed once
        // its test has returned.
        engine::GLView::setFactory(nullptr);
        engine::GLView::setGLContextAttrs({});
        DirectorFixture::TearDown();
    }
};

TEST_F(ApplicationTest, HostViewIsKeptAndNoSecondViewIsMade)
{
    int viewsMade = 0;
    engine::GLView::setFactory(
        [&](const std::string&) -> engine::GLView*
        {
            ++viewsMade;
            return engine::HeadlessGLView::create(engine::Size(800, 600));
        });
    engine::HeadlessGLView* hostView = engine::HeadlessGLView::create(engine::Size(2400, 1080));
    TestApplication app;
    EXPECT_EQ(engine::Application::getInstance(), &app);
    ASSERT_TRUE(app.launch(hostView));
    // Comparing the whole list checks the order too: attributes first, then one launch.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launched with a view"}));
    EXPECT_EQ(engine::GLView::getGLContextAttrs(), (engine::GLContextAttrs{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(director()->getOpenGLView(), hostView);
    EXPECT_EQ(viewsMade, 0);
    EXPECT_EQ(hostView->getDesignResolutionSize(), engine::Size(1280, 720));
    // The frame is 2400 by 1080, about 2.22 to 1, and the design about 1.78 to 1. Under ShowAll
    // the visible size stays the design size.
    EXPECT_EQ(director()->getVisibleSize(), engine::Size(1280, 720));
}

TEST_F(ApplicationTest, WithoutAHostViewTheFactoryMakesOne)
{
    std::vector<std::string> titles;
    engine::GLView::setFactory(
        [&](const std::string& title) -> engine::GLView*
        {
            titles.push_back(title);
            return engine::HeadlessGLView::create(engine::Size(800, 600));
        });
    TestApplication app;
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(titles, std::vector<std::string>{"Title"});
    EXPECT_EQ(director()->getOpenGLView()->getFrameSize(), engine::Size(800, 600));

    // Background and foreground through the hooks: the loop stops, then goes on.
    frames(3);
    app.enterBackground();
    // Read after the stop, so the five frames that follow must add nothing to it.
    const auto total = director()->getTotalFrames();
    frames(5);
    EXPECT_EQ(director()->getTotalFrames(), total);
    app.enterForeground();
    frames(5);
    EXPECT_EQ(director()->getTotalFrames(), total + 5);
    EXPECT_NE(director()->getRunningScene(), nullptr);
}

TEST_F(ApplicationTest, FailedLaunchIsReportedAndRunStops)
{
    TestApplication app;
    app.launchSucceeds = false;
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(app.calls.back(), "launched without a view");
    // No factory installed: a headless view stands in, with the title given.
    EXPECT_EQ(director()->getOpenGLView()->getViewName(), "Title");
}

} // namespace

namespace
{

// The headless run loop paces frames on the real clock until the game ends itself.
TEST_F(ApplicationTest, RunLoopsUntilTheGameEnds)
{
    TestApplication app;
    // Nothing here calls mainLoop, so this callback is what lets run() return. At 1/60 s a frame,
    // 0.05 s is about three frames.
    director()->getScheduler()->scheduleOnce(
        &app, "quit", [](float) { engine::Director::getInstance()->end(); }, 0.05f);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_GT(director()->getTotalFrames(), 0u);
    EXPECT_FALSE(director()->getOpenGLView()->isOpen());
}

} // namespace
