#include "host/desktop/Autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "host/desktop/InputMapper.h"
#include "host/desktop/RideGoals.h"
#include "host/desktop/RidePilot.h"

namespace
{

using host::Autopilot;
using host::InputMapper;
using host::RideView;
using Phase = InputMapper::Touch::Phase;

// A ride under way on level ground, bike 0's tilt factor, nothing in the way.
RideView levelRide()
{
    RideView ride;
    ride.active = true;
    ride.tiltFactor = -20.0f;
    ride.frontOnGround = true;
    ride.backOnGround = true;
    ride.speedX = 20.0f;
    ride.roofClearance = 10.0f;
    ride.spikeAhead = 1000.0f;
    ride.monsterGap = 1000.0f;
    return ride;
}

InputMapper mapper()
{
    return InputMapper([](float x, float y) { return engine::Vec2(x, y); });
}

// Frames of 1/60 s until the bot has seen a view a reaction time old and decided on it, and the
// most frames a change of the view can take to be acted on (a reaction time, then the rest of a
// decision's hold).
constexpr int kFramesToFirstDecision = 13;
constexpr int kFramesToReact = 19;

void show(Autopilot& bot, const RideView& ride, int frames)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        bot.update(ride);
    }
}

// The same view shown until the bot's first decision on it.
void showUntilDecided(Autopilot& bot, const RideView& ride)
{
    show(bot, ride, kFramesToFirstDecision);
}

// What the bot asks for through the player's controls: the chassis turn it gets (the ride turns
// it at tiltFactor × tilt while the throttle is held) and whether it brakes. The signs are what
// matter: a wrong one turns the bike the wrong way and loops it over.
TEST(AutopilotDecisions, TurnsTowardsTheGroundAndBrakesBeforeTrouble)
{
    struct Case
    {
        const char* name;
        void (*change)(RideView&);
        float turn; // rad/s the ride will turn the chassis; 0 within 0.01
        bool brake;
    };
    const Case cases[] = {
        {"level on level ground", [](RideView&) {}, 0.0f, false},
        {"nose up on the ground", [](RideView& r) { r.pitch = 0.3f; }, -1.8f, false},
        {"nose down in the air, landing on a downhill that is steeper",
         [](RideView& r)
         {
             r.frontOnGround = r.backOnGround = false;
             r.pitch = -0.2f;
             r.slopeAhead = -0.5f;
         },
         -1.8f, false},
        {"far off: the turn is capped by the phone's tilt", [](RideView& r) { r.pitch = 3.0f; },
         -20.0f * Autopilot::kMaxTiltG, false},
        {"a weak tilt factor gets the same turn", [](RideView& r) { r.pitch = -0.3f, r.tiltFactor = -8.0f; }, 1.8f,
         false},
        {"a climb that would reach the roof",
         [](RideView& r)
         {
             r.speedY = 10.0f; // rises 5 m at 10 m/s²
             r.roofClearance = 5.0f;
         },
         0.0f, true},
        {"the same climb with the monster close behind",
         [](RideView& r)
         {
             r.speedY = 10.0f;
             r.roofClearance = 5.0f;
             r.monsterGap = 5.0f;
         },
         0.0f, false},
        {"the same climb in the air: no brake, the nose up until the front tyre leads the head by 0.3 m",
         [](RideView& r)
         {
             r.speedY = 10.0f;
             r.roofClearance = 5.0f;
             r.frontOnGround = r.backOnGround = false;
             r.frontTyreLocal = engine::Vec2(1.0f, -0.3f);
             r.tyreRadius = 0.4f;
             r.headLocal = engine::Vec2(-0.2f, 1.2f);
             r.headRadius = 0.3f;
         },
         host::RidePilot::kPitchGain * 58.0f * 3.14159265f / 180.0f, false},
        {"spikes close ahead at speed",
         [](RideView& r)
         {
             r.spikeAhead = 20.0f;
             r.speedX = 30.0f;
         },
         0.0f, true},
        {"spikes close ahead, slowly", [](RideView& r) { r.spikeAhead = 20.0f; }, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputMapper input = mapper();
        Autopilot bot(input);
        bot.setEnabled(true);
        RideView ride = levelRide();
        ride.gravity = 10.0f;
        c.change(ride);
        showUntilDecided(bot, ride);
        EXPECT_TRUE(input.isHeld(InputMapper::Control::Throttle));
        EXPECT_EQ(input.isHeld(InputMapper::Control::Brake), c.brake);
        EXPECT_NEAR(ride.tiltFactor * input.tiltX(), c.turn, 0.01f);
    }
}

// The frames (counted from 0) in which the bot's tilt changed while it was shown `views`, one
// a frame; `views` answers the frame number with that frame's view.
template <typename Views> std::vector<int> tiltChanges(Autopilot& bot, InputMapper& input, int frames, Views views)
{
    std::vector<int> changed;
    float last = input.tiltX();
    for (int frame = 0; frame < frames; ++frame)
    {
        bot.update(views(frame));
        if (input.tiltX() != last)
        {
            changed.push_back(frame);
            last = input.tiltX();
        }
    }
    return changed;
}

// A ride that asks for another turn every frame (the chassis swinging either side of the road)
// gets a new decision no more than ten times a second, and each is held in between.
TEST(AutopilotLimits, DecidesAtMostTenTimesASecond)
{
    InputMapper input = mapper();
    Autopilot bot(input);
    bot.setEnabled(true);
    constexpr int kFrames = 240;
    const std::vector<int> changed = tiltChanges(bot, input, kFrames,
                                                 [](int frame)
                                                 {
                                                     RideView ride = levelRide();
                                                     ride.pitch = 0.05f * static_cast<float>(frame % 7) - 0.15f;
                                                     return ride;
                                                 });
    ASSERT_GE(changed.size(), 20u) << "the bot goes on deciding at its pace";
    const int framesPerDecision = 6; // 0.1 s of 1/60 s frames
    for (size_t i = 1; i < changed.size(); ++i)
    {
        EXPECT_GE(changed[i] - changed[i - 1], framesPerDecision) << "frame " << changed[i];
    }
    EXPECT_LE(changed.size(), static_cast<size_t>(kFrames / framesPerDecision));
}

// What happens on the road reaches the bot's hands a reaction time later, not before: a level
// ride that turns nose-up at one frame is answered between 0.2 s and 0.2 s plus one decision's
// hold after it.
TEST(AutopilotLimits, ReactsAReactionTimeAfterWhatItSees)
{
    for (int changeFrame : {30, 33, 37})
    {
        SCOPED_TRACE("the ride changes at frame " + std::to_string(changeFrame));
        InputMapper input = mapper();
        Autopilot bot(input);
        bot.setEnabled(true);
        const std::vector<int> changed = tiltChanges(bot, input, changeFrame + 40,
                                                     [changeFrame](int frame)
                                                     {
                                                         RideView ride = levelRide();
                                                         ride.pitch = frame >= changeFrame ? 0.4f : 0.0f;
                                                         return ride;
                                                     });
        ASSERT_FALSE(changed.empty());
        const int reaction = 12; // 0.2 s
        const int hold = 6;
        EXPECT_GE(changed.front(), changeFrame + reaction);
        EXPECT_LT(changed.front(), changeFrame + reaction + hold);
    }
}

// However much the goals or the ride ask for (a flip in a long jump, the crash ending, the chassis
// upside down), the phone is never turned beyond 0.5 g, and it is turned that far when it helps.
TEST(AutopilotLimits, NeverTiltsBeyondHalfAG)
{
    struct Case
    {
        const char* name;
        host::RideGoals goals;
        void (*change)(RideView&);
    };
    host::RideGoals backFlip;
    backFlip.backFlips = 1;
    host::RideGoals frontFlip;
    frontFlip.frontFlips = 1;
    host::RideGoals crash;
    crash.endByCrash = true;
    auto longJump = [](RideView& r)
    {
        r.frontOnGround = r.backOnGround = false;
        r.airTime = 3.0f;
        r.speedY = 5.0f;
    };
    const Case cases[] = {
        {"a back flip in a long jump", backFlip, longJump},
        {"a front flip in a long jump", frontFlip, longJump},
        {"the crash ending", crash, [](RideView&) {}},
        {"upside down on the road, weakest bike", host::RideGoals{}, [](RideView& r) { r.pitch = 3.0f, r.tiltFactor = -8.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputMapper input = mapper();
        Autopilot bot(input);
        bot.setEnabled(true);
        bot.setGoals(c.goals);
        float most = 0.0f;
        for (int frame = 0; frame < 120; ++frame)
        {
            RideView ride = levelRide();
            c.change(ride);
            bot.update(ride);
            most = std::max(most, std::abs(input.tiltX()));
        }
        EXPECT_LE(most, 0.5f + 1e-6f);
        EXPECT_GE(most, 0.5f - 1e-6f);
    }
}

// Asked for a slow motion, the bot taps the HUD's button once, in the air, while it takes a press;
// the charge it spent is what it counts, so it taps no more.
TEST(AutopilotDecisions, TapsTheSlowMotionButtonInTheAirAsAsked)
{
    InputMapper input = mapper();
    Autopilot bot(input);
    bot.setEnabled(true);
    host::RideGoals goals;
    goals.slowMotions = 1;
    bot.setGoals(goals);
    RideView ride = levelRide();
    ride.slowMotions = 2;
    ride.slowMotionReady = true;
    ride.slowMotionCentre = engine::Vec2(77.0f, 72.0f);
    show(bot, ride, 60);
    auto taps = [&input]
    {
        int n = 0;
        for (const InputMapper::Event& e : input.takeEvents())
        {
            n += e.touch.id == InputMapper::kAutopilotFingerId && e.touch.phase == Phase::Began ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(taps(), 0) << "on the road the charge waits for a jump";
    // In the air; the game answers the tap at once (one charge gone, the button off while the
    // slow motion runs, then on again), but the bot sees that a reaction time later.
    ride.frontOnGround = ride.backOnGround = false;
    ride.airTime = 1.0f;
    int tapped = 0;
    int runningFrames = 0;
    for (int frame = 0; frame < 150; ++frame)
    {
        bot.update(ride);
        const int now = taps();
        tapped += now;
        if (now > 0)
        {
            ride.slowMotions -= 1;
            ride.slowMotionReady = false;
            runningFrames = 60;
        }
        else if (runningFrames > 0 && --runningFrames == 0)
        {
            ride.slowMotionReady = true;
        }
    }
    EXPECT_EQ(tapped, 1) << "one asked, one spent";
    EXPECT_TRUE(bot.goalsMet());
}

// Off, the bot holds nothing; switched off mid-ride it lets go of what it held; when the ride is
// over it lets go too; a first ride's tutorial picture gets a tap at its centre, with no throttle.
TEST(AutopilotDecisions, HoldsOnlyWhileItRidesAndTapsTheTutorialAway)
{
    InputMapper input = mapper();
    Autopilot bot(input);
    RideView ride = levelRide();
    ride.pitch = 0.2f;
    showUntilDecided(bot, ride);
    EXPECT_TRUE(input.takeEvents().empty()) << "a bot that is off does nothing";

    bot.setEnabled(true);
    showUntilDecided(bot, ride);
    auto events = input.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].touch.phase, Phase::Began);
    EXPECT_EQ(events[0].touch.id, InputMapper::kThrottleFingerId);
    EXPECT_NE(input.tiltX(), 0.0f);

    bot.setEnabled(false);
    events = input.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].touch.phase, Phase::Ended);
    EXPECT_EQ(input.tiltX(), 0.0f);

    bot.setEnabled(true);
    showUntilDecided(bot, ride);
    input.takeEvents();
    ride.active = false;
    show(bot, ride, kFramesToReact);
    EXPECT_FALSE(input.isHeld(InputMapper::Control::Throttle)) << "the ride is over";

    RideView tutorial;
    tutorial.tutorialPending = true;
    tutorial.tutorialCentre = engine::Vec2(640.0f, 360.0f);
    input.takeEvents();
    bot.update(std::nullopt); // the ride is left: the next one is seen afresh
    showUntilDecided(bot, tutorial);
    events = input.takeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].touch.id, InputMapper::kAutopilotFingerId);
    EXPECT_EQ(events[0].touch.point, tutorial.tutorialCentre);
    EXPECT_EQ(events[1].touch.phase, Phase::Ended);
    showUntilDecided(bot, tutorial);
    EXPECT_TRUE(input.takeEvents().empty()) << "one tap, then a pause before another";
}

// After the ride the levels screen shows for a while before the bot presses continue, once.
TEST(AutopilotDecisions, PressesContinueOnceTheLevelsScreenHasShown)
{
    InputMapper input = mapper();
    Autopilot bot(input);
    bot.setEnabled(true);
    const engine::Vec2 button(640.0f, 56.0f);
    int taps = 0;
    for (uint64_t frame = 1; frame <= 3 * Autopilot::kLevelsScreenFrames; ++frame)
    {
        bot.updateLevelsScreen(button);
        for (const InputMapper::Event& e : input.takeEvents())
        {
            taps += e.touch.phase == Phase::Began ? 1 : 0;
            EXPECT_EQ(frame, Autopilot::kLevelsScreenFrames);
            EXPECT_EQ(e.touch.point, button);
        }
    }
    EXPECT_EQ(taps, 1);
}

} // namespace
