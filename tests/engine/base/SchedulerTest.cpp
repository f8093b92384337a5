/*
 * Drives a scheduler by hand, one update per frame, and compares the frames or the order in which
 * callbacks ran with an expected list. The callbacks append to local vectors captured by
 * reference, so a test reads its result straight from the log. The last test goes through the
 * director's main loop instead, where node updates, an action, a timer and a scene change meet in
 * a single frame.
 */
#include "tests/engine/director/DirectorFixture.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using directortest::DirectorFixture;
using directortest::kFrame;
using engine::Scheduler;

// A table of schedules against the frames (1-based, 60 frames a second) on which each fires.
TEST(Scheduler, FiresEachScheduleOnItsFrames)
{
    constexpr unsigned kForever = Scheduler::kRepeatForever;
    struct Case
    {
        const char* name;
        float interval;
        // Calls after the first one: repeat 2 gives three calls.
        unsigned repeat;
        // When above 0 it takes the place of the first interval: a delay of 1 s with an interval
        // of 0.5 s fires on frame 60, then on 90.
        float delay;
        // Multiplies the time of each frame, so at 0.5 an interval of 0.5 s lasts 60 frames
        // instead of 30.
        float timeScale;
        int cancelOnCall; // 0: never
        std::vector<int> frames;
    };
    // With an interval of 1/120 s two periods fit in one frame, so the four calls of that row land
    // two by two on frames 1 and 2.
    const Case cases[] = {
        {"interval 0.5 s, forever", 0.5f, kForever, 0.0f, 1.0f, 0, {30, 60, 90, 120}},
        {"interval 0.25 s, repeat 2", 0.25f, 2, 0.0f, 1.0f, 0, {15, 30, 45}},
        {"delay 1 s then every 0.5 s, repeat 1", 0.5f, 1, 1.0f, 1.0f, 0, {60, 90}},
        {"one-shot after 0.1 s", 0.0f, 0, 0.1f, 1.0f, 0, {6}},
        {"one-shot with no delay", 0.0f, 0, 0.0f, 1.0f, 0, {1}},
        {"every frame, repeat 3", 0.0f, 3, 0.0f, 1.0f, 0, {1, 2, 3, 4}},
        {"delay 0.05 s then every frame, repeat 2", 0.0f, 2, 0.05f, 1.0f, 0, {3, 4, 5}},
        {"interval shorter than a frame catches up", 1.0f / 120.0f, 3, 0.0f, 1.0f, 0, {1, 1, 2, 2}},
        {"cancelled inside its own third call", 0.1f, kForever, 0.0f, 1.0f, 3, {6, 12, 18}},
        {"time scale 0.5: interval 0.5 s", 0.5f, kForever, 0.0f, 0.5f, 0, {60, 120}},
        {"time scale 0.5: one-shot after 0.25 s", 0.0f, 0, 0.25f, 0.5f, 0, {30}},
        {"time scale 0: never", 0.5f, kForever, 0.0f, 0.0f, 0, {}},
        {"negative interval and delay act as 0", -1.0f, 1, -5.0f, 1.0f, 0, {1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        scheduler.setTimeScale(c.timeScale);
        std::vector<int> fired;
        int frame = 0;
        const int target = 0;
        scheduler.schedule(
            &target, "key",
            [&](float)
            {
                fired.push_back(frame);
                // The call has already been recorded, so the size is at least 1 and a cancelOnCall
                // of 0 never matches.
                if (static_cast<int>(fired.size()) == c.cancelOnCall)
                {
                    scheduler.unschedule(&target, "key");
                }
            },
            c.interval, c.repeat, c.delay);
        for (frame = 1; frame <= 130; ++frame)
        {
            scheduler.update(kFrame);
        }
        EXPECT_EQ(fired, c.frames);
        // A schedule with a finite repeat count drops out by itself after its last call; one that
        // runs forever stays until cancelled, even at time scale 0, where it never fires.
        EXPECT_EQ(scheduler.isScheduled(&target, "key"), c.repeat == kForever && c.cancelOnCall == 0);
    }
}

TEST(Scheduler, PassesScaledTimeAndRejectsNegativeScale)
{
    Scheduler scheduler;
    const int target = 0;
    std::vector<float> updateDts;
    std::vector<float> timerDts;
    scheduler.scheduleUpdate(&target, [&](float dt) { updateDts.push_back(dt); });
    scheduler.schedule(
        &target, "t", [&](float dt) { timerDts.push_back(dt); }, 0.25f, Scheduler::kRepeatForever, 0.0f);
    scheduler.setTimeScale(0.5f);
    // 0.5 s at scale 0.5 is 0.25 s, exactly one interval of the timer, so both callbacks run once.
    scheduler.update(0.5f);
    ASSERT_EQ(updateDts.size(), 1u);
    EXPECT_FLOAT_EQ(updateDts[0], 0.25f);
    ASSERT_EQ(timerDts.size(), 1u);
    EXPECT_FLOAT_EQ(timerDts[0], 0.25f) << "a timer is told its interval";

    scheduler.setTimeScale(-2.0f);
    EXPECT_EQ(scheduler.getTimeScale(), 0.0f);
    scheduler.setTimeScale(NAN);
    EXPECT_EQ(scheduler.getTimeScale(), 0.0f);
}

// Work scheduled or cancelled from inside a callback: new work waits for the next frame,
// cancelled work never runs again, and replacing one's own key does not break the running call.
TEST(Scheduler, ChangesMadeDuringAFrame)
{
    Scheduler scheduler;
    const int a = 0;
    const int b = 0;
    std::vector<std::string> log;
    scheduler.scheduleUpdate(&a,
                             [&](float)
                             {
                                 log.push_back("a");
                                 // True in the first frame only: from the second on, b runs
                                 // earlier at priority -1 and logs first, so the size is already 2
                                 // here even though the log is cleared between frames.
                                 if (log.size() == 1)
                                 {
                                     scheduler.scheduleUpdate(
                                         &b, [&](float) { log.push_back("b"); }, -1);
                                     scheduler.scheduleOnce(
                                         &b, "once", [&](float) { log.push_back("once"); }, 0.0f);
                                     scheduler.unschedule(&a, "doomed");
                                     // Replacing its own timer while it may be about to run.
                                     scheduler.schedule(
                                         &a, "self", [&](float) { log.push_back("self2"); }, 0.0f, 0, 0.0f);
                                 }
                             });
    scheduler.schedule(
        &a, "doomed", [&](float) { log.push_back("doomed"); }, 0.0f, Scheduler::kRepeatForever, 0.0f);
    // Due in the first frame, but replaced by a's update under the same target and key before it
    // can run, so self1 is never logged.
    scheduler.schedule(
        &a, "self", [&](float) { log.push_back("self1"); }, 0.0f, 0, 0.0f);

    scheduler.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    log.clear();
    scheduler.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "once", "self2"})) << "priority -1 runs before 0";
    log.clear();
    scheduler.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

TEST(Scheduler, PausedTargetStandsStill)
{
    Scheduler scheduler;
    const int target = 0;
    std::vector<int> fired;
    int frame = 0;
    scheduler.schedule(
        &target, "t", [&](float) { fired.push_back(frame); }, 0.5f, Scheduler::kRepeatForever, 0.0f);
    for (frame = 1; frame <= 20; ++frame)
    {
        scheduler.update(kFrame);
    }
    scheduler.pauseTarget(&target);
    // The counter carries on through the three loops. The interval is 30 frames, 20 have passed
    // before the pause, and the remaining 10 run from frame 101, which gives 110; the next call
    // would come on 140, after the end.
    for (; frame <= 100; ++frame)
    {
        scheduler.update(kFrame);
    }
    scheduler.resumeTarget(&target);
    for (; frame <= 130; ++frame)
    {
        scheduler.update(kFrame);
    }
    EXPECT_EQ(fired, (std::vector<int>{110})) << "10 frames left of the interval when it was paused";

    scheduler.unscheduleAll(&target);
    EXPECT_FALSE(scheduler.isScheduled(&target, "t"));
    EXPECT_FALSE(scheduler.isTargetPaused(&target));
}

class FrameOrderTest : public DirectorFixture
{
};

// A node that writes what happens to it into a shared log.
class LoggingNode : public engine::Node
{
public:
    // The log is borrowed and has to outlive the node. The methods below write to it without a
    // null check, so nodes are made here and not by bare construction.
    static LoggingNode* create(std::vector<std::string>* log, std::string name)
    {
        LoggingNode* node = engine::makeAutoreleased<LoggingNode>();
        node->m_log = log;
        node->m_label = std::move(name);
        return node;
    }
    void update(float) override
    {
        m_log->push_back(m_label + ".update");
        if (onUpdate)
        {
            onUpdate();
        }
    }
    void onEnter() override
    {
        engine::Node::onEnter();
        m_log->push_back(m_label + ".enter");
    }
    void draw(engine::Renderer&, const engine::AffineTransform&) override
    {
        m_log->push_back(m_label + ".draw");
    }
    std::function<void()> onUpdate;

private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_label;
};

// The order of work within a frame, as the Scheduler and Director headers state it: actions,
// then node updates in the order they were scheduled, then timed callbacks, then the scene
// change, then drawing.
TEST_F(FrameOrderTest, ActionsUpdatesTimersSceneChangeThenDraw)
{
    std::vector<std::string> log;
    engine::Scene* first = runScene();
    LoggingNode* a = LoggingNode::create(&log, "a");
    LoggingNode* b = LoggingNode::create(&log, "b");
    first->addChild(a);
    first->addChild(b);
    // Scheduled in the reverse of the order they were added as children, so that b.update before
    // a.update shows the order of scheduling and not that of the tree.
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->scheduleOnce([&](float) { log.push_back("a.timer"); }, 0.0f, "timer");
    a->runAction(engine::CallFunc::create([&] { log.push_back("a.action"); }));

    engine::Scene* second = engine::Scene::create();
    second->addChild(LoggingNode::create(&log, "next"));
    // Asked for during a's update, yet a.timer still runs and the new scene enters after it. The
    // old scene is not drawn in this frame: the log has next.draw and no a.draw or b.draw.
    a->onUpdate = [&] { director()->replaceScene(second); };
    log.clear();
    director()->mainLoop(kFrame);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.action", "b.update", "a.update", "a.timer", "next.enter", "next.draw"}));
}

} // namespace
