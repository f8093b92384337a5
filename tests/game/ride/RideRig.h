#pragma once

#include <nlohmann/json.hpp>

// A small bike, rider and monster written from scratch for the ride's tests and benchmark, in the
// scene-file format the ride loads: every name the ride binds, with the joint types it drives
// ("drivejoint" a revolute joint with its motor on, "joint4" a wheel joint, "joint0"/"joint1" wheel
// joints with motors, the five rider joints), pictures bound to bodies and one bound to none. All
// rig fixtures share a negative collision group, so bike and rider never collide with each other.
//
// `x`, `y`: where the bike's chassis sits, metres; the monster starts 8 m behind it.
namespace ridetest
{

struct RigPlacement
{
    float x = 30.0f;
    float y = 10.0f;
    float gravityY = 0.0f;
};

nlohmann::json bikeScene(const RigPlacement& placement);
nlohmann::json monsterScene(const RigPlacement& placement);

// Where the pictures of bikeScene sit, for the tests that check them.
constexpr float kLooseImageX = 3.0f;
constexpr float kLooseImageY = 4.0f;
constexpr float kChassisImageRenderOrder = 2.7f;
constexpr float kHeadImageRenderOrder = -2.7f;

} // namespace ridetest
