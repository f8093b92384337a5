/*
 * Remembers the monster's shape as poses relative to its main body, and later rebuilds that shape
 * at another place on the course. `record` has to run first: until it has found the main body and
 * both wheels, the checks answer false and `putBack` moves nothing. The course answers in points
 * and Box2D works in metres from a movable origin, so positions are read through `worldOf` and
 * converted back only when the bodies are placed.
 */
#include "Classes/MonsterKeeper.h"

#include "Classes/CourseProbe.h"
#include "Classes/OriginShift.h"
#include "engine/physics/RubeScene.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
constexpr float kPointsPerMetre = 32.0f;

// The radius of a wheel: its first circle fixture.
float wheelRadius(const b2Body& wheel)
{
    for (const b2Fixture* f = wheel.GetFixtureList(); f != nullptr; f = f->GetNext())
    {
        if (f->GetType() == b2Shape::e_circle)
        {
            return f->GetShape()->m_radius;
        }
    }
    return 0.0f;
}

std::optional<float> groundMetres(const CourseProbe& course, float xMetres)
{
    const std::optional<float> y = course.groundHeightAt(xMetres * kPointsPerMetre);
    if (!y)
    {
        return std::nullopt;
    }
    return *y / kPointsPerMetre;
}
} // namespace

void MonsterKeeper::record(const engine::RubeScene& loader, b2Body* mainbody, b2Joint* drive0, b2Joint* drive1,
                           const OriginShift* shift)
{
    // Kept as a pointer and read at each later check, so the shift has to outlive its use here.
    m_shift = shift;
    m_parts.clear();
    m_main = mainbody;
    m_wheels[0] = drive0 != nullptr ? drive0->GetBodyB() : nullptr;
    m_wheels[1] = drive1 != nullptr ? drive1->GetBodyB() : nullptr;
    if (!ready())
    {
        return;
    }
    const b2Transform main = m_main->GetTransform();
    for (const engine::RubeScene::Body& body : loader.bodies())
    {
        // Stored in the main body's frame, so multiplying by any new main transform in `putBack`
        // gives the part's new pose.
        m_parts.push_back({body.body, b2MulT(main, body.body->GetTransform())});
    }
    for (int i = 0; i < 2; ++i)
    {
        m_axles[i] = b2MulT(main, m_wheels[i]->GetPosition());
    }
    // The first wheel's radius stands for both wheels.
    m_wheelRadius = wheelRadius(*m_wheels[0]);
}

b2Vec2 MonsterKeeper::worldOf(const b2Body& body) const
{
    return m_shift != nullptr ? m_shift->toWorld(body.GetPosition()) : body.GetPosition();
}

void MonsterKeeper::setReach(float points)
{
    m_reachPoints = points;
}

bool MonsterKeeper::ready() const
{
    return m_main != nullptr && m_wheels[0] != nullptr && m_wheels[1] != nullptr;
}

b2Body* MonsterKeeper::mainBody() const
{
    return m_main;
}

bool MonsterKeeper::offCourse(const CourseProbe& course, float screenRightX) const
{
    if (!ready())
    {
        return false;
    }
    if (overtook(screenRightX))
    {
        return true;
    }
    const float liveStart = course.liveGroundStartX();
    for (const b2Body* wheel : m_wheels)
    {
        const b2Vec2 p = worldOf(*wheel);
        const std::optional<float> ground = course.groundHeightAt(p.x * kPointsPerMetre);
        // One wheel failing is enough, even while the other is still on good ground.
        if (p.x * kPointsPerMetre < liveStart || !ground || p.y * kPointsPerMetre < *ground)
        {
            return true;
        }
    }
    return false;
}

bool MonsterKeeper::overtook(float screenRightX) const
{
    return ready() && worldOf(*m_main).x * kPointsPerMetre > screenRightX;
}

bool MonsterKeeper::putBack(const CourseProbe& course, float rightX, float wheelSpeed, float maxSpeed) const
{
    if (!ready())
    {
        return false;
    }
    // Right of the live ground by a wheel and a bit, whatever the screen shows.
    const float rearAxle = std::min(m_axles[0].x, m_axles[1].x);
    // With live ground from 100 m, a rear axle at -1.5 and a radius of 0.5, leftmost is 102.5: the
    // rear wheel's centre then stands at 101, two radii inside the edge.
    const float leftmost = course.liveGroundStartX() / kPointsPerMetre - rearAxle + 2.0f * m_wheelRadius;
    const float x = std::max((rightX - m_reachPoints) / kPointsPerMetre, leftmost);

    // Stood along the ground between its wheels.
    std::optional<float> ground[2];
    for (int i = 0; i < 2; ++i)
    {
        // Both heights are found before any body is touched, so a false return leaves the monster
        // as it was.
        ground[i] = groundMetres(course, x + m_axles[i].x);
        if (!ground[i])
        {
            return false;
        }
    }
    // Chosen by position, so the two drive joints may be recorded in either order.
    const int rear = m_axles[0].x <= m_axles[1].x ? 0 : 1;
    const int front = 1 - rear;
    const float run = std::max(m_axles[front].x - m_axles[rear].x, b2_linearSlop);
    const float angle =
        std::clamp(std::atan2(*ground[front] - *ground[rear], run), -kMaxPlacementAngle, kMaxPlacementAngle);
    const b2Rot turn(angle);
    // A circle resting on a slope has its centre radius / cos(angle) vertically above the line:
    // 0.5 m at 0.464 rad gives 0.56, plus the gap.
    const float lift = m_wheelRadius / std::cos(angle) + kSettleGap;
    float y = -1e9f;
    for (int i = 0; i < 2; ++i)
    {
        // The wheel needing the greater height decides, so neither starts in the ground when the
        // clamped angle is flatter than the slope.
        y = std::max(y, *ground[i] + lift - b2Mul(turn, m_axles[i]).y);
    }

    b2Transform main;
    main.Set(m_shift != nullptr ? m_shift->toPhysics(b2Vec2(x, y)) : b2Vec2(x, y), angle);
    const float driven = -wheelSpeed * m_wheelRadius;
    // At -40 rad/s and 0.5 m the drive gives 20 m/s; a `maxSpeed` of 5 is raised to 12, so the
    // result is 12. A drive slower than that limit keeps its own speed.
    const float speed =
        std::copysign(std::min(std::abs(driven), std::max(maxSpeed, kLeastReturnSpeed)), driven);
    const b2Vec2 velocity(speed * turn.c, speed * turn.s);
    for (const Part& part : m_parts)
    {
        const b2Transform placed = b2Mul(main, part.fromMain);
        part.body->SetTransform(placed.p, placed.q.GetAngle());
        part.body->SetLinearVelocity(velocity);
        part.body->SetAngularVelocity(0.0f);
        part.body->SetAwake(true);
    }
    for (b2Body* wheel : m_wheels)
    {
        // Comes after the loop above, which zeroes every spin; this one matches rolling without
        // slip, -24 rad/s for 12 m/s on a 0.5 m wheel.
        wheel->SetAngularVelocity(-speed / m_wheelRadius);
    }
    return true;
}
