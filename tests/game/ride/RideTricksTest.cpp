#include "RideFixture.h"

#include "Classes/SavedKeys.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <cmath>

// Flips, wheelies and stoppies, counted by the ride's update from the real chassis body: the rig is
// turned to an angle and the wheel flags set as the contacts would, then a frame runs. Angles sit
// half a degree inside their whole degree, so the truncation is never a float's coin toss.
namespace
{

using Tricks = RideFixture;

TEST_F(Tricks, FlipsCountInTheirWindowOnlyWhileAirborne)
{
    struct Row
    {
        const char* name;
        float degrees;
        bool frontOffRoad;
        bool backOnRoad;
        int backflips;
        int frontflips;
    };
    const Row rows[] = {
        {"356 in the air", 356.5f, true, false, 1, 0},
        {"357 in the air", 357.5f, true, false, 1, 0},
        {"358 in the air", 358.5f, true, false, 1, 0},
        {"355 in the air", 355.5f, true, false, 0, 0},
        {"359 in the air", 359.5f, true, false, 0, 0},
        {"-356 in the air", -356.5f, true, false, 0, 1},
        {"-358 in the air", -358.5f, true, false, 0, 1},
        {"-355 in the air", -355.5f, true, false, 0, 0},
        {"-359 in the air", -359.5f, true, false, 0, 0},
        {"357 after a turn and a half", 717.5f, true, false, 1, 0},
        {"357 with the back tyre on the road", 357.5f, true, true, 0, 0},
        {"357 with the front tyre on the road", 357.5f, false, false, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MainScene* ride = startRide();
        ASSERT_NE(ride, nullptr);
        RideProbe::frontoffroad(*ride) = row.frontOffRoad;
        RideProbe::backonroad(*ride) = row.backOnRoad;
        turnRig(row.degrees);
        frames(1);
        EXPECT_EQ(ride->view().backflips(), row.backflips);
        EXPECT_EQ(ride->view().frontflips(), row.frontflips);
        if (row.backflips + row.frontflips > 0)
        {
            EXPECT_EQ(ride->view().chassis()->GetAngle(), 0.0f) << "a counted flip starts the next one from level";
        }
    }
}

TEST_F(Tricks, EveryFullTurnOfOneJumpCountsButPassingTheWindowBetweenFramesDoesNot)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    RideProbe::frontoffroad(*ride) = true;
    RideProbe::backonroad(*ride) = false;
    turnRig(357.5f);
    frames(1);
    turnRig(357.5f);
    frames(1);
    EXPECT_EQ(ride->view().backflips(), 2);

    // A jump that starts past the window and turns on through 360° passes no window.
    RideProbe::frontoffroad(*ride) = false;
    frames(1);
    RideProbe::frontoffroad(*ride) = true;
    turnRig(359.5f);
    frames(1);
    turnRig(362.5f);
    frames(1);
    EXPECT_EQ(ride->view().backflips(), 2);
}

// At a full lean the chassis turns about 4.8° a frame, more than the window is wide: a flip counts
// when the angle goes through the window between two frames, not only when a frame lands in it.
// The rig is held high above the road, with both tyres marked off it as the contacts would, and
// turned by one step a frame from several starting points; every starting point makes one flip a
// turn.
TEST_F(Tricks, AFlipTurningFasterThanTheWindowIsWideCountsOnce)
{
    for (const float step : {4.8f, -4.8f, 6.5f, 2.2f})
    {
        for (const float start : {0.5f, 1.7f, 2.9f, 4.1f})
        {
            SCOPED_TRACE(testing::Message() << step << "° a frame from " << start << "°");
            MainScene* ride = startRide();
            ASSERT_NE(ride, nullptr);
            for (b2Body* body : rigBodies())
            {
                body->SetTransform(body->GetPosition() + b2Vec2(0.0f, 15.0f), body->GetAngle());
            }
            float degrees = step > 0.0f ? start : -start;
            const int turns = static_cast<int>(380.0f / std::abs(step));
            for (int frame = 0; frame < turns; ++frame)
            {
                setRigVelocity(b2Vec2(0.0f, 0.0f));
                turnRig(degrees);
                RideProbe::frontoffroad(*ride) = true;
                RideProbe::backonroad(*ride) = false;
                frames(1);
                ASSERT_TRUE(ride->view().frontoffroad() && !ride->view().backonroad())
                    << "the rig touched the road at frame " << frame;
                // Carry on from where the frame left the chassis: a counted flip sets it upright.
                degrees = ride->view().chassis()->GetAngle() * MainScene::kDegreesPerRadian + step;
            }
            EXPECT_EQ(ride->view().backflips(), step > 0.0f ? 1 : 0);
            EXPECT_EQ(ride->view().frontflips(), step > 0.0f ? 0 : 1);
        }
    }
}

// A wheelie: samples of the rider's back while the front wheel is off the road and the nose is up
// more than 30°, measured when the front wheel comes down at 1° to 27°.
TEST_F(Tricks, WheeliesOfAtLeast210PointsCountAndSaveTheirLength)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    RideProbe::backonroad(*ride) = true;
    const auto wheelie = [&](float points, float landing)
    {
        RideProbe::frontoffroad(*ride) = true;
        turnRig(40.5f);
        frames(1);
        shiftRig(points / 32.0f);
        frames(1);
        RideProbe::frontoffroad(*ride) = false;
        turnRig(landing);
        frames(1);
    };

    wheelie(209.7f, 10.5f);
    EXPECT_EQ(ride->view().wheeliedistance(), 209);
    EXPECT_EQ(ride->view().wheelies(), 0);
    EXPECT_FALSE(engine::SettingsStore::getInstance()->contains("wwd"));
    EXPECT_TRUE(ride->view().wheeliepoints().empty());

    wheelie(210.3f, 10.5f);
    EXPECT_EQ(ride->view().wheeliedistance(), 210);
    EXPECT_EQ(ride->view().wheelies(), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::wwd), 21);

    // Landing level or steeper than 27° keeps the samples; the next proper landing measures
    // from the first of them.
    for (float landing : {0.5f, 28.5f})
    {
        SCOPED_TRACE(landing);
        wheelie(150.3f, landing);
        EXPECT_FALSE(ride->view().wheeliepoints().empty());
    }
    wheelie(150.3f, 20.5f);
    EXPECT_EQ(ride->view().wheeliedistance(), 450);
    EXPECT_EQ(ride->view().wheelies(), 2);
    EXPECT_EQ(SavedKeys::get(SavedKeys::wwd), 45);
    EXPECT_FALSE(engine::SettingsStore::getInstance()->contains("wheely")) << "counted, saved at the end";
}

// A stoppie: the same on the front wheel. It is logged and counted for the stoppie tasks, but
// neither counted as a wheelie nor saved before the end of the ride.
TEST_F(Tricks, StoppiesAreMeasuredAndLogged)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    std::vector<std::string> lines;
    const engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    const auto stoppie = [&](float points)
    {
        RideProbe::backonroad(*ride) = false;
        turnRig(-40.5f);
        frames(1);
        shiftRig(points / 32.0f);
        frames(1);
        RideProbe::backonroad(*ride) = true;
        turnRig(-10.5f);
        frames(1);
    };
    stoppie(250.3f);
    stoppie(120.3f);
    engine::setLogSink(previous);

    EXPECT_EQ(ride->view().stoppiedistance(), 120);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "distancecoveredstopy 25 "), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "distancecoveredstopy 12 "), 1);
    EXPECT_EQ(ride->view().wheelies(), 0);
    EXPECT_FALSE(engine::SettingsStore::getInstance()->contains("stoppie"));

    placeProbe("breakjoint", "road");
    frames(1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::stoppie), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::wheely), 0);
}

// The edges of the wheelie and stoppie angles: a sample needs the nose more than 30° up (or
// down), and a landing finishes the measurement only at 1° to 27° (−27° to −1° for a stoppie);
// outside it the samples wait for a later landing.
TEST_F(Tricks, TrickSamplesNeedMoreThan30DegreesAndLandingsFinishOnlyInTheirWindow)
{
    struct Row
    {
        const char* name;
        bool stoppie;
        float degrees;
        bool samples;
    };
    const Row sampling[] = {
        {"wheelie at 30", false, 30.5f, false}, {"wheelie at 31", false, 31.5f, true},
        {"stoppie at -30", true, -30.5f, false}, {"stoppie at -31", true, -31.5f, true},
    };
    for (const Row& row : sampling)
    {
        SCOPED_TRACE(row.name);
        MainScene* ride = startRide();
        ASSERT_NE(ride, nullptr);
        RideProbe::frontoffroad(*ride) = !row.stoppie;
        RideProbe::backonroad(*ride) = !row.stoppie;
        turnRig(row.degrees);
        frames(1);
        EXPECT_EQ(!(row.stoppie ? ride->view().stoppiepoints() : ride->view().wheeliepoints()).empty(), row.samples);
    }

    // Here `samples` says whether the samples are still waiting after the landing.
    const Row landing[] = {
        {"wheelie lands at 0", false, 0.5f, true},     {"wheelie lands at 1", false, 1.5f, false},
        {"wheelie lands at 27", false, 27.5f, false},  {"wheelie lands at 28", false, 28.5f, true},
        {"stoppie lands at 0", true, -0.5f, true},     {"stoppie lands at -1", true, -1.5f, false},
        {"stoppie lands at -27", true, -27.5f, false}, {"stoppie lands at -28", true, -28.5f, true},
    };
    for (const Row& row : landing)
    {
        SCOPED_TRACE(row.name);
        MainScene* ride = startRide();
        ASSERT_NE(ride, nullptr);
        RideProbe::frontoffroad(*ride) = !row.stoppie;
        RideProbe::backonroad(*ride) = !row.stoppie;
        turnRig(row.stoppie ? -40.5f : 40.5f);
        frames(1);
        RideProbe::frontoffroad(*ride) = false;
        RideProbe::backonroad(*ride) = true;
        turnRig(row.degrees);
        frames(1);
        EXPECT_EQ(!(row.stoppie ? ride->view().stoppiepoints() : ride->view().wheeliepoints()).empty(), row.samples);
    }
}

TEST_F(Tricks, TheEndOfARideSavesItsStatistics)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    frames(1);
    RideProbe::distance(*ride) = 1234;
    RideProbe::backflips(*ride) = 2;
    RideProbe::frontflips(*ride) = 3;
    RideProbe::wheelies(*ride) = 4;
    RideProbe::helmetsused(*ride) = 5;
    RideProbe::rooftouches(*ride) = 6;
    placeProbe("headdata", "breakjoint_mons");
    frames(1);
    struct Row
    {
        SavedKeys::IntKey key;
        int value;
    };
    const Row rows[] = {
        {SavedKeys::distancecovered, 1234}, {SavedKeys::kbd, 1},       {SavedKeys::kbc, 0},
        {SavedKeys::backflip, 2},           {SavedKeys::frontflip, 3}, {SavedKeys::wheely, 4},
        {SavedKeys::usehelmet, 5},          {SavedKeys::rooftouch, 6}, {SavedKeys::stoppie, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key.name);
        EXPECT_TRUE(engine::SettingsStore::getInstance()->contains(row.key.name));
        EXPECT_EQ(SavedKeys::get(row.key), row.value);
    }
}

} // namespace
