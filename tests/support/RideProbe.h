#pragma once

#include "Classes/Hill.h"
#include "Classes/MainScene.h"

#include <box2d/box2d.h>

#include <array>
#include <vector>

// The tests' and benchmarks' one way into a ride's and a terrain's private state, for what the
// real inputs cannot reach in a test's time: the world to place probe bodies in, the rig's bodies
// and joints to pose or drive, and a few counters and road flags to set up a case. Everything else
// is read through `MainScene::view` and `Hill::view`. A friend of both classes; writes through it
// skip the ride's own rules, so a test that uses one says why.
class RideProbe
{
public:
    // The ride's world: probe bodies for real contacts, and bodies the ride must not lose.
    static b2World& world(MainScene& ride)
    {
        return *ride.world;
    }
    static b2Body* chassis(MainScene& ride)
    {
        return ride.chassis;
    }
    static b2Body* monsmainbody(MainScene& ride)
    {
        return ride.monsmainbody;
    }
    static b2Body* monscutter(MainScene& ride)
    {
        return ride.monscutter;
    }
    static b2RevoluteJoint* drivejoint(MainScene& ride)
    {
        return ride.drivejoint;
    }
    static b2Joint* tyrejoint(MainScene& ride)
    {
        return ride.tyrejoint;
    }
    static b2Joint* monsjoint0(MainScene& ride)
    {
        return ride.monsjoint0;
    }
    static b2Joint* monsjoint1(MainScene& ride)
    {
        return ride.monsjoint1;
    }

    // What the trick judge reads each frame: which wheels are on the road.
    static bool& frontoffroad(MainScene& ride)
    {
        return ride.frontoffroad;
    }
    static bool& backonroad(MainScene& ride)
    {
        return ride.backonroad;
    }
    // The throttle held without a touch (no first press: the monster never sets off).
    static bool& accelerating(MainScene& ride)
    {
        return ride.accelerating;
    }
    // The statistics the end of a ride saves.
    static int& distance(MainScene& ride)
    {
        return ride.distance;
    }
    static int& backflips(MainScene& ride)
    {
        return ride.backflips;
    }
    static int& frontflips(MainScene& ride)
    {
        return ride.frontflips;
    }
    static int& wheelies(MainScene& ride)
    {
        return ride.wheelies;
    }
    static int& helmetsused(MainScene& ride)
    {
        return ride.helmetsused;
    }
    static int& rooftouches(MainScene& ride)
    {
        return ride.rooftouches;
    }

    // The terrain: a course edited in place to put a feature where a case needs it, and the
    // streaming and band state a benchmark resets to measure one rebuild or one body again.
    static engine::Size& winSize(Hill& hill)
    {
        return hill.winSize;
    }
    static std::vector<engine::Vec2>& roofPoints(Hill& hill)
    {
        return hill.roofPoints;
    }
    static std::vector<engine::Vec2>& obstaclePoints(Hill& hill)
    {
        return hill.obstaclePoints;
    }
    static int& lastSegment(Hill& hill)
    {
        return hill.lastSegment;
    }
    static int& groundCursor(Hill& hill)
    {
        return hill.groundCursor;
    }
    static std::vector<int>& groundBodyEnds(Hill& hill)
    {
        return hill.groundBodyEnds;
    }
    static std::vector<b2Body*>& groundBodies(Hill& hill)
    {
        return hill.groundBodies;
    }
    static std::array<int, 2>& lastGroundWindow(Hill& hill)
    {
        return hill.lastGroundWindow;
    }
    static std::array<int, 2>& lastRoofWindow(Hill& hill)
    {
        return hill.lastRoofWindow;
    }
    static std::array<engine::Vec2, Hill::kBandCapacity>& groundVertices(Hill& hill)
    {
        return hill.groundVertices;
    }
    static std::array<engine::Vec2, Hill::kBandCapacity>& roofVertices(Hill& hill)
    {
        return hill.roofVertices;
    }
};
