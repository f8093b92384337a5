#include "RideFixture.h"

#include "Classes/ExtraStuff.h"
#include "Classes/Hill.h"
#include "Classes/HillView.h"
#include "Classes/HudLayer.h"
#include "Classes/MonsterAlarm.h"
#include "Classes/OriginShift.h"
#include "Classes/RideEffects.h"
#include "Classes/SavedKeys.h"
#include "Classes/TrickCallouts.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/BodyTag.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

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

float wheelMotor(const b2Joint* joint)
{
    return static_cast<const b2WheelJoint*>(joint)->GetMotorSpeed();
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
        ASSERT_TRUE(ride->view().rigready());
        EXPECT_EQ(ride->view().bikespeed(), row.bikespeed);
        EXPECT_EQ(ride->view().monsterspeed(), row.monsterspeed);
        EXPECT_EQ(ride->view().tiltfactor(), row.tiltfactor);
        EXPECT_EQ(wheelMotor(ride->view().monsjoint0()), 0.0f) << "the monster waits for the first tick";

        input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
        EXPECT_EQ(ride->view().drivejoint()->GetMotorSpeed(), -static_cast<float>(row.bikespeed));
        seconds(0.3f);
        EXPECT_EQ(wheelMotor(ride->view().monsjoint0()), 0.0f);
        seconds(0.1f);
        EXPECT_EQ(wheelMotor(ride->view().monsjoint0()), -static_cast<float>(row.monsterspeed));
        EXPECT_EQ(wheelMotor(ride->view().monsjoint1()), -static_cast<float>(row.monsterspeed));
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
        EXPECT_FALSE(ride->view().rigready());
        EXPECT_EQ(ride->view().world(), nullptr);
        EXPECT_EQ(ride->view().drivejoint(), nullptr);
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
    ASSERT_TRUE(ride->view().rigready());
    EXPECT_EQ(ride->view().monsjoint0(), nullptr);
    EXPECT_EQ(ride->view().monscutter(), nullptr);
    EXPECT_EQ(ride->view().monstersprite(), nullptr);
    EXPECT_TRUE(ride->view().imageinfosmons().empty());

    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    seconds(1.0f);
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    frames(3);
    placeProbe("breakjoint", "road");
    frames(2);
    EXPECT_FALSE(ride->view().rideactive());
    EXPECT_EQ(SavedKeys::get(SavedKeys::kbc), 1);
}

TEST_F(RideStep, TheBrakeStopsTheDriveAndTheAcceleratorComesBackAfterIt)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    LogLines log;

    // A touch outside both zones (off the left edge) is claimed by neither and ends nowhere.
    RideProbe::drivejoint(*ride)->SetMotorSpeed(-3.0f);
    input()->dispatchTouchBegan(kBrakeFinger, engine::Vec2(-10.0f, 360.0f));
    input()->dispatchTouchEnded(kBrakeFinger, engine::Vec2(-10.0f, 360.0f));
    EXPECT_EQ(ride->view().drivejoint()->GetMotorSpeed(), -3.0f);
    EXPECT_FALSE(ride->view().slowbike());

    // Brake alone: motor and braked wheel stop; letting go changes nothing.
    RideProbe::tyrejoint(*ride)->GetBodyB()->SetAngularVelocity(5.0f);
    RideProbe::drivejoint(*ride)->SetMotorSpeed(-3.0f);
    playedEffects();
    input()->dispatchTouchBegan(kBrakeFinger, kBrakePoint);
    EXPECT_EQ(ride->view().drivejoint()->GetMotorSpeed(), 0.0f);
    EXPECT_EQ(RideProbe::tyrejoint(*ride)->GetBodyB()->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"bike_idle.mp3"});
    input()->dispatchTouchEnded(kBrakeFinger, kBrakePoint);
    EXPECT_FALSE(ride->view().resumerun());
    frames(1);
    EXPECT_EQ(ride->view().drivejoint()->GetMotorSpeed(), 0.0f);

    // Brake pressed and released while the accelerator is held: the run comes back next frame.
    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    EXPECT_TRUE(ride->view().accelerating());
    input()->dispatchTouchBegan(kBrakeFinger, kBrakePoint);
    EXPECT_EQ(ride->view().drivejoint()->GetMotorSpeed(), 0.0f);
    input()->dispatchTouchEnded(kBrakeFinger, kBrakePoint);
    playedEffects();
    frames(1);
    EXPECT_EQ(ride->view().drivejoint()->GetMotorSpeed(), -70.0f);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"bike_run.mp3"});
    EXPECT_FALSE(ride->view().resumerun());

    // Releasing the accelerator runs the bike down once, in the frame after the next.
    RideProbe::drivejoint(*ride)->SetMotorSpeed(-70.0f);
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    // A second tap within the same frame raises the request again: the effect is that of one.
    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    EXPECT_FALSE(ride->view().accelerating());
    frames(1);
    EXPECT_TRUE(ride->isScheduled("slowdownbike"));
    EXPECT_EQ(ride->view().drivejoint()->GetMotorSpeed(), -70.0f);
    frames(3);
    EXPECT_FALSE(ride->isScheduled("slowdownbike"));
    EXPECT_EQ(ride->view().drivejoint()->GetMotorSpeed(), 0.0f);
    EXPECT_EQ(wheelMotor(ride->view().tyrejoint()), 0.0f);
    EXPECT_EQ(wheelMotor(ride->view().monsjoint0()), -68.0f);
    EXPECT_EQ(log.count("called slowdown bike"), 1);
}

TEST_F(RideStep, TiltTurnsTheChassisOnlyWhileTheAcceleratorIsHeld)
{
    MainScene* ride = startRide(1);
    ASSERT_NE(ride, nullptr);
    engine::Acceleration tilt;
    tilt.x = 0.5;
    RideProbe::chassis(*ride)->SetAngularVelocity(0.25f);
    input()->dispatchAcceleration(tilt);
    EXPECT_EQ(ride->view().chassis()->GetAngularVelocity(), 0.25f);

    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    input()->dispatchAcceleration(tilt);
    EXPECT_FLOAT_EQ(ride->view().chassis()->GetAngularVelocity(), -7.5f);
    tilt.x = -0.2;
    input()->dispatchAcceleration(tilt);
    EXPECT_FLOAT_EQ(ride->view().chassis()->GetAngularVelocity(), 3.0f);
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
    EXPECT_EQ(ride->view().hint(), nullptr);
    EXPECT_TRUE(updating(ride));

    // A press where the tutorial picture does not reach waits for the tutorial.
    const engine::Vec2 corner(1270.0f, 10.0f);
    input()->dispatchTouchBegan(kAcceleratorFinger, corner);
    input()->dispatchTouchEnded(kAcceleratorFinger, corner);
    EXPECT_FALSE(ride->view().accelerating());
    EXPECT_FALSE(ride->view().slowbike());

    const engine::Vec2 centre(640.0f, 360.0f);
    input()->dispatchTouchBegan(0, centre);
    input()->dispatchTouchEnded(0, centre);
    EXPECT_FALSE(updating(ride));
    EXPECT_FALSE(hud()->tutorialImage->isVisible());
    ASSERT_NE(ride->view().hint(), nullptr);
    EXPECT_TRUE(ride->view().hint()->isVisible());
    EXPECT_TRUE(SavedKeys::get(SavedKeys::tutorial));
    frames(30);
    EXPECT_NEAR(ride->view().hint()->getScale(), 1.3f, 0.02f);

    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    EXPECT_FALSE(ride->view().hint()->isVisible());
    EXPECT_TRUE(updating(ride));
    seconds(0.4f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
    EXPECT_EQ(wheelMotor(ride->view().monsjoint0()), -68.0f);
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);

    // The next ride: no tutorial, the hint at once, the world already stepping.
    ride = startRide();
    ASSERT_NE(ride, nullptr);
    ASSERT_NE(hud(), nullptr);
    EXPECT_FALSE(hud()->tutorialImage->isVisible());
    ASSERT_NE(ride->view().hint(), nullptr);
    EXPECT_TRUE(ride->view().hint()->isVisible());
    EXPECT_EQ(ride->view().hint()->getPosition(), engine::Vec2(1024.0f, 180.0f));
    EXPECT_TRUE(updating(ride));
}

// A new ride starts from nothing: its own world, counters at 0, a helmet ready, normal time.
TEST_F(RideStep, EveryRideStartsAfresh)
{
    MainScene* first = startRide();
    ASSERT_NE(first, nullptr);
    const b2World* firstWorld = first->view().world();
    placeProbe("backtire", "terrin");
    frames(1);
    ASSERT_EQ(first->view().rooftouches(), 1);
    engine::Director::getInstance()->getScheduler()->setTimeScale(0.5f);

    MainScene* second = startRide();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second->view().world(), firstWorld);
    EXPECT_EQ(second->view().rooftouches(), 0);
    EXPECT_EQ(second->view().distance(), 0);
    EXPECT_TRUE(second->view().helmetready());
    EXPECT_TRUE(second->view().rideactive());
    EXPECT_EQ(engine::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
    // With no helmet owned, both helmet pictures are hidden.
    EXPECT_FALSE(second->view().helmet()->isVisible());
    EXPECT_FALSE(second->view().sparehelmet()->isVisible());
}

// The ride's world owns every body in it. A terrain that goes while the world lives (replaced in
// a running ride) takes the bodies it made and no others: the rig and the monster ride on, on the
// new terrain.
TEST_F(RideStep, ReplacingTheTerrainNeverTakesTheRigsBodiesWithIt)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    ASSERT_NE(ride->view().monsmainbody(), nullptr);
    b2World& world = RideProbe::world(*ride);
    const auto bodiesInWorld = [&world]
    {
        std::set<const b2Body*> bodies;
        for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        {
            bodies.insert(body);
        }
        return bodies;
    };
    const std::vector<b2Body*> rig = rigBodies();
    const std::vector<const b2Body*> monster = {ride->view().monsmainbody(), ride->view().monscutter()};
    const HillView before = ride->getHill()->view();
    std::vector<const b2Body*> oldTerrain(before.groundBodies().begin(), before.groundBodies().end());
    oldTerrain.insert(oldTerrain.end(), before.roofBodies().begin(), before.roofBodies().end());
    oldTerrain.insert(oldTerrain.end(), before.extendSensors().begin(), before.extendSensors().end());
    ASSERT_FALSE(oldTerrain.empty());

    Hill* next = Hill::terrainWithWorld(&world);
    ride->removeChild(ride->getHill(), true);
    ride->setHill(next);
    ride->addChild(next, 0);
    // The scene graph lets go of a removed child at the end of the frame; then the old terrain goes.
    frames(1);

    const std::set<const b2Body*> after = bodiesInWorld();
    for (const b2Body* body : rig)
    {
        EXPECT_EQ(after.count(body), 1u) << "a rig body went with the old terrain";
    }
    for (const b2Body* body : monster)
    {
        EXPECT_EQ(after.count(body), 1u) << "a monster body went with the old terrain";
    }
    for (const b2Body* body : oldTerrain)
    {
        EXPECT_EQ(after.count(body), 0u) << "the old terrain left a body behind";
    }
    for (const b2Body* body : next->view().groundBodies())
    {
        EXPECT_EQ(after.count(body), 1u);
    }
    seconds(1.0f);
    EXPECT_TRUE(ride->view().rideactive());
    EXPECT_EQ(rigBodies().size(), rig.size());
}

TEST_F(RideStep, PicturesFollowTheirBodiesAtTheirRenderOrder)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    // Six pictures in the file, one of them missing.
    ASSERT_EQ(ride->view().imageinfos().size(), 5u);
    RideProbe::chassis(*ride)->SetTransform(ride->view().chassis()->GetPosition() + b2Vec2(1.0f, 2.0f), 0.5f);
    RideProbe::chassis(*ride)->SetAngularVelocity(0.0f);
    ride->setImagePositionsFromPhysicsBodies();
    for (const std::unique_ptr<RUBEImageInfo>& info : ride->view().imageinfos())
    {
        SCOPED_TRACE(info->name);
        if (info->body == nullptr)
        {
            EXPECT_EQ(info->sprite->getPosition(), engine::Vec2(ridetest::kLooseImageX, ridetest::kLooseImageY));
        }
        if (info->body == ride->view().chassis())
        {
            EXPECT_EQ(info->sprite->getLocalZOrder(), 2);
            const b2Vec2 expected =
                32.0f * (ride->view().chassis()->GetPosition() + b2Mul(b2Rot(0.5f), b2Vec2(0.0f, 0.1f)));
            EXPECT_NEAR(info->sprite->getPositionX(), expected.x, 1e-3f);
            EXPECT_NEAR(info->sprite->getPositionY(), expected.y, 1e-3f);
            EXPECT_NEAR(info->sprite->getRotation(), -0.5f * 57.29578f, 1e-3f);
        }
        if (info->body == ride->view().head())
        {
            EXPECT_EQ(info->sprite->getLocalZOrder(), -2);
        }
    }
    // The helmet follows the head and the monster's picture its cutter, frame by frame.
    frames(1);
    EXPECT_NEAR(ride->view().helmet()->getPositionX(), ride->view().head()->GetPosition().x * 32.0f, 1e-3f);
    EXPECT_NEAR(ride->view().monstersprite()->getPositionX(), ride->view().monscutter()->GetPosition().x * 32.0f,
                1e-3f);
}

TEST_F(RideStep, TheRiderJointsBreakOnceAndTheMonsterSpinsBack)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    const int32 joints = ride->view().world()->GetJointCount();
    placeProbe("breakjoint", "terrin"); // the back on the roof: a crash
    frames(1);
    ASSERT_FALSE(ride->view().rideactive());
    EXPECT_EQ(ride->view().world()->GetJointCount(), joints - 5);
    frames(1);
    EXPECT_TRUE(ride->view().breakrider());
    EXPECT_EQ(ride->view().world()->GetJointCount(), joints - 5);

    RideProbe::monsmainbody(*ride)->SetTransform(ride->view().monsmainbody()->GetPosition(), 31.0f);
    frames(1);
    EXPECT_EQ(ride->view().monsmainbody()->GetAngularVelocity(), -2.0f);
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
    EXPECT_EQ(ride->view().distance(), 0);

    // Right of it: the rider's back at the middle of the screen.
    writeRig(ridetest::RigPlacement{});
    ride = startRide();
    ASSERT_NE(ride, nullptr);
    frames(1);
    EXPECT_NEAR(ride->getPositionX(), 640.0f - ride->view().back()->GetPosition().x * 32.0f, 1e-3f);
    const float pointsPerFrameToMetresPerSecond = 60.0f / 32.0f;

    // 0.6 points a frame: the camera moves, the distance does not.
    const int before = ride->view().distance();
    const float layerBefore = ride->getPositionX();
    setRigVelocity(b2Vec2(0.6f * pointsPerFrameToMetresPerSecond, 0.0f));
    frames(60);
    EXPECT_NEAR(ride->getPositionX(), layerBefore - 36.0f, 0.5f);
    EXPECT_EQ(ride->view().distance(), before);

    // Rolling back at 3.5 points a frame counts 3 a frame, as riding forward does.
    for (float direction : {-1.0f, 1.0f})
    {
        SCOPED_TRACE(direction);
        const int start = ride->view().distance();
        const float layerStart = ride->getPositionX();
        setRigVelocity(b2Vec2(direction * 3.5f * pointsPerFrameToMetresPerSecond, 0.0f));
        frames(30);
        EXPECT_EQ(ride->view().distance() - start, 90);
        EXPECT_NEAR(ride->getPositionX() - layerStart, -direction * 105.0f, 0.5f);
    }
    ASSERT_NE(hud(), nullptr);
    EXPECT_EQ(hud()->distanceLabel->getString(), std::to_string(ride->view().distance() / 10));
}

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

// The ride's callout words on the screen now, and its scrape sparks' emitter.
std::vector<engine::Label*> calloutWords(MainScene& ride)
{
    std::vector<engine::Label*> words;
    for (engine::Node* child : ride.getChildren())
    {
        if (dynamic_cast<TrickCallouts*>(child) == nullptr)
        {
            continue;
        }
        for (engine::Node* word : child->getChildren())
        {
            if (auto* label = dynamic_cast<engine::Label*>(word))
            {
                words.push_back(label);
            }
        }
    }
    return words;
}

const engine::ParticleSystem* scrapeSparks(MainScene& ride)
{
    for (engine::Node* child : ride.getChildren())
    {
        if (dynamic_cast<RideEffects*>(child) == nullptr)
        {
            continue;
        }
        for (engine::Node* effect : child->getChildren())
        {
            if (auto* sparks = dynamic_cast<engine::ParticleSystem*>(effect))
            {
                return sparks;
            }
        }
    }
    return nullptr;
}

b2Vec2 worldOfChassis(MainScene& ride)
{
    return ride.view().originshift().toWorld(ride.view().chassis()->GetPosition());
}

// Far out Box2D's origin follows the rider (its floats would grow coarse there); the player sees
// nothing of it: the camera, the distance, the pictures, the callouts and the sparks go on frame
// by frame as before, and the course built after the move still carries the bike.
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
    int distanceBefore = ride->view().distance();
    float worldXBefore = ride->view().originshift().toWorld(ride->view().back()->GetPosition()).x;
    int shiftFrame = -1;
    bool markAfterShift = false;
    for (int frame = 0; frame < 4000 && (shiftFrame < 0 || frame < shiftFrame + 300); ++frame)
    {
        setRigVelocity(b2Vec2(kSpeed, 0.0f));
        frames(1);
        ASSERT_EQ(ride, RideFixture::ride()) << "the ride ended at frame " << frame;
        if (shiftFrame < 0 && ride->view().originshift().originX() > 0.0f)
        {
            shiftFrame = frame;
            EXPECT_EQ(ride->view().originshift().originX(), OriginShift::kShiftMetres);
            EXPECT_LT(ride->view().back()->GetPosition().x,
                      OriginShift::kShiftAtMetres - OriginShift::kShiftMetres + 1.0f);
        }
        // Every frame alike, the one of the move too: the rider goes on where he was (a move seen
        // on the screen would be 1024 m), the camera keeps his back at the middle, the distance
        // counts the camera's move, and his pictures stay with him.
        const float worldX = ride->view().originshift().toWorld(ride->view().back()->GetPosition()).x;
        EXPECT_NEAR(worldX - worldXBefore, kSpeed / 60.0f, 0.01f) << frame;
        EXPECT_NEAR(ride->getPositionX(), 640.0f - worldX * 32.0f, 0.5f) << frame;
        EXPECT_NEAR(ride->view().distance() - distanceBefore, layerBefore - ride->getPositionX(), 1.0f) << frame;
        EXPECT_NEAR(ride->view().helmet()->getPositionX() + ride->getPositionX(), 640.0f, 64.0f) << frame;
        layerBefore = ride->getPositionX();
        distanceBefore = ride->view().distance();
        worldXBefore = worldX;
        // A word called out after the move (the next round distance) shows over the bike, not
        // where Box2D's shifted coordinates would put it.
        if (shiftFrame >= 0 && !markAfterShift)
        {
            for (engine::Label* word : calloutWords(*ride))
            {
                markAfterShift = true;
                EXPECT_NEAR(word->getPositionX(), worldOfChassis(*ride).x * 32.0f, 64.0f) << word->getString();
            }
        }
    }
    ASSERT_GE(shiftFrame, 0) << "the rider never went far enough";
    EXPECT_TRUE(markAfterShift) << "no round distance was called out after the move";

    // A chassis grinding on the road after the move throws its sparks from the contact, under the
    // bike on the screen.
    setRigVelocity(b2Vec2(0.0f, 0.0f));
    b2Body* slab = placeRoadUnderChassis();
    ASSERT_NE(slab, nullptr);
    frames(3);
    ASSERT_TRUE(ride->view().rideactive()) << "only the chassis touches the slab";
    const engine::ParticleSystem* sparks = scrapeSparks(*ride);
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->isVisible());
    EXPECT_NEAR(sparks->getPositionX(), worldOfChassis(*ride).x * 32.0f, 40.0f) << "at the chassis";
    EXPECT_NEAR(sparks->getPositionX() + ride->getPositionX(), 640.0f, 80.0f) << "on the screen, by the rider";
    RideProbe::world(*ride).DestroyBody(slab);

    // A monster coming from just off the screen's left edge is warned of, as anywhere on the course.
    MonsterAlarm* alarm = nullptr;
    for (engine::Node* child : ride->getChildren())
    {
        alarm = alarm != nullptr ? alarm : dynamic_cast<MonsterAlarm*>(child);
    }
    ASSERT_NE(alarm, nullptr);
    static_cast<b2WheelJoint*>(RideProbe::monsjoint0(*ride))->SetMotorSpeed(-5.0f);
    placeMonsterBehind(27.0f, 4.0f);
    frames(1);
    EXPECT_TRUE(alarm->getChildByName(MonsterAlarm::kWarningName)->isVisible()) << "7 m off the screen and coming";

    // The ground built after the move is under the rider: let go under gravity, the bike comes
    // down on it within two seconds (5 m down it is; with nothing there it would fall 20 m).
    const float groundY = 5.0f;
    setRigVelocity(b2Vec2(0.0f, 0.0f));
    RideProbe::world(*ride).SetGravity(b2Vec2(0.0f, -10.0f));
    frames(120);
    ASSERT_EQ(ride, RideFixture::ride());
    EXPECT_GT(ride->view().backtyre()->GetPosition().y, groundY - 0.5f) << "the back tyre fell through the course";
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
    EXPECT_TRUE(ride->view().backonroad());
    EXPECT_FALSE(ride->view().frontoffroad());
    EXPECT_TRUE(ride->view().rideactive());

    const float startX = ride->view().back()->GetPosition().x;
    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    seconds(2.0f);
    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    EXPECT_GT(ride->view().back()->GetPosition().x - startX, 3.0f);
    EXPECT_GT(ride->view().distance(), 100);
    EXPECT_TRUE(ride->view().rideactive());

    ride = startRide();
    ASSERT_NE(ride, nullptr);
    turnRig(180.0f);
    seconds(1.5f);
    EXPECT_FALSE(ride->view().rideactive());
    EXPECT_EQ(SavedKeys::get(SavedKeys::kbc), 1);
    EXPECT_EQ(SavedKeys::get(SavedKeys::kbd), 0);
}

// The shipped bikes and monster on the shipped course: every name bound, the monster behind the
// bike in the same world, the bike settled on its wheels, and the held accelerator taking it on.
TEST_F(RideStep, TheShippedBikesSettleOnTheCourseAndRide)
{
    ASSERT_TRUE(useShippedRigs());
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE("bike " + std::to_string(type));
        MainScene* ride = startRide(type);
        ASSERT_NE(ride, nullptr);
        ASSERT_TRUE(ride->view().rigready());
        EXPECT_EQ(std::count(ride->view().riderjoints().begin(), ride->view().riderjoints().end(), nullptr), 0);
        for (const b2Joint* joint : {ride->view().monsjoint0(), ride->view().monsjoint1()})
        {
            ASSERT_NE(joint, nullptr);
            EXPECT_EQ(joint->GetType(), e_wheelJoint);
        }
        for (const b2Body* body : {ride->view().monsmainbody(), ride->view().monstounge(), ride->view().monscutter(),
                                   ride->view().monsbody13(), ride->view().monsbody1()})
        {
            EXPECT_NE(body, nullptr);
        }
        EXPECT_LT(ride->view().monscutter()->GetPosition().x, ride->view().back()->GetPosition().x)
            << "the monster starts behind";
        EXPECT_FALSE(ride->view().imageinfos().empty());

        seconds(1.0f);
        EXPECT_TRUE(ride->view().rideactive());
        EXPECT_TRUE(ride->view().backonroad());
        const float startX = ride->view().back()->GetPosition().x;
        input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
        seconds(1.5f);
        input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
        EXPECT_GT(ride->view().back()->GetPosition().x - startX, 2.0f);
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

std::optional<float> groundUnder(const b2World& world, float x)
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
    ASSERT_TRUE(useShippedRigs());
    SavedKeys::set(SavedKeys::avalhelemet, 100);
    MainScene* ride = startRide(1);
    ASSERT_NE(ride, nullptr);
    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    constexpr float kLongFrame = 0.1f;
    // A phone held level reports its tilt every frame.
    const engine::Acceleration level;
    float deepest = 0.0f;
    float deepestAt = 0.0f;
    for (int frame = 0; frame < 300 && ride == RideFixture::ride() && ride->view().rideactive(); ++frame)
    {
        input()->dispatchAcceleration(level);
        engine::Director::getInstance()->mainLoop(kLongFrame);
        for (const b2Body* wheel : {ride->view().backtyre(), ride->view().fronttyre()})
        {
            const b2Vec2 at = wheel->GetPosition();
            const std::optional<float> ground = groundUnder(*ride->view().world(), at.x);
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
    EXPECT_GT(ride->view().back()->GetPosition().x, 120.0f) << "the ride ended before the jumps";
    EXPECT_LT(deepest, 0.1f) << "a wheel sank " << deepest << " m into the ground at " << deepestAt << " m";
}

// A frame of seconds (the game held up, a debugger) moves the ride on by a tenth of a second at
// most: simulating all of it would take a frame longer still.
TEST_F(RideStep, AFrameOfSecondsMovesTheRideOnByATenthAtMost)
{
    MainScene* ride = startRide(0);
    ASSERT_NE(ride, nullptr);
    const b2Vec2 before = ride->view().chassis()->GetPosition();
    RideProbe::chassis(*ride)->SetLinearVelocity(b2Vec2(10.0f, 0.0f));
    engine::Director::getInstance()->mainLoop(5.0f);
    EXPECT_LT(ride->view().chassis()->GetPosition().x - before.x, 1.5f);
    EXPECT_GT(ride->view().chassis()->GetPosition().x - before.x, 0.1f);
}
