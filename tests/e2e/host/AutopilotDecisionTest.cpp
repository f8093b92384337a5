#include "host/desktop/Autopilot.h"

#include <gtest/gtest.h>

#include <optional>

#include "host/desktop/InputMapper.h"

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
        {"the same climb in the air: braking would change nothing",
         [](RideView& r)
         {
             r.speedY = 10.0f;
             r.roofClearance = 5.0f;
             r.frontOnGround = r.backOnGround = false;
         },
         0.0f, false},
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
