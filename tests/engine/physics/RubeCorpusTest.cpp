/*
 * Loads every sample scene and checks the resulting Box2D world from two sides. The count test
 * parses the JSON a second time with nlohmann and compares it, index by index, with the scene's
 * records and the world's own lists. The hex test rewrites the numbers of each file as bit
 * patterns, loads both texts and compares fingerprints, which are flat lists of raw 32-bit values,
 * at load and again after half a second of stepping. Two last tests simulate single samples
 * against known behaviour: a car's recorded height and a ragdoll that must move.
 */
#include "RubeTestSupport.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <set>

// The public demo scenes are the conformance corpus: every one must load with exactly the
// objects its JSON holds, look-ups must find them, and the same scene written with hex floats
// must give the same world, bit for bit.
namespace
{

using nlohmann::json;

// Scans a short table by name. The file's "rope" expects a distance joint, the same type as
// "distance". An unlisted name records a failure without stopping the test, and the returned
// e_unknownJoint then goes into the caller's comparison.
b2JointType expectedJointType(const std::string& type)
{
    static const std::pair<const char*, b2JointType> kTypes[] = {
        {"revolute", e_revoluteJoint}, {"prismatic", e_prismaticJoint}, {"distance", e_distanceJoint},
        {"rope", e_distanceJoint},     {"wheel", e_wheelJoint},         {"weld", e_weldJoint},
        {"friction", e_frictionJoint}, {"motor", e_motorJoint},         {"mouse", e_mouseJoint},
        {"pulley", e_pulleyJoint},     {"gear", e_gearJoint},
    };
    for (const auto& [name, value] : kTypes)
    {
        if (type == name)
        {
            return value;
        }
    }
    ADD_FAILURE() << "unexpected joint type " << type;
    return e_unknownJoint;
}

// Box2D fixtures a file fixture becomes: one per segment for lines, one otherwise.
size_t expectedParts(const json& fixture)
{
    if (fixture.contains("chain"))
    {
        // An open chain has one segment fewer than vertices: 5 vertices give 4 parts.
        return fixture["chain"]["vertices"]["x"].size() - 1;
    }
    if (fixture.contains("loop"))
    {
        // A loop also joins its last vertex to the first, so 4 vertices give 4 parts.
        return fixture["loop"]["vertices"]["x"].size();
    }
    return 1;
}

// Narrows a JSON number from double to float, because the world holds floats and the comparison is
// exact. Any value that is not a number counts as 0.
float plainFloat(const json& value)
{
    return value.is_number() ? static_cast<float>(value.get<double>()) : 0.0f;
}

// The ASSERT checks guard later indexing and end the whole test, while the EXPECT checks let the
// remaining objects and files still be examined.
TEST(RubeCorpus, EverySampleLoadsWithTheCountsItsJsonHolds)
{
    ROVASTEL_REQUIRE_SAMPLES();
    const auto files = rubetest::sampleFiles();
    // A folder that exists but holds no .json file must fail here, or the loop below would pass
    // without testing anything.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files)
    {
        SCOPED_TRACE(path.filename().string());
        const std::string text = rubetest::readFile(path);
        const json doc = json::parse(text);
        engine::RubeScene scene;
        const std::unique_ptr<b2World> world = rubetest::mustLoad(scene, text);
        if (!world)
        {
            // mustLoad has already recorded the failure with the loader's error, so the next file
            // can go on.
            continue;
        }

        // A file may leave out a whole section, which then counts as an empty list.
        const json bodies = doc.value("body", json::array());
        const json joints = doc.value("joint", json::array());
        // Fatal, because scene.bodies() is indexed below with positions taken from the JSON.
        ASSERT_EQ(scene.bodies().size(), bodies.size());
        EXPECT_EQ(world->GetBodyCount(), static_cast<int>(bodies.size()));
        EXPECT_EQ(world->GetJointCount(), static_cast<int>(joints.size()));
        EXPECT_EQ(scene.images().size(), doc.value("image", json::array()).size());

        // Counts fixtures by walking the world itself, so a fixture that the scene's records do
        // not mention still shows up as a difference.
        size_t worldFixtures = 0;
        for (const b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        {
            for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            {
                ++worldFixtures;
            }
        }
        size_t expectedWorldFixtures = 0;
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            const json fixtures = bodies[i].value("fixture", json::array());
            const engine::RubeScene::Body& record = scene.bodies()[i];
            ASSERT_EQ(record.fixtures.size(), fixtures.size()) << "body " << i;
            for (size_t k = 0; k < fixtures.size(); ++k)
            {
                EXPECT_EQ(record.fixtures[k].parts.size(), expectedParts(fixtures[k]))
                    << "body " << i << " fixture " << k;
                // Summed over all bodies for comparison with the walk above: a box and a 5-vertex
                // chain add 1 + 4 = 5.
                expectedWorldFixtures += expectedParts(fixtures[k]);
            }

            // The first body of each name is the one a look-up answers, and it sits where the file says.
            const std::string name = bodies[i].value("name", "");
            // The search needs no bound, since it stops at i at the latest. With names a, b, a,
            // body 2 gives first = 0 and the look-up must answer body 0. Bodies without a name
            // share the empty one.
            size_t first = 0;
            while (bodies[first].value("name", "") != name)
            {
                ++first;
            }
            b2Body* found = scene.getBodyByName(name);
            EXPECT_EQ(found, scene.bodies()[first].body) << name;
            // Only the first holder of a name is compared, since found is that body and not a
            // later one with the same name. A position that is missing or not an x/y object is
            // passed over.
            if (first == i && bodies[i].contains("position") && bodies[i]["position"].is_object())
            {
                EXPECT_EQ(found->GetPosition().x, plainFloat(bodies[i]["position"]["x"])) << name;
                EXPECT_EQ(found->GetPosition().y, plainFloat(bodies[i]["position"]["y"])) << name;
            }
        }
        EXPECT_EQ(worldFixtures, expectedWorldFixtures);

        ASSERT_EQ(scene.joints().size(), joints.size());
        for (size_t j = 0; j < joints.size(); ++j)
        {
            const engine::RubeScene::Joint& record = scene.joints()[j];
            EXPECT_EQ(record.joint->GetType(), expectedJointType(joints[j]["type"])) << "joint " << j;
            // The file names a joint's bodies by their index in its body array, and the scene's
            // records keep that order, so the index can be used directly.
            EXPECT_EQ(record.joint->GetBodyA(), scene.bodies()[joints[j]["bodyA"].get<size_t>()].body) << "joint " << j;
            // Box2D takes a gear joint's bodies from the two joints it couples, so the file's
            // bodyB is not compared for gears.
            if (joints[j]["type"] != "gear")
            {
                EXPECT_EQ(record.joint->GetBodyB(), scene.bodies()[joints[j]["bodyB"].get<size_t>()].body)
                    << "joint " << j;
            }
            const std::string name = joints[j].value("name", "");
            // Asks only that some joint answers, since several joints may share a name.
            EXPECT_NE(scene.getJointByName(name), nullptr) << name;
        }
        EXPECT_EQ(scene.getBodyByName("no body has this name"), nullptr);
        EXPECT_EQ(scene.getJointByName("no joint has this name"), nullptr);
    }
}

// Keys whose numbers are integers in the format, never written as hex.
const std::set<std::string>& integerKeys()
{
    // An array passes its own key down to its elements, so a list such as glDrawElements is
    // covered by its one entry here.
    static const std::set<std::string> keys = {"type",
                                               "bodyA",
                                               "bodyB",
                                               "joint1",
                                               "joint2",
                                               "filter-categoryBits",
                                               "filter-maskBits",
                                               "filter-groupIndex",
                                               "colorTint",
                                               "glDrawElements",
                                               "velocityIterations",
                                               "positionIterations",
                                               "body",
                                               "filter",
                                               "int",
                                               "color"};
    return keys;
}

// Writes every float that is not 0 or 1 as the 8 hex digits of its bit pattern, as the editor's
// hex mode does (which keeps 0 and 1 as plain integers).
void toHex(json& value, const std::string& key, bool lowerCase)
{
    // Walks the tree and rewrites it in place. The key that travels down is the nearest enclosing
    // member name, and it decides whether a number may be changed.
    if (value.is_object())
    {
        for (auto it = value.begin(); it != value.end(); ++it)
        {
            toHex(it.value(), it.key(), lowerCase);
        }
    }
    else if (value.is_array())
    {
        for (json& element : value)
        {
            // Elements have no name of their own, so they are judged by the array's key.
            toHex(element, key, lowerCase);
        }
    }
    else if (value.is_number() && integerKeys().count(key) == 0)
    {
        // Narrows first, because the eight digits hold a 32-bit float: 0.3 becomes 3E99999A.
        const float f = static_cast<float>(value.get<double>());
        // Negative zero compares equal to 0 as well, so it also stays a number.
        if (f == 0.0f || f == 1.0f)
        {
            return;
        }
        uint32_t bits = 0;
        // Copying the bytes reads the bit pattern without breaking the aliasing rules.
        std::memcpy(&bits, &f, sizeof bits);
        // Eight digits and the terminator; %08x keeps leading zeros, so the length is the same for
        // every value.
        char text[9];
        std::snprintf(text, sizeof text, lowerCase ? "%08x" : "%08X", bits);
        // This turns the JSON number into a string.
        value = text;
    }
}

// Storing bits makes the later comparison exact: 0 and -0 differ, and a NaN equals another with
// the same bits, neither of which holds for float comparison.
void appendBits(std::vector<uint32_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.push_back(bits);
}

void appendBits(std::vector<uint32_t>& out, const b2Vec2& v)
{
    appendBits(out, v.x);
    appendBits(out, v.y);
}

// The settings of each joint type that the file decides.
void appendJointParameters(std::vector<uint32_t>& out, b2Joint& joint)
{
    // The type tag decides the cast, so each case must name the class that belongs to its tag. The
    // order of values within a case is free, but both worlds must go through the same code for
    // their lists to line up.
    switch (joint.GetType())
    {
    case e_revoluteJoint:
    {
        const auto& j = static_cast<const b2RevoluteJoint&>(joint);
        for (const float value :
             {j.GetReferenceAngle(), j.GetLowerLimit(), j.GetUpperLimit(), j.GetMotorSpeed(), j.GetMaxMotorTorque()})
        {
            appendBits(out, value);
        }
        break;
    }
    case e_prismaticJoint:
    {
        const auto& j = static_cast<const b2PrismaticJoint&>(joint);
        appendBits(out, j.GetLocalAxisA());
        for (const float value :
             {j.GetReferenceAngle(), j.GetLowerLimit(), j.GetUpperLimit(), j.GetMotorSpeed(), j.GetMaxMotorForce()})
        {
            appendBits(out, value);
        }
        break;
    }
    // Joints written as "rope" in the file arrive here too, where the minimum and maximum length
    // set their range.
    case e_distanceJoint:
    {
        const auto& j = static_cast<const b2DistanceJoint&>(joint);
        for (const float value : {j.GetLength(), j.GetMinLength(), j.GetMaxLength(), j.GetStiffness(), j.GetDamping()})
        {
            appendBits(out, value);
        }
        break;
    }
    case e_wheelJoint:
    {
        const auto& j = static_cast<const b2WheelJoint&>(joint);
        appendBits(out, j.GetLocalAxisA());
        for (const float value : {j.GetStiffness(), j.GetDamping(), j.GetMotorSpeed(), j.GetMaxMotorTorque(),
                                  j.GetLowerLimit(), j.GetUpperLimit()})
        {
            appendBits(out, value);
        }
        break;
    }
    case e_weldJoint:
    {
        const auto& j = static_cast<const b2WeldJoint&>(joint);
        for (const float value : {j.GetReferenceAngle(), j.GetStiffness(), j.GetDamping()})
        {
            appendBits(out, value);
        }
        break;
    }
    case e_frictionJoint:
    {
        const auto& j = static_cast<const b2FrictionJoint&>(joint);
        appendBits(out, j.GetMaxForce());
        appendBits(out, j.GetMaxTorque());
        break;
    }
    case e_motorJoint:
    {
        const auto& j = static_cast<const b2MotorJoint&>(joint);
        appendBits(out, j.GetLinearOffset());
        for (const float value : {j.GetAngularOffset(), j.GetMaxForce(), j.GetMaxTorque(), j.GetCorrectionFactor()})
        {
            appendBits(out, value);
        }
        break;
    }
    case e_mouseJoint:
    {
        const auto& j = static_cast<const b2MouseJoint&>(joint);
        appendBits(out, j.GetTarget());
        for (const float value : {j.GetMaxForce(), j.GetStiffness(), j.GetDamping()})
        {
            appendBits(out, value);
        }
        break;
    }
    case e_pulleyJoint:
    {
        const auto& j = static_cast<const b2PulleyJoint&>(joint);
        appendBits(out, j.GetGroundAnchorA());
        appendBits(out, j.GetGroundAnchorB());
        for (const float value : {j.GetLengthA(), j.GetLengthB(), j.GetRatio()})
        {
            appendBits(out, value);
        }
        break;
    }
    // Only the ratio is added; the two joints a gear couples do not appear in its entry.
    case e_gearJoint:
        appendBits(out, static_cast<const b2GearJoint&>(joint).GetRatio());
        break;
    // Other types add no settings, though fingerprint has already stored their type and anchors.
    default:
        break;
    }
}

// Every state a loaded world holds that the file decides, as raw bit patterns.
std::vector<uint32_t> fingerprint(b2World& world)
{
    // Values follow the order of the world's lists, where Box2D puts each new object at the front.
    // Two worlds therefore match only if their objects were also created in the same order.
    std::vector<uint32_t> out;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        out.push_back(static_cast<uint32_t>(body->GetType()));
        appendBits(out, body->GetPosition());
        appendBits(out, body->GetAngle());
        appendBits(out, body->GetLinearVelocity());
        appendBits(out, body->GetAngularVelocity());
        appendBits(out, body->GetLinearDamping());
        appendBits(out, body->GetAngularDamping());
        appendBits(out, body->GetGravityScale());
        appendBits(out, body->GetMass());
        appendBits(out, body->GetInertia());
        appendBits(out, body->GetLocalCenter());
        // Packs five flags into one word, with awake as bit 0 and sleeping allowed as bit 4. A
        // body that is awake, enabled and allowed to sleep gives 1 + 2 + 16 = 19.
        out.push_back(body->IsAwake() | body->IsEnabled() << 1 | body->IsBullet() << 2 | body->IsFixedRotation() << 3 |
                      body->IsSleepingAllowed() << 4);
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
        {
            appendBits(out, f->GetDensity());
            appendBits(out, f->GetFriction());
            appendBits(out, f->GetRestitution());
            out.push_back(f->IsSensor());
            // The category fills the upper 16 bits and the mask the lower 16: category 1 with mask
            // FFFF gives 0001FFFF.
            out.push_back(static_cast<uint32_t>(f->GetFilterData().categoryBits << 16 | f->GetFilterData().maskBits));
            // Group indices can be negative; the cast keeps them distinct, with -1 becoming
            // FFFFFFFF.
            out.push_back(static_cast<uint32_t>(f->GetFilterData().groupIndex));
            const b2Shape* shape = f->GetShape();
            // For a circle this is its size; for polygons and edges it is the thin skin Box2D puts
            // around them.
            appendBits(out, shape->m_radius);
            if (shape->GetType() == b2Shape::e_polygon)
            {
                const auto* polygon = static_cast<const b2PolygonShape*>(shape);
                for (int i = 0; i < polygon->m_count; ++i)
                {
                    appendBits(out, polygon->m_vertices[i]);
                }
            }
            else if (shape->GetType() == b2Shape::e_edge)
            {
                const auto* edge = static_cast<const b2EdgeShape*>(shape);
                appendBits(out, edge->m_vertex1);
                appendBits(out, edge->m_vertex2);
            }
            else if (shape->GetType() == b2Shape::e_circle)
            {
                appendBits(out, static_cast<const b2CircleShape*>(shape)->m_p);
            }
        }
    }
    for (b2Joint* joint = world.GetJointList(); joint != nullptr; joint = joint->GetNext())
    {
        out.push_back(static_cast<uint32_t>(joint->GetType()));
        // Anchors are in world coordinates, so after stepping they also reflect how the joined
        // bodies have moved.
        appendBits(out, joint->GetAnchorA());
        appendBits(out, joint->GetAnchorB());
        appendJointParameters(out, *joint);
    }
    return out;
}

// What the scene keeps beside the world: images and custom properties.
std::vector<uint32_t> fingerprint(const engine::RubeScene& scene)
{
    std::vector<uint32_t> out;
    for (const engine::RubeImage& image : scene.images())
    {
        appendBits(out, image.center);
        for (const float value : {image.angle, image.scale, image.aspectScale, image.opacity, image.renderOrder})
        {
            appendBits(out, value);
        }
        for (const b2Vec2& corner : image.corners)
        {
            appendBits(out, corner);
        }
        for (const float value : image.glVertexPointer)
        {
            appendBits(out, value);
        }
        for (const float value : image.glTexCoordPointer)
        {
            appendBits(out, value);
        }
    }
    for (const engine::RubeScene::Body& body : scene.bodies())
    {
        for (const engine::RubeCustomProperties::Property& property : body.properties.all())
        {
            // get_if gives null for a property of another type, so only float properties enter the
            // list.
            if (const float* value = std::get_if<float>(&property.value))
            {
                appendBits(out, *value);
            }
        }
    }
    return out;
}

TEST(RubeCorpus, HexEncodedSamplesGiveBitIdenticalWorlds)
{
    ROVASTEL_REQUIRE_SAMPLES();
    for (const auto& path : rubetest::sampleFiles())
    {
        SCOPED_TRACE(path.filename().string());
        const std::string text = rubetest::readFile(path);
        engine::RubeScene plainScene;
        std::unique_ptr<b2World> plain = rubetest::mustLoad(plainScene, text);
        ASSERT_NE(plain, nullptr);
        // Both load fingerprints are taken before stepping, which changes the world.
        const std::vector<uint32_t> expectedAtLoad = fingerprint(*plain);
        const std::vector<uint32_t> expectedScene = fingerprint(plainScene);
        rubetest::stepSeconds(*plain, plainScene.worldSettings(), 0.5f);
        const std::vector<uint32_t> expectedAfterSteps = fingerprint(*plain);

        for (const bool lowerCase : {false, true})
        {
            SCOPED_TRACE(lowerCase ? "lower-case hex" : "upper-case hex");
            // Parsed afresh for each letter case, because toHex edits in place: a second pass
            // would meet strings instead of numbers and leave the first pass's digits as they
            // were.
            json doc = json::parse(text);
            toHex(doc, "", lowerCase);
            const std::string hexText = doc.dump();
            // Floats from 0.125 up to just below 0.5 begin with 3E, such as 0.2 as 3E4CCCCD. Each
            // sample must hold at least one, which proves both the rewriting and the letter case.
            ASSERT_NE(hexText.find(lowerCase ? "\"3e" : "\"3E"), std::string::npos) << "nothing was re-encoded";
            engine::RubeScene hexScene;
            std::unique_ptr<b2World> hex = rubetest::mustLoad(hexScene, hexText);
            ASSERT_NE(hex, nullptr);
            // Comparing inside EXPECT_TRUE reports only that the lists differ, without printing
            // them.
            EXPECT_TRUE(fingerprint(*hex) == expectedAtLoad);
            EXPECT_TRUE(fingerprint(hexScene) == expectedScene);
            // Steps with the settings read from the hex text, so a wrongly decoded step rate would
            // show up here too.
            rubetest::stepSeconds(*hex, hexScene.worldSettings(), 0.5f);
            EXPECT_TRUE(fingerprint(*hex) == expectedAfterSteps);
        }
    }
}

// Chassis height of car.json every 0.25 s for 3 s, recorded with Box2D 2.3.1 and lines that
// collide on both sides. The wheel springs decide these numbers: converted with the plain masses
// the car rides about 1 cm higher.
TEST(RubeCorpus, CarFollowsItsReferenceTrajectory)
{
    ROVASTEL_REQUIRE_SAMPLES();
    const float reference[] = {0.786f, 0.749f, 0.780f, 0.775f, 0.775f, 0.786f,
                               0.785f, 0.784f, 0.784f, 0.784f, 0.784f, 0.784f};
    engine::RubeScene scene;
    std::unique_ptr<b2World> world = rubetest::mustLoad(scene, rubetest::readFile(rubetest::samplesDir() / "car.json"));
    ASSERT_NE(world, nullptr);
    const b2Body* chassis = scene.getBodyByName("car");
    ASSERT_NE(chassis, nullptr);
    for (size_t i = 0; i < std::size(reference); ++i)
    {
        // Each pass continues from the last, so entry i belongs to 0.25 * (i + 1) seconds: entry
        // 3, 0.775, is the height after 1 s.
        rubetest::stepSeconds(*world, scene.worldSettings(), 0.25f);
        // The 5 mm tolerance is half the offset of about 1 cm that the plain masses would cause.
        EXPECT_NEAR(chassis->GetPosition().y, reference[i], 0.005f)
            << "at " << 0.25f * static_cast<float>(i + 1) << " s";
    }
}


// The Goldberg machine's ragdoll is saved asleep, lying on the machine: woken on loading as 2.3
// woke it, it must tumble off within the machine's first seconds.
TEST(RubeCorpus, TheGoldbergRagdollSavedAsleepMoves)
{
    ROVASTEL_REQUIRE_SAMPLES();
    engine::RubeScene scene;
    std::unique_ptr<b2World> world =
        rubetest::mustLoad(scene, rubetest::readFile(rubetest::samplesDir() / "rubegoldberg.json"));
    ASSERT_NE(world, nullptr);
    // All parts of the ragdoll share one name, so the look-up for a single body would not do.
    const std::vector<b2Body*> ragdoll = scene.getBodiesByName("ragdoll");
    ASSERT_EQ(ragdoll.size(), 14u);
    std::vector<b2Vec2> start;
    for (const b2Body* part : ragdoll)
    {
        // Stores a copy, since GetPosition refers to the body's live position.
        start.push_back(part->GetPosition());
    }
    rubetest::stepSeconds(*world, scene.worldSettings(), 3.0f);
    float furthest = 0.0f;
    for (size_t i = 0; i < ragdoll.size(); ++i)
    {
        // Measures the straight distance from the start and keeps the largest, so one part that
        // moved over half a metre is enough.
        furthest = std::max(furthest, b2Distance(start[i], ragdoll[i]->GetPosition()));
    }
    EXPECT_GT(furthest, 0.5f);
}

} // namespace
