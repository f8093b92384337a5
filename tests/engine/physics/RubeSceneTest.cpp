/*
 * Drives the scene loader from JSON text to a live Box2D world and checks both ends of that path.
 * Scenes are built as editable documents, dumped to text and loaded either into a new world, which
 * the caller then owns, or into one that exists already. A table of small edits breaks a valid
 * scene in one way per row and matches the error text. Accepted scenes are read back by name, by
 * index in file order and by pointer. A contact listener covers a load attempted from within a
 * step.
 */
#include "RubeTestSupport.h"

#include "engine/physics/BodyTag.h"

#include <functional>

// The loader's contract with the game: defaults for every key a file may leave out, refusal of
// every fault Box2D would assert on (with a text that says where), all-or-nothing loads into an
// existing world, look-ups, images and custom properties.
namespace
{

using nlohmann::json;
using rubetest::body;
using rubetest::boxFixture;
using rubetest::circleFixture;
using rubetest::vec;

// Loads a scene with almost no keys, then reads the values back from the Box2D objects themselves
// where Box2D holds them, and from the scene's own records where it does not.
TEST(RubeScene, LeftOutKeysTakeTheFormatsDefaults)
{
    // Body 0 has just enough to be dynamic and carry a fixture, body 1 has no key at all, and the
    // joint and image give only what identifies them.
    const json minimal = json::parse(R"({
        "body": [
            {"type": 2, "fixture": [{"circle": {"radius": 0.5}}]},
            {}
        ],
        "joint": [{"type": "revolute", "bodyA": 0, "bodyB": 1}],
        "image": [{"file": "wheel.png"}]
    })");
    engine::RubeScene scene;
    std::unique_ptr<b2World> world = rubetest::mustLoad(scene, minimal.dump());
    ASSERT_NE(world, nullptr);
    // Velocities, damping and sleep flags are read from the dynamic body, the type and position
    // from the empty one, whose entry sets neither.
    const b2Body& dynamic = *scene.bodies()[0].body;
    const b2Body& plain = *scene.bodies()[1].body;
    // One fixture entry of the file owns a list of Box2D fixtures, its parts; a circle is found in
    // the first.
    const b2Fixture& fixture = *scene.bodies()[0].fixtures[0].parts[0];
    const b2Joint& joint = *scene.joints()[0].joint;
    const engine::RubeImage& image = scene.images()[0];
    // Iteration counts and step rate are arguments of b2World::Step, not state of the world, so
    // they can only be read from the scene's settings.
    const engine::RubeWorldSettings& settings = scene.worldSettings();

    struct Row
    {
        const char* key;
        double actual;
        double expected;
    };
    // Everything is widened to double so that flags, enums, counts and floats fit one table.
    // Floats and 32-bit integers convert without loss, so the comparison can stay exact.
    const auto row = [](const char* key, auto actual, auto expected) {
        return Row{key, static_cast<double>(actual), static_cast<double>(expected)};
    };
    // Several of these differ from Box2D's own defaults: a new b2World has sleeping, warm starting
    // and continuous physics on, a b2BodyDef is awake and a b2FixtureDef has friction 0.2. Those
    // rows fail if the loader leaves such a value to Box2D instead of setting it.
    const Row rows[] = {
        row("world gravity", world->GetGravity().y, 0.0),
        row("world allowSleep", world->GetAllowSleeping(), false),
        row("world autoClearForces", world->GetAutoClearForces(), false),
        row("world warmStarting", world->GetWarmStarting(), false),
        row("world continuousPhysics", world->GetContinuousPhysics(), false),
        row("world subStepping", world->GetSubStepping(), false),
        row("world velocityIterations", settings.velocityIterations, 8),
        row("world positionIterations", settings.positionIterations, 3),
        row("world stepsPerSecond", settings.stepsPerSecond, 60),
        row("body name", scene.bodies()[1].name.size(), 0),
        row("body type", plain.GetType(), b2_staticBody),
        row("body position", plain.GetPosition().Length(), 0.0),
        row("body angle", plain.GetAngle(), 0.0),
        row("body linearVelocity", dynamic.GetLinearVelocity().Length(), 0.0),
        row("body angularVelocity", dynamic.GetAngularVelocity(), 0.0),
        row("body linearDamping", dynamic.GetLinearDamping(), 0.0),
        row("body angularDamping", dynamic.GetAngularDamping(), 0.0),
        row("body gravityScale", dynamic.GetGravityScale(), 1.0),
        row("body allowSleep", dynamic.IsSleepingAllowed(), true),
        row("body awake", dynamic.IsAwake(), false),
        row("body active", dynamic.IsEnabled(), true),
        row("body bullet", dynamic.IsBullet(), false),
        row("body fixedRotation", dynamic.IsFixedRotation(), false),
        row("body user data", engine::bodyTag(dynamic) == nullptr, true),
        row("fixture density", fixture.GetDensity(), 0.0),
        row("fixture friction", fixture.GetFriction(), 0.0),
        row("fixture restitution", fixture.GetRestitution(), 0.0),
        row("fixture sensor", fixture.IsSensor(), false),
        row("fixture categoryBits", fixture.GetFilterData().categoryBits, 1),
        row("fixture maskBits", fixture.GetFilterData().maskBits, 65535),
        row("fixture groupIndex", fixture.GetFilterData().groupIndex, 0),
        row("circle center", static_cast<const b2CircleShape*>(fixture.GetShape())->m_p.Length(), 0.0),
        row("joint collideConnected", joint.GetCollideConnected(), false),
        row("joint anchorA", static_cast<const b2RevoluteJoint&>(joint).GetLocalAnchorA().Length(), 0.0),
        row("joint limit", static_cast<const b2RevoluteJoint&>(joint).IsLimitEnabled(), false),
        row("joint motor", static_cast<const b2RevoluteJoint&>(joint).IsMotorEnabled(), false),
        row("image body", image.body == nullptr, true),
        row("image center", image.center.Length(), 0.0),
        row("image angle", image.angle, 0.0),
        row("image scale", image.scale, 0.0),
        row("image aspectScale", image.aspectScale, 1.0),
        row("image flip", image.flip, false),
        row("image opacity", image.opacity, 0.0),
        row("image filter", static_cast<int>(image.filter), 1),
        row("image renderOrder", image.renderOrder, 0.0),
        row("image colorTint", image.colorTint == engine::Color4B{255, 255, 255, 255}, true),
        row("image corners", image.corners.size(), 0),
        row("image GL arrays", image.glVertexPointer.size() + image.glDrawElements.size(), 0),
    };
    // A failed row does not end the loop, so one run lists every wrong default by its key.
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.actual, r.expected) << r.key;
    }

    // Without mass data the fixtures decide the mass; a zero-density dynamic body keeps mass 0.
    EXPECT_EQ(dynamic.GetMass(), 0.0f);
}

// A valid three-body scene that each reject row breaks in one place.
json validScene()
{
    // The reject rows address these entries by position: bodies 0 to 2 are ground, wheel and arm,
    // joints 0 to 2 are axle, hinge and glue. Reordering them changes what the rows break and the
    // names in the expected texts.
    json doc = rubetest::scene(
        {body("ground", 0, 0.0f, 0.0f, {boxFixture(5.0f, 0.5f)}), body("wheel", 2, 0.0f, 2.0f, {circleFixture(0.5f)}),
         body("arm", 2, 2.0f, 2.0f, {boxFixture(1.0f, 0.1f)})},
        {{{"name", "axle"}, {"type", "revolute"}, {"bodyA", 0}, {"bodyB", 1}, {"anchorA", vec(0.0f, 2.0f)}},
         {{"name", "hinge"}, {"type", "revolute"}, {"bodyA", 0}, {"bodyB", 2}, {"anchorA", vec(2.0f, 2.0f)}},
         {{"name", "glue"}, {"type", "weld"}, {"bodyA", 1}, {"bodyB", 2}}});
    doc["image"] = {{{"name", "tyre"}, {"file", "tyre.png"}, {"body", 1}, {"scale", 1.0f}, {"opacity", 1.0f}}};
    return doc;
}

// Gives the first fixture of a body by reference, so callers can change a key or replace the whole
// fixture inside the document. The non-const operator[] creates what it does not find, so a wrong
// index would add null entries instead of failing.
json& fixture(json& doc, int bodyIndex)
{
    return doc["body"][bodyIndex]["fixture"][0];
}

// Gives the arm a polygon. The coordinates come as two separate lists, which lets a row pass lists
// of different lengths.
void setPolygon(json& doc, std::vector<float> xs, std::vector<float> ys)
{
    // The fixture is assigned as a whole, so its former shape cannot linger as a second one.
    fixture(doc, 2) = {{"density", 1}, {"polygon", {{"vertices", {{"x", xs}, {"y", ys}}}}}};
}

// Builds a gear joint between wheel and arm. The arguments are positions in the joint list;
// appended to the valid scene, the gear itself becomes joint 3.
json gear(int joint1, int joint2)
{
    return {{"name", "gears"},  {"type", "gear"},   {"bodyA", 1}, {"bodyB", 2},
            {"joint1", joint1}, {"joint2", joint2}, {"ratio", 1}};
}

// Runs each broken scene through both ways of loading. The first goes into a world already in use,
// to show that a refusal has no side effects; the second asks for a new world and must get none.
TEST(RubeScene, RefusesFaultyFilesWithTextsThatSayWhereAndLeavesTheWorldAlone)
{
    struct Case
    {
        const char* name;
        // Edits a fresh copy of the valid scene in place.
        std::function<void(json&)> breakIt;
        // Only a part of the message is needed here, since the text is searched for it.
        const char* expectedError;
    };
    const Case cases[] = {
        {"body type 3", [](json& d) { d["body"][1]["type"] = 3; },
         "body 1 (\"wheel\"), field \"type\": 3 is outside 0..2"},
        {"bad hex position", [](json& d) { d["body"][1]["position"]["x"] = "3F80000G"; },
         "body 1 (\"wheel\"), field \"position\": expected a vector"},
        {"NaN angle", [](json& d) { d["body"][1]["angle"] = "7FC00000"; }, "body 1 (\"wheel\"), field \"angle\""},
        {"negative damping", [](json& d) { d["body"][1]["linearDamping"] = -1; },
         "field \"linearDamping\": must not be negative"},
        {"inertia not above mass times centre squared",
         [](json& d)
         {
             // The inertia is given about the body's origin, and Box2D subtracts mass times
             // squared distance to the centre: 2 - 2 * 1 = 0, where it needs more than zero.
             d["body"][1]["massData-mass"] = 2;
             d["body"][1]["massData-center"] = vec(1.0f, 0.0f);
             d["body"][1]["massData-I"] = 2;
         },
         "body 1 (\"wheel\"), field \"massData-I\": inertia"},
        // Masses whose inverses overflow make every later step crawl.
        {"mass of one denormal", [](json& d) { d["body"][1]["massData-mass"] = "00000001"; },
         "body 1 (\"wheel\"), field \"massData-mass\": 1.4013e-45 kg is below the smallest mass"},
        {"inertia of 1e-38",
         [](json& d)
         {
             // The mass is ordinary, so the inertia alone is at fault: 1e-38 is positive, but its
             // inverse is 1e38, close to the largest float of about 3.4e38.
             d["body"][1]["massData-mass"] = 0.05f;
             d["body"][1]["massData-I"] = 1e-38;
         },
         "body 1 (\"wheel\"), field \"massData-I\""},
        {"fixture without a shape", [](json& d) { fixture(d, 1).erase("circle"); },
         "body 1 (\"wheel\"), fixture 0: has no shape"},
        {"fixture with two shapes", [](json& d) { fixture(d, 1)["polygon"] = fixture(d, 2)["polygon"]; },
         "has two shapes (circle and polygon)"},
        {"circle of radius 0", [](json& d) { fixture(d, 1)["circle"]["radius"] = 0; },
         "field \"radius\": must be positive"},
        {"polygon with 2 vertices",
         [](json& d) {
             // Two points make only a segment; the message must give both the allowed range and
             // the count found.
             setPolygon(d, {0, 1}, {0, 0});
         },
         "body 2 (\"arm\"), fixture 0, polygon, field \"vertices\": a polygon needs 3 to 8 vertices, has 2"},
        {"polygon with 9 vertices",
         [](json& d) {
             // One vertex more than Box2D's usual limit of 8. The zigzag is not convex either, but
             // the count is what must be reported.
             setPolygon(d, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 0, 1, 0, 1, 0, 1, 0});
         },
         "needs 3 to 8 vertices, has 9"},
        {"collinear polygon",
         [](json& d) {
             // Four distinct points pass the count, yet all lie on the line y = x.
             setPolygon(d, {0, 1, 2, 3}, {0, 1, 2, 3});
         },
         "collinear"},
        {"polygon of one repeated point",
         [](json& d) {
             // Box2D merges polygon vertices closer than 2.5 mm. The third point is 1 mm from the
             // other two, so three entries shrink to one distinct vertex.
             setPolygon(d, {1, 1, 1.001f}, {1, 1, 1});
         },
         "fewer than 3 distinct vertices"},
        {"polygon without area",
         [](json& d) {
             // The points are well apart and not exactly on a line, so only the area can refuse
             // them: base 1 times height 5e-7, halved, is 2.5e-7.
             setPolygon(d, {0, 1, 0.5f}, {0, 0, 0.0000005f});
         },
         "the outline has no area"},
        {"circle too heavy to weigh",
         [](json& d)
         {
             // The mass still fits a float, 1e30 * pi * 1000^2 being about 3.1e36. The inertia
             // multiplies it by half the squared radius, 5e5, and the result of about 1.6e42
             // overflows.
             fixture(d, 1)["density"] = 1e30;
             fixture(d, 1)["circle"]["radius"] = 1000;
         },
         "body 1 (\"wheel\"): fixture 0 gives the body a mass or rotational inertia Box2D cannot represent"},
        // Far from the origin the inertia about the centre of mass cancels away to nothing.
        {"polygon far from its body's origin",
         [](json& d) {
             // A unit square of density 1 has inertia 1/6 about its centre, but about the body's
             // origin it is roughly 8.1e11. Floats of that size are 65536 apart, so subtracting
             // the centre's share cannot recover 1/6.
             setPolygon(d, {9e5f, 900001.0f, 900001.0f, 9e5f}, {0, 0, 1, 1});
         },
         "body 2 (\"arm\"): fixture 0 gives the body a mass"},
        {"line beyond 1e6 m",
         [](json& d) {
             // 3e38 is still a finite float, so it decodes; the limit on coordinates is what has
             // to catch it.
             fixture(d, 0) = {{"chain", {{"vertices", {{"x", {0, 3e38f}}, {"y", {0, 0}}}}}}};
         },
         "body 0 (\"ground\"), fixture 0, chain, field \"vertices\": point 1 ("},
        {"body beyond 1e6 m", [](json& d) { d["body"][0]["position"] = vec(0.0f, -2e6f); },
         "body 0 (\"ground\"), field \"position\": (0, -2e+06) is beyond the limit of ±1e+06"},
        // Values so large that the solver spends seconds on every step once they meet a contact.
        {"friction of 1e38", [](json& d) { fixture(d, 1)["friction"] = 1e38; },
         "field \"friction\": 1e+38 is beyond the limit of 1000"},
        {"spin of 1e38", [](json& d) { d["body"][1]["angularVelocity"] = -1e38; },
         "field \"angularVelocity\": -1e+38 is beyond the limit of ±1e+06"},
        {"anchor 1e10 m out", [](json& d) { d["joint"][1]["anchorB"] = vec(0.0f, 1e10f); },
         "joint 1 (\"hinge\"), field \"anchorB\": (0, 1e+10) is beyond the limit of ±1e+06"},
        {"vertex arrays of different lengths",
         [](json& d) {
             // Three x values meet two y values, so the last point would have no y.
             setPolygon(d, {0, 1, 1}, {0, 0});
         },
         "has 3 x values but 2 y values"},
        {"chain vertices 4 mm apart",
         [](json& d) {
             // Box2D wants neighbouring chain vertices more than its linear slop of 5 mm apart,
             // and these are 4 mm apart. The third vertex is far enough away, so the text must
             // name the first pair.
             fixture(d, 0) = {{"chain", {{"vertices", {{"x", {0, 0.004f, 3}}, {"y", {0, 0, 0}}}}}}};
         },
         "body 0 (\"ground\"), fixture 0, chain, field \"vertices\": points 0 and 1 are"},
        {"chain of one vertex",
         [](json& d) {
             // One vertex gives no segment to collide with.
             fixture(d, 0) = {{"chain", {{"vertices", {{"x", {0}}, {"y", {0}}}}}}};
         },
         "a chain needs at least 2 vertices, has 1"},
        {"edge of no length",
         [](json& d) {
             // Both ends coincide, which leaves the edge without a direction or a normal.
             fixture(d, 0) = {{"edge", {{"vertex1", vec(1, 1)}, {"vertex2", vec(1, 1)}}}};
         },
         "vertex2"},
        {"category bits beyond 16 bits", [](json& d) { fixture(d, 1)["filter-categoryBits"] = 70000; },
         "field \"filter-categoryBits\": 70000 is outside 0..65535"},
        {"group index beyond 16 bits", [](json& d) { fixture(d, 1)["filter-groupIndex"] = -40000; },
         "filter-groupIndex"},
        {"joint body out of range", [](json& d) { d["joint"][0]["bodyB"] = 5; },
         "joint 0 (\"axle\"), field \"bodyB\": 5 is outside 0..2"},
        {"negative joint body", [](json& d) { d["joint"][0]["bodyA"] = -1; }, "field \"bodyA\": -1 is outside 0..2"},
        {"joint body missing", [](json& d) { d["joint"][1].erase("bodyB"); },
         "joint 1 (\"hinge\"), field \"bodyB\": is missing"},
        {"joint on one body", [](json& d) { d["joint"][0]["bodyA"] = 1; }, "a joint needs two different bodies"},
        {"unknown joint type", [](json& d) { d["joint"][2]["type"] = "spring"; },
         "joint 2 (\"glue\"), field \"type\": unknown joint type \"spring\""},
        {"revolute limits reversed",
         [](json& d)
         {
             // The row does not switch the limit on, so the order of the bounds is checked even
             // while they are not in use.
             d["joint"][0]["lowerLimit"] = 1;
             d["joint"][0]["upperLimit"] = -1;
         },
         "lower limit 1.000000 is above upper limit -1.000000"},
        {"prismatic without an axis",
         [](json& d) {
             // A bare 0 is valid shorthand for the zero vector, so the axis decodes without error
             // and is refused only because it cannot be normalised.
             d["joint"][1] = {{"type", "prismatic"}, {"bodyA", 0}, {"bodyB", 2}, {"localAxisA", 0}};
         },
         "field \"localAxisA\": the axis has no length"},
        {"gear on a weld joint", [](json& d) { d["joint"].push_back(gear(0, 2)); },
         "joint 3 (\"gears\"), field \"joint2\": joint 2 is a weld joint"},
        {"gear on a missing joint", [](json& d) { d["joint"].push_back(gear(0, 7)); },
         "field \"joint2\": joint index 7 is out of range"},
        {"gear on a joint of a static body",
         [](json& d)
         {
             // Swaps the hinge's bodies so that the static ground becomes its body B. A Box2D gear
             // turns body B of each joint it links, so that body has to be able to move.
             d["joint"][1]["bodyA"] = 2;
             d["joint"][1]["bodyB"] = 0;
             // Both linked joints are revolute, which is an accepted kind, so only the static body
             // can be the cause.
             d["joint"].push_back(gear(0, 1));
         },
         "body B of joint 1 must be dynamic"},
        {"pulley ratio 0",
         [](json& d) {
             // Box2D's pulley divides by the ratio, so zero cannot be used.
             d["joint"][2] = {{"type", "pulley"}, {"bodyA", 1}, {"bodyB", 2}, {"ratio", 0}};
         },
         "field \"ratio\": must be positive"},
        {"motor correction factor 2",
         [](json& d) {
             // Box2D takes a correction factor from 0 to 1, the share of the position error to
             // remove in a step.
             d["joint"][2] = {{"type", "motor"}, {"bodyA", 1}, {"bodyB", 2}, {"correctionFactor", 2}};
         },
         "correctionFactor"},
        {"image body out of range", [](json& d) { d["image"][0]["body"] = 7; },
         "image 0 (\"tyre\"), field \"body\": 7 is outside -1..2"},
        {"tint of three values",
         [](json& d) {
             // A tint without alpha is refused, not completed with a default.
             d["image"][0]["colorTint"] = {1, 2, 3};
         },
         "needs 4 values (RGBA)"},
        {"tint beyond 255",
         [](json& d) {
             // The count is right this time, so the range of the single values is tested.
             d["image"][0]["colorTint"] = {1, 2, 3, 300};
         },
         "colorTint"},
        {"three corners",
         [](json& d) {
             // Both lists have the same length, so they decode as points; it is the number of
             // points that is wrong for a quad.
             d["image"][0]["corners"] = {{"x", {0, 1, 1}}, {"y", {0, 0, 1}}};
         },
         "needs 4 points, has 3"},
        {"GL arrays of different lengths",
         [](json& d)
         {
             // Six numbers are three vertices, but four numbers are texture coordinates for only
             // two of them.
             d["image"][0]["glVertexPointer"] = {0, 0, 1, 0, 1, 1};
             d["image"][0]["glTexCoordPointer"] = {0, 0, 1, 0};
         },
         "must have the same, even length"},
        {"triangle index past the points",
         [](json& d)
         {
             // The point count is half the array length, 6 / 2 = 3, so valid indices are 0 to 2
             // and the 3 at position 2 is the first one past the end.
             d["image"][0]["glVertexPointer"] = {0, 0, 1, 0, 1, 1};
             d["image"][0]["glTexCoordPointer"] = {0, 0, 1, 0, 1, 1};
             d["image"][0]["glDrawElements"] = {0, 1, 3};
         },
         "field \"glDrawElements\": element 2 is not an integer in 0..2"},
        {"opacity 2", [](json& d) { d["image"][0]["opacity"] = 2; }, "field \"opacity\": must lie in 0..1"},
        {"unknown image filter", [](json& d) { d["image"][0]["filter"] = 5; }, "field \"filter\""},
        {"property with two values",
         [](json& d) {
             // With both an int and a float present, the type of the property would be ambiguous.
             d["body"][2]["customProperties"] = {{{"name", "speed"}, {"int", 1}, {"float", 2}}};
         },
         "body 2 (\"arm\"), custom property 0: needs exactly one of"},
        {"negative iterations", [](json& d) { d["velocityIterations"] = -1; },
         "world, field \"velocityIterations\": -1 is outside"},
        {"body list that is not a list", [](json& d) { d["body"] = 3; }, "world, field \"body\": expected an array"},
    };

    // A check up front that the base scene loads; if it did not, a row could be refused for a
    // reason other than its own edit.
    const std::string valid = validScene().dump();
    {
        engine::RubeScene check;
        ASSERT_NE(rubetest::mustLoad(check, valid), nullptr) << "the unbroken scene must load";
    }

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for every row, so that one edit never carries over into the next.
        json broken = validScene();
        c.breakIt(broken);

        // An existing world with a scene of its own: a refused file must not touch it, nor the
        // results of the scene loaded before.
        engine::RubeScene scene;
        std::unique_ptr<b2World> world = rubetest::mustLoad(scene, valid);
        ASSERT_NE(world, nullptr);
        // Taken after the first load, so the counts include the valid scene and any leftover of a
        // refused one would show.
        const int bodiesBefore = world->GetBodyCount();
        const int jointsBefore = world->GetJointCount();
        const b2Vec2 gravityBefore = world->GetGravity();

        std::string error;
        EXPECT_FALSE(scene.loadIntoWorld(broken.dump(), *world, error));
        // A refusal for the wrong reason also fails the row, and the actual text is then printed.
        EXPECT_NE(error.find(c.expectedError), std::string::npos) << "error text: " << error;
        EXPECT_EQ(world->GetBodyCount(), bodiesBefore);
        EXPECT_EQ(world->GetJointCount(), jointsBefore);
        EXPECT_EQ(world->GetGravity().y, gravityBefore.y);
        // The lookup tables must still describe the earlier scene, not be emptied or half
        // replaced.
        EXPECT_NE(scene.getBodyByName("wheel"), nullptr);

        engine::RubeScene fresh;
        // The same text must be refused without an existing world, where failure is a null pointer
        // instead of false.
        EXPECT_EQ(fresh.loadNewWorld(broken.dump(), error), nullptr);
    }
}

// Covers what goes wrong before any scene value is judged: text that does not parse, and JSON of
// the wrong shape.
TEST(RubeScene, RefusesTextThatIsNotAScene)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* expectedError;
    };
    // The first two never become a document. The others parse, so their errors must say which part
    // has the wrong kind of value.
    const Case cases[] = {
        {"empty text", "", "not valid JSON"},
        {"cut short", "{\"body\": [", "not valid JSON"},
        {"top level array", "[]", "world: is not a JSON object"},
        {"body that is not an object", "{\"body\": [1]}", "body 0: is not a JSON object"},
        {"name that is not text", "{\"body\": [{\"name\": 5}]}", "body 0, field \"name\": expected a string"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::RubeScene scene;
        std::string error;
        // The parser's failure has to come back as a null world and a text; an exception leaving
        // the loader would fail the test.
        EXPECT_EQ(scene.loadNewWorld(c.text, error), nullptr);
        EXPECT_NE(error.find(c.expectedError), std::string::npos) << "error text: " << error;
    }
}

// The monster joins the bike's world: its bodies land at the file's own coordinates, its joints
// refer to its own bodies, and the bike's world keeps its gravity and its bodies.
TEST(RubeScene, LoadsASecondSceneIntoAnExistingWorld)
{
    engine::RubeScene bike;
    std::unique_ptr<b2World> world = rubetest::mustLoad(bike, validScene().dump());
    ASSERT_NE(world, nullptr);
    b2Body* bikeWheel = bike.getBodyByName("wheel");
    // Set on the live body after loading, so it is state that the bike's file could not restore if
    // the second load disturbed it.
    engine::setBodyTag(*bikeWheel, "backtire");

    // The monster's joint uses body indices 0 and 1, which the bike's file uses as well for its
    // ground and wheel. Resolving them against the whole world instead of this file would join the
    // wrong bodies.
    json monsterDoc = rubetest::scene({body("mainbody", 2, -12.0f, 3.0f, {boxFixture(1.0f, 0.5f)}),
                                       body("cutter", 2, -10.5f, 3.5f, {circleFixture(0.3f)})},
                                      {{{"name", "joint0"},
                                        {"type", "wheel"},
                                        {"bodyA", 0},
                                        {"bodyB", 1},
                                        {"anchorA", vec(1.5f, 0.5f)},
                                        {"localAxisA", vec(0.0f, 1.0f)},
                                        {"enableMotor", true},
                                        {"maxMotorTorque", 10}}},
                                      5.0f);
    engine::RubeScene monster;
    std::string error;
    ASSERT_TRUE(monster.loadIntoWorld(monsterDoc.dump(), *world, error)) << error;

    // Three bike bodies plus two of the monster; below, three joints plus one.
    EXPECT_EQ(world->GetBodyCount(), 5);
    EXPECT_EQ(world->GetJointCount(), 4);
    EXPECT_EQ(world->GetGravity().y, -10.0f);
    const b2Body* cutter = monster.getBodyByName("cutter");
    ASSERT_NE(cutter, nullptr);
    // Exact comparison works because -10.5 and 3.5 have exact float values.
    EXPECT_EQ(cutter->GetPosition().x, -10.5f);
    EXPECT_EQ(cutter->GetPosition().y, 3.5f);
    b2Joint* drive = monster.getJointByName("joint0");
    ASSERT_NE(drive, nullptr);
    // Pointer comparison shows that indices 0 and 1 became the monster's bodies, not the first two
    // in the world.
    EXPECT_EQ(drive->GetBodyA(), monster.getBodyByName("mainbody"));
    EXPECT_EQ(drive->GetBodyB(), cutter);

    // Each scene answers for its own names only, and the bike's tag survived.
    EXPECT_EQ(monster.getBodyByName("wheel"), nullptr);
    // The very same body as before the load, not another one with an equal name.
    EXPECT_EQ(bike.getBodyByName("wheel"), bikeWheel);
    EXPECT_TRUE(engine::bodyHasTag(*bikeWheel, "backtire"));
    EXPECT_EQ(engine::bodyTag(*cutter), nullptr);
}

// Tries to load a scene from inside a contact callback. Box2D calls BeginContact during Step while
// the world is locked, and a locked world cannot create bodies, so the loader has to refuse.
class LoadingListener : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override
    {
        // The listener holds no world of its own and reaches the one being stepped through the
        // touching body.
        b2World* world = contact->GetFixtureA()->GetBody()->GetWorld();
        // The scene is a valid one, so the refusal can only come from the moment of the call.
        loaded = scene.loadIntoWorld(validScene().dump(), *world, error);
        called = true;
    }

    engine::RubeScene scene;
    std::string error;
    // Starts as true, so that only a load that was really refused can satisfy the test's
    // expectation of false.
    bool loaded = true;
    bool called = false;
};

// Lets a crate fall until it touches the ground, which fires the listener's load in the middle of
// a step.
TEST(RubeScene, RefusesToLoadWhileTheWorldSteps)
{
    engine::RubeScene scene;
    // The crate starts above the ground, and its first contact is the trigger.
    const json falling = rubetest::scene({body("ground", 0, 0.0f, 0.0f, {boxFixture(5.0f, 0.5f)}),
                                          body("crate", 2, 0.0f, 1.5f, {boxFixture(0.5f, 0.5f)})});
    std::unique_ptr<b2World> world = rubetest::mustLoad(scene, falling.dump());
    ASSERT_NE(world, nullptr);
    LoadingListener listener;
    // Box2D keeps only the pointer, so the listener has to stay alive for as long as the world is
    // stepped.
    world->SetContactListener(&listener);
    const int bodies = world->GetBodyCount();
    // Stops after the step with the first contact, or after 120 steps, two simulated seconds, so a
    // missing contact cannot hang the test.
    for (int i = 0; i < 120 && !listener.called; ++i)
    {
        world->Step(1.0f / 60.0f, 8, 3);
    }
    // Without this, a crate that never landed would leave the listener's start values to be
    // judged.
    ASSERT_TRUE(listener.called);
    EXPECT_FALSE(listener.loaded);
    EXPECT_NE(listener.error.find("middle of a step"), std::string::npos);
    EXPECT_EQ(world->GetBodyCount(), bodies);
}

// Gives bodies, fixtures and joints repeated names. A single lookup must return the first in file
// order, and the plural forms must return all of them.
TEST(RubeScene, NamedLookupsAnswerTheFirstOfRepeatedNames)
{
    // The x positions 1 and 2 are what tells the two crates apart later.
    json doc = rubetest::scene({body("crate", 2, 1.0f, 0.0f, {boxFixture(0.5f, 0.5f)}),
                                body("crate", 2, 2.0f, 0.0f, {boxFixture(0.5f, 0.5f)}),
                                body("", 0, 0.0f, 0.0f, {boxFixture(0.5f, 0.5f)})},
                               {{{"name", "rope"}, {"type", "rope"}, {"bodyA", 0}, {"bodyB", 1}, {"maxLength", 2}},
                                {{"name", "rope"}, {"type", "distance"}, {"bodyA", 1}, {"bodyB", 2}, {"length", 1}}});
    // The same name sits on fixtures of two bodies, so the owner of the fixture found shows which
    // one was picked.
    doc["body"][0]["fixture"][0]["name"] = "lid";
    doc["body"][1]["fixture"][0]["name"] = "lid";
    engine::RubeScene scene;
    std::unique_ptr<b2World> world = rubetest::mustLoad(scene, doc.dump());
    ASSERT_NE(world, nullptr);

    b2Body* first = scene.getBodyByName("crate");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPosition().x, 1.0f);
    EXPECT_EQ(scene.getBodiesByName("crate").size(), 2u);
    // The reverse lookup goes from pointer to name, and a null pointer yields an empty name
    // instead of a fault.
    EXPECT_EQ(scene.getBodyName(scene.bodies()[1].body), "crate");
    EXPECT_EQ(scene.getBodyName(nullptr), "");
    EXPECT_EQ(scene.getFixtureByName("lid")->GetBody(), first);
    // The two joints share a name but not a type, so names are matched without regard to the kind
    // of joint.
    EXPECT_EQ(scene.getJointByName("rope"), scene.joints()[0].joint);
    EXPECT_EQ(scene.joints()[0].type, "rope");
    EXPECT_EQ(scene.getJointsByName("rope").size(), 2u);
    EXPECT_EQ(scene.getJointName(scene.joints()[1].joint), "rope");
    // Names are case-sensitive.
    EXPECT_EQ(scene.getBodyByName("Crate"), nullptr);
}

// The first image sets every attribute to something other than its default, so a key that is
// ignored shows up; the second leaves most of them out.
TEST(RubeScene, ImagesKeepEveryAttributeInFileOrder)
{
    json doc = rubetest::scene({body("chassis", 2, 0.0f, 0.0f, {boxFixture(1.0f, 0.5f)})});
    doc["image"] = json::parse(R"([
        {"name": "body picture", "file": "images/chassis.png", "body": 0, "center": {"x": 0.5, "y": "3E800000"},
         "angle": 18.85, "scale": 2.5, "aspectScale": 1.25, "flip": true, "opacity": 0.75, "filter": 0,
         "renderOrder": -2.7, "colorTint": [10, 20, 30, 40],
         "corners": {"x": [-1, 1, 1, -1], "y": [-0.5, -0.5, 0.5, 0.5]},
         "glVertexPointer": [-1, -0.5, 1, -0.5, 1, 0.5, -1, 0.5],
         "glTexCoordPointer": [1, 0, 0, 0, 0, 1, 1, 1],
         "glDrawElements": [0, 1, 2, 2, 3, 0],
         "customProperties": [{"name": "layer", "string": "front"}]},
        {"name": "sky", "file": "../sky.png", "body": -1, "center": 0, "scale": 10, "opacity": 1}
    ])");
    engine::RubeScene scene;
    std::unique_ptr<b2World> world = rubetest::mustLoad(scene, doc.dump());
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(scene.images().size(), 2u);

    const engine::RubeImage& picture = scene.images()[0];
    EXPECT_EQ(picture.name, "body picture");
    EXPECT_EQ(picture.file, "images/chassis.png");
    EXPECT_EQ(picture.body, scene.getBodyByName("chassis"));
    EXPECT_EQ(picture.center.x, 0.5f);
    // Given in hex as 3E800000: exponent 125 means 2^-2, which is 0.25.
    EXPECT_EQ(picture.center.y, 0.25f);
    // A little over three full turns, kept as written and not wrapped into one turn.
    EXPECT_EQ(picture.angle, 18.85f);
    EXPECT_EQ(picture.scale, 2.5f);
    EXPECT_EQ(picture.aspectScale, 1.25f);
    EXPECT_TRUE(picture.flip);
    EXPECT_EQ(picture.opacity, 0.75f);
    // The file's filter 0 maps to Nearest; an image without the key gets 1.
    EXPECT_EQ(picture.filter, engine::RubeImage::Filter::Nearest);
    EXPECT_EQ(picture.renderOrder, -2.7f);
    EXPECT_EQ(picture.colorTint, (engine::Color4B{10, 20, 30, 40}));
    ASSERT_EQ(picture.corners.size(), 4u);
    // Point 2 is put together from the third x and the third y value.
    EXPECT_EQ(picture.corners[2].x, 1.0f);
    EXPECT_EQ(picture.corners[2].y, 0.5f);
    // A flat list of x and y pairs, so four vertices take eight numbers.
    EXPECT_EQ(picture.glVertexPointer.size(), 8u);
    EXPECT_EQ(picture.glTexCoordPointer[0], 1.0f);
    EXPECT_EQ(picture.glDrawElements, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(picture.properties.getString("layer"), "front");

    const engine::RubeImage& sky = scene.images()[1];
    EXPECT_EQ(sky.name, "sky");
    // In the file -1 stands for an image fixed to no body, and it becomes a null pointer.
    EXPECT_EQ(sky.body, nullptr);
    // The path is kept as text, without resolving the leading dots.
    EXPECT_EQ(sky.file, "../sky.png");
    EXPECT_TRUE(sky.corners.empty());

    // Without corners in the file, the quad follows from the centre, scale and picture size: a
    // 2:1 picture 10 m high is 20 m wide.
    const std::array<b2Vec2, 4> quad = sky.quadForPicture(512.0f, 256.0f);
    // Corner 0 is the lower left and corner 2 the upper right. Each lies half the size from the
    // centre at the origin: 20 / 2 = 10 across and 10 / 2 = 5 up.
    EXPECT_NEAR(quad[0].x, -10.0f, 1e-5f);
    EXPECT_NEAR(quad[0].y, -5.0f, 1e-5f);
    EXPECT_NEAR(quad[2].x, 10.0f, 1e-5f);
    EXPECT_NEAR(quad[2].y, 5.0f, 1e-5f);
}

// Puts properties on the world, a body, a fixture and a joint, and checks that each owner gives
// back its own values in their own type.
TEST(RubeScene, CustomPropertiesOfEveryOwnerAndType)
{
    json doc = rubetest::scene(
        {body("left", 2, 0.0f, 0.0f, {boxFixture(0.5f, 0.5f)}), body("right", 2, 2.0f, 0.0f, {boxFixture(0.5f, 0.5f)})},
        {{{"name", "link"}, {"type", "weld"}, {"bodyA", 0}, {"bodyB", 1}}});
    doc["customProperties"] = {{{"name", "level"}, {"int", 4}}};
    doc["body"][0]["customProperties"] = json::parse(R"([
        {"name": "speed", "float": "40490FDB"},
        {"name": "speed", "float": 2},
        {"name": "label", "string": "hero"},
        {"name": "wobbly", "bool": true},
        {"name": "offset", "vec2": {"x": 1, "y": -1}},
        {"name": "home", "vec2": 0},
        {"name": "tint", "color": [1, 2, 3, 4]},
        {"name": "count", "int": -7}
    ])");
    // Only the right body's fixture gets this one; the checks below make sure it reaches neither
    // that body nor the left fixture.
    doc["body"][1]["fixture"][0]["customProperties"] = {{{"name", "material"}, {"string", "ice"}}};
    doc["joint"][0]["customProperties"] = {{{"name", "breakForce"}, {"float", 250}}};
    engine::RubeScene scene;
    std::unique_ptr<b2World> world = rubetest::mustLoad(scene, doc.dump());
    ASSERT_NE(world, nullptr);

    EXPECT_EQ(scene.getWorldProperties().getInt("level"), 4);
    const engine::RubeCustomProperties& left = scene.getProperties(scene.getBodyByName("left"));
    // The repeated speed is not merged, so all eight entries are kept.
    EXPECT_EQ(left.all().size(), 8u);
    EXPECT_EQ(left.getFloat("speed"), 3.14159274f) << "the first of a repeated name answers";
    EXPECT_EQ(left.getString("label"), "hero");
    EXPECT_TRUE(left.getBool("wobbly"));
    EXPECT_EQ(left.getVec2("offset").y, -1.0f);
    // The fallback of 9 differs from the stored zero vector, so a 0 here proves that the shorthand
    // was read and not treated as absent.
    EXPECT_EQ(left.getVec2("home", b2Vec2(9.0f, 9.0f)).x, 0.0f);
    EXPECT_EQ(left.getColor("tint"), (engine::Color4B{1, 2, 3, 4}));
    EXPECT_EQ(left.getInt("count"), -7);
    // A name of another type, or no such name, gives the fallback.
    EXPECT_EQ(left.getInt("label", 11), 11);
    // The fallback is the caller's, so it applies to each request and is not stored.
    EXPECT_EQ(left.getFloat("missing", 0.5f), 0.5f);
    EXPECT_TRUE(scene.getProperties(scene.getBodyByName("right")).empty());

    EXPECT_EQ(scene.getProperties(scene.getFixtureByName("")).getString("material"), "") << "left's fixture has none";
    // Reached by position, because a lookup by name would answer with the first match.
    const b2Fixture* rightFixture = scene.bodies()[1].fixtures[0].parts[0];
    // The Box2D fixture pointer leads back to the properties of the file entry it was built from.
    EXPECT_EQ(scene.getProperties(rightFixture).getString("material"), "ice");
    EXPECT_EQ(scene.getProperties(scene.getJointByName("link")).getFloat("breakForce"), 250.0f);
}

} // namespace
