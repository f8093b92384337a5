#pragma once

#include <cstdint>
#include <optional>

namespace host
{

// The live bodies of the running ride's Box2D world, sorted by what they are: the terrain's
// streamed ground and roof pieces, its spikes and "extend" sensors (by their tags), the bike and
// rider, the monster (the bodies their pictures follow, and the bodies the ride holds by name),
// and anything else. A long ride reads it every minute to show that the world stays bounded.
struct RideCensus
{
    int ground = 0;
    int roof = 0;
    int spikes = 0;
    int extend = 0;
    int rig = 0;
    int monster = 0;
    int other = 0;
    int total = 0;
    // The ride is still being played (its rig loaded and no fatal contact yet).
    bool active = false;
    // Metres the chassis has come from the world's origin, its height, and its angle (radians,
    // counter-clockwise: nose up is positive when riding right).
    float chassisX = 0.0f;
    float chassisY = 0.0f;
    float chassisAngle = 0.0f;
    // Each wheel has a ground body straight below it (false for a wheel that fell through).
    bool groundUnderWheels = false;
    // The monster's main body (metres) and the ground line's height under it; absent without a
    // monster, or where the course keeps no ground.
    std::optional<float> monsterX;
    std::optional<float> monsterY;
    std::optional<float> monsterGroundY;
};

// The census of the running scene's ride (when no transition is under way); nothing on any
// other screen or in a build without the game.
std::optional<RideCensus> countRideBodies();

// The resident size of this process in KiB, from /proc/self/statm; 0 when it cannot be read.
uint64_t residentKiB();

} // namespace host
