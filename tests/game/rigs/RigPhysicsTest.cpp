#include "tests/game/rigs/RigWorld.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{

using rigtest::RigWorld;

constexpr float kUpright = 0.8f; // radians either way: well short of a rider on his back

struct DriveLog
{
    float topSpeed = 0.0f;
    float maxTilt = 0.0f;
    float distance = 0.0f;
};

// Drives at `speed` for `seconds`, watching the chassis.
DriveLog drive(RigWorld& rig, float speed, float seconds)
{
    DriveLog run;
    b2Body* chassis = rig.bike("bikechassis");
    const float startX = chassis->GetPosition().x;
    rig.setThrottle(speed);
    rig.run(seconds,
            [&]
            {
                run.topSpeed = std::max(run.topSpeed, chassis->GetLinearVelocity().x);
                run.maxTilt = std::max(run.maxTilt, std::fabs(chassis->GetAngle()));
            });
    run.distance = chassis->GetPosition().x - startX;
    return run;
}

std::string joined(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// Each bike on its own world: it settles on its wheels, then full throttle for 10 s takes it a
// long way right without tipping and without the rider touching the ground, on flat ground and
// over a ramp with a jump off its crest and rolling ground after it. The top speeds are printed.
TEST(RigRide, EveryBikeRidesRightAndStaysUprightAtFullThrottle)
{
    for (int type = 0; type < 3; ++type)
    {
        for (const bool ramp : {false, true})
        {
            SCOPED_TRACE(std::string(rigtest::kBikeFiles[type]) + (ramp ? " over the ramp" : " on flat ground"));
            RigWorld rig(rigtest::kBikeFiles[type]);
            ASSERT_TRUE(rig.loaded()) << rig.error();
            rig.addGround(ramp ? rigtest::rampGround() : rigtest::flatGround());
            rig.run(1.0f);
            b2Body* chassis = rig.bike("bikechassis");
            EXPECT_LT(std::fabs(chassis->GetAngle()), 0.06f) << "settled level";
            EXPECT_LT(chassis->GetLinearVelocity().Length(), 0.05f) << "settled at rest";

            const DriveLog run = drive(rig, rigtest::kBikeSpeeds[type], 10.0f);
            EXPECT_GT(run.distance, 150.0f);
            EXPECT_LT(run.maxTilt, kUpright);
            EXPECT_TRUE(rig.groundTouches().empty()) << joined(rig.groundTouches());
            std::printf("%s %s: top speed %.2f m/s, %.1f m in 10 s, most tilt %.2f rad\n", rigtest::kBikeFiles[type],
                        ramp ? "ramp" : "flat", run.topSpeed, run.distance, run.maxTilt);
        }
    }
}

// Letting go of the throttle leaves the drive motor holding the back wheel: the bike brakes to a
// stop on its back wheel without going over the bars.
TEST(RigRide, ReleasingTheThrottleBrakesWithoutAStoppie)
{
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE(rigtest::kBikeFiles[type]);
        RigWorld rig(rigtest::kBikeFiles[type]);
        rig.addGround(rigtest::flatGround());
        rig.run(1.0f);
        drive(rig, rigtest::kBikeSpeeds[type], 5.0f);
        b2Body* chassis = rig.bike("bikechassis");
        const float speed = chassis->GetLinearVelocity().x;
        ASSERT_GT(speed, 15.0f);
        const DriveLog stop = drive(rig, 0.0f, 8.0f);
        EXPECT_LT(chassis->GetLinearVelocity().Length(), 0.5f) << "stopped";
        EXPECT_LT(stop.maxTilt, kUpright);
        EXPECT_TRUE(rig.groundTouches().empty()) << joined(rig.groundTouches());
        std::printf("%s: brakes from %.1f m/s in %.1f m\n", rigtest::kBikeFiles[type], speed, stop.distance);
    }
}

// Flip counting puts the chassis back to angle 0 from about a full turn, so its raw angle jumps
// by 2π while nothing has moved. Nothing joined to the chassis may hold an angle to it, or that
// jump would wrench it round: the rig must ride on exactly as before.
TEST(RigRide, AFullTurnJumpOfTheChassisAngleChangesNothing)
{
    for (int type = 0; type < 3; ++type)
    {
        for (const float turn : {2.0f * b2_pi, -2.0f * b2_pi})
        {
            SCOPED_TRACE(std::string(rigtest::kBikeFiles[type]) + (turn > 0 ? " back flip" : " front flip"));
            RigWorld reset(rigtest::kBikeFiles[type]);
            RigWorld plain(rigtest::kBikeFiles[type]);
            for (RigWorld* rig : {&reset, &plain})
            {
                rig->addGround(rigtest::flatGround());
                rig->run(1.0f);
                drive(*rig, rigtest::kBikeSpeeds[type], 2.0f);
            }
            b2Body* chassis = reset.bike("bikechassis");
            chassis->SetTransform(chassis->GetPosition(), chassis->GetAngle() + turn);
            const DriveLog after = drive(reset, rigtest::kBikeSpeeds[type], 2.0f);
            drive(plain, rigtest::kBikeSpeeds[type], 2.0f);

            EXPECT_LT(after.maxTilt, kUpright + std::fabs(turn));
            EXPECT_TRUE(reset.groundTouches().empty()) << joined(reset.groundTouches());
            for (const char* name : {"back", "head", "hand_1", "leg_2", "fronttyre"})
            {
                const b2Vec2 moved = reset.bike(name)->GetPosition() - reset.bike("bikechassis")->GetPosition();
                const b2Vec2 still = plain.bike(name)->GetPosition() - plain.bike("bikechassis")->GetPosition();
                EXPECT_LT((moved - still).Length(), 0.05f) << name << " left its place on the bike";
            }
        }
    }
}

// Breaking the five rider joints lets the rider fall off: at speed he is thrown clear of the bike
// and ends up lying on the ground; at rest he slumps down through it onto the ground. Either way
// he stays in one piece (limbs still joined, nothing flung or sunk into the ground), and the bike
// stays on its wheels.
TEST(RigRide, BreakingTheRiderJointsSeparatesTheRider)
{
    struct Case
    {
        const char* name;
        float throttleSeconds;
        float thrownAtLeast; // metres the torso moves from its seat on the bike
        bool liesDown;
    };
    const Case cases[] = {{"at speed", 2.0f, 2.0f, true}, {"at rest", 0.0f, 0.3f, false}};
    const char* rider[] = {"back", "head", "hand_1", "hand_2", "leg_1", "leg_2"};
    for (int type = 0; type < 3; ++type)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(rigtest::kBikeFiles[type]) + " " + c.name);
            RigWorld rig(rigtest::kBikeFiles[type]);
            rig.addGround(rigtest::flatGround());
            rig.run(1.0f);
            drive(rig, rigtest::kBikeSpeeds[type], c.throttleSeconds);
            b2Body* chassis = rig.bike("bikechassis");
            const b2Vec2 seated = rig.bike("back")->GetPosition() - chassis->GetPosition();
            const float bikeSpeed = chassis->GetLinearVelocity().Length();
            ASSERT_TRUE(rig.groundTouches().empty());

            rig.breakRider();
            float fastest = 0.0f;
            rig.run(3.0f,
                    [&]
                    {
                        for (const char* name : rider)
                        {
                            fastest = std::max(fastest, rig.bike(name)->GetLinearVelocity().Length());
                        }
                    });
            const b2Vec2 apart = rig.bike("back")->GetPosition() - chassis->GetPosition();
            EXPECT_GT((apart - seated).Length(), c.thrownAtLeast) << "the rider stayed on the bike";
            EXPECT_FALSE(rig.groundTouches().empty()) << "the rider never came down";
            if (c.liesDown)
            {
                EXPECT_TRUE(rig.groundTouches().count("back") != 0 || rig.groundTouches().count("head") != 0)
                    << "he never fell on his back or head: " << joined(rig.groundTouches());
            }
            EXPECT_LT(fastest, bikeSpeed + 5.0f) << "something flung the rider";
            for (const char* name : rider)
            {
                const float y = rig.bike(name)->GetPosition().y;
                EXPECT_GT(y, rigtest::kGroundY) << name << " sank into the ground";
                if (c.liesDown)
                {
                    EXPECT_LT(y, rigtest::kGroundY + 1.0f) << name << " is not lying on the ground";
                }
            }
            EXPECT_LT(b2Distance(rig.bike("back")->GetPosition(), rig.bike("head")->GetPosition()), 0.9f);
            EXPECT_LT(b2Distance(rig.bike("back")->GetPosition(), rig.bike("leg_1")->GetPosition()), 1.4f);
            EXPECT_LT(b2Distance(rig.bike("back")->GetPosition(), rig.bike("hand_2")->GetPosition()), 1.2f);
            EXPECT_LT(std::fabs(chassis->GetAngle()), kUpright) << "the bike fell over";
        }
    }
}

float fileMonsterX()
{
    const nlohmann::json scene = nlohmann::json::parse(rigtest::readAsset("monster_7.json"));
    for (const nlohmann::json& body : scene["body"])
    {
        if (body["name"] == "mainbody")
        {
            return body["position"]["x"].get<float>();
        }
    }
    return NAN;
}

// The monster added to a bike's world stands where its file puts it: behind the bike, right of
// the course's start at x 0, on the ground the course starts on, and still until it is driven.
TEST(RigMonster, LoadedIntoABikeWorldItStaysWhereTheFilePutsIt)
{
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE(rigtest::kBikeFiles[type]);
        RigWorld rig(rigtest::kBikeFiles[type]);
        rig.addGround(rigtest::flatGround());
        const b2Vec2 gravity = rig.world().GetGravity();
        ASSERT_TRUE(rig.loadMonster()) << rig.error();
        EXPECT_EQ(rig.world().GetGravity(), gravity);
        b2Body* body = rig.monster("mainbody");
        EXPECT_FLOAT_EQ(body->GetPosition().x, fileMonsterX());

        rig.run(3.0f);
        EXPECT_NEAR(body->GetPosition().x, fileMonsterX(), 0.15f);
        EXPECT_LT(body->GetLinearVelocity().Length(), 0.05f);
        EXPECT_LT(std::fabs(body->GetAngle()), 0.08f);
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            EXPECT_GT(f->GetAABB(0).lowerBound.x, 0.0f) << "left of the course's start";
        }
        const float cutterFront = rig.monster("cutter")->GetPosition().x + 0.75f;
        EXPECT_LT(cutterFront + 1.0f, rig.bike("back")->GetPosition().x - 0.25f) << "a metre clear of the rider";
        EXPECT_LT(rig.bike("backtyre")->GetPosition().x - rig.monster("mainbody")->GetPosition().x, 12.0f)
            << "close enough to be on the first screen with the bike";
        EXPECT_TRUE(rig.monsterTouches().empty());
    }
}

// On flat ground the monster at its bike's chase speed runs down a bike at rest within seconds,
// catches a rider who rides off and then lets go, and never catches one who holds full throttle
// from the start (it is driven 0.35 s after the first press, as in a ride). Top speeds printed.
TEST(RigMonster, SlowerThanABikeAtFullThrottleFasterThanOneAtRest)
{
    struct Case
    {
        const char* name;
        float throttleSeconds; // then the throttle is let go; <0: never pressed
        bool caught;
    };
    const Case cases[] = {
        {"at rest", -1.0f, true},
        {"rides 2 s then lets go", 2.0f, true},
        {"full throttle", 30.0f, false},
    };
    for (int type = 0; type < 3; ++type)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(rigtest::kBikeFiles[type]) + ", " + c.name);
            RigWorld rig(rigtest::kBikeFiles[type]);
            rig.addGround(rigtest::flatGround(1000.0f));
            ASSERT_TRUE(rig.loadMonster()) << rig.error();
            rig.run(1.0f);
            b2Body* mons = rig.monster("mainbody");
            b2Body* chassis = rig.bike("bikechassis");
            float monsterTop = 0.0f;
            float bikeTop = 0.0f;
            float caughtAt = -1.0f;
            int frame = 0;
            if (c.throttleSeconds > 0.0f)
            {
                rig.setThrottle(rigtest::kBikeSpeeds[type]);
            }
            rig.run(20.0f,
                    [&]
                    {
                        ++frame;
                        const float t = static_cast<float>(frame) / 60.0f;
                        if (frame == 21)
                        {
                            rig.setMonsterSpeed(rigtest::kMonsterSpeeds[type]);
                        }
                        if (c.throttleSeconds > 0.0f && std::fabs(t - c.throttleSeconds) < 0.5f / 60.0f)
                        {
                            rig.setThrottle(0.0f);
                        }
                        monsterTop = std::max(monsterTop, mons->GetLinearVelocity().x);
                        bikeTop = std::max(bikeTop, chassis->GetLinearVelocity().x);
                        if (caughtAt < 0.0f && !rig.monsterTouches().empty())
                        {
                            caughtAt = t;
                        }
                    });
            if (c.caught)
            {
                std::printf("%s, %s: caught after %.2f s\n", rigtest::kBikeFiles[type], c.name, caughtAt);
                EXPECT_GT(caughtAt, 0.0f) << "never caught";
                EXPECT_LT(caughtAt, c.throttleSeconds < 0.0f ? 3.0f : 12.0f);
            }
            else
            {
                EXPECT_LT(caughtAt, 0.0f) << "caught after " << caughtAt << " s: " << joined(rig.monsterTouches());
                EXPECT_LT(monsterTop, bikeTop);
                EXPECT_GT(monsterTop, 0.75f * bikeTop) << "a little slower, not far slower";
                std::printf("%s: bike top speed %.2f m/s, monster at %.0f rad/s %.2f m/s, %.1f m behind after 20 s\n",
                            rigtest::kBikeFiles[type], bikeTop, rigtest::kMonsterSpeeds[type], monsterTop,
                            chassis->GetPosition().x - mons->GetPosition().x);
            }
        }
    }
}

} // namespace

namespace
{

// From a standstill at the foot of a climb as steep as the course's steepest (21 degrees), each
// bike at full throttle gets up it without looping over, and the monster at its speed does too.
TEST(RigRide, EveryBikeAndTheMonsterClimbTheSteepestHillFromAStandstill)
{
    const float foot = 10.8f;
    const float height = 4.0f;
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE(rigtest::kBikeFiles[type]);
        RigWorld rig(rigtest::kBikeFiles[type]);
        rig.addGround(rigtest::hillGround(foot, 21.0f, height));
        rig.run(1.0f);
        const DriveLog climb = drive(rig, rigtest::kBikeSpeeds[type], 8.0f);
        b2Body* chassis = rig.bike("bikechassis");
        EXPECT_GT(chassis->GetPosition().y, rigtest::kGroundY + height) << "did not get up";
        EXPECT_GT(chassis->GetPosition().x, foot + 20.0f);
        EXPECT_LT(climb.maxTilt, 0.37f + kUpright);
        EXPECT_TRUE(rig.groundTouches().empty()) << joined(rig.groundTouches());
    }
    RigWorld rig(rigtest::kBikeFiles[0]);
    rig.addGround(rigtest::hillGround(foot, 21.0f, height));
    ASSERT_TRUE(rig.loadMonster());
    // The monster alone: nothing of the bike in its way.
    for (const engine::RubeScene::Body& body : rig.bikeScene().bodies())
    {
        rig.world().DestroyBody(body.body);
    }
    rig.run(1.0f);
    rig.setMonsterSpeed(rigtest::kMonsterSpeeds[0]);
    rig.run(12.0f);
    EXPECT_GT(rig.monster("mainbody")->GetPosition().y, rigtest::kGroundY + height) << "the monster did not get up";
}

} // namespace

namespace
{

bool collide(const b2Fixture* a, const b2Fixture* b)
{
    b2ContactFilter filter;
    return filter.ShouldCollide(const_cast<b2Fixture*>(a), const_cast<b2Fixture*>(b));
}

bool isBikePart(const std::string& name)
{
    return name == "bikechassis" || name == "fronttyre" || name == "backtyre" || name == "legguard";
}

// Who may touch whom. Bike and rider never touch each other (the rider would fight the bike while
// he is on it); both meet the ground, roof, spikes and the terrain's sensors, which use the
// default filter; the monster meets the rider but not the bike, and only its body and wheels meet
// the ground: its boom, jaw, tongue and saw reach for the rider and would snag on every crest.
TEST(RigMonster, CollisionFilteringKeepsBikeRiderAndMonsterApart)
{
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE(rigtest::kBikeFiles[type]);
        RigWorld rig(rigtest::kBikeFiles[type]);
        ASSERT_TRUE(rig.loadMonster());
        b2BodyDef groundDef;
        b2Body* ground = rig.world().CreateBody(&groundDef);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(0.0f, 0.0f), b2Vec2(1.0f, 0.0f));
        b2FixtureDef groundFixture;
        groundFixture.shape = &edge;
        const b2Fixture* terrain = ground->CreateFixture(&groundFixture);

        const auto& rigBodies = rig.bikeScene().bodies();
        for (const auto& a : rigBodies)
        {
            const b2Fixture* fa = a.body->GetFixtureList();
            EXPECT_TRUE(collide(fa, terrain)) << a.name << " passes through the ground";
            for (const auto& b : rigBodies)
            {
                if (&a != &b)
                {
                    EXPECT_FALSE(collide(fa, b.body->GetFixtureList())) << a.name << " touches " << b.name;
                }
            }
        }
        for (const char* name : {"mainbody", "tounge", "cutter", "body13", "body1", "wheel_back", "wheel_front"})
        {
            const b2Fixture* monster = rig.monster(name)->GetFixtureList();
            const bool isWheel = std::string(name).rfind("wheel", 0) == 0;
            EXPECT_EQ(collide(monster, terrain), isWheel || std::string(name) == "mainbody") << name;
            for (const auto& part : rigBodies)
            {
                const bool expected = !isBikePart(part.name) && !isWheel;
                EXPECT_EQ(collide(monster, part.body->GetFixtureList()), expected) << name << " and " << part.name;
            }
        }
    }
}

} // namespace

namespace
{

// A standing rider caught by the saw is welded to it the way the ride does it (a point 1 m ahead
// of the saw's centre to one 0.5 m behind the torso's, rigidly, at angle 0), the motors stop and
// the countdown tick drives them again every 0.35 s. The weld closes without flinging anyone, and
// the monster drags the rider along until the ride freezes 1.3 s later.
TEST(RigMonster, ACaughtRiderIsWeldedToTheSawAndDragged)
{
    for (int type = 0; type < 3; ++type)
    {
        SCOPED_TRACE(rigtest::kBikeFiles[type]);
        RigWorld rig(rigtest::kBikeFiles[type]);
        rig.addGround(rigtest::flatGround());
        ASSERT_TRUE(rig.loadMonster());
        rig.run(1.0f);
        rig.setMonsterSpeed(rigtest::kMonsterSpeeds[type]);
        int frames = 0;
        while (rig.monsterTouches().empty() && frames < 300)
        {
            rig.step();
            ++frames;
        }
        ASSERT_FALSE(rig.monsterTouches().empty()) << "never caught";
        EXPECT_TRUE(rig.monsterTouches().count("back") != 0 || rig.monsterTouches().count("head") != 0)
            << joined(rig.monsterTouches());

        b2Body* cutter = rig.monster("cutter");
        b2Body* back = rig.bike("back");
        rig.step(); // the weld comes in the update after the contact
        rig.breakRider();
        b2WeldJointDef weld;
        weld.bodyA = cutter;
        weld.bodyB = back;
        weld.localAnchorA.Set(1.0f, 0.0f);
        weld.localAnchorB.Set(-0.5f, 0.0f);
        const float gap = b2Distance(cutter->GetWorldPoint(weld.localAnchorA), back->GetWorldPoint(weld.localAnchorB));
        rig.world().CreateJoint(&weld);
        rig.setMonsterSpeed(0.0f);
        EXPECT_LT(gap, 1.2f) << "the weld would yank the rider across";

        float fastest = 0.0f;
        const float startX = back->GetPosition().x;
        int frame = 0;
        rig.run(1.3f,
                [&]
                {
                    if (++frame % 21 == 0)
                    {
                        rig.setMonsterSpeed(rigtest::kMonsterSpeeds[type]);
                    }
                    fastest = std::max(fastest, back->GetLinearVelocity().Length());
                });
        EXPECT_LT(fastest, 15.0f) << "the weld flung the rider";
        EXPECT_LT(b2Distance(cutter->GetWorldPoint(weld.localAnchorA), back->GetWorldPoint(weld.localAnchorB)), 0.1f);
        EXPECT_GT(back->GetPosition().x - startX, 0.5f) << "not dragged";
        EXPECT_GT(back->GetPosition().y, rigtest::kGroundY - 0.5f);
        std::printf("%s: caught %.2f s after the chase began, weld gap %.2f m, dragged %.1f m in 1.3 s\n",
                    rigtest::kBikeFiles[type], frames / 60.0f, gap, back->GetPosition().x - startX);
    }
}

} // namespace
