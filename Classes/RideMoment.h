#pragma once

#include "Classes/OriginShift.h"
#include "Classes/TrickJudge.h"

#include <box2d/box2d.h>

class Hill;

namespace engine
{
class Sprite;
}

// What the ride hands its feedback (callouts, effects, sounds) once a frame, after the step and
// the judging. The bodies belong to the ride's world and are valid for the frame only; the
// monster's cutter is null in a ride without a monster. Positions in points, the ride layer's own
// coordinates: a body's position or a contact point is Box2D's, whose origin follows the rider, and
// goes through `toWorld` before it is placed or compared with the screen.
struct RideMoment
{
    // Box2D's origin in the course (null: the same as the course's).
    const OriginShift* originshift = nullptr;
    b2Vec2 toWorld(const b2Vec2& physics) const
    {
        return originshift != nullptr ? originshift->toWorld(physics) : physics;
    }

    const b2Body* chassis = nullptr;
    const b2Body* fronttyre = nullptr;
    const b2Body* backtyre = nullptr;
    const b2Body* cutter = nullptr;
    // The course, and the spent helmet falling from the rider's head (hidden when none falls).
    const Hill* hill = nullptr;
    engine::Sprite* fallenHelmet = nullptr;
    // The monster's drive is running (it is on its way, not held back or stopped).
    bool monsterDriving = false;
    bool airborne = false;
    // The ride is live: no fatal contact yet.
    bool live = true;
    // The screen's left edge in the layer's coordinates, and its height.
    float screenLeft = 0.0f;
    float screenHeight = 0.0f;
    // The drive's top wheel speed, rad/s (the bike's speed).
    float topWheelSpeed = 1.0f;
    // The frame's scaled time, seconds.
    float dt = 0.0f;
    // The distance counter as the HUD shows it (points / 10).
    int shownDistance = 0;
    TrickJudge::Events events;
};
