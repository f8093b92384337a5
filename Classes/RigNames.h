#pragma once

#include <array>

// The names a rig's scene file gives the bodies and joints the ride binds: the one table that the
// ride (which looks them up when it loads a bike or the monster) and the rig validator (which
// requires them) both read, so a name can never be required by one and looked up under another
// by the other. The texts are the scene files' own, misspellings included.
struct RigNames
{
    // The bike and its rider.
    static constexpr const char* kHead = "head";
    static constexpr const char* kBack = "back";
    static constexpr const char* kChassis = "bikechassis";
    static constexpr const char* kFrontTyre = "fronttyre";
    static constexpr const char* kBackTyre = "backtyre";
    // Drawn as part of the chassis picture: the one required body without a picture of its own.
    static constexpr const char* kLegGuard = "legguard";
    // The bike's motor, a revolute joint on the back tyre.
    static constexpr const char* kDriveJoint = "drivejoint";
    // Its body B is the wheel the brake stops.
    static constexpr const char* kTyreJoint = "joint4";
    static constexpr std::array<const char*, 10> kBikeBodies = {kHead,    kBack,    "leg_1",    "leg_2",   "hand_1",
                                                                "hand_2", kChassis, kFrontTyre, kBackTyre, kLegGuard};
    // The bike proper; every other body of a bike file is the rider.
    static constexpr std::array<const char*, 4> kBikeParts = {kChassis, kFrontTyre, kBackTyre, kLegGuard};
    // The joints that hold the rider on the bike, broken in this order at a crash. With the drive
    // and tyre joints, they are every joint a bike must have.
    static constexpr std::array<const char*, 5> kRiderJoints = {"joint5", "joint11", "joint9", "joint2", "joint10"};

    // The monster.
    static constexpr const char* kMainBody = "mainbody";
    static constexpr const char* kTongue = "tounge";
    static constexpr const char* kCutter = "cutter";
    static constexpr const char* kBody13 = "body13";
    static constexpr const char* kBody1 = "body1";
    static constexpr std::array<const char*, 5> kMonsterBodies = {kMainBody, kTongue, kCutter, kBody13, kBody1};
    // Its wheel motors, wheel joints from the main body to a wheel.
    static constexpr std::array<const char*, 2> kMonsterJoints = {"joint0", "joint1"};
};
