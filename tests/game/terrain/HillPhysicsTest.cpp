#include "TerrainFixture.h"

#include "Classes/HillView.h"
#include "engine/physics/BodyTag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{

constexpr float kGroundMetres = kBaseGround / 32.0f;
constexpr float kRoofMetres = kBaseRoof / 32.0f;

// A flat course: the ground is at 5 m, the roof at 18.75 m, the first join of two ground bodies
// at the end of the first body.
TEST(HillPhysics, AWheelDroppedOnTheGroundRestsOnIt)
{
    TerrainWorld terrain(flatLibrary());
    b2Body* wheel = terrain.addBall(b2Vec2(20.0f, 9.0f), 0.5f);
    terrain.step(240);
    EXPECT_NEAR(wheel->GetPosition().y, kGroundMetres + 0.5f, 0.02f);
    EXPECT_LT(wheel->GetLinearVelocity().Length(), 0.01f);
}

TEST(HillPhysics, ABodyPushedUpUnderTheRoofStops)
{
    TerrainWorld terrain(flatLibrary(), std::nullopt, 1, b2Vec2(0.0f, 0.0f));
    b2Body* box = terrain.addBall(b2Vec2(20.0f, 12.0f), 0.5f, 0.5f, true);
    float highest = 0.0f;
    for (int i = 0; i < 180; ++i)
    {
        box->SetLinearVelocity(b2Vec2(0.0f, 6.0f));
        terrain.step();
        highest = std::max(highest, box->GetPosition().y);
    }
    EXPECT_NEAR(highest + 0.5f, kRoofMetres, 0.05f) << "stopped at the roof, not through it";
}

// Where one ground body ends the next begins at the same point; neither a rolling wheel nor a
// sliding box may catch on the join.
TEST(HillPhysics, CrossingTheJoinOfTwoGroundBodiesDoesNotBump)
{
    struct Case
    {
        const char* name;
        bool box;
        float friction;
    };
    const Case cases[] = {{"rolling wheel", false, 0.9f}, {"sliding box", true, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TerrainWorld terrain(flatLibrary());
        const Hill& hill = terrain.hill();
        const float join =
            hill.view().groundPoints()[static_cast<size_t>(hill.view().groundBodyEnds().front())].x / 32.0f;
        b2Body* body = terrain.addBall(b2Vec2(join - 6.0f, kGroundMetres + 0.5f), 0.5f, c.friction, c.box);
        body->SetLinearVelocity(b2Vec2(8.0f, 0.0f));
        if (!c.box)
        {
            body->SetAngularVelocity(-8.0f / 0.5f);
        }
        terrain.step(20);
        float lowest = 100.0f;
        float highest = -100.0f;
        float slowest = 100.0f;
        while (body->GetPosition().x < join + 4.0f)
        {
            terrain.step();
            lowest = std::min(lowest, body->GetPosition().y);
            highest = std::max(highest, body->GetPosition().y);
            slowest = std::min(slowest, body->GetLinearVelocity().x);
            ASSERT_LT(body->GetPosition().x, join + 50.0f);
        }
        EXPECT_LT(highest - lowest, 0.01f) << "height changed across the join";
        EXPECT_GT(slowest, 7.0f) << "caught on the join";
    }
}

// A spike is hit by balls flying at it from above, from the left and from below (no gravity);
// none may pass through it, and each contact is with a body tagged "spikes".
TEST(HillPhysics, SpikesCollideFromEverySide)
{
    struct Case
    {
        const char* name;
        b2Vec2 start;    // relative to the spike, metres
        b2Vec2 velocity; // metres per second
    };
    const Case cases[] = {
        {"from above", {0.05f, 2.5f}, {0.0f, -6.0f}},
        {"from the left", {-2.0f, 0.5f}, {6.0f, 0.0f}},
        {"from the right", {2.0f, 0.6f}, {-6.0f, 0.0f}},
        {"from below", {-0.1f, -1.5f}, {0.0f, 6.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TerrainWorld terrain(flatLibrary(), std::nullopt, 1, b2Vec2(0.0f, 0.0f));
        const b2Vec2 spike(30.0f, 12.0f);
        terrain.hill().drawspikes(b2Vec2(spike.x * 32.0f, spike.y * 32.0f));
        ASSERT_EQ(terrain.bodiesTagged("spikes").size(), 1u);
        const b2Fixture* fixture = terrain.bodiesTagged("spikes")[0]->GetFixtureList();
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 1);
        EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
        EXPECT_FLOAT_EQ(fixture->GetDensity(), 1.0f);

        struct Listener : b2ContactListener
        {
            int spikeContacts = 0;
            void BeginContact(b2Contact* contact) override
            {
                spikeContacts += engine::bodyHasTag(*contact->GetFixtureA()->GetBody(), "spikes") ||
                                 engine::bodyHasTag(*contact->GetFixtureB()->GetBody(), "spikes");
            }
        } listener;
        terrain.world().SetContactListener(&listener);

        b2Body* ball = terrain.addBall(spike + c.start, 0.15f, 0.2f);
        ball->SetLinearVelocity(c.velocity);
        ball->SetBullet(true);
        terrain.step(60);
        // The ball ends on the side it came from.
        const b2Vec2 d = ball->GetPosition() - spike;
        const float along = (d.x * c.velocity.x + d.y * c.velocity.y) / c.velocity.Length();
        const float startAlong = (c.start.x * c.velocity.x + c.start.y * c.velocity.y) / c.velocity.Length();
        EXPECT_LT(along, startAlong + 2.0f) << "passed through the spike";
        EXPECT_GT(listener.spikeContacts, 0);
        terrain.world().SetContactListener(nullptr);
    }
}

// The extend trigger only reports: a ball flies through it unslowed, and the contact is seen.
TEST(HillPhysics, TheExtendSensorReportsAContactAndStopsNothing)
{
    TerrainWorld terrain(flatLibrary(), std::nullopt, 1, b2Vec2(0.0f, 0.0f));
    const b2Body* sensor = terrain.bodiesTagged(Hill::kExtendTag).at(0);
    const b2Vec2 at = sensor->GetPosition();
    struct Listener : b2ContactListener
    {
        int touches = 0;
        void BeginContact(b2Contact* contact) override
        {
            touches += engine::bodyHasTag(*contact->GetFixtureA()->GetBody(), "extend") ||
                       engine::bodyHasTag(*contact->GetFixtureB()->GetBody(), "extend");
        }
    } listener;
    terrain.world().SetContactListener(&listener);
    b2Body* ball = terrain.addBall(b2Vec2(at.x - 3.0f, at.y + 2.0f), 0.3f);
    ball->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
    terrain.step(90);
    EXPECT_EQ(listener.touches, 1);
    EXPECT_GT(ball->GetPosition().x, at.x + 3.0f);
    EXPECT_FLOAT_EQ(ball->GetLinearVelocity().x, 5.0f);
    EXPECT_FLOAT_EQ(ball->GetLinearVelocity().y, 0.0f);
    terrain.world().SetContactListener(nullptr);
}

// Discarding the terrain empties its world, whoever made the bodies.
// The world is its owner's: a discarded terrain destroys the bodies it made (ground, roof, spikes,
// the "extend" sensor) and leaves every other body where it was.
TEST(HillPhysics, DiscardingTheTerrainDestroysOnlyItsOwnBodies)
{
    TerrainWorld terrain(flatLibrary());
    b2Body* first = terrain.addBall(b2Vec2(3.0f, 9.0f), 0.5f);
    b2Body* second = terrain.addBall(b2Vec2(6.0f, 9.0f), 0.5f);
    terrain.hill().drawspikes(b2Vec2(300.0f, 160.0f));
    EXPECT_EQ(terrain.world().GetBodyCount(), 8);
    terrain.discardHill();
    ASSERT_EQ(terrain.world().GetBodyCount(), 2);
    const b2Body* left = terrain.world().GetBodyList();
    const std::set<const b2Body*> kept{left, left->GetNext()};
    EXPECT_EQ(kept, (std::set<const b2Body*>{first, second}));
    terrain.step(30);
}

// A terrain told that its world is going (the ride's world is destroyed before the scene graph
// lets go of the terrain) touches none of its bodies again, when it streams or when it goes.
TEST(HillPhysics, ATerrainThatForgotItsWorldLeavesTheBodiesAlone)
{
    TerrainWorld terrain(flatLibrary());
    const int bodies = terrain.world().GetBodyCount();
    Hill& hill = terrain.hill();
    hill.forgetWorld();
    hill.setOffsetX(b2Vec2(200.0f, 5.0f));
    hill.limitpassed();
    EXPECT_TRUE(hill.view().groundBodies().empty());
    EXPECT_EQ(terrain.world().GetBodyCount(), bodies);
    terrain.discardHill();
    EXPECT_EQ(terrain.world().GetBodyCount(), bodies);
}

} // namespace
