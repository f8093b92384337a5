#pragma once

#include <box2d/box2d.h>

// Keeps the ride's physics near the world's origin however far the rider goes. Box2D's floats
// lose precision with distance from its origin (at 60 km a float is 4 mm apart, about a contact's
// slop), and its solvers then work harder every step; so once the rider is `kShiftAtMetres` to the
// right, Box2D's origin moves `kShiftMetres` to the right (`b2World::ShiftOrigin`), as often as
// needed. The course, the camera, the distance and every picture stay in world coordinates: the
// ride converts at the boundary, a body's position read through `toWorld`, a body placed at a world
// position through `toPhysics`. The step is a power of two and the shift happens while the rider
// is within a factor of two of it, so the subtraction is exact and no body moves by a rounding.
//
// One per ride, owned by the ride layer next to its world; main thread only, never during a step.
class OriginShift
{
public:
    static constexpr float kShiftMetres = 1024.0f;
    static constexpr float kShiftAtMetres = 1536.0f;

    // The world whose origin moves (null: nothing moves). A new world starts at origin 0.
    void attach(b2World* world);
    // After a step: moves the origin when `rider` (a body of the world) has gone far enough.
    // True when it moved.
    bool follow(const b2Body& rider);

    // Where Box2D's origin is in the world, metres (a multiple of kShiftMetres, never negative).
    float originX() const;
    b2Vec2 toWorld(const b2Vec2& physics) const;
    b2Vec2 toPhysics(const b2Vec2& world) const;

private:
    b2World* m_world = nullptr;
    float m_originX = 0.0f;
};
