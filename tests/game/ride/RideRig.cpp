/*
 * Builds two Box2D scenes as JSON, a bike with its rider and a monster, around one placement.
 * Small helpers each make one object, such as a fixture, body, joint or picture, and the two scene
 * functions pass the finished lists to world(). Joints and pictures name a body by its index in
 * the body list, so each enum must keep the order of its list. Anchors are in the frame of their
 * own body, and the body positions are chosen so that both anchors of a joint start at the same
 * point.
 */
#include "RideRig.h"

#include <string>

namespace ridetest
{
namespace
{
using nlohmann::json;

// In Box2D, fixtures that share a negative group never collide, so the overlapping parts of one
// rig do not push each other apart. Bike and monster have different groups, so this rule does not
// keep them from touching.
constexpr int kRigGroup = -1;
constexpr int kMonsterGroup = -2;

json vec(float x, float y)
{
    return {{"x", x}, {"y", y}};
}

json box(float halfWidth, float halfHeight, int group, float density = 1.0f)
{
    json fixture;
    fixture["density"] = density;
    fixture["friction"] = 0.8f;
    fixture["filter-groupIndex"] = group;
    // Corners are stored as two parallel lists and run counter-clockwise from the lower left:
    // box(1.0, 0.25) gives (-1, -0.25), (1, -0.25), (1, 0.25), (-1, 0.25).
    fixture["polygon"]["vertices"]["x"] = {-halfWidth, halfWidth, halfWidth, -halfWidth};
    fixture["polygon"]["vertices"]["y"] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    return fixture;
}

json circle(float radius, int group, float density = 1.0f)
{
    // The circle is centred on the body's origin, where the wheel joints are anchored, so a tyre
    // turns without wobbling.
    return {{"density", density},
            {"friction", 0.9f},
            {"filter-groupIndex", group},
            {"circle", {{"center", vec(0.0f, 0.0f)}, {"radius", radius}}}};
}

json body(const std::string& name, float x, float y, const json& fixture)
{
    // Type 2 is Box2D's dynamic body. json::array keeps the single fixture inside a list.
    return {{"name", name}, {"type", 2}, {"position", vec(x, y)}, {"awake", true}, {"fixture", json::array({fixture})}};
}

// A plain hinge without limits or motor; a and b are indexes into the body list. The bike's drive
// joint gets its motor keys added afterwards.
json revolute(const std::string& name, int a, int b, json anchorA, json anchorB)
{
    return {{"name", name}, {"type", "revolute"}, {"bodyA", a},
            {"bodyB", b},   {"anchorA", anchorA}, {"anchorB", anchorB}};
}

// Frequency 0 makes the weld rigid instead of springy, and reference angle 0 holds both bodies at
// the same angle.
json weld(const std::string& name, int a, int b, json anchorA, json anchorB)
{
    return {{"name", name},       {"type", "weld"},     {"bodyA", a},    {"bodyB", b},
            {"anchorA", anchorA}, {"anchorB", anchorB}, {"refAngle", 0}, {"frequency", 0}};
}

// The wheel slides along body A's own vertical axis on a spring and turns freely about its centre
// unless the motor is on. A motor that is on with speed 0 resists turning, up to maxTorque, until
// another speed is set.
json wheel(const std::string& name, int a, int b, json anchorA, float maxTorque, bool motor = true)
{
    return {{"name", name},
            {"type", "wheel"},
            {"bodyA", a},
            {"bodyB", b},
            {"anchorA", anchorA},
            {"anchorB", vec(0.0f, 0.0f)},
            {"localAxisA", vec(0.0f, 1.0f)},
            {"enableMotor", motor},
            {"motorSpeed", 0},
            {"maxMotorTorque", maxTorque},
            {"springFrequency", 4.0f},
            {"springDampingRatio", 0.7f}};
}

// The centre is relative to the body with this index; an index of -1 stands for a picture that
// belongs to no body.
json image(const std::string& file, int bodyIndex, json center, float renderOrder)
{
    return {{"name", file}, {"file", file}, {"body", bodyIndex},          {"center", center},
            {"angle", 0},   {"scale", 1},   {"renderOrder", renderOrder}, {"colorTint", {255, 255, 255, 255}}};
}

// Sleeping is off, so a rig at rest goes on being simulated. The 60 steps a second match the frame
// length the fixture uses.
json world(const json& bodies, const json& joints, const json& images, float gravityY)
{
    return {{"gravity", vec(0.0f, gravityY)},
            {"allowSleep", false},
            {"autoClearForces", true},
            {"warmStarting", true},
            {"continuousPhysics", true},
            {"subStepping", false},
            {"velocityIterations", 10},
            {"positionIterations", 10},
            {"stepsPerSecond", 60},
            {"body", bodies},
            {"joint", joints},
            {"image", images}};
}
} // namespace

json bikeScene(const RigPlacement& p)
{
    // The placement is the chassis' centre. The tyres reach 1.0 m below it (0.6 + 0.4) and the
    // head 1.55 m above it (1.35 + 0.2), which is the room the bike needs between ground and roof.
    const float x = p.x;
    const float y = p.y;
    // Index of each body in the file, for the joints.
    enum : int
    {
        Chassis,
        BackTyre,
        FrontTyre,
        Back,
        Head,
        Leg1,
        Leg2,
        Hand1,
        Hand2,
        LegGuard,
    };
    // Same order as the enum: a body added in only one of the two would shift the indexes and tie
    // joints to the wrong bodies. With density 10 on 2 m by 0.5 m the chassis has a mass of 10,
    // against 0.12 for the rider's back (0.5 on 0.3 m by 0.8 m).
    const json bodies = json::array({
        body("bikechassis", x, y, box(1.0f, 0.25f, kRigGroup, 10.0f)),
        body("backtyre", x - 0.8f, y - 0.6f, circle(0.4f, kRigGroup)),
        body("fronttyre", x + 0.8f, y - 0.6f, circle(0.4f, kRigGroup)),
        body("back", x - 0.2f, y + 0.7f, box(0.15f, 0.4f, kRigGroup, 0.5f)),
        body("head", x - 0.1f, y + 1.35f, circle(0.2f, kRigGroup, 0.5f)),
        body("leg_1", x + 0.1f, y + 0.3f, box(0.3f, 0.08f, kRigGroup, 0.5f)),
        body("leg_2", x + 0.1f, y + 0.3f, box(0.3f, 0.08f, kRigGroup, 0.5f)),
        body("hand_1", x + 0.3f, y + 0.8f, box(0.3f, 0.06f, kRigGroup, 0.3f)),
        body("hand_2", x + 0.3f, y + 0.8f, box(0.3f, 0.06f, kRigGroup, 0.3f)),
        body("legguard", x + 0.5f, y + 0.1f, box(0.2f, 0.1f, kRigGroup, 0.3f)),
    });
    // The back tyre sits on a hinge and has no suspension, unlike the front one. The anchor (-0.8,
    // -0.6) is the tyre's offset from the chassis in the body list, so moving the tyre means
    // changing both.
    json drive = revolute("drivejoint", Chassis, BackTyre, vec(-0.8f, -0.6f), vec(0.0f, 0.0f));
    drive["enableMotor"] = true;
    drive["motorSpeed"] = 0;
    drive["maxMotorTorque"] = 15.0f;
    // Anchors must agree with the positions above. For joint3 the back at (-0.2, 0.7) plus (0.1,
    // 0.45) and the head at (-0.1, 1.35) plus (0, -0.2) both give (-0.1, 1.15). Otherwise the
    // solver would pull the rig together in its first steps.
    const json joints = json::array({
        drive,
        // The front wheel rolls freely; its motor is only ever set to 0.
        wheel("joint4", Chassis, FrontTyre, vec(0.8f, -0.6f), 20.0f, false),
        // The rider on the bike: these five break at a crash.
        revolute("joint5", Chassis, Back, vec(-0.2f, 0.3f), vec(0.0f, -0.4f)),
        revolute("joint11", Chassis, Leg1, vec(0.4f, 0.3f), vec(0.3f, 0.0f)),
        revolute("joint9", Chassis, Leg2, vec(0.4f, 0.3f), vec(0.3f, 0.0f)),
        revolute("joint2", Chassis, Hand1, vec(0.6f, 0.8f), vec(0.3f, 0.0f)),
        revolute("joint10", Chassis, Hand2, vec(0.6f, 0.8f), vec(0.3f, 0.0f)),
        // The rider's own body: these hold.
        revolute("joint3", Back, Head, vec(0.1f, 0.45f), vec(0.0f, -0.2f)),
        revolute("joint6", Back, Leg1, vec(0.0f, -0.4f), vec(-0.3f, 0.0f)),
        revolute("joint7", Back, Leg2, vec(0.0f, -0.4f), vec(-0.3f, 0.0f)),
        revolute("joint8", Back, Hand1, vec(0.2f, 0.1f), vec(-0.3f, 0.0f)),
        revolute("joint12", Back, Hand2, vec(0.2f, 0.1f), vec(-0.3f, 0.0f)),
        // Two pins rather than a weld: nothing on the bike constrains the chassis' raw angle, which
        // the ride resets to 0 after a flip.
        revolute("joint13", Chassis, LegGuard, vec(0.4f, 0.1f), vec(-0.1f, 0.0f)),
        revolute("joint14", Chassis, LegGuard, vec(0.6f, 0.1f), vec(0.1f, 0.0f)),
    });
    const json images = json::array({
        image("rig/bike1_chassis.png", Chassis, vec(0.0f, 0.1f), kChassisImageRenderOrder),
        image("rig/rider_head.png", Head, vec(0.0f, 0.0f), kHeadImageRenderOrder),
        image("rig/bike1_backtyre.png", BackTyre, vec(0.0f, 0.0f), 1.0f),
        image("rig/bike1_fronttyre.png", FrontTyre, vec(0.0f, 0.0f), 1.0f),
        image("rig/monster_wheel.png", -1, vec(kLooseImageX, kLooseImageY), 0.0f),
        // A picture that is not there: skipped.
        image("rig/no_such_picture.png", Back, vec(0.0f, 0.0f), 0.0f),
    });
    return world(bodies, joints, images, p.gravityY);
}

json monsterScene(const RigPlacement& p)
{
    // The monster starts 8 m to the left of the bike. Its foremost part, the cutter, ends 1.7 m
    // ahead of its centre and the back tyre reaches 1.2 m behind the chassis, which leaves a gap
    // of 5.1 m.
    const float x = p.x - 8.0f;
    const float y = p.y;
    enum : int
    {
        MainBody,
        Tounge,
        Cutter,
        Body13,
        Body1,
        WheelBack,
        WheelFront,
    };
    // Same order as the enum above. The wheels overlap the main body by 0.3 m in height, which
    // works only because all parts share one negative group.
    const json bodies = json::array({
        body("mainbody", x, y, box(1.0f, 0.6f, kMonsterGroup, 1.0f)),
        body("tounge", x + 1.2f, y + 0.2f, box(0.3f, 0.1f, kMonsterGroup, 0.2f)),
        body("cutter", x + 1.4f, y + 0.7f, box(0.3f, 0.3f, kMonsterGroup, 0.2f)),
        body("body13", x - 0.6f, y + 0.8f, box(0.3f, 0.2f, kMonsterGroup, 0.2f)),
        body("body1", x + 0.6f, y + 0.8f, box(0.3f, 0.2f, kMonsterGroup, 0.2f)),
        body("wheel_back", x - 0.7f, y - 0.8f, circle(0.5f, kMonsterGroup)),
        body("wheel_front", x + 0.7f, y - 0.8f, circle(0.5f, kMonsterGroup)),
    });
    // The four welded parts move with the main body as one piece. Both wheels are sprung and
    // driven, each with up to 80 of torque, against 15 for the bike's drive joint.
    const json joints = json::array({
        weld("joint2", MainBody, Tounge, vec(1.2f, 0.2f), vec(0.0f, 0.0f)),
        weld("joint3", MainBody, Cutter, vec(1.4f, 0.7f), vec(0.0f, 0.0f)),
        weld("joint4", MainBody, Body13, vec(-0.6f, 0.8f), vec(0.0f, 0.0f)),
        weld("joint5", MainBody, Body1, vec(0.6f, 0.8f), vec(0.0f, 0.0f)),
        wheel("joint0", MainBody, WheelBack, vec(-0.7f, -0.8f), 80.0f),
        wheel("joint1", MainBody, WheelFront, vec(0.7f, -0.8f), 80.0f),
    });
    const json images = json::array({
        image("rig/monster_body.png", MainBody, vec(0.0f, 0.0f), 3.0f),
        image("rig/monster_wheel.png", WheelBack, vec(0.0f, 0.0f), 3.0f),
    });
    return world(bodies, joints, images, p.gravityY);
}

} // namespace ridetest
