#include "tests/engine/ui/UiFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionMoveIn.h"
#include "engine/director/TransitionSlideIn.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/ui/Layer.h"

#include <functional>
#include <string>

namespace
{

using engine::Scene;

// A scene whose layer counts the touches and keys it hears and the frames its schedule runs.
// The test holds it, as a game screen holds the scene it is about to show.
struct WatchedScene
{
    Scene* scene = nullptr;
    engine::RefPtr<Scene> held;
    int touches = 0;
    int keys = 0;
    int ticks = 0;

    void make(const std::string& name)
    {
        scene = Scene::create();
        held = scene;
        touches = keys = ticks = 0;
        scene->setName(name);
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        auto* touch = engine::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](engine::Touch*, engine::Event*)
        {
            ++touches;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);
        auto* key = engine::EventListenerKeyboard::create();
        key->onKeyReleased = [this](engine::KeyCode, engine::Event*) { ++keys; };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(key, layer);
        layer->schedule([this](float) { ++ticks; }, "tick");
    }
};

class Transitions : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        a.make("a");
        b.make("b");
        director()->replaceScene(a.scene);
        frames(1);
    }

    // Input of every kind, counted by whichever scene hears it.
    static void poke()
    {
        tap(640, 360);
        dispatcher().dispatchKey(engine::KeyCode::Back, true);
        dispatcher().dispatchKey(engine::KeyCode::Back, false);
    }

    // Frames until `scene` is the running scene, entered, with no transition under way; -1 after
    // `limit` frames.
    static int framesUntilRunning(Scene* scene, int limit = 120)
    {
        for (int i = 1; i <= limit; ++i)
        {
            frames(1);
            if (director()->getRunningScene() == scene && scene->isRunning() && !director()->isTransitionUnderway())
            {
                return i;
            }
        }
        return -1;
    }

    WatchedScene a;
    WatchedScene b;
};

// Each transition over 0.2 s (12 frames): at half time the scenes stand where that transition
// puts them, neither hears input, both keep running; at the end the incoming one runs and hears
// input, the outgoing one is cleaned up.
TEST_F(Transitions, EveryKindHandsOverAfterItsDuration)
{
    struct Case
    {
        const char* name;
        std::function<Scene*(Scene*)> make;
        engine::Vec2 inAtHalf;
        engine::Vec2 outAtHalf;
    };
    const Case cases[] = {
        {"move in from the left",
         [](Scene* s) { return engine::TransitionMoveIn::createFromLeft(0.2f, s); },
         {-640, 0},
         {0, 0}},
        {"move in from the right",
         [](Scene* s) { return engine::TransitionMoveIn::createFromRight(0.2f, s); },
         {640, 0},
         {0, 0}},
        {"move in from the top",
         [](Scene* s) { return engine::TransitionMoveIn::createFromTop(0.2f, s); },
         {0, 360},
         {0, 0}},
        {"move in from the bottom",
         [](Scene* s) { return engine::TransitionMoveIn::createFromBottom(0.2f, s); },
         {0, -360},
         {0, 0}},
        {"slide in from the left",
         [](Scene* s) { return engine::TransitionSlideIn::createFromLeft(0.2f, s); },
         {-640, 0},
         {640, 0}},
        {"slide in from the right",
         [](Scene* s) { return engine::TransitionSlideIn::createFromRight(0.2f, s); },
         {640, 0},
         {-640, 0}},
        {"fade", [](Scene* s) { return engine::TransitionFade::create(0.2f, s); }, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        a.make("a");
        b.make("b");
        director()->replaceScene(a.scene);
        frames(1);
        ASSERT_EQ(director()->getRunningScene(), a.scene);

        Scene* transition = c.make(b.scene);
        ASSERT_NE(transition, nullptr);
        director()->replaceScene(transition);
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), transition);
        EXPECT_TRUE(director()->isTransitionUnderway());
        EXPECT_TRUE(b.scene->isRunning());

        // Half time: 6 frames of 1/60 s into 0.2 s.
        const int ticksBefore = a.ticks + b.ticks;
        frames(6);
        EXPECT_NEAR(b.scene->getPositionX(), c.inAtHalf.x, 1.0f);
        EXPECT_NEAR(b.scene->getPositionY(), c.inAtHalf.y, 1.0f);
        EXPECT_NEAR(a.scene->getPositionX(), c.outAtHalf.x, 1.0f);
        EXPECT_NEAR(a.scene->getPositionY(), c.outAtHalf.y, 1.0f);
        EXPECT_GT(a.ticks + b.ticks, ticksBefore);
        poke();
        EXPECT_EQ(a.touches + a.keys + b.touches + b.keys, 0);

        const int rest = framesUntilRunning(b.scene);
        EXPECT_GE(rest, 5);
        EXPECT_LE(rest, 7);
        EXPECT_FALSE(a.scene->isRunning());
        EXPECT_EQ(b.scene->getPosition(), engine::Vec2(0, 0));
        EXPECT_TRUE(b.scene->isVisible());
        const int ticksOfA = a.ticks;
        frames(3);
        EXPECT_EQ(a.ticks, ticksOfA);
        poke();
        EXPECT_EQ(b.touches, 1);
        EXPECT_EQ(b.keys, 1);
        EXPECT_EQ(a.touches + a.keys, 0);
    }
}

// The fade goes through black: the outgoing scene shows until half time, the colour is full at
// half time, and the incoming scene shows after it.
TEST_F(Transitions, FadeGoesThroughBlack)
{
    auto* fade = engine::TransitionFade::create(0.2f, b.scene);
    director()->replaceScene(fade);
    frames(1);
    frames(3);
    EXPECT_TRUE(a.scene->isVisible());
    EXPECT_FALSE(b.scene->isVisible());
    EXPECT_NEAR(fade->getCoverOpacity(), 128, 3);
    frames(3);
    EXPECT_FALSE(a.scene->isVisible());
    EXPECT_TRUE(b.scene->isVisible());
    EXPECT_GE(fade->getCoverOpacity(), 250);
    frames(3);
    EXPECT_NEAR(fade->getCoverOpacity(), 128, 3);
}

// Pushed through a transition, the scene underneath stays alive (not cleaned up) and comes back
// with its schedule when the pushed one is popped; popping needs no transition.
TEST_F(Transitions, PushKeepsTheSceneUnderneath)
{
    director()->pushScene(engine::TransitionMoveIn::createFromRight(0.2f, b.scene));
    ASSERT_GT(framesUntilRunning(b.scene), 0);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    const int ticks = a.ticks;
    frames(3);
    EXPECT_EQ(a.ticks, ticks);
    director()->popScene();
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), a.scene);
    frames(3);
    EXPECT_GT(a.ticks, ticks);
    poke();
    EXPECT_EQ(a.touches, 1);
}

// A scene change asked while a transition runs waits for it: the transition ends on its own
// incoming scene, then the change is carried out and input comes back. A second transition asked
// mid-way starts from the first one's incoming scene once that one is in.
TEST_F(Transitions, SceneChangeDuringATransitionWaitsForIt)
{
    WatchedScene c;
    c.make("c");
    director()->replaceScene(engine::TransitionFade::create(0.2f, b.scene));
    frames(4);
    director()->replaceScene(c.scene);
    frames(1);
    EXPECT_TRUE(director()->isTransitionUnderway()) << "the fade goes on";
    EXPECT_GT(framesUntilRunning(b.scene), 0) << "the fade ends on its own incoming scene";
    EXPECT_GT(framesUntilRunning(c.scene), 0) << "then the change asked during it is made";
    EXPECT_FALSE(a.scene->isRunning());
    EXPECT_FALSE(b.scene->isRunning());
    poke();
    EXPECT_EQ(c.touches, 1);

    WatchedScene d;
    d.make("d");
    WatchedScene e;
    e.make("e");
    director()->replaceScene(engine::TransitionSlideIn::createFromLeft(0.2f, d.scene));
    frames(4);
    auto* second = engine::TransitionMoveIn::createFromTop(0.2f, e.scene);
    EXPECT_EQ(second->getOutScene(), d.scene);
    director()->replaceScene(second);
    bool dWasRunning = false;
    for (int i = 0; i < 60 && !dWasRunning; ++i)
    {
        frames(1);
        dWasRunning = director()->getRunningScene() == d.scene && d.scene->isRunning();
    }
    EXPECT_TRUE(dWasRunning) << "the slide ends on its own incoming scene";
    EXPECT_GT(framesUntilRunning(e.scene), 0);
    EXPECT_FALSE(c.scene->isRunning());
    EXPECT_FALSE(d.scene->isRunning());
    EXPECT_TRUE(dispatcher().isEnabled());
    poke();
    EXPECT_EQ(e.touches, 1);
}

// A transition of no duration hands over on its first frame; none can be made without a scene.
TEST_F(Transitions, ZeroDurationAndNoScene)
{
    director()->replaceScene(engine::TransitionFade::create(0.0f, b.scene));
    EXPECT_LE(framesUntilRunning(b.scene), 2);
    EXPECT_EQ(engine::TransitionFade::create(0.2f, nullptr), nullptr);
    EXPECT_EQ(engine::TransitionMoveIn::createFromLeft(-1.0f, a.scene)->getDuration(), 0.0f);
}

} // namespace
