/*
 * Moves Box2D's origin right in fixed steps and totals them in `m_originX`, which the conversions
 * add or subtract.
 */
#include "OriginShift.h"

void OriginShift::attach(b2World* world)
{
    m_world = world;
    m_originX = 0.0f;
}

bool OriginShift::follow(const b2Body& rider)
{
    // A NaN position compares false and moves nothing.
    if (m_world == nullptr || !(rider.GetPosition().x > kShiftAtMetres))
    {
        return false;
    }
    m_world->ShiftOrigin(b2Vec2(kShiftMetres, 0.0f));
    // Has to match the shift above: a rider at 1540 m becomes 516 in physics, and 516 + 1024 is
    // still 1540 in the world.
    m_originX += kShiftMetres;
    return true;
}

float OriginShift::originX() const
{
    return m_originX;
}

b2Vec2 OriginShift::toWorld(const b2Vec2& physics) const
{
    return b2Vec2(physics.x + m_originX, physics.y);
}

b2Vec2 OriginShift::toPhysics(const b2Vec2& world) const
{
    return b2Vec2(world.x - m_originX, world.y);
}
