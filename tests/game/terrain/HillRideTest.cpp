#include "TerrainFixture.h"

#include "Classes/HillView.h"
#include "engine/physics/BodyTag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// A plain two-wheeled stand-in for a bike with its rider (not any of the game's rigs, which come
// with the ride): a 2.6 m chassis, a head 1.2 m above it, 0.5 m wheels on sprung wheel joints and
// a rear drive motor. In the air the rider levels the bike, as a player tilting the phone would.
class ProxyBike : public b2ContactListener
{
public:
    ProxyBike(b2World& world, b2Vec2 rearWheel, float motorSpeed, float motorTorque)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = rearWheel + b2Vec2(1.3f, 0.7f);
        m_chassis = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(1.3f, 0.3f);
        m_chassis->CreateFixture(&box, 4.0f);

        def.position = rearWheel + b2Vec2(1.3f, 1.9f);
        m_head = world.CreateBody(&def);
        b2CircleShape head;
        head.m_radius = 0.35f;
        m_head->CreateFixture(&head, 1.0f);
        b2WeldJointDef neck;
        neck.Initialize(m_chassis, m_head, rearWheel + b2Vec2(1.3f, 1.5f));
        world.CreateJoint(&neck);

        for (int w = 0; w < 2; ++w)
        {
            def.position = rearWheel + b2Vec2(w == 0 ? 0.0f : 2.6f, 0.0f);
            m_wheels[w] = world.CreateBody(&def);
            b2CircleShape tyre;
            tyre.m_radius = 0.5f;
            b2FixtureDef fixture;
            fixture.shape = &tyre;
            fixture.density = 1.5f;
            fixture.friction = 1.0f;
            m_wheels[w]->CreateFixture(&fixture);
            b2WheelJointDef joint;
            joint.Initialize(m_chassis, m_wheels[w], m_wheels[w]->GetPosition(), b2Vec2(0.0f, 1.0f));
            b2LinearStiffness(joint.stiffness, joint.damping, 4.0f, 0.7f, m_chassis, m_wheels[w]);
            joint.enableMotor = w == 0;
            joint.motorSpeed = -motorSpeed;
            joint.maxMotorTorque = motorTorque;
            world.CreateJoint(&joint);
        }
        world.SetContactListener(this);
    }

    void BeginContact(b2Contact* contact) override
    {
        for (int side = 0; side < 2; ++side)
        {
            const b2Body* mine = (side == 0 ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
            const b2Body* other = (side == 0 ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
            if (engine::bodyHasTag(*other, "spikes"))
            {
                ++spikeContacts;
            }
            const bool riderBody = mine == m_chassis || mine == m_head;
            if (riderBody && (engine::bodyHasTag(*other, "road") || engine::bodyHasTag(*other, "terrin")))
            {
                ++crashContacts;
            }
        }
    }

    // Levels the chassis while neither wheel touches anything.
    void steer()
    {
        bool grounded = false;
        for (const b2Body* wheel : m_wheels)
        {
            for (const b2ContactEdge* e = wheel->GetContactList(); e != nullptr; e = e->next)
            {
                grounded = grounded || e->contact->IsTouching();
            }
        }
        if (!grounded)
        {
            m_chassis->SetAngularVelocity(-3.0f * m_chassis->GetAngle());
        }
        steepest = std::max(steepest, std::fabs(m_chassis->GetAngle()));
    }

    b2Body* chassis() const
    {
        return m_chassis;
    }

    int spikeContacts = 0;
    int crashContacts = 0;
    float steepest = 0.0f;

private:
    b2Body* m_chassis = nullptr;
    b2Body* m_head = nullptr;
    b2Body* m_wheels[2] = {nullptr, nullptr};
};

ValueMap flatSegment()
{
    ValueVector ground;
    ValueVector roof;
    for (int x = 0; x <= 2000; x += 40)
    {
        ground.emplace_back(ValueMap{{"x", x}, {"y", 160}});
        roof.emplace_back(ValueMap{{"x", x}, {"y", 600}});
    }
    return ValueMap{{"down_coor", ground}, {"up_coor", roof}, {"obs", ValueVector{}}, {"sensor_body", ValueVector{}}};
}

// Every shipped segment, between flat stretches, ridden by the stand-in at full throttle. At a
// careful speed (20 m/s) it must pass every spike without touching one, never put its chassis or
// head on the ground or the roof, never tip past 60 degrees, and keep going: each segment can be
// ridden. At top speed (35 m/s) the stand-in, which levels itself in the air but never lifts the
// nose, must be caught (spikes, or its head or chassis on the ground or the roof) by at least one
// segment in four: the course punishes a careless rider.
TEST(HillRide, EverySegmentCanBeRiddenCarefullyAndManyCatchACarelessRider)
{
    const ValueMap shipped = shippedLibrary();
    const ValueVector& segments = shipped.at("Difficult").asValueVector();
    ASSERT_FALSE(segments.empty());
    struct Speed
    {
        const char* name;
        float motorSpeed;  // rad/s
        float motorTorque; // N m
        bool careful;
    };
    const Speed speeds[] = {{"careful", 40.0f, 40.0f, true}, {"top", 70.0f, 60.0f, false}};
    size_t caught = 0;
    for (size_t s = 0; s < segments.size(); ++s)
    {
        for (const Speed& speed : speeds)
        {
            SCOPED_TRACE(testing::Message() << "segment " << s << ", " << speed.name << " speed");
            const ValueMap library{{"Difficult", ValueVector{segments[s], flatSegment(), flatSegment()}}};
            TerrainWorld terrain(library, std::nullopt, 1 + s);
            Hill& hill = terrain.hill();
            ProxyBike bike(terrain.world(), b2Vec2(3.0f, hill.view().groundPoints()[0].y / 32.0f + 0.5f),
                           speed.motorSpeed, speed.motorTorque);
            const float goal = 30000.0f / 32.0f; // ten or so segments, the tested one among them
            int frames = 0;
            for (; frames < 60 * 90 && bike.chassis()->GetPosition().x < goal; ++frames)
            {
                bike.steer();
                terrain.step();
                hill.setOffsetX(bike.chassis()->GetPosition());
            }
            if (speed.careful)
            {
                EXPECT_GE(bike.chassis()->GetPosition().x, goal)
                    << "stalled at x " << bike.chassis()->GetPosition().x * 32;
                EXPECT_EQ(bike.spikeContacts, 0);
                EXPECT_EQ(bike.crashContacts, 0);
                EXPECT_LT(bike.steepest * 57.3f, 60.0f);
            }
            else if (bike.spikeContacts > 0 || bike.crashContacts > 0)
            {
                ++caught;
            }
            terrain.world().SetContactListener(nullptr);
        }
    }
    EXPECT_GE(caught * 4, segments.size()) << caught << " of " << segments.size() << " segments catch a careless rider";
}

} // namespace
