#include "tests/engine/director/DirectorFixture.h"

#include "engine/base/NotificationCenter.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using directortest::kFrame;
using engine::Scene;

// A scene that logs its life cycle and its updates, and can act from inside its update.
class ProbeScene : public Scene
{
public:
    static ProbeScene* create(std::vector<std::string>* log, std::string name)
    {
        ProbeScene* scene = engine::makeAutoreleased<ProbeScene>();
        scene->m_log = log;
        scene->m_label = std::move(name);
        scene->scheduleUpdate();
        return scene;
    }
    ~ProbeScene() override
    {
        if (destroyed)
        {
            *destroyed = true;
        }
    }
    void onEnter() override
    {
        Scene::onEnter();
        m_log->push_back(m_label + ".enter");
    }
    void onExit() override
    {
        m_log->push_back(m_label + ".exit");
        Scene::onExit();
    }
    void cleanup() override
    {
        m_log->push_back(m_label + ".cleanup");
        Scene::cleanup();
    }
    void update(float) override
    {
        ++updates;
        if (onUpdate)
        {
            std::function<void()> once = std::move(onUpdate);
            onUpdate = nullptr;
            once();
        }
    }
    int updates = 0;
    bool* destroyed = nullptr;
    std::function<void()> onUpdate;

private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_label;
};

class DirectorTest : public directortest::DirectorFixture
{
protected:
    std::vector<std::string> log;
};

// A scene replaces itself from its own update: the change waits for the end of the frame's
// work, the old scene leaves and is cleaned up, and it is freed once the frame is over.
TEST_F(DirectorTest, SceneReplacesItselfFromItsOwnUpdate)
{
    bool firstDestroyed = false;
    ProbeScene* first = ProbeScene::create(&log, "first");
    first->destroyed = &firstDestroyed;
    runScene(first);
    ProbeScene* second = ProbeScene::create(&log, "second");
    first->onUpdate = [&]
    {
        director()->replaceScene(second);
        log.push_back("replace requested");
        EXPECT_EQ(director()->getRunningScene(), first);
    };
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first.enter", "replace requested", "first.exit", "first.cleanup",
                                             "second.enter"}));
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(firstDestroyed);
    frames(2);
    EXPECT_EQ(second->updates, 2);

    // Several requests in one frame: the last wins and the others never enter.
    ProbeScene* skipped = ProbeScene::create(&log, "skipped");
    ProbeScene* third = ProbeScene::create(&log, "third");
    director()->replaceScene(skipped);
    director()->replaceScene(third);
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"second.exit", "second.cleanup", "third.enter"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

// Push stops the scene under it without cleaning it up; pop brings it back with its schedules
// and actions where they were, and cleans up the popped one.
TEST_F(DirectorTest, PushAndPop)
{
    ProbeScene* base = ProbeScene::create(&log, "base");
    runScene(base);
    base->runAction(engine::MoveBy::create(1.0f, engine::Vec2(60, 0)));
    frames(10);
    director()->pushScene(ProbeScene::create(&log, "top"));
    frames(20);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    EXPECT_EQ(base->updates, 11);
    EXPECT_NEAR(base->getPositionX(), 11.0f, 1e-3f);
    log.clear();
    director()->popScene();
    frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"top.exit", "top.cleanup", "base.enter"}));
    EXPECT_EQ(director()->getRunningScene(), base);
    EXPECT_EQ(base->updates, 20);
    EXPECT_NEAR(base->getPositionX(), 20.0f, 1e-3f);

    // Pushed and replaced in one frame: the scene under it is still stacked and keeps its work.
    director()->pushScene(Scene::create());
    director()->replaceScene(Scene::create());
    frames(1);
    EXPECT_EQ(base->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(base->updates, 21);
    director()->popScene();
    frames(5);
    EXPECT_EQ(base->updates, 25);

    // Popping the last scene ends the run.
    log.clear();
    director()->popScene();
    frames(1);
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"base.exit", "base.cleanup"}));
    EXPECT_FALSE(director()->getOpenGLView()->isOpen());
}

TEST_F(DirectorTest, PauseAndResume)
{
    ProbeScene* scene = ProbeScene::create(&log, "s");
    runScene(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.5f, "half");
    frames(20);
    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    const auto drawnBefore = director()->getDrawnFrames();
    frames(100);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(scene->updates, 20);
    EXPECT_EQ(director()->getDrawnFrames(), drawnBefore + 100) << "a paused game still draws";
    director()->resume();
    frames(1);
    frames(10);
    EXPECT_EQ(ticks, 1) << "the interval goes on from frame 20 of 30";
}

// Background and foreground with the headless view: while stopped nothing runs, nothing is
// drawn and no frame is counted; afterwards everything goes on from where it was.
TEST_F(DirectorTest, BackgroundAndForeground)
{
    auto* view = static_cast<engine::HeadlessGLView*>(director()->getOpenGLView());
    ProbeScene* scene = ProbeScene::create(&log, "s");
    runScene(scene);
    scene->runAction(engine::MoveBy::create(1.0f, engine::Vec2(60, 0)));
    frames(30);
    const auto presented = view->getPresentedFrames();
    const auto total = director()->getTotalFrames();
    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimating());
    frames(50, 5.0f);
    EXPECT_EQ(view->getPresentedFrames(), presented);
    EXPECT_EQ(director()->getTotalFrames(), total);
    EXPECT_EQ(scene->updates, 30);
    director()->startAnimation();
    frames(1, 300.0f); // the host's delta across the whole background stay
    EXPECT_NEAR(scene->getPositionX(), 30.0f, 1e-3f);
    frames(30);
    EXPECT_EQ(scene->getPositionX(), 60.0f);
    EXPECT_EQ(director()->getRunningScene(), scene);
}

TEST_F(DirectorTest, HeadlessDrawsOnlyWhenAsked)
{
    auto* view = static_cast<engine::HeadlessGLView*>(director()->getOpenGLView());
    runScene();
    director()->setDrawingEnabled(false);
    const auto presented = view->getPresentedFrames();
    frames(10);
    EXPECT_EQ(view->getPresentedFrames(), presented);
    director()->requestDraw();
    frames(3);
    EXPECT_EQ(view->getPresentedFrames(), presented + 1);
    EXPECT_EQ(director()->getVisibleSize(), engine::Size(1280, 720));
    EXPECT_EQ(director()->getWinSize(), engine::Size(1280, 720));
}

TEST_F(DirectorTest, ResetDropsEverything)
{
    ProbeScene* scene = ProbeScene::create(&log, "s");
    runScene(scene);
    director()->pushScene(ProbeScene::create(&log, "pushed"));
    frames(1);
    scene->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
    const int observer = 0;
    engine::NotificationCenter::getInstance()->addObserver(&observer, "n", [](engine::Ref*) {});
    director()->getScheduler()->setTimeScale(0.25f);
    director()->pause();
    log.clear();
    director()->reset();
    EXPECT_EQ(log, (std::vector<std::string>{"pushed.exit", "pushed.cleanup", "s.cleanup"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 0u);
    EXPECT_EQ(director()->getActionManager() != nullptr, true);
    EXPECT_EQ(engine::NotificationCenter::getInstance()->getObserverCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->getTimeScale(), 1.0f);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_NE(director()->getOpenGLView(), nullptr);

    // The frame loop works again after a reset, actions included.
    engine::Scene* fresh = runScene();
    fresh->runAction(engine::MoveTo::create(0.1f, engine::Vec2(9, 9)));
    frames(6);
    EXPECT_EQ(fresh->getPosition(), engine::Vec2(9, 9));
}

} // namespace

namespace
{

// The smallest transition: it brings its incoming scene in as it enters, hands over after
// 0.1 s, and lets go of the outgoing scene as it leaves.
class HandOver : public engine::Scene
{
public:
    static HandOver* create(engine::Scene* incoming)
    {
        HandOver* transition = engine::makeAutoreleased<HandOver>();
        transition->m_in = incoming;
        transition->m_out = engine::Director::getInstance()->getRunningScene();
        return transition;
    }
    bool isTransition() const override
    {
        return true;
    }
    void onEnter() override
    {
        Scene::onEnter();
        m_out->onExitTransitionDidStart();
        m_in->onEnter();
        scheduleOnce([this](float) { engine::Director::getInstance()->finishTransition(m_in.get()); }, 0.1f, "done");
    }
    void onExit() override
    {
        Scene::onExit();
        m_out->onExit();
        m_out->cleanup();
        m_in->onEnterTransitionDidFinish();
    }

private:
    engine::RefPtr<engine::Scene> m_in;
    engine::RefPtr<engine::Scene> m_out;
};

TEST_F(DirectorTest, TransitionsTakeOverTheExitAndEnterCalls)
{
    ProbeScene* first = ProbeScene::create(&log, "first");
    runScene(first);
    ProbeScene* second = ProbeScene::create(&log, "second");
    director()->replaceScene(HandOver::create(second));
    EXPECT_TRUE(director()->isTransitionUnderway());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first.enter", "second.enter"}));
    EXPECT_TRUE(director()->isTransitionUnderway());
    EXPECT_TRUE(first->isRunning()) << "the outgoing scene is still shown while the transition runs";
    frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"first.enter", "second.enter", "first.exit", "first.cleanup"}));
    EXPECT_FALSE(director()->isTransitionUnderway());
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
}

} // namespace

// A frame's delta as the scheduler sees it: at most the Director's longest step, and nothing for
// a delta no clock could give.
TEST_F(DirectorTest, FrameDeltaIsClampedToTheLongestStep)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float real;
        float seen;
    } cases[] = {
        {0.05f, 0.05f}, {engine::Director::kMaxDeltaSeconds, engine::Director::kMaxDeltaSeconds},
        {5.0f, engine::Director::kMaxDeltaSeconds}, {300.0f, engine::Director::kMaxDeltaSeconds},
        {-1.0f, 0.0f}, {nan, 0.0f}, {inf, 0.0f}, {-inf, 0.0f},
    };
    engine::Scene* scene = runScene();
    float seen = -1.0f;
    scene->schedule([&seen](float dt) { seen = dt; }, "clock");
    for (const auto& c : cases)
    {
        seen = -1.0f;
        director()->mainLoop(c.real);
        EXPECT_FLOAT_EQ(seen, c.seen) << "a real delta of " << c.real << " s";
    }
}

// Destroying the Director sends every scene out; what outlives it (a node the caller kept) is
// released without it and refuses work. Until the next create the Director answering is a
// stand-in that runs nothing; the one made then is fresh.
TEST_F(DirectorTest, DestroyedDirectorSendsTheScenesOutAndLeavesNothingBehind)
{
    ProbeScene* scene = ProbeScene::create(&log, "s");
    runScene(scene);
    engine::RefPtr<engine::Node> kept(engine::Node::create());
    scene->addChild(kept.get());

    engine::Director::destroyInstance();
    EXPECT_EQ(log, (std::vector<std::string>{"s.enter", "s.exit", "s.cleanup"}));
    EXPECT_EQ(engine::SceneServices::current(), nullptr);
    EXPECT_EQ(kept->runAction(engine::MoveBy::create(1.0f, engine::Vec2(1, 0))), nullptr);
    kept->scheduleUpdate();
    EXPECT_FALSE(kept->isScheduled("anything"));
    kept.reset();

    ProbeScene* late = ProbeScene::create(&log, "late");
    director()->runWithScene(late);
    director()->mainLoop(kFrame);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(engine::SceneServices::current(), nullptr) << "the stand-in never serves the node tree";

    engine::Director::createInstance();
    engine::Director* after = director();
    EXPECT_NE(engine::SceneServices::current(), nullptr);
    EXPECT_EQ(after->getRunningScene(), nullptr);
    EXPECT_EQ(after->getTotalFrames(), 0u);
}
