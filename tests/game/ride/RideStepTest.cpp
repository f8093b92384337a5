#include "RideFixture.h"

#include "Classes/ExtraStuff.h"
#include "Classes/Hill.h"
#include "Classes/HudLayer.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/BodyTag.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <optional>

// The ride's construction, controls, per-frame step and camera, driven through the Director with
// touches and tilt as the host delivers them.
namespace
{

const engine::Vec2 kBrakePoint(320.0f, 360.0f);
const engine::Vec2 kAcceleratorPoint(960.0f, 360.0f);
constexpr int kBrakeFinger = 1;
constexpr int kAcceleratorFinger = 2;

engine::EventDispatcher* input()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

float wheelMotor(b2Joint* joint)
{
    return static_cast<b2WheelJoint*>(joint)->GetMotorSpeed();
}

bool updating(MainScene* ride)
{
    return engine::Director::getInstance()->getScheduler()->isUpdateScheduled(ride);
}

// Log lines while alive.
class LogLines
{
public:
    LogLines()
    {
        m_previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines()
    {
        engine::setLogSink(m_previous);
    }
    long count(const std::string& text) const
    {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::vector<std::string> lines;

private:
    engine::LogSink m_previous;
};

using RideStep = RideFixture;

TEST_F(RideStep, EachBikeTypeDrivesItsBikeAndMonsterAtItsSpeeds)
{
    struct Row
    {
        int type;
        int bikespeed;
        int monsterspeed;
        int tiltfactor;
    };
    // Types outside 0..2 ride bike 0.
    const Row rows[] = {{0, 70, 68, -20}, {1, 70, 68, -15}, {2, 77, 75, -8}, {3, 70, 68, -20}, {-1, 70, 68, -20}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE("type " + std::to_string(row.type));
        MainScene* ride = startRide(row.type);
        ASSERT_NE(ride, nullptr);
        ASSERT_TRUE(ride->rigready);
        EXPECT_EQ(ride->bikespeed, row.bikespeed);
        EXPECT_EQ(ride->monsterspeed, row.monsterspeed);
        EXPECT_EQ(ride->tiltfactor, row.tiltfactor);
        EXPECT_EQ(wheelMotor(ride->monsjoint0), 0.0f) << "the monster waits for the first tick";

        input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
        EXPECT_EQ(ride->drivejoint->GetMotorSpeed(), -static_cast<float>(row.bikespeed));
        seconds(0.3f);
        EXPECT_EQ(wheelMotor(ride->monsjoint0), 0.0f);
        seconds(0.1f);
        EXPECT_EQ(wheelMotor(ride->monsjoint0), -static_cast<float>(row.monsterspeed));
        EXPECT_EQ(wheelMotor(ride->monsjoint1), -static_cast<float>(row.monsterspeed));
        input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    }
}

// No ride runs on a rig that is not there: the player is sent back to the store.
TEST_F(RideStep, ABikeThatDoesNotLoadSendsThePlayerBackToTheStore)
{
    nlohmann::json withoutDrive = ridetest::bikeScene(ridetest::RigPlacement{});
    withoutDrive["joint"][0]["name"] = "axle";
    struct Row
    {
        const char* name;
        std::optional<std::string> file;
    };
    const Row rows[] = {
        {"missing file", std::nullopt},
        {"not a scene", std::string("{\"body\": [")},
        {"no drive joint", withoutDrive.dump()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.file)
        {
            writeAsset("improvebike.json", *row.file);
        }
        else
        {
            removeAsset("improvebike.json");
        }
        MainScene* ride = startRide(0);
        ASSERT_NE(ride, nullptr);
        EXPECT_FALSE(ride->rigready);
        EXPECT_EQ(ride->world, nullptr);
        EXPECT_EQ(ride->drivejoint, nullptr);
        // Touches on the zones do nothing.
        input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
        input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
        frames(2);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr);
        const auto& children = running->getChildren();
        EXPECT_TRUE(std::any_of(children.begin(), children.end(),
                                [](engine::Node* n) { return dynamic_cast<ExtraStuff*>(n) != nullptr; }));
    }
}

TEST_F(RideStep, AMissingMonsterGivesARideWithoutOne)
{
    removeAsset("monster_7.json");
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    ASSERT_TRUE(ride->rigready);
    EXPECT_EQ(ride->monsjoint0, nullptr);
    EXPECT_EQ(ride->monscutter, nullptr);
    EXPECT_EQ(ride->monstersprite, nullptr);
    EXPECT_TRUE(ride->imageinfosmons.empty());

    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    seconds(1.0f);
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    frames(3);
    placeProbe("breakjoint", "road");
    frames(2);
    EXPECT_FALSE(ride->rideactive);
    EXPECT_EQ(SavedKeys::get(SavedKeys::kbc), 1);
}

TEST_F(RideStep, TheBrakeStopsTheDriveAndTheAcceleratorComesBackAfterIt)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    LogLines log;

    // A touch outside both zones (off the left edge) is claimed by neither and ends nowhere.
    ride->drivejoint->SetMotorSpeed(-3.0f);
    input()->dispatchTouchBegan(kBrakeFinger, engine::Vec2(-10.0f, 360.0f));
    input()->dispatchTouchEnded(kBrakeFinger, engine::Vec2(-10.0f, 360.0f));
    EXPECT_EQ(ride->drivejoint->GetMotorSpeed(), -3.0f);
    EXPECT_FALSE(ride->slowbike);

    // Brake alone: motor and braked wheel stop; letting go changes nothing.
    ride->tyrejoint->GetBodyB()->SetAngularVelocity(5.0f);
    ride->drivejoint->SetMotorSpeed(-3.0f);
    playedEffects();
    input()->dispatchTouchBegan(kBrakeFinger, kBrakePoint);
    EXPECT_EQ(ride->drivejoint->GetMotorSpeed(), 0.0f);
    EXPECT_EQ(ride->tyrejoint->GetBodyB()->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"bike_idle.mp3"});
    input()->dispatchTouchEnded(kBrakeFinger, kBrakePoint);
    EXPECT_FALSE(ride->resumerun);
    frames(1);
    EXPECT_EQ(ride->drivejoint->GetMotorSpeed(), 0.0f);

    // Brake pressed and released while the accelerator is held: the run comes back next frame.
    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    EXPECT_TRUE(ride->accelerating);
    input()->dispatchTouchBegan(kBrakeFinger, kBrakePoint);
    EXPECT_EQ(ride->drivejoint->GetMotorSpeed(), 0.0f);
    input()->dispatchTouchEnded(kBrakeFinger, kBrakePoint);
    playedEffects();
    frames(1);
    EXPECT_EQ(ride->drivejoint->GetMotorSpeed(), -70.0f);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"bike_run.mp3"});
    EXPECT_FALSE(ride->resumerun);

    // Releasing the accelerator runs the bike down once, in the frame after the next.
    ride->drivejoint->SetMotorSpeed(-70.0f);
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    ride->slowbike = true; // raised twice before the update: the effect of once
    EXPECT_FALSE(ride->accelerating);
    frames(1);
    EXPECT_TRUE(ride->isScheduled("slowdownbike"));
    EXPECT_EQ(ride->drivejoint->GetMotorSpeed(), -70.0f);
    frames(3);
    EXPECT_FALSE(ride->isScheduled("slowdownbike"));
    EXPECT_EQ(ride->drivejoint->GetMotorSpeed(), 0.0f);
    EXPECT_EQ(wheelMotor(ride->tyrejoint), 0.0f);
    EXPECT_EQ(wheelMotor(ride->monsjoint0), -68.0f);
    EXPECT_EQ(log.count("called slowdown bike"), 1);
}

TEST_F(RideStep, TiltTurnsTheChassisOnlyWhileTheAcceleratorIsHeld)
{
    MainScene* ride = startRide(1);
    ASSERT_NE(ride, nullptr);
    engine::Acceleration tilt;
    tilt.x = 0.5;
    ride->chassis->SetAngularVelocity(0.25f);
    input()->dispatchAcceleration(tilt);
    EXPECT_EQ(ride->chassis->GetAngularVelocity(), 0.25f);

    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    input()->dispatchAcceleration(tilt);
    EXPECT_FLOAT_EQ(ride->chassis->GetAngularVelocity(), -7.5f);
    tilt.x = -0.2;
    input()->dispatchAcceleration(tilt);
    EXPECT_FLOAT_EQ(ride->chassis->GetAngularVelocity(), 3.0f);
}

// The first ride: the tutorial waits for a tap, which freezes the world until the first press
// of the accelerator; later rides show the hint at once and step from the first frame.
TEST_F(RideStep, TheTutorialFreezesTheFirstRideUntilTheFirstPress)
{
    SavedKeys::set(SavedKeys::tutorial, false);
    SavedKeys::set(SavedKeys::SOUND, 0.4f);
    SavedKeys::set(SavedKeys::MUSIC, 0.3f);
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    ASSERT_NE(hud(), nullptr);
    EXPECT_TRUE(hud()->tutorialImage->isVisible());
    EXPECT_EQ(ride->hint, nullptr);
    EXPECT_TRUE(updating(ride));

    // A press where the tutorial picture does not reach waits for the tutorial.
    const engine::Vec2 corner(1270.0f, 10.0f);
    input()->dispatchTouchBegan(kAcceleratorFinger, corner);
    input()->dispatchTouchEnded(kAcceleratorFinger, corner);
    EXPECT_FALSE(ride->accelerating);
    EXPECT_FALSE(ride->slowbike);

    const engine::Vec2 centre(640.0f, 360.0f);
    input()->dispatchTouchBegan(0, centre);
    input()->dispatchTouchEnded(0, centre);
    EXPECT_FALSE(updating(ride));
    EXPECT_FALSE(hud()->tutorialImage->isVisible());
    ASSERT_NE(ride->hint, nullptr);
    EXPECT_TRUE(ride->hint->isVisible());
    EXPECT_TRUE(SavedKeys::get(SavedKeys::tutorial));
    frames(30);
    EXPECT_NEAR(ride->hint->getScale(), 1.3f, 0.02f);

    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    EXPECT_FALSE(ride->hint->isVisible());
    EXPECT_TRUE(updating(ride));
    seconds(0.4f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
    EXPECT_EQ(wheelMotor(ride->monsjoint0), -68.0f);
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);

    // The next ride: no tutorial, the hint at once, the world already stepping.
    ride = startRide();
    ASSERT_NE(ride, nullptr);
    ASSERT_NE(hud(), nullptr);
    EXPECT_FALSE(hud()->tutorialImage->isVisible());
    ASSERT_NE(ride->hint, nullptr);
    EXPECT_TRUE(ride->hint->isVisible());
    EXPECT_EQ(ride->hint->getPosition(), engine::Vec2(1024.0f, 180.0f));
    EXPECT_TRUE(updating(ride));
}

// A new ride starts from nothing: its own world, counters at 0, a helmet ready, normal time.
TEST_F(RideStep, EveryRideStartsAfresh)
{
    MainScene* first = startRide();
    ASSERT_NE(first, nullptr);
    const b2World* firstWorld = first->world.get();
    placeProbe("backtire", "terrin");
    frames(1);
    ASSERT_EQ(first->rooftouches, 1);
    engine::Director::getInstance()->getScheduler()->setTimeScale(0.5f);

    MainScene* second = startRide();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second->world.get(), firstWorld);
    EXPECT_EQ(second->rooftouches, 0);
    EXPECT_EQ(second->distance, 0);
    EXPECT_TRUE(second->helmetready);
    EXPECT_TRUE(second->rideactive);
    EXPECT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
    // With no helmet owned, both helmet pictures are hidden.
    EXPECT_FALSE(second->helmet->isVisible());
    EXPECT_FALSE(second->sparehelmet->isVisible());
}

TEST_F(RideStep, PicturesFollowTheirBodiesAtTheirRenderOrder)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    // Six pictures in the file, one of them missing.
    ASSERT_EQ(ride->imageinfos.size(), 5u);
    ride->chassis->SetTransform(ride->chassis->GetPosition() + b2Vec2(1.0f, 2.0f), 0.5f);
    ride->chassis->SetAngularVelocity(0.0f);
    ride->setImagePositionsFromPhysicsBodies();
    for (const RUBEImageInfo* info : ride->imageinfos)
    {
        SCOPED_TRACE(info->name);
        if (info->body == nullptr)
        {
            EXPECT_EQ(info->sprite->getPosition(), engine::Vec2(ridetest::kLooseImageX, ridetest::kLooseImageY));
        }
        if (info->body == ride->chassis)
        {
            EXPECT_EQ(info->sprite->getLocalZOrder(), 2);
            const b2Vec2 expected = 32.0f * (ride->chassis->GetPosition() + b2Mul(b2Rot(0.5f), b2Vec2(0.0f, 0.1f)));
            EXPECT_NEAR(info->sprite->getPositionX(), expected.x, 1e-3f);
            EXPECT_NEAR(info->sprite->getPositionY(), expected.y, 1e-3f);
            EXPECT_NEAR(info->sprite->getRotation(), -0.5f * 57.29578f, 1e-3f);
        }
        if (info->body == ride->head)
        {
            EXPECT_EQ(info->sprite->getLocalZOrder(), -2);
        }
    }
    // The helmet follows the head and the monster's picture its cutter, frame by frame.
    frames(1);
    EXPECT_NEAR(ride->helmet->getPositionX(), ride->head->GetPosition().x * 32.0f, 1e-3f);
    EXPECT_NEAR(ride->monstersprite->getPositionX(), ride->monscutter->GetPosition().x * 32.0f, 1e-3f);
}

TEST_F(RideStep, TheRiderJointsBreakOnceAndTheMonsterSpinsBack)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    const int32 joints = ride->world->GetJointCount();
    ride->breakrider = true;
    frames(1);
    EXPECT_EQ(ride->world->GetJointCount(), joints - 5);
    frames(1);
    EXPECT_TRUE(ride->breakrider);
    EXPECT_EQ(ride->world->GetJointCount(), joints - 5);

    ride->monsmainbody->SetTransform(ride->monsmainbody->GetPosition(), 31.0f);
    frames(1);
    EXPECT_EQ(ride->monsmainbody->GetAngularVelocity(), -2.0f);
}

// The camera keeps the rider at the middle once past it; the distance sums whole points a frame.
TEST_F(RideStep, TheCameraFollowsTheRiderAndCountsWholePoints)
{
    // Left of the middle: the layer stays put.
    ridetest::RigPlacement left;
    left.x = 100.0f / 32.0f;
    writeRig(left);
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    frames(10);
    EXPECT_EQ(ride->getPositionX(), 0.0f);
    EXPECT_EQ(ride->distance, 0);

    // Right of it: the rider's back at the middle of the screen.
    writeRig(ridetest::RigPlacement{});
    ride = startRide();
    ASSERT_NE(ride, nullptr);
    frames(1);
    EXPECT_NEAR(ride->getPositionX(), 640.0f - ride->back->GetPosition().x * 32.0f, 1e-3f);
    const float pointsPerFrameToMetresPerSecond = 60.0f / 32.0f;

    // 0.6 points a frame: the camera moves, the distance does not.
    const int before = ride->distance;
    const float layerBefore = ride->getPositionX();
    setRigVelocity(b2Vec2(0.6f * pointsPerFrameToMetresPerSecond, 0.0f));
    frames(60);
    EXPECT_NEAR(ride->getPositionX(), layerBefore - 36.0f, 0.5f);
    EXPECT_EQ(ride->distance, before);

    // Rolling back at 3.5 points a frame counts 3 a frame, as riding forward does.
    for (float direction : {-1.0f, 1.0f})
    {
        SCOPED_TRACE(direction);
        const int start = ride->distance;
        const float layerStart = ride->getPositionX();
        setRigVelocity(b2Vec2(direction * 3.5f * pointsPerFrameToMetresPerSecond, 0.0f));
        frames(30);
        EXPECT_EQ(ride->distance - start, 90);
        EXPECT_NEAR(ride->getPositionX() - layerStart, -direction * 105.0f, 0.5f);
    }
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->distanceLabel->getString(), std::to_string(ride->distance / 10));
}

// Far out Box2D's origin follows the rider (its floats would grow coarse there); the player sees
// nothing of it: the camera, the distance and the pictures go on frame by frame as before, and
// the course built after the move still carries the bike.
// The origin moves only once the rider is past its mark, by whole steps, and every body keeps its
// world position to the last bit (the step is a power of two near the rider's x); with no world
// nothing moves.
TEST(OriginShift, MovesPastItsMarkByAnExactStep)
{
    struct Case
    {
        const char* name;
        float riderX;
        bool moves;
    };
    const Case cases[] = {
        {"near the start", 100.0f, false},
        {"on the mark", OriginShift::kShiftAtMetres, false},
        {"just past it", OriginShift::kShiftAtMetres + 0.001f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        b2World world(b2Vec2(0.0f, -10.0f));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(c.riderX, 3.25f);
        b2Body* rider = world.CreateBody(&def);
        def.position.Set(c.riderX - 37.125f, 1.0f / 3.0f);
        b2Body* behind = world.CreateBody(&def);
        const b2Vec2 behindAt = behind->GetPosition();
        OriginShift shift;
        EXPECT_FALSE(shift.follow(*rider)) << "no world attached";
        shift.attach(&world);
        EXPECT_EQ(shift.follow(*rider), c.moves);
        EXPECT_EQ(shift.originX(), c.moves ? OriginShift::kShiftMetres : 0.0f);
        if (c.moves)
        {
            EXPECT_EQ(rider->GetPosition().x, c.riderX - OriginShift::kShiftMetres);
            EXPECT_EQ(shift.toWorld(rider->GetPosition()).x, c.riderX);
            EXPECT_EQ(shift.toWorld(behind->GetPosition()).x, behindAt.x);
            EXPECT_EQ(shift.toWorld(behind->GetPosition()).y, behindAt.y);
            EXPECT_EQ(shift.toPhysics(behindAt).x, behind->GetPosition().x);
            EXPECT_FALSE(shift.follow(*rider)) << "once is enough";
        }
    }
}

TEST_F(RideStep, BoxTwoDsOriginFollowsTheRiderWithoutAJumpOnTheScreen)
{
    // The rig floats between ground and roof, driven along at a steady speed.
    writeRig(ridetest::RigPlacement{});
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    constexpr float kSpeed = 30.0f; // metres per second: 16 points a frame
    // Up to speed, with the camera following.
    for (int frame = 0; frame < 2; ++frame)
    {
        setRigVelocity(b2Vec2(kSpeed, 0.0f));
        frames(1);
    }
    float layerBefore = ride->getPositionX();
    int distanceBefore = ride->distance;
    float worldXBefore = ride->originshift.toWorld(ride->back->GetPosition()).x;
    int shiftFrame = -1;
    for (int frame = 0; frame < 4000 && (shiftFrame < 0 || frame < shiftFrame + 300); ++frame)
    {
        setRigVelocity(b2Vec2(kSpeed, 0.0f));
        frames(1);
        ASSERT_EQ(ride, RideFixture::ride()) << "the ride ended at frame " << frame;
        if (shiftFrame < 0 && ride->originshift.originX() > 0.0f)
        {
            shiftFrame = frame;
            EXPECT_EQ(ride->originshift.originX(), OriginShift::kShiftMetres);
            EXPECT_LT(ride->back->GetPosition().x, OriginShift::kShiftAtMetres - OriginShift::kShiftMetres + 1.0f);
        }
        // Every frame alike, the one of the move too: the rider goes on where he was (a move seen
        // on the screen would be 1024 m), the camera keeps his back at the middle, the distance
        // counts the camera's move, and his pictures stay with him.
        const float worldX = ride->originshift.toWorld(ride->back->GetPosition()).x;
        EXPECT_NEAR(worldX - worldXBefore, kSpeed / 60.0f, 0.01f) << frame;
        EXPECT_NEAR(ride->getPositionX(), 640.0f - worldX * 32.0f, 0.5f) << frame;
        EXPECT_NEAR(ride->distance - distanceBefore, layerBefore - ride->getPositionX(), 1.0f) << frame;
        EXPECT_NEAR(ride->helmet->getPositionX() + ride->getPositionX(), 640.0f, 64.0f) << frame;
        layerBefore = ride->getPositionX();
        distanceBefore = ride->distance;
        worldXBefore = worldX;
    }
    ASSERT_GE(shiftFrame, 0) << "the rider never went far enough";

    // The ground built after the move is under the rider: let go under gravity, the bike comes
    // down on it within two seconds (5 m down it is; with nothing there it would fall 20 m).
    const float groundY = 5.0f;
    setRigVelocity(b2Vec2(0.0f, 0.0f));
    ride->world->SetGravity(b2Vec2(0.0f, -10.0f));
    frames(120);
    ASSERT_EQ(ride, RideFixture::ride());
    EXPECT_GT(ride->backtyre->GetPosition().y, groundY - 0.5f) << "the back tyre fell through the course";
}

} // namespace

// On the real terrain under gravity: the wheels find the road through its tags, the held
// accelerator rides the bike to the right, and a rider who lands on his back ends the ride.
TEST_F(RideStep, OnTheGroundTheWheelsFindTheRoadAndARiderOnHisBackCrashes)
{
    ridetest::RigPlacement onGround;
    onGround.y = 6.1f;
    onGround.gravityY = -10.0f;
    writeRig(onGround);
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    seconds(1.0f);
    EXPECT_TRUE(ride->backonroad);
    EXPECT_FALSE(ride->frontoffroad);
    EXPECT_TRUE(ride->rideactive);

    const float startX = ride->back->GetPosition().x;
    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    seconds(2.0f);
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    EXPECT_GT(ride->back->GetPosition().x - startX, 3.0f);
    EXPECT_GT(ride->distance, 100);
    EXPECT_TRUE(ride->rideactive);

    ride = startRide();
    ASSERT_NE(ride, nullptr);
    turnRig(180.0f);
    seconds(1.5f);
    EXPECT_FALSE(ride->rideactive);
    EXPECT_EQ(SavedKeys::get(SavedKeys::kbc), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::kbd), 0);
}

// The shipped bikes and monster on the shipped course: every name bound, the monster behind the
// bike in the same world, the bike settled on its wheels, and the held accelerator taking it on.
TEST_F(RideStep, TheShippedBikesSettleOnTheCourseAndRide)
{
    if (!useShippedRigs())
    {
        GTEST_SKIP() << "the shipped bike and monster files are not in the assets yet";
    }
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE("bike " + std::to_string(type));
        MainScene* ride = startRide(type);
        ASSERT_NE(ride, nullptr);
        ASSERT_TRUE(ride->rigready);
        EXPECT_EQ(std::count(ride->riderjoints.begin(), ride->riderjoints.end(), nullptr), 0);
        for (b2Joint* joint : {ride->monsjoint0, ride->monsjoint1})
        {
            ASSERT_NE(joint, nullptr);
            EXPECT_EQ(joint->GetType(), e_wheelJoint);
        }
        for (b2Body* body : {ride->monsmainbody, ride->monstounge, ride->monscutter, ride->monsbody13, ride->monsbody1})
        {
            EXPECT_NE(body, nullptr);
        }
        EXPECT_LT(ride->monscutter->GetPosition().x, ride->back->GetPosition().x) << "the monster starts behind";
        EXPECT_FALSE(ride->imageinfos.empty());

        seconds(1.0f);
        EXPECT_TRUE(ride->rideactive);
        EXPECT_TRUE(ride->backonroad);
        const float startX = ride->back->GetPosition().x;
        input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
        seconds(1.5f);
        input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
        EXPECT_GT(ride->back->GetPosition().x - startX, 2.0f);
    }
}

namespace
{

// The height of the highest ground under x (metres), or nullopt when there is none.
struct GroundBelow : b2RayCastCallback
{
    std::optional<float> y;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float fraction) override
    {
        if (!engine::bodyHasTag(*fixture->GetBody(), Hill::kRoadTag))
        {
            return -1.0f;
        }
        y = point.y;
        return fraction;
    }
};

std::optional<float> groundUnder(b2World& world, float x)
{
    GroundBelow below;
    world.RayCast(&below, b2Vec2(x, 500.0f), b2Vec2(x, -500.0f));
    return below.y;
}

} // namespace

// Frames of a tenth of a second, as a stalled phone or a slow machine delivers them: the world is
// stepped as the 60 Hz steps they stand for, so a wheel landing from the course's first jumps stays
// on the ground as it does at 60 frames a second. (Stepped whole, a wheel of bike 1 sank 0.21 m of
// its 0.56 m radius into the ground on this ride, and up to 0.48 m on other landings: the ground's
// edges hold only what is above them, so a little more lets the wheel through.)
TEST_F(RideStep, LongFramesKeepTheWheelsOnTopOfTheGround)
{
    if (!useShippedRigs())
    {
        GTEST_SKIP() << "the shipped bike and monster files are not in the assets yet";
    }
    SavedKeys::set(SavedKeys::avalhelemet, 100);
    MainScene* ride = startRide(1);
    ASSERT_NE(ride, nullptr);
    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    constexpr float kLongFrame = 0.1f;
    // A phone held level reports its tilt every frame.
    const engine::Acceleration level;
    float deepest = 0.0f;
    float deepestAt = 0.0f;
    for (int frame = 0; frame < 300 && ride == RideFixture::ride() && ride->rideactive; ++frame)
    {
        input()->dispatchAcceleration(level);
        engine::Director::getInstance()->mainLoop(kLongFrame);
        for (b2Body* wheel : {ride->backtyre, ride->fronttyre})
        {
            const b2Vec2 at = wheel->GetPosition();
            const std::optional<float> ground = groundUnder(*ride->world, at.x);
            ASSERT_TRUE(ground.has_value()) << "no ground under the wheel at " << at.x << " m";
            const float sunk = wheel->GetFixtureList()->GetShape()->m_radius - (at.y - *ground);
            if (sunk > deepest)
            {
                deepest = sunk;
                deepestAt = at.x;
            }
        }
    }
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    EXPECT_GT(ride->back->GetPosition().x, 120.0f) << "the ride ended before the jumps";
    EXPECT_LT(deepest, 0.1f) << "a wheel sank " << deepest << " m into the ground at " << deepestAt << " m";
}

// A frame of seconds (the game held up, a debugger) moves the ride on by a tenth of a second at
// most: simulating all of it would take a frame longer still.
TEST_F(RideStep, AFrameOfSecondsMovesTheRideOnByATenthAtMost)
{
    MainScene* ride = startRide(0);
    ASSERT_NE(ride, nullptr);
    const b2Vec2 before = ride->chassis->GetPosition();
    ride->chassis->SetLinearVelocity(b2Vec2(10.0f, 0.0f));
    engine::Director::getInstance()->mainLoop(5.0f);
    EXPECT_LT(ride->chassis->GetPosition().x - before.x, 1.5f);
    EXPECT_GT(ride->chassis->GetPosition().x - before.x, 0.1f);
}
