#include "RideFixture.h"

#include "Classes/MainScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoundLog.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// What follows the bodies and the controls frame by frame: the pictures that stand for a body
// (helmet, monster, dust), what the release of the accelerator stops and plays, and the weld of a
// catch. The numbers expected here are the game's own figures, written out, not its constants.
namespace
{

constexpr float kDegreesPerRadian = 57.29578f;
const engine::Vec2 kAcceleratorPoint(960.0f, 360.0f);
constexpr int kAcceleratorFinger = 2;

engine::EventDispatcher* input()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

using RideFollow = RideFixture;

// Turns a body and everything joined to it rigidly about the body's origin.
void turnAssembly(b2Body& root, float radians)
{
    std::vector<b2Body*> bodies{&root};
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        for (b2JointEdge* edge = bodies[i]->GetJointList(); edge != nullptr; edge = edge->next)
        {
            if (std::find(bodies.begin(), bodies.end(), edge->other) == bodies.end())
            {
                bodies.push_back(edge->other);
            }
        }
    }
    const b2Vec2 centre = root.GetPosition();
    const b2Rot turn(radians);
    for (b2Body* body : bodies)
    {
        body->SetTransform(centre + b2Mul(turn, body->GetPosition() - centre), body->GetAngle() + radians);
    }
}

// Sprites turn clockwise for a positive angle, bodies counter-clockwise: each picture's rotation
// is the body's angle in degrees with the sign turned. The monster's picture hangs from its
// cutter at an anchor 0.9 of its width to the left of the cutter's centre of mass and half its
// height above it.
TEST_F(RideFollow, TheHelmetAndTheMonsterTurnAgainstTheirBodies)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    ASSERT_NE(ride->view().monscutter(), nullptr);
    ASSERT_NE(ride->view().monstersprite(), nullptr);
    turnRig(30.0f);
    turnAssembly(*RideProbe::monscutter(*ride), 0.4f);
    frames(1);

    const float head = ride->view().head()->GetAngle();
    ASSERT_GT(std::abs(head), 0.1f) << "the head must be turned for the sign to show";
    EXPECT_NEAR(ride->view().helmet()->getRotation(), -head * kDegreesPerRadian, 1e-3f);
    EXPECT_NEAR(ride->view().helmet()->getPositionX(), ride->view().head()->GetPosition().x * 32.0f, 1e-3f);
    EXPECT_NEAR(ride->view().helmet()->getPositionY(), ride->view().head()->GetPosition().y * 32.0f, 1e-3f);

    const float cutter = ride->view().monscutter()->GetAngle();
    ASSERT_GT(std::abs(cutter), 0.1f);
    EXPECT_NEAR(ride->view().monstersprite()->getRotation(), -cutter * kDegreesPerRadian, 1e-3f);
    EXPECT_NEAR(ride->view().monstersprite()->getPositionY(), ride->view().monscutter()->GetPosition().y * 32.0f,
                1e-3f);
    const b2Vec2 centre = ride->view().monscutter()->GetLocalCenter();
    EXPECT_NEAR(ride->view().monstersprite()->getAnchorPoint().x, centre.x - 0.9f, 1e-5f);
    EXPECT_NEAR(ride->view().monstersprite()->getAnchorPoint().y, centre.y + 0.5f, 1e-5f);
}

// The dust sits 10 points behind and 12 below the back tyre's centre. Riding forward it shows
// exactly while the back tyre is on the road; a rider standing or rolling back leaves it as it was.
TEST_F(RideFollow, DustShowsBehindTheBackTyreOnlyWhileItRidesOnTheRoad)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    ASSERT_TRUE(ride->view().dust());
    struct Step
    {
        const char* what;
        float speed;
        bool backOnRoad;
        bool shown;
    };
    const Step steps[] = {
        {"forward on the road", 2.0f, true, true},       {"forward in the air", 2.0f, false, false},
        {"rolling back on the road", -1.0f, true, false}, {"forward on the road again", 2.0f, true, true},
        {"rolling back in the air", -2.0f, false, true},
    };
    // The back tyre's road contact, made and ended through a piece of road in the world.
    std::optional<Probe> road;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        setRigVelocity(b2Vec2(step.speed, 0.0f));
        if (step.backOnRoad && !road)
        {
            road = placeProbe("backtire", "road");
        }
        else if (!step.backOnRoad && road)
        {
            removeProbe(*road);
            road.reset();
        }
        frames(1);
        ASSERT_EQ(ride->view().backonroad(), step.backOnRoad);
        EXPECT_EQ(ride->view().dust()->isVisible(), step.shown);
        EXPECT_NEAR(ride->view().dust()->getPositionX(), ride->view().backtyre()->GetPosition().x * 32.0f - 10.0f,
                    1e-3f);
        EXPECT_NEAR(ride->view().dust()->getPositionY(), ride->view().backtyre()->GetPosition().y * 32.0f - 12.0f,
                    1e-3f);
    }
}

// Letting go of the accelerator plays the idle sound at once, looping, after stopping the run
// sound; in the next frames the run-down stops both the drive and the tyre motors.
TEST_F(RideFollow, ReleasingTheAcceleratorIdlesAndStopsTheTyreMotor)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    input()->dispatchTouchBegan(kAcceleratorFinger, kAcceleratorPoint);
    frames(1);
    auto* tyre = static_cast<b2WheelJoint*>(RideProbe::tyrejoint(*ride));
    ASSERT_EQ(ride->view().tyrejoint()->GetType(), e_wheelJoint);
    tyre->SetMotorSpeed(-9.0f);
    engine::AudioEngine::getInstance()->getSoundLog().take();

    input()->dispatchTouchEnded(kAcceleratorFinger, kAcceleratorPoint);
    std::vector<engine::SoundLog::Entry> sounds = engine::AudioEngine::getInstance()->getSoundLog().take();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].what, engine::SoundLog::What::StopAllEffects);
    EXPECT_EQ(sounds[1].what, engine::SoundLog::What::PlayEffect);
    EXPECT_EQ(sounds[1].file, "bike_idle.mp3");
    EXPECT_TRUE(sounds[1].loop);

    frames(3);
    EXPECT_FALSE(ride->isScheduled("slowdownbike"));
    EXPECT_EQ(tyre->GetMotorSpeed(), 0.0f);
    EXPECT_EQ(ride->view().drivejoint()->GetMotorSpeed(), 0.0f);
}

// A caught rider's back is welded rigidly to the cutter: 1 m ahead of the cutter's origin, half a
// metre behind the back's, level, and the two no longer collide.
TEST_F(RideFollow, ACatchWeldsTheBackToTheCutterAtItsAnchors)
{
    MainScene* ride = startRide();
    ASSERT_NE(ride, nullptr);
    placeProbe("headdata", "breakjoint_mons");
    frames(1);
    b2WeldJoint* weld = nullptr;
    for (const b2JointEdge* edge = ride->view().back()->GetJointList(); edge != nullptr; edge = edge->next)
    {
        if (edge->joint->GetType() == e_weldJoint)
        {
            weld = static_cast<b2WeldJoint*>(edge->joint);
        }
    }
    ASSERT_NE(weld, nullptr) << "no weld after the catch";
    EXPECT_EQ(weld->GetBodyA(), ride->view().monscutter());
    EXPECT_EQ(weld->GetBodyB(), ride->view().back());
    EXPECT_EQ(weld->GetLocalAnchorA(), b2Vec2(1.0f, 0.0f));
    EXPECT_EQ(weld->GetLocalAnchorB(), b2Vec2(-0.5f, 0.0f));
    EXPECT_EQ(weld->GetReferenceAngle(), 0.0f);
    EXPECT_EQ(weld->GetStiffness(), 0.0f);
    EXPECT_FALSE(weld->GetCollideConnected());
}

} // namespace
