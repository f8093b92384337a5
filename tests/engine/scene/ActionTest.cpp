/*
 * Steps a Director one fixed frame at a time and checks what running actions have done to a node
 * in a live scene. Each test gets its own scene and node from SetUp, puts actions on the node,
 * then advances time with frames() for a set count or framesUntilIdle() to learn how long an
 * action lasted. A frame is a sixtieth of a second, so 0.5 s is 30 frames. Values part way through
 * are compared within a tolerance, while finished actions are mostly held to exact equality.
 */
#include "tests/engine/director/DirectorFixture.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using directortest::kFrame;
using engine::Node;
using engine::Vec2;

class ActionTest : public directortest::DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }

    // Frames until the node has no action left (at most `limit`).
    int framesUntilIdle(int limit = 1000)
    {
        // The frame is stepped before the check, so an action that ends at once counts as 1, not
        // 0. A node still busy after the limit gives -1, which fails a comparison with a frame
        // count instead of hanging the test.
        for (int frame = 1; frame <= limit; ++frame)
        {
            director()->mainLoop(kFrame);
            if (node->getNumberOfRunningActions() == 0)
            {
                return frame;
            }
        }
        return -1;
    }

    engine::Scene* scene = nullptr;
    // Plain pointers that hold no reference of their own: the scene keeps the node alive as its
    // child, so a test that detaches the node must retain it first.
    Node* node = nullptr;
};

// Each action lands exactly on its end value, on the frame its duration ends (0.7 s = 42
// frames, a duration the frame time does not divide evenly in floating point).
TEST_F(ActionTest, EveryActionEndsExactlyOnItsEndValue)
{
    // One row of the table. The action comes from a function so that it is created only when its
    // row's turn comes and need not outlive the frames stepped for earlier rows.
    struct Case
    {
        const char* name;
        std::function<void(Node*)> prepare;
        std::function<engine::Action*()> make;
        std::function<void(Node*)> check;
    };
    const auto none = [](Node*) {};
    // The By rows combine with the prepared start: 10 + 100 = 110, scale 2.0 * 1.5 = 3.0, and 30 +
    // 400 = 430, which is not wrapped to 70. The To rows must hit the given value, so turning from
    // 350 to 10 ends at 10, not 370.
    const Case cases[] = {
        {"MoveTo", none, [] { return engine::MoveTo::create(0.7f, Vec2(333.3f, -17.1f)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(333.3f, -17.1f)); }},
        {"MoveBy", [](Node* n) { n->setPosition(10, 20); }, [] { return engine::MoveBy::create(0.7f, Vec2(100, -50)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(110, -30)); }},
        {"ScaleTo", none, [] { return engine::ScaleTo::create(0.7f, 1.7f, 0.3f); },
         [](Node* n)
         {
             EXPECT_EQ(n->getScaleX(), 1.7f);
             EXPECT_EQ(n->getScaleY(), 0.3f);
         }},
        {"ScaleBy", [](Node* n) { n->setScale(2.0f); }, [] { return engine::ScaleBy::create(0.7f, 1.5f); },
         [](Node* n) { EXPECT_EQ(n->getScale(), 3.0f); }},
        {"RotateTo the short way", [](Node* n) { n->setRotation(350); },
         [] { return engine::RotateTo::create(0.7f, 10); }, [](Node* n) { EXPECT_EQ(n->getRotation(), 10.0f); }},
        {"RotateBy more than a turn", [](Node* n) { n->setRotation(30); },
         [] { return engine::RotateBy::create(0.7f, 400); }, [](Node* n) { EXPECT_EQ(n->getRotation(), 430.0f); }},
        {"FadeTo", none, [] { return engine::FadeTo::create(0.7f, 77); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"FadeOut", none, [] { return engine::FadeOut::create(0.7f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn", [](Node* n) { n->setOpacity(12); }, [] { return engine::FadeIn::create(0.7f); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"DelayTime", none, [] { return engine::DelayTime::create(0.7f); }, none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All rows share one node, so the last row's result is wiped first; ScaleTo, for one,
        // leaves 1.7 by 0.3. The row's own preparation comes after this, or the reset would undo
        // it.
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        node->setOpacity(255);
        c.prepare(node);
        node->runAction(c.make());
        EXPECT_EQ(framesUntilIdle(), 42);
        c.check(node);
    }
}

TEST_F(ActionTest, InBetweenValuesFollowTheClock)
{
    node->setRotation(350);
    node->runAction(engine::RotateTo::create(1.0f, 10));
    node->runAction(engine::MoveTo::create(1.0f, Vec2(600, 0)));
    // Half of each one-second action: 350 plus half of the 20 degree turn is 360, and half of 600
    // is 300.
    frames(30);
    EXPECT_NEAR(node->getRotation(), 360.0f, 1e-3f) << "350 to 10 turns through 360, not back through 180";
    EXPECT_NEAR(node->getPositionX(), 300.0f, 1e-2f);

    // Two moves at once add up.
    node->stopAllActions();
    node->setPosition(0, 0);
    // Each move has to add only its own change per frame. If each wrote its start plus its offset,
    // the later one would overwrite the other and one axis would end at 0.
    node->runAction(engine::MoveBy::create(1.0f, Vec2(100, 0)));
    node->runAction(engine::MoveBy::create(1.0f, Vec2(0, 100)));
    EXPECT_EQ(framesUntilIdle(), 60);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(ActionTest, SequenceSpawnAndRepeatCompose)
{
    std::vector<int> calls;
    // Declared outside the loop because the call-back captures it by reference and records the
    // frame during which it ran.
    int frame = 0;
    node->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, Vec2(100, 0)),
                                             engine::CallFunc::create([&] { calls.push_back(frame); }),
                                             engine::MoveBy::create(0.5f, Vec2(0, 100)), nullptr));
    // The first move takes 30 frames and the call-back none, which leaves 15 frames, half of the
    // second move: y is 50 and 15 frames remain.
    for (frame = 1; frame <= 45; ++frame)
    {
        director()->mainLoop(kFrame);
    }
    EXPECT_EQ(calls, std::vector<int>{30});
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3f);
    EXPECT_EQ(framesUntilIdle(), 15);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));

    // A spawn finishes each part on its own duration and lasts as long as the longest.
    node->runAction(engine::Spawn::create(engine::MoveTo::create(1.0f, Vec2(0, 0)), engine::FadeOut::create(0.5f)));
    // The fade is over after these 30 frames, while the move from (100, 100) is half done and
    // needs 30 more.
    frames(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3f);
    EXPECT_EQ(framesUntilIdle(), 30);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));

    // A repeat restarts its action from where the last run left the node.
    int runs = 0;
    // Three runs of 0.25 s make 45 frames, and three moves of 10 from x = 0 make 30.
    node->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::MoveBy::create(0.25f, Vec2(10, 0)), engine::CallFunc::create([&] { ++runs; })),
        3));
    EXPECT_EQ(framesUntilIdle(), 45);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(node->getPositionX(), 30.0f);

    // Forever carries the time past the end of a run into the next one.
    node->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, 90)));
    // A fixed count is needed, as this action never leaves the node idle. 75 frames are 1.25 s, or
    // 2.5 runs of 0.5 s.
    frames(75);
    EXPECT_NEAR(node->getRotation(), 225.0f, 1e-3f) << "two and a half turns of 90";
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ZeroLengthStepsAllRunInOneFrame)
{
    std::vector<std::string> order;
    // The last step is a sequence with no steps at all. It too must finish at once, or the outer
    // sequence would still be running after the single frame below.
    node->runAction(engine::Sequence::create(
        engine::CallFunc::create([&] { order.push_back("first"); }), engine::DelayTime::create(0),
        engine::CallFuncN::create([&](Node* n) { order.push_back(n == node ? "with node" : "wrong node"); }),
        engine::MoveTo::create(0, Vec2(5, 6)),
        engine::Repeat::create(engine::CallFunc::create([&] { order.push_back("again"); }), 3),
        engine::Sequence::create(std::vector<engine::FiniteTimeAction*>{})));
    director()->mainLoop(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "with node", "again", "again", "again"}));
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Forever over an instant step runs once a frame instead of looping without end.
    int ticks = 0;
    // A run of no length uses up no time, so repeating until the frame's time is spent would never
    // finish.
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::CallFunc::create([&] { ++ticks; }), engine::DelayTime::create(0))));
    frames(3);
    EXPECT_EQ(ticks, 3);
}

TEST_F(ActionTest, StoppingActions)
{
    engine::Action* tagged = engine::MoveBy::create(1.0f, Vec2(100, 0));
    tagged->setTag(7);
    node->runAction(tagged);
    node->runAction(engine::FadeOut::create(1.0f));
    node->runAction(engine::RotateBy::create(1.0f, 90));
    frames(30);
    // Compares pointers: the node runs the very object it was given.
    EXPECT_EQ(node->getActionByTag(7), tagged);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Taken half way through the actions; stopping must leave the node here, neither jumping to
    // the end values nor going back to the start.
    const Vec2 where = node->getPosition();
    const uint8_t opacity = node->getOpacity();
    frames(30);
    EXPECT_EQ(node->getPosition(), where);
    EXPECT_EQ(node->getOpacity(), opacity);

    // A call-back that stops its own sequence: the steps after it never run.
    bool after = false;
    node->runAction(engine::Sequence::create(engine::CallFunc::create([&] { node->stopAllActions(); }),
                                             engine::CallFunc::create([&] { after = true; })));
    // The second frame gives a step that wrongly survived the stop a chance to run.
    frames(2);
    EXPECT_FALSE(after);

    // A call-back that removes its node: the node lives to the end of the frame, then goes.
    Node* doomed = Node::create();
    scene->addChild(doomed);
    doomed->runAction(engine::Sequence::create(engine::CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                               engine::MoveBy::create(1.0f, Vec2(1, 1))));
    frames(1);
    // The one child left is the fixture's own node.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // Counts over all nodes: the fixture node's actions were stopped above, and removing the other
    // node must take its unfinished sequence along.
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);

    // One action object runs on one node at a time; a clone runs anywhere.
    engine::Action* move = engine::MoveBy::create(1.0f, Vec2(10, 0));
    node->runAction(move);
    Node* other = Node::create();
    scene->addChild(other);
    // Refused, because the action is already running on the first node.
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    other->runAction(move->clone());
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

// Pausing the Director freezes actions, and a node that leaves the running scene keeps its
// actions paused until it comes back; both go on from where they stopped.
TEST_F(ActionTest, ActionsUnderPause)
{
    node->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    frames(30);
    director()->pause();
    frames(100);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    director()->resume();
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f) << "the frame after resume advances no time";
    // The 30 frames before the pause and these 30 make up the full second; the frame just after
    // resume must not count.
    frames(30);
    EXPECT_EQ(node->getPositionX(), 60.0f);

    node->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));
    frames(15);
    // Removal drops the scene's reference, so without this one the node would not last through the
    // 100 frames below.
    node->retain();
    // Passing false skips the clean-up, which would have stopped the action rather than paused it.
    node->removeFromParentAndCleanup(false);
    frames(100);
    EXPECT_NEAR(node->getPositionX(), 75.0f, 1e-3f);
    scene->addChild(node);
    // Safe to let go only now that the scene holds the node again.
    node->release();
    // 15 of the 60 frames were used before removal, moving x from 60 to 75, so 45 remain to reach
    // 120.
    EXPECT_EQ(framesUntilIdle(), 45);
    EXPECT_EQ(node->getPositionX(), 120.0f);
}

TEST_F(ActionTest, DurationsAreInScaledTime)
{
    director()->getScheduler()->setTimeScale(0.5f);
    node->runAction(engine::MoveTo::create(1.0f, Vec2(100, 0)));
    // At half speed each frame advances the action by half a frame, so one second takes 120
    // frames.
    EXPECT_EQ(framesUntilIdle(), 120);
    EXPECT_EQ(node->getPositionX(), 100.0f);
}

} // namespace
