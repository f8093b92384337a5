#pragma once

#include "RideRig.h"
#include "tests/support/RideProbe.h"

#include "Classes/MainSceneView.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class HudLayer;

// A ride run by the real Director on a headless 1280 × 720 view, frame by frame at 1/60 s, with the
// test rig of RideRig.h as every bike and the monster, a flat terrain, its own writable folder and
// settings store. The assets folder is a temporary copy of the shipped one (links) in which the
// rig files can be replaced or removed. The tutorial counts as seen unless a test says otherwise.
class RideFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the rig (the same one for the three bikes) into the assets folder.
    void writeRig(const ridetest::RigPlacement& placement);
    void removeAsset(const std::string& name);
    // Puts the shipped bike and monster files back in place of the test rig, and the shipped
    // segment library in place of the flat one; false when the shipped files are not there.
    bool useShippedRigs();
    void writeAsset(const std::string& name, const std::string& bytes);
    // A settings store of its own, empty, for the next ride.
    void freshStore();

    // A new ride scene for bike `type`, run for one frame.
    MainScene* startRide(int type = 0);
    // The ride layer and the HUD of the running scene (nullptr when it is not a ride).
    static MainScene* ride();
    static HudLayer* hud();
    static void frames(int count);
    static void seconds(float duration);

    // Two overlapping bodies carrying the tags, `x` metres out (far from the rig); Box2D reports
    // their contact in the next step. The first is a dynamic sensor, the second a static box.
    struct Probe
    {
        b2Body* moving = nullptr;
        b2Body* resting = nullptr;
    };
    Probe placeProbe(const char* movingTag, const char* restingTag, float x = -400.0f);
    // Destroys both bodies (ending their contact).
    void removeProbe(const Probe& probe);

    // The bike and rider: every body joined to the chassis through joints.
    std::vector<b2Body*> rigBodies() const;
    // Turns the whole rig rigidly about the chassis so the chassis' angle is `degrees`, moves it
    // by (`dx`, `dy`) metres, or gives every rig body the same velocity (metres per second).
    void turnRig(float degrees);
    void shiftRig(float dx, float dy = 0.0f);
    void setRigVelocity(b2Vec2 velocity);
    // Moves the whole monster (every body joined to its cutter) so the cutter is `gap` metres
    // behind the chassis, every body rolling forward at `speed` metres per second.
    void placeMonsterBehind(float gap, float speed);
    // A thin static slab of road along the chassis' underside (the test rig's chassis is 0.5 m
    // deep), touching the chassis alone; nullptr, and a failure, when there is no ride.
    b2Body* placeRoadUnderChassis();
    // `first` and every body joined to it through joints, directly or not.
    static std::vector<b2Body*> joinedTo(b2Body* first);

    // The running ride for a helper that needs its world and rig; a failure of the test, not a
    // crash, and nullptr, when there is none.
    static MainScene* rideFor(const char* helper);

    // Effects played since the last call, by file name, in order.
    static std::vector<std::string> playedEffects();

    static constexpr float kFrame = 1.0f / 60.0f;

    std::filesystem::path m_shipped;
    std::filesystem::path m_dir;
    std::filesystem::path m_assets;
    int m_stores = 0;
};
