#pragma once

#include <box2d/b2_math.h>

namespace engine
{

// The world-level values of a scene file. Gravity and the four switches become the world's state
// when the loader makes a new world; the step rate and the iteration counts are not world state
// in Box2D, so callers pass them to b2World::Step themselves. A file's zero (or missing) step
// rate and iteration counts are replaced by the editor's defaults: 60 steps a second, 8 velocity
// and 3 position iterations.
struct RubeWorldSettings
{
    b2Vec2 gravity = b2Vec2(0.0f, 0.0f);
    bool allowSleep = false;
    bool autoClearForces = false;
    bool warmStarting = false;
    bool continuousPhysics = false;
    bool subStepping = false;
    float stepsPerSecond = 60.0f;
    int velocityIterations = 8;
    int positionIterations = 3;

    float timeStepSeconds() const
    {
        return 1.0f / stepsPerSecond;
    }
};

} // namespace engine
