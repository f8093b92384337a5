#pragma once

#include <cmath>

#include "engine/base/Vec2.h"

namespace host
{

// What the autopilot may know about the ride that is running, read once a frame from the ride's
// read-only view and its terrain's: the kind of things a player sees on the screen, and no further
// ahead than the screen shows. Metres, radians and seconds, x to the right and y up; angles
// counter-clockwise, so a positive pitch is the nose up. The autopilot never writes to the ride;
// it answers with the same inputs a player has.
struct RideView
{
    // The wall-clock length of the frame this view was read in (the host paces its frames), so the
    // bot's own reaction and decision times are a player's seconds, also in slow motion.
    float frameSeconds = 1.0f / 60.0f;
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
    // The ride's own view of the wheels, which its tricks are judged by: the front wheel has left
    // the road, the back wheel is on it.
    bool frontOffRoad = false;
    bool backOnRoad = false;
    // The chassis angle as the ride judges tricks by it: whole degrees, -359..359, unwrapped
    // since the last counted flip (a back flip counts at 356..358, a front flip at -358..-356).
    int trickDegrees = 0;

    // The ground's angle under the bike and where the bike would come down, from the terrain.
    float slopeUnder = 0.0f;
    float slopeAhead = 0.0f;
    float heightAboveGround = 0.0f; // the chassis above the ground line below it
    // In the air: the seconds until the lower wheel meets the ground on the present free fall,
    // and the slope it meets there (0 and slopeUnder on the ground).
    float airTime = 0.0f;
    // On the ground: the next lip in sight (metres ahead of the chassis) where the road falls
    // away from a bike going at its present speed, the seconds of flight from it and the slope
    // of the road where it would come down (a large value, 0 and 0 when none is in sight).
    float jumpAhead = 0.0f;
    float jumpAirTime = 0.0f;
    float jumpLandingSlope = 0.0f;
    // The least and greatest slope of the ground from the bike to 12 m ahead (within sight).
    float slopeMinAhead = 0.0f;
    float slopeMaxAhead = 0.0f;
    // The steepest climb of the ground from the bike to the screen's edge.
    float steepestAhead = 0.0f;
    // The least room between the chassis (less the rider's height) and the roof, over the
    // stretch the bike would cover while its present climb goes on rising (within sight).
    float roofClearance = 0.0f;
    // The roof above the chassis (metres above its centre), and the lowest roof within sight
    // ahead as a height above the ground under it, with how far ahead it is.
    float roofAbove = 0.0f;
    float lowRoofHeight = 0.0f;
    float lowRoofAhead = 0.0f;
    // The rider's head and back, the front tyre and the back tyre in the chassis' own frame (metres, x
    // towards the front), their radii included as `...Radius`, so the bot can tell which of them
    // is highest at a given pitch.
    engine::Vec2 headLocal;
    engine::Vec2 frontTyreLocal;
    engine::Vec2 backTyreLocal;
    engine::Vec2 riderBackLocal;
    float headRadius = 0.0f;
    float riderBackRadius = 0.0f;
    float tyreRadius = 0.0f;
    // The monster's jaws behind the chassis, metres, while they are on the screen (a large value
    // when they are not, or without a monster).
    float monsterGap = 0.0f;
    float gravity = 10.0f; // m/s², downwards
    // The next spike in front of the back wheel, metres ahead of it (a large value when none is in
    // sight).
    float spikeAhead = 0.0f;
    // How far ahead of the chassis the screen ends: what is beyond is out of sight.
    float sightAhead = 0.0f;

    // What the ride has counted so far, as its HUD and results show it.
    int backFlips = 0;
    int frontFlips = 0;
    int wheelies = 0;
    int lastWheelie = 0; // points, the last wheelie measured (counted or not)
    int stoppies = 0;
    int roofTouches = 0;
    int helmetsUsed = 0;
    int distance = 0; // points
    // Helmets the player holds now, and whether a head strike would spend one (a spent helmet is
    // still falling for a few seconds after the last strike, and head strikes do nothing then).
    int helmets = 0;
    bool helmetReady = false;
    // Slow-motion charges the player holds now, and the HUD's button while it takes a press (none
    // left, or a slow motion running: it does not), at this design point.
    int slowMotions = 0;
    bool slowMotionReady = false;
    engine::Vec2 slowMotionCentre;
};

// An angle brought into (-pi, pi], as the view's pitch is given: the bot compares turns across a
// frame without the jump at a half turn.
inline float wrapAngle(float radians)
{
    constexpr float pi = 3.14159265f;
    float a = std::fmod(radians, 2.0f * pi);
    if (a > pi)
    {
        a -= 2.0f * pi;
    }
    else if (a <= -pi)
    {
        a += 2.0f * pi;
    }
    return a;
}

} // namespace host
