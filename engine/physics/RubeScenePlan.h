#pragma once

#include "engine/physics/RubeCustomProperties.h"
#include "engine/physics/RubeImage.h"
#include "engine/physics/RubeWorldSettings.h"

#include <box2d/box2d.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine
{

// A scene file after reading and checking, before anything exists in Box2D. RubeSceneParser
// fills it and guarantees that every value in it can be handed to Box2D without tripping one of
// its assertions; RubeSceneBuilder turns it into bodies, fixtures and joints. Indices refer to
// the file's arrays in file order.
struct RubeScenePlan
{
    struct Shape
    {
        enum class Kind
        {
            Circle,
            Polygon,
            // A run of straight segments between consecutive points (chains, loops and edges);
            // `closed` adds the segment from the last point back to the first.
            Segments,
        };
        Kind kind = Kind::Circle;
        b2Vec2 center = b2Vec2(0.0f, 0.0f);
        float radius = 0.0f;
        std::vector<b2Vec2> points;
        bool closed = false;
    };

    struct Fixture
    {
        std::string name;
        float density = 0.0f;
        float friction = 0.0f;
        float restitution = 0.0f;
        bool sensor = false;
        b2Filter filter;
        Shape shape;
        RubeCustomProperties properties;
    };

    struct Body
    {
        std::string name;
        b2BodyDef def;
        // Present only when the file carries "massData-mass".
        std::optional<b2MassData> massData;
        std::vector<Fixture> fixtures;
        RubeCustomProperties properties;
    };

    using JointDef =
        std::variant<b2RevoluteJointDef, b2PrismaticJointDef, b2DistanceJointDef, b2WheelJointDef, b2WeldJointDef,
                     b2FrictionJointDef, b2MotorJointDef, b2MouseJointDef, b2PulleyJointDef, b2GearJointDef>;

    struct Joint
    {
        std::string name;
        // The file's type name ("rope" stays "rope" although it is built as a distance joint).
        std::string type;
        int bodyA = 0;
        int bodyB = 0;
        // Body pointers, stiffness and damping are left for the builder.
        JointDef def;
        // Distance, wheel, weld and mouse: the file's spring, converted once the masses are known.
        float frequencyHz = 0.0f;
        float dampingRatio = 0.0f;
        // Mouse: the target, set after creation (the def's target carries the grab point).
        b2Vec2 mouseTarget = b2Vec2(0.0f, 0.0f);
        // Gear: the file indices of the two geared joints.
        int gearJoint1 = -1;
        int gearJoint2 = -1;
        RubeCustomProperties properties;
    };

    struct Image
    {
        RubeImage image;
        int bodyIndex = -1;
    };

    RubeWorldSettings world;
    RubeCustomProperties worldProperties;
    std::vector<Body> bodies;
    std::vector<Joint> joints;
    std::vector<Image> images;
};

} // namespace engine
