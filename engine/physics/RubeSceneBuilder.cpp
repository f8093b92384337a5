#include "engine/physics/RubeSceneBuilder.h"

namespace engine
{

namespace
{

// Inverse mass and inverse rotational inertia about the centre of mass, as the 2.3 solver used
// them: zero for bodies that do not move under forces.
struct InverseMass
{
    // In 1/kg. Zero acts as an infinite mass: the body adds nothing to a sum of inverses.
    float mass = 0.0f;
    float inertia = 0.0f;
};

InverseMass inverseMassOf(const b2Body& body)
{
    InverseMass inverse;
    if (body.GetType() != b2_dynamicBody)
    {
        return inverse;
    }
    const float mass = body.GetMass();
    if (mass > 0.0f)
    {
        inverse.mass = 1.0f / mass;
    }
    if (!body.IsFixedRotation())
    {
        // GetInertia reports the inertia about the origin: take the centre-of-mass part back off
        // with the same float operations, so a body without rotational inertia gives exactly 0.
        const b2Vec2 center = body.GetLocalCenter();
        // Mass 2 with its centre at (3, 0) and a reported inertia of 19 gives 19 - 2 * 9 = 1.
        const float centroidal = body.GetInertia() - mass * b2Dot(center, center);
        if (centroidal > 0.0f)
        {
            inverse.inertia = 1.0f / centroidal;
        }
    }
    return inverse;
}

// Mass 1, 1 Hz and damping ratio 0.5 give omega = 6.28, stiffness = 39.5 and damping = 6.28. A
// mass of 0 gives a stiffness and a damping of 0.
void springFromMass(float mass, float frequencyHz, float dampingRatio, float& stiffness, float& damping)
{
    const float omega = 2.0f * b2_pi * frequencyHz;
    stiffness = mass * omega * omega;
    damping = 2.0f * mass * dampingRatio * omega;
}

// CreateFixture clones the shape, so callers may pass a local one. A positive density also makes
// Box2D recompute the body's mass at once, which is why build applies the file's mass data after
// the last fixture.
b2Fixture* addFixture(b2Body& body, const RubeScenePlan::Fixture& plan, const b2Shape& shape)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.density = plan.density;
    def.friction = plan.friction;
    def.restitution = plan.restitution;
    def.isSensor = plan.sensor;
    def.filter = plan.filter;
    return body.CreateFixture(&def);
}

std::vector<b2Fixture*> addFixtures(b2Body& body, const RubeScenePlan::Fixture& plan)
{
    const RubeScenePlan::Shape& shape = plan.shape;
    switch (shape.kind)
    {
    case RubeScenePlan::Shape::Kind::Circle:
    {
        b2CircleShape circle;
        circle.m_p = shape.center;
        circle.m_radius = shape.radius;
        return {addFixture(body, plan, circle)};
    }
    case RubeScenePlan::Shape::Kind::Polygon:
    {
        b2PolygonShape polygon;
        // Set builds its own convex hull and asserts on outlines it cannot use; checkPolygon in
        // the parser has gone through the same steps beforehand.
        polygon.Set(shape.points.data(), static_cast<int32>(shape.points.size()));
        return {addFixture(body, plan, polygon)};
    }
    case RubeScenePlan::Shape::Kind::Segments:
        break;
    }

    // Two-sided edges, one per segment (see the header for why).
    std::vector<b2Fixture*> fixtures;
    const size_t count = shape.points.size();
    // Four points give 4 segments when closed (the last is 3-0) and 3 when open. With no points,
    // count - 1 would wrap round to a huge number; the parser demands at least two.
    const size_t segments = shape.closed ? count : count - 1;
    fixtures.reserve(segments);
    for (size_t i = 0; i < segments; ++i)
    {
        b2EdgeShape edge;
        edge.SetTwoSided(shape.points[i], shape.points[(i + 1) % count]);
        fixtures.push_back(addFixture(body, plan, edge));
    }
    return fixtures;
}

// Works on a copy of the plan's definition, because the bodies and the converted spring values
// have to be filled in. Both bodies must already have their final mass and pose, since the spring
// masses are read from them. `created` is indexed by file position.
b2Joint* createJoint(const RubeScenePlan::Joint& plan, b2World& world, b2Body* bodyA, b2Body* bodyB,
                     const std::vector<b2Joint*>& created)
{
    RubeScenePlan::JointDef variant = plan.def;
    std::visit(
        [&](auto& def)
        {
            def.bodyA = bodyA;
            def.bodyB = bodyB;
        },
        variant);

    if (auto* def = std::get_if<b2DistanceJointDef>(&variant))
    {
        // A rope and a distance joint share b2DistanceJointDef, so the type text has to tell them
        // apart. The parser leaves a rope's length in maxLength.
        if (plan.type == "rope")
        {
            def->length = def->maxLength;
            def->minLength = 0.0f;
            def->stiffness = 0.0f;
            def->damping = 0.0f;
        }
        else if (plan.frequencyHz > 0.0f)
        {
            const float mass =
                RubeSceneBuilder::distanceSpringMass(*bodyA, *bodyB, def->localAnchorA, def->localAnchorB);
            springFromMass(mass, plan.frequencyHz, plan.dampingRatio, def->stiffness, def->damping);
        }
        else
        {
            def->minLength = def->length;
            def->maxLength = def->length;
            def->stiffness = 0.0f;
            def->damping = 0.0f;
        }
    }
    else if (auto* wheel = std::get_if<b2WheelJointDef>(&variant))
    {
        wheel->stiffness = 0.0f;
        wheel->damping = 0.0f;
        if (plan.frequencyHz > 0.0f)
        {
            const float mass = RubeSceneBuilder::wheelSpringMass(*bodyA, *bodyB, wheel->localAnchorA,
                                                                 wheel->localAnchorB, wheel->localAxisA);
            springFromMass(mass, plan.frequencyHz, plan.dampingRatio, wheel->stiffness, wheel->damping);
        }
    }
    else if (auto* weld = std::get_if<b2WeldJointDef>(&variant))
    {
        weld->stiffness = 0.0f;
        weld->damping = 0.0f;
        if (plan.frequencyHz > 0.0f)
        {
            const float mass = RubeSceneBuilder::weldSpringMass(*bodyA, *bodyB);
            springFromMass(mass, plan.frequencyHz, plan.dampingRatio, weld->stiffness, weld->damping);
        }
    }
    else if (auto* mouse = std::get_if<b2MouseJointDef>(&variant))
    {
        // This helper works from the two bodies' plain masses and ignores rotation, so it needs no
        // anchors.
        b2LinearStiffness(mouse->stiffness, mouse->damping, plan.frequencyHz, plan.dampingRatio, bodyA, bodyB);
    }
    else if (auto* gear = std::get_if<b2GearJointDef>(&variant))
    {
        gear->joint1 = created[static_cast<size_t>(plan.gearJoint1)];
        gear->joint2 = created[static_cast<size_t>(plan.gearJoint2)];
    }

    b2Joint* joint = std::visit([&](const auto& def) { return world.CreateJoint(&def); }, variant);
    if (std::holds_alternative<b2MouseJointDef>(variant))
    {
        // SetTarget also wakes body B when the target differs from the grab point, even if the
        // file has that body asleep.
        static_cast<b2MouseJoint*>(joint)->SetTarget(plan.mouseTarget);
    }
    return joint;
}

// What 2.3's contact manager checked before it made a contact pair (and so woke both bodies):
// two bodies, one of them dynamic, not held together by a joint that keeps them from colliding,
// and a filter that lets the two fixtures meet.
bool wouldPair(const b2World& world, const b2Fixture& a, const b2Fixture& b)
{
    const b2Body* bodyA = a.GetBody();
    const b2Body* bodyB = b.GetBody();
    if (bodyA == bodyB || (bodyA->GetType() != b2_dynamicBody && bodyB->GetType() != b2_dynamicBody))
    {
        return false;
    }
    for (const b2JointEdge* edge = bodyA->GetJointList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other == bodyB && !edge->joint->GetCollideConnected())
        {
            return false;
        }
    }
    b2ContactFilter* filter = world.GetContactManager().m_contactFilter;
    return filter == nullptr || filter->ShouldCollide(const_cast<b2Fixture*>(&a), const_cast<b2Fixture*>(&b));
}

// 2.3 woke both bodies of every new contact pair whose fixtures were not sensors, and the first
// step after a load made a pair for every two fixtures whose fattened boxes overlap. 2.4 makes the
// pairs but wakes nobody, and never updates a contact between two bodies that are not awake (a
// static body never is), so a body saved asleep on the ground or in a heap would stay frozen for
// good. This does that first step's waking for the fixtures just created.
void wakeTouchingSleepers(const std::vector<b2Body*>& created, b2World& world)
{
    struct Query final : b2QueryCallback
    {
        const b2World* world = nullptr;
        b2Fixture* fixture = nullptr;
        bool ReportFixture(b2Fixture* other) override
        {
            if (!other->IsSensor() && wouldPair(*world, *fixture, *other))
            {
                fixture->GetBody()->SetAwake(true);
                other->GetBody()->SetAwake(true);
            }
            return true;
        }
    };
    Query query;
    query.world = &world;
    const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
    for (b2Body* body : created)
    {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            if (fixture->IsSensor() || !body->IsEnabled())
            {
                continue;
            }
            query.fixture = fixture;
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
            {
                // Fattened as the broad phase keeps it (the query tests against the others'
                // fattened boxes), so the pairs are those the first step would have made.
                b2AABB box = fixture->GetAABB(child);
                box.lowerBound -= margin;
                box.upperBound += margin;
                world.QueryAABB(&query, box);
            }
        }
    }
}
} // namespace

// The axis turns with body A, so the spring force acts on A at B's anchor: d + rA is the arm from
// A's centre of mass to that anchor. When neither arm has a part across the axis, masses 2 and 1
// give 0.5 + 1 = 1.5, so about 0.667 kg. If neither body can move the result is 0.
float RubeSceneBuilder::wheelSpringMass(const b2Body& bodyA, const b2Body& bodyB, const b2Vec2& localAnchorA,
                                        const b2Vec2& localAnchorB, const b2Vec2& localAxisA)
{
    const InverseMass a = inverseMassOf(bodyA);
    const InverseMass b = inverseMassOf(bodyB);
    const b2Rot& qA = bodyA.GetTransform().q;
    const b2Rot& qB = bodyB.GetTransform().q;
    const b2Vec2 rA = b2Mul(qA, localAnchorA - bodyA.GetLocalCenter());
    const b2Vec2 rB = b2Mul(qB, localAnchorB - bodyB.GetLocalCenter());
    const b2Vec2 d = bodyB.GetWorldCenter() + rB - bodyA.GetWorldCenter() - rA;
    const b2Vec2 axis = b2Mul(qA, localAxisA);
    const float sA = b2Cross(d + rA, axis);
    const float sB = b2Cross(rB, axis);
    const float inverse = a.mass + b.mass + a.inertia * sA * sA + b.inertia * sB * sB;
    return inverse > 0.0f ? 1.0f / inverse : 0.0f;
}

float RubeSceneBuilder::distanceSpringMass(const b2Body& bodyA, const b2Body& bodyB, const b2Vec2& localAnchorA,
                                           const b2Vec2& localAnchorB)
{
    const InverseMass a = inverseMassOf(bodyA);
    const InverseMass b = inverseMassOf(bodyB);
    const b2Vec2 rA = b2Mul(bodyA.GetTransform().q, localAnchorA - bodyA.GetLocalCenter());
    const b2Vec2 rB = b2Mul(bodyB.GetTransform().q, localAnchorB - bodyB.GetLocalCenter());
    b2Vec2 u = bodyB.GetWorldCenter() + rB - bodyA.GetWorldCenter() - rA;
    // Anchors this close give no dependable direction. With u at zero the rotation terms vanish
    // and the inverse masses alone remain: 2 kg and 2 kg give 1 kg.
    if (u.Length() > b2_linearSlop)
    {
        u.Normalize();
    }
    else
    {
        u.SetZero();
    }
    const float crA = b2Cross(rA, u);
    const float crB = b2Cross(rB, u);
    const float inverse = a.mass + a.inertia * crA * crA + b.mass + b.inertia * crB * crB;
    return inverse > 0.0f ? 1.0f / inverse : 0.0f;
}

// Inertias of 0.5 and 0.25 give 2 + 4 = 6, so about 0.167 kg·m². If neither body can rotate the
// result is 0, and the weld ends up with stiffness 0, which means rigid.
float RubeSceneBuilder::weldSpringMass(const b2Body& bodyA, const b2Body& bodyB)
{
    const float inverse = inverseMassOf(bodyA).inertia + inverseMassOf(bodyB).inertia;
    return inverse > 0.0f ? 1.0f / inverse : 0.0f;
}

RubeSceneBuilder::Result RubeSceneBuilder::build(const RubeScenePlan& plan, b2World& world, bool applyWorldSettings)
{
    if (applyWorldSettings)
    {
        const RubeWorldSettings& settings = plan.world;
        world.SetGravity(settings.gravity);
        world.SetAllowSleeping(settings.allowSleep);
        world.SetAutoClearForces(settings.autoClearForces);
        world.SetWarmStarting(settings.warmStarting);
        world.SetContinuousPhysics(settings.continuousPhysics);
        world.SetSubStepping(settings.subStepping);
    }

    Result result;
    try
    {
        result.bodies.reserve(plan.bodies.size());
        result.fixtures.reserve(plan.bodies.size());
        for (const RubeScenePlan::Body& bodyPlan : plan.bodies)
        {
            b2Body* body = world.CreateBody(&bodyPlan.def);
            result.bodies.push_back(body);
            std::vector<std::vector<b2Fixture*>>& fixtures = result.fixtures.emplace_back();
            fixtures.reserve(bodyPlan.fixtures.size());
            for (const RubeScenePlan::Fixture& fixturePlan : bodyPlan.fixtures)
            {
                fixtures.push_back(addFixtures(*body, fixturePlan));
            }
            if (bodyPlan.massData)
            {
                body->SetMassData(&*bodyPlan.massData);
            }
        }

        // Springs need the final masses, so joints come after every body; gears come last because
        // they refer to other joints.
        result.joints.assign(plan.joints.size(), nullptr);
        for (const bool gears : {false, true})
        {
            for (size_t i = 0; i < plan.joints.size(); ++i)
            {
                const RubeScenePlan::Joint& jointPlan = plan.joints[i];
                if (std::holds_alternative<b2GearJointDef>(jointPlan.def) != gears)
                {
                    continue;
                }
                result.joints[i] = createJoint(jointPlan, world, result.bodies[static_cast<size_t>(jointPlan.bodyA)],
                                               result.bodies[static_cast<size_t>(jointPlan.bodyB)], result.joints);
            }
        }
    }
    catch (...)
    {
        // Only running out of memory gets here; take back everything made so far (destroying a
        // body destroys its fixtures and joints).
        for (b2Body* body : result.bodies)
        {
            world.DestroyBody(body);
        }
        throw;
    }
    wakeTouchingSleepers(result.bodies, world);
    return result;
}

} // namespace engine
