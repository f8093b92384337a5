#include "RubeTestSupport.h"

#include <cmath>

// Scenes made for Box2D 2.3 must move on 2.4.1 as they did there. Each test runs a short
// simulation of real bodies through one of the loader's mapping decisions.
namespace
{

using nlohmann::json;
using rubetest::body;
using rubetest::boxFixture;
using rubetest::circleFixture;
using rubetest::vec;

constexpr float kPi = 3.14159265f;

struct Loaded
{
    engine::RubeScene scene;
    std::unique_ptr<b2World> world;

    b2Body& get(const char* name)
    {
        b2Body* found = scene.getBodyByName(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    void run(float seconds)
    {
        rubetest::stepSeconds(*world, scene.worldSettings(), seconds);
    }
};

std::unique_ptr<Loaded> load(const json& doc)
{
    auto loaded = std::make_unique<Loaded>();
    loaded->world = rubetest::mustLoad(loaded->scene, doc.dump());
    return loaded->world ? std::move(loaded) : nullptr;
}

json polyline(const char* kind, std::vector<float> xs, std::vector<float> ys)
{
    json vertices;
    vertices["x"] = xs;
    vertices["y"] = ys;
    return {{kind, {{"vertices", vertices}}}};
}

// Lines from the editor must stop bodies from both sides, whichever way they run, as they did on
// 2.3: a 2.4 chain as authored would let a left-to-right ground line drop everything through.
TEST(RubeBehaviour, LinesCollideOnBothSidesWhateverTheirDirection)
{
    struct Ground
    {
        const char* name;
        json fixture;
        float topY;
        float bottomY;
    };
    json closedChain = polyline("chain", {-10, 10, 10, -10, -10}, {-1, -1, 0, 0, -1});
    closedChain["chain"]["hasPrevVertex"] = true;
    closedChain["chain"]["prevVertex"] = vec(-10, 0);
    closedChain["chain"]["hasNextVertex"] = true;
    closedChain["chain"]["nextVertex"] = vec(10, -1);
    const Ground grounds[] = {
        {"chain left to right", polyline("chain", {-10, 0, 10}, {0, 0, 0}), 0.0f, 0.0f},
        {"chain right to left", polyline("chain", {10, 0, -10}, {0, 0, 0}), 0.0f, 0.0f},
        {"edge left to right", {{"edge", {{"vertex1", vec(-10, 0)}, {"vertex2", vec(10, 0)}}}}, 0.0f, 0.0f},
        {"clockwise legacy loop", polyline("loop", {-10, -10, 10, 10}, {-1, 0, 0, -1}), 0.0f, -1.0f},
        {"closed chain", closedChain, 0.0f, -1.0f},
    };
    struct Drop
    {
        const char* name;
        json fixture;
        float halfHeight;
    };
    const Drop drops[] = {
        {"circle", circleFixture(0.5f), 0.5f},
        // Polygons keep a skin of b2_polygonRadius.
        {"box", boxFixture(0.5f, 0.5f), 0.5f + b2_polygonRadius},
    };

    for (const Ground& ground : grounds)
    {
        for (const Drop& drop : drops)
        {
            for (const bool fromAbove : {true, false})
            {
                SCOPED_TRACE(std::string(ground.name) + ", " + drop.name + (fromAbove ? " from above" : " from below"));
                const float startY = fromAbove ? ground.topY + 2.0f : ground.bottomY - 2.0f;
                json groundBody = body("ground", 0, 0.0f, 0.0f);
                groundBody["fixture"] = {ground.fixture};
                const json doc = rubetest::scene({groundBody, body("dropped", 2, 0.0f, startY, {drop.fixture})},
                                                 json::array(), fromAbove ? -10.0f : 10.0f);
                std::unique_ptr<Loaded> loaded = load(doc);
                ASSERT_NE(loaded, nullptr);
                loaded->run(3.0f);
                const float expected = fromAbove ? ground.topY + drop.halfHeight : ground.bottomY - drop.halfHeight;
                EXPECT_NEAR(loaded->get("dropped").GetPosition().y, expected, 0.02f);
            }
        }
    }
}

// A hanging ball: static anchor at (0, 5), ball `below` metres under it, joined at their centres.
json hangingBall(json joint, float below, float gravityY = -10.0f, float swingSpeed = 0.0f)
{
    json ball = body("ball", 2, 0.0f, 5.0f - below, {circleFixture(0.25f)});
    ball["linearVelocity"] = vec(swingSpeed, 0.0f);
    joint["bodyA"] = 0;
    joint["bodyB"] = 1;
    return rubetest::scene({body("anchor", 0, 0.0f, 5.0f), ball}, {joint}, gravityY);
}

float ballDistance(Loaded& loaded)
{
    return b2Distance(loaded.get("anchor").GetPosition(), loaded.get("ball").GetPosition());
}

TEST(RubeBehaviour, DistanceJointsAreRigidAtFrequencyZeroAndSpringsOtherwise)
{
    // Frequency 0 holds the length while the ball swings.
    std::unique_ptr<Loaded> rigid =
        load(hangingBall({{"type", "distance"}, {"length", 2}, {"frequency", 0}}, 2.0f, -10.0f, 3.0f));
    ASSERT_NE(rigid, nullptr);
    for (int i = 0; i < 4; ++i)
    {
        rigid->run(0.5f);
        EXPECT_NEAR(ballDistance(*rigid), 2.0f, 0.01f);
    }

    // A 1 Hz spring settles where its stiffness carries the ball's weight: stretch = g / ω².
    std::unique_ptr<Loaded> spring =
        load(hangingBall({{"type", "distance"}, {"length", 2}, {"frequency", 1}, {"dampingRatio", 1}}, 2.0f));
    ASSERT_NE(spring, nullptr);
    spring->run(6.0f);
    const float omega = 2.0f * kPi;
    EXPECT_NEAR(ballDistance(*spring), 2.0f + 10.0f / (omega * omega), 0.005f);
}

TEST(RubeBehaviour, RopesHoldAtTheirLengthAndAllowSlack)
{
    // Dropped from 1.5 m, the ball is caught at the rope's 2 m.
    std::unique_ptr<Loaded> caught = load(hangingBall({{"type", "rope"}, {"maxLength", 2}}, 1.5f));
    ASSERT_NE(caught, nullptr);
    caught->run(3.0f);
    EXPECT_NEAR(ballDistance(*caught), 2.0f, 0.01f);

    // With no gravity a ball 1 m away stays there: the rope does not push it out to 2 m.
    std::unique_ptr<Loaded> slack = load(hangingBall({{"type", "rope"}, {"maxLength", 2}}, 1.0f, 0.0f));
    ASSERT_NE(slack, nullptr);
    slack->run(2.0f);
    EXPECT_NEAR(ballDistance(*slack), 1.0f, 1e-4f);
}

// A 2 m arm welded at one end to a wall, under gravity.
std::unique_ptr<Loaded> weldedArm(float frequencyHz)
{
    const json arm = body("arm", 2, 1.0f, 0.0f, {boxFixture(1.0f, 0.1f)});
    return load(rubetest::scene({body("wall", 0, 0.0f, 0.0f), arm}, {{{"type", "weld"},
                                                                      {"bodyA", 0},
                                                                      {"bodyB", 1},
                                                                      {"anchorB", vec(-1.0f, 0.0f)},
                                                                      {"frequency", frequencyHz},
                                                                      {"dampingRatio", 0.5f}}}));
}

TEST(RubeBehaviour, WeldsAreRigidAtFrequencyZeroAndSoftOtherwise)
{
    std::unique_ptr<Loaded> rigid = weldedArm(0.0f);
    ASSERT_NE(rigid, nullptr);
    rigid->run(2.0f);
    EXPECT_NEAR(rigid->get("arm").GetAngle(), 0.0f, 1e-3f);

    std::unique_ptr<Loaded> soft = weldedArm(2.0f);
    ASSERT_NE(soft, nullptr);
    soft->run(2.0f);
    EXPECT_LT(soft->get("arm").GetAngle(), -0.02f);
}

// The wheel springs of car.json get 2.3's effective masses (0.8129 and 1.0083 kg, worked out with
// 2.3's formula), not the 1.4368 kg b2LinearStiffness would use.
TEST(RubeBehaviour, WheelSpringsUseTheEffectiveMassOf23)
{
    ROVASTEL_REQUIRE_SAMPLES();
    const std::string text = rubetest::readFile(rubetest::samplesDir() / "car.json");
    const json doc = json::parse(text);
    engine::RubeScene scene;
    std::unique_ptr<b2World> world = rubetest::mustLoad(scene, text);
    ASSERT_NE(world, nullptr);

    const std::pair<const char*, float> expected[] = {{"frontwheel", 0.8129f}, {"rearwheel", 1.0083f}};
    for (const auto& [bodyName, mass] : expected)
    {
        SCOPED_TRACE(bodyName);
        const b2Body* wheel = scene.getBodyByName(bodyName);
        bool found = false;
        for (size_t j = 0; j < scene.joints().size(); ++j)
        {
            b2Joint* candidate = scene.joints()[j].joint;
            if (candidate->GetType() != e_wheelJoint || candidate->GetBodyB() != wheel)
            {
                continue;
            }
            const auto* joint = static_cast<const b2WheelJoint*>(candidate);
            found = true;
            const float frequency = static_cast<float>(doc["joint"][j]["springFrequency"].get<double>());
            const float ratio = static_cast<float>(doc["joint"][j]["springDampingRatio"].get<double>());
            const float omega = 2.0f * kPi * frequency;
            EXPECT_NEAR(joint->GetStiffness() / (omega * omega), mass, 1e-3f);
            EXPECT_NEAR(joint->GetDamping() / (2.0f * ratio * omega), mass, 1e-3f);
        }
        EXPECT_TRUE(found);
    }
}

TEST(RubeBehaviour, WheelsWithoutASpringSlideFreelyAlongTheirAxis)
{
    const json doc =
        rubetest::scene({body("frame", 0, 0.0f, 0.0f), body("wheel", 2, 0.0f, 0.0f, {circleFixture(0.3f)})},
                        {{{"type", "wheel"},
                          {"bodyA", 0},
                          {"bodyB", 1},
                          {"localAxisA", vec(0.0f, 1.0f)},
                          {"springFrequency", 0},
                          {"springDampingRatio", 0.7f}}});
    std::unique_ptr<Loaded> loaded = load(doc);
    ASSERT_NE(loaded, nullptr);
    const auto* joint = static_cast<const b2WheelJoint*>(loaded->scene.joints()[0].joint);
    EXPECT_EQ(joint->GetStiffness(), 0.0f);
    EXPECT_EQ(joint->GetDamping(), 0.0f);
    loaded->run(1.0f);
    // Free fall for a second: 5 m.
    EXPECT_NEAR(loaded->get("wheel").GetPosition().y, -5.0f, 0.1f);
    EXPECT_NEAR(loaded->get("wheel").GetPosition().x, 0.0f, 1e-4f);
}

// Newer tools may write translation limits on a wheel joint; they are kept.
TEST(RubeBehaviour, WheelLimitsFromTheFileStopTheWheel)
{
    const json doc =
        rubetest::scene({body("frame", 0, 0.0f, 0.0f), body("wheel", 2, 0.0f, 0.0f, {circleFixture(0.3f)})},
                        {{{"type", "wheel"},
                          {"bodyA", 0},
                          {"bodyB", 1},
                          {"localAxisA", vec(0.0f, 1.0f)},
                          {"enableLimit", true},
                          {"lowerLimit", -0.5f},
                          {"upperLimit", 0.5f}}});
    std::unique_ptr<Loaded> loaded = load(doc);
    ASSERT_NE(loaded, nullptr);
    loaded->run(1.0f);
    EXPECT_NEAR(loaded->get("wheel").GetPosition().y, -0.5f, 0.01f);
}

// Very old files name the prismatic axis localAxis1; axes need not be unit length.
TEST(RubeBehaviour, PrismaticJointsSlideAlongTheirAxisUnderEitherName)
{
    for (const char* key : {"localAxisA", "localAxis1"})
    {
        SCOPED_TRACE(key);
        const json doc =
            rubetest::scene({body("rail", 0, 0.0f, 0.0f), body("slider", 2, 0.0f, 0.0f, {boxFixture(0.2f, 0.2f)})},
                            {{{"type", "prismatic"}, {"bodyA", 0}, {"bodyB", 1}, {key, vec(2.0f, 2.0f)}}});
        std::unique_ptr<Loaded> loaded = load(doc);
        ASSERT_NE(loaded, nullptr);
        const auto* joint = static_cast<const b2PrismaticJoint*>(loaded->scene.joints()[0].joint);
        EXPECT_NEAR(joint->GetLocalAxisA().x, 0.70710678f, 1e-6f);
        loaded->run(1.0f);
        const b2Vec2 p = loaded->get("slider").GetPosition();
        EXPECT_LT(p.y, -1.0f);
        EXPECT_NEAR(p.x, p.y, 1e-3f);
    }
}

// The file's mouse anchorB is the grab point in world coordinates; the body is then pulled there
// towards the target.
TEST(RubeBehaviour, MouseJointsGrabWhereTheFileSaysAndPullToTheTarget)
{
    const json doc =
        rubetest::scene({body("ground", 0, 0.0f, 0.0f), body("crate", 2, 0.0f, 0.0f, {boxFixture(1.5f, 0.5f)})},
                        {{{"type", "mouse"},
                          {"bodyA", 0},
                          {"bodyB", 1},
                          {"anchorB", vec(1.0f, 0.0f)},
                          {"target", vec(4.0f, 1.0f)},
                          {"maxForce", 1000},
                          {"frequency", 5},
                          {"dampingRatio", 0.7f}}},
                        0.0f);
    std::unique_ptr<Loaded> loaded = load(doc);
    ASSERT_NE(loaded, nullptr);
    auto* joint = static_cast<b2MouseJoint*>(loaded->scene.joints()[0].joint);
    EXPECT_NEAR(joint->GetAnchorB().x, 1.0f, 1e-6f);
    EXPECT_NEAR(joint->GetAnchorB().y, 0.0f, 1e-6f);
    EXPECT_EQ(joint->GetTarget().x, 4.0f);
    EXPECT_GT(joint->GetStiffness(), 0.0f);
    loaded->run(3.0f);
    EXPECT_NEAR(joint->GetAnchorB().x, 4.0f, 0.05f);
    EXPECT_NEAR(joint->GetAnchorB().y, 1.0f, 0.05f);
}

// Gears are made after the joints they couple, even when the file lists them first.
TEST(RubeBehaviour, GearsAreBuiltAfterTheJointsTheyCouple)
{
    const json doc = rubetest::scene(
        {body("ground", 0, 0.0f, 0.0f), body("driver", 2, 0.0f, 0.0f, {circleFixture(1.0f)}),
         body("driven", 2, 3.0f, 0.0f, {circleFixture(0.5f)})},
        {{{"name", "gears"}, {"type", "gear"}, {"bodyA", 1}, {"bodyB", 2}, {"joint1", 1}, {"joint2", 2}, {"ratio", 2}},
         {{"type", "revolute"},
          {"bodyA", 0},
          {"bodyB", 1},
          {"enableMotor", true},
          {"motorSpeed", 3},
          {"maxMotorTorque", 1000}},
         {{"type", "revolute"}, {"bodyA", 0}, {"bodyB", 2}, {"anchorA", vec(3.0f, 0.0f)}}},
        0.0f);
    std::unique_ptr<Loaded> loaded = load(doc);
    ASSERT_NE(loaded, nullptr);
    auto* gear = static_cast<b2GearJoint*>(loaded->scene.getJointByName("gears"));
    EXPECT_EQ(gear->GetJoint1(), loaded->scene.joints()[1].joint);
    EXPECT_EQ(gear->GetJoint2(), loaded->scene.joints()[2].joint);
    loaded->run(1.0f);
    EXPECT_NEAR(loaded->get("driver").GetAngularVelocity(), 3.0f, 0.01f);
    EXPECT_NEAR(loaded->get("driven").GetAngularVelocity(), -1.5f, 0.01f);
}

// Older files keep a motor joint's offset in anchorA; newer ones write linearOffset, which wins.
TEST(RubeBehaviour, MotorJointsTakeTheirOffsetFromLinearOffsetOrElseAnchorA)
{
    const json oldStyle = {{"type", "motor"},
                           {"anchorA", vec(1.0f, 2.0f)},
                           {"maxForce", 500},
                           {"maxTorque", 100},
                           {"correctionFactor", 0.3f}};
    json newStyle = oldStyle;
    newStyle["anchorA"] = vec(5.0f, 5.0f);
    newStyle["linearOffset"] = vec(1.0f, 2.0f);
    for (json joint : {oldStyle, newStyle})
    {
        SCOPED_TRACE(joint.contains("linearOffset") ? "linearOffset" : "anchorA only");
        joint["bodyA"] = 0;
        joint["bodyB"] = 1;
        const json doc = rubetest::scene(
            {body("base", 0, 0.0f, 0.0f), body("mover", 2, 0.0f, 0.0f, {boxFixture(0.2f, 0.2f)})}, {joint}, 0.0f);
        std::unique_ptr<Loaded> loaded = load(doc);
        ASSERT_NE(loaded, nullptr);
        const auto* motor = static_cast<const b2MotorJoint*>(loaded->scene.joints()[0].joint);
        EXPECT_EQ(motor->GetLinearOffset().x, 1.0f);
        EXPECT_EQ(motor->GetLinearOffset().y, 2.0f);
        loaded->run(3.0f);
        EXPECT_NEAR(loaded->get("mover").GetPosition().x, 1.0f, 0.01f);
        EXPECT_NEAR(loaded->get("mover").GetPosition().y, 2.0f, 0.01f);
    }
}

// The file's mass data replaces what the fixtures give, and only when it is there.
TEST(RubeBehaviour, MassDataIsAppliedOnlyWhenTheFileHasIt)
{
    struct Case
    {
        const char* name;
        float density;
        json massData;
        float expectedMass;
        float expectedInertia;
        bool falls;
    };
    const Case cases[] = {
        // A 1 m × 1 m box of density 2: mass 2, inertia 2/6 about its centre.
        {"from the fixtures", 2.0f, json::object(), 2.0f, 2.0f / 6.0f, true},
        {"from the file",
         2.0f,
         {{"massData-mass", 5}, {"massData-center", vec(0.1f, 0.0f)}, {"massData-I", 3}},
         5.0f,
         3.0f,
         true},
        // 2.4 leaves a dynamic body without density at mass 0, standing still like a static one.
        {"no density, no mass data", 0.0f, json::object(), 0.0f, 0.0f, false},
        // 2.3 exports carry mass 1 for such bodies, which makes them fall as they did there.
        {"no density, mass 1 in the file", 0.0f, {{"massData-mass", 1}}, 1.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        json crate = body("crate", 2, 0.0f, 10.0f, {boxFixture(0.5f, 0.5f, c.density)});
        crate.update(c.massData);
        std::unique_ptr<Loaded> loaded = load(rubetest::scene({crate}));
        ASSERT_NE(loaded, nullptr);
        b2Body& box = loaded->get("crate");
        EXPECT_NEAR(box.GetMass(), c.expectedMass, 1e-5f);
        EXPECT_NEAR(box.GetInertia(), c.expectedInertia, 1e-5f);
        loaded->run(0.5f);
        EXPECT_EQ(box.GetPosition().y < 9.0f, c.falls) << "y = " << box.GetPosition().y;
    }
}

// A body the file does not mark awake starts asleep and stays put until something wakes it.
TEST(RubeBehaviour, BodiesWithoutAwakeStartAsleep)
{
    json sleeper = body("sleeper", 2, 0.0f, 10.0f, {boxFixture(0.5f, 0.5f)});
    sleeper.erase("awake");
    std::unique_ptr<Loaded> loaded =
        load(rubetest::scene({sleeper, body("faller", 2, 3.0f, 10.0f, {boxFixture(0.5f, 0.5f)})}));
    ASSERT_NE(loaded, nullptr);
    loaded->run(0.5f);
    EXPECT_EQ(loaded->get("sleeper").GetPosition().y, 10.0f);
    EXPECT_LT(loaded->get("faller").GetPosition().y, 9.0f);
}


// A body saved asleep is woken on loading when its box meets a fixture it can collide with, as
// 2.3's first step did; otherwise it would stay frozen in the air or on a ledge for good. The
// sleeper is a box resting on the right-hand end of a static ledge with its centre past the edge,
// so once awake it tips off and falls.
TEST(RubeBehaviour, SleepersTouchingWhatTheyCollideWithWakeOnLoading)
{
    struct Case
    {
        const char* what;
        json ledgeFixture;
        json sleeperFixture;
        bool jointed;
        bool falls;
    };
    json sensor = boxFixture(2.0f, 0.5f);
    sensor["sensor"] = true;
    json otherLayer = boxFixture(0.5f, 0.5f);
    otherLayer["filter-categoryBits"] = 2;
    otherLayer["filter-maskBits"] = 2;
    const Case cases[] = {
        {"resting on the ledge", boxFixture(2.0f, 0.5f), boxFixture(0.5f, 0.5f), false, true},
        {"on a sensor", sensor, boxFixture(0.5f, 0.5f), false, false},
        {"filtered out", boxFixture(2.0f, 0.5f), otherLayer, false, false},
        {"jointed to the ledge", boxFixture(2.0f, 0.5f), boxFixture(0.5f, 0.5f), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        json sleeper = body("sleeper", 2, 2.3f, 1.0f, {c.sleeperFixture});
        sleeper.erase("awake");
        json joints = json::array();
        if (c.jointed)
        {
            joints.push_back({{"type", "distance"}, {"bodyA", 0}, {"bodyB", 1}, {"length", 2.508f}, {"frequency", 0}});
        }
        std::unique_ptr<Loaded> loaded =
            load(rubetest::scene({body("ledge", 0, 0.0f, 0.0f, {c.ledgeFixture}), sleeper}, joints));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->get("sleeper").IsAwake(), c.falls);
        loaded->run(2.0f);
        EXPECT_EQ(loaded->get("sleeper").GetPosition().y < 0.0f, c.falls)
            << "y = " << loaded->get("sleeper").GetPosition().y;
    }

    // Two boxes saved asleep touching each other in the air wake each other and fall; one a
    // hand's width away from them stays where it is.
    json lower = body("lower", 2, 0.0f, 10.0f, {boxFixture(0.5f, 0.5f)});
    json upper = body("upper", 2, 0.0f, 11.0f, {boxFixture(0.5f, 0.5f)});
    json apart = body("apart", 2, 1.8f, 10.0f, {boxFixture(0.5f, 0.5f)});
    for (json* sleeper : {&lower, &upper, &apart})
    {
        sleeper->erase("awake");
    }
    std::unique_ptr<Loaded> heap = load(rubetest::scene({lower, upper, apart}));
    ASSERT_NE(heap, nullptr);
    heap->run(0.5f);
    EXPECT_LT(heap->get("lower").GetPosition().y, 9.0f);
    EXPECT_LT(heap->get("upper").GetPosition().y, 10.0f);
    EXPECT_EQ(heap->get("apart").GetPosition().y, 10.0f);
}

// Loading into a world wakes a body of that world that the new scene's bodies touch.
TEST(RubeBehaviour, ALoadIntoAWorldWakesTheSleepersItTouches)
{
    json sleeper = body("sleeper", 2, 0.0f, 10.0f, {boxFixture(0.5f, 0.5f)});
    sleeper.erase("awake");
    std::unique_ptr<Loaded> loaded = load(rubetest::scene({sleeper}));
    ASSERT_NE(loaded, nullptr);
    ASSERT_FALSE(loaded->get("sleeper").IsAwake());

    engine::RubeScene added;
    std::string error;
    json below = body("below", 0, 0.0f, 9.0f, {boxFixture(2.0f, 0.5f)});
    ASSERT_TRUE(added.loadIntoWorld(rubetest::scene({below}).dump(), *loaded->world, error)) << error;
    EXPECT_TRUE(loaded->get("sleeper").IsAwake());
}

} // namespace
