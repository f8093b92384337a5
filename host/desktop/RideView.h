#pragma once

#include "engine/base/Vec2.h"

namespace host
{

// What the autopilot may know about the ride that is running, read once a frame from the ride's
// public state and its terrain: the kind of things a player sees on the screen. Metres, radians
// and seconds, x to the right and y up; angles counter-clockwise, so a positive pitch is the nose
// up. The autopilot never writes to the ride; it answers with the same inputs a player has.
struct RideView
{
    // The ride can be played: its rig loaded and no fatal contact yet.
    bool active = false;
    // A first ride's tutorial picture waits to be tapped away, at this design point.
    bool tutorialPending = false;
    engine::Vec2 tutorialCentre;
    // The ride's chassis turn per g of tilt (negative: a positive tilt turns the nose down).
    float tiltFactor = 0.0f;

    float pitch = 0.0f;           // the chassis angle, wrapped to -pi..pi
    float angularVelocity = 0.0f; // rad/s
    float speedX = 0.0f;          // m/s of the chassis
    float speedY = 0.0f;
    bool frontOnGround = false;
    bool backOnGround = false;

    // The ground's angle under the bike and where the bike would come down, from the terrain.
    float slopeUnder = 0.0f;
    float slopeAhead = 0.0f;
    float heightAboveGround = 0.0f; // the chassis above the ground line below it
    // The least room between the chassis (less the rider's height) and the roof, over the
    // stretch the bike would cover while its present climb goes on rising.
    float roofClearance = 0.0f;
    // The monster's jaws behind the chassis, metres (a large value without a monster).
    float monsterGap = 0.0f;
    float gravity = 10.0f; // m/s², downwards
    // The next spike in front of the back wheel, metres ahead of it (a large value when none).
    float spikeAhead = 0.0f;
};

} // namespace host
