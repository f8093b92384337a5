/*
 * Runs the rig validator over the shipped rigs, which must pass, and over altered copies of them,
 * which must fail with a known message. A rig is parsed into a json tree, changed in memory
 * through helpers that find items by name, then dumped back to text and handed to the validator
 * together with the assets directory. The altered cases sit in a table walked by one loop, and
 * each row starts from a newly parsed rig, so no change carries over to the next. The last test
 * covers input that fails to load, a rig checked as the wrong kind and a file that cannot be read.
 */
#include "Classes/RigValidator.h"
#include "tests/game/rigs/RigWorld.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{

using Kind = RigValidator::Kind;
using nlohmann::json;

// The expectations here are non-fatal, so one run reports every rig that fails, each with its file
// name and full summary.
TEST(ShippedRigs, PassTheValidator)
{
    for (const char* file : rigtest::kBikeFiles)
    {
        const RigValidator::Report report = RigValidator::validateFile(rigtest::assetsDir() + "/" + file, Kind::Bike);
        EXPECT_TRUE(report.ok()) << file << ": " << report.summary();
    }
    const RigValidator::Report report =
        RigValidator::validateFile(rigtest::assetsDir() + "/monster_7.json", Kind::Monster);
    EXPECT_TRUE(report.ok()) << "monster_7.json: " << report.summary();
}

// Parses the file again on every call, so the caller may change the result freely. If the asset
// cannot be read, the text is empty and json::parse throws, which fails the test.
json shipped(const std::string& name)
{
    return json::parse(rigtest::readAsset(name));
}

// Returns a reference into the scene, so writing through it changes the caller's copy. The first
// item with the name wins, and the reference holds only while the list is not resized.
json& named(json& scene, const char* list, const std::string& name)
{
    for (json& item : scene[list])
    {
        // On a mutable object, operator[] adds a null member when the key is absent. Null never
        // equals a string, so an item without a name is passed over.
        if (item["name"] == name)
        {
            return item;
        }
    }
    // Records a failure without leaving the function, since a fatal assertion cannot be used in a
    // function that returns a value.
    ADD_FAILURE() << "the shipped rig has no " << list << " " << name;
    // Static, so the returned reference outlives the call. A null json becomes an object or an
    // array when indexed, so the row's edit still has somewhere to land.
    static json none;
    return none;
}

// Gives the zero-based position in the body array, which is how joints (bodyA, bodyB) and images
// (body) refer to a body here, or -1 if no body matches. The scene is const, so the lookups add
// nothing: every body visited must already have a name.
int bodyIndex(const json& scene, const std::string& name)
{
    for (size_t i = 0; i < scene["body"].size(); ++i)
    {
        if (scene["body"][i]["name"] == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// One row of the table: a label, the kind that picks which rig is copied, the edit, and the text
// to look for in the report.
struct Break
{
    const char* what;
    Kind kind;
    // Edits the parsed copy in place, before it is dumped to text.
    std::function<void(json&)> change;
    // Part of the one problem the validator must report.
    const char* problem;
};

// Each row breaks one thing in a copy of a shipped rig; the validator must refuse the copy and
// name the fault.
TEST(RigValidator, RefusesABrokenRigAndSaysWhy)
{
    // A row may have side effects: renaming hand_2 to hand_1 also leaves no hand_2, so a row pins
    // down only the text it looks for. The density of 1e38 still fits a float, whose largest value
    // is about 3.4e38, so those rows concern what the solver computes from it and not an infinite
    // input.
    const Break breaks[] = {
        {"a required body renamed", Kind::Bike, [](json& s) { named(s, "body", "head")["name"] = "skull"; },
         "body \"head\" is missing"},
        {"a required body turned static", Kind::Bike, [](json& s) { named(s, "body", "back")["type"] = 0; },
         "body \"back\" must be dynamic"},
        {"a required name used twice", Kind::Bike, [](json& s) { named(s, "body", "hand_2")["name"] = "hand_1"; },
         "body \"hand_1\" appears 2 times"},
        {"a body's name given to a joint only", Kind::Bike,
         [](json& s)
         {
             // The body gives up the name and a joint takes it, so the name still occurs in the
             // scene but no longer on a body. This proves that the lookup goes by type as well as
             // by name.
             named(s, "body", "legguard")["name"] = "guard";
             named(s, "joint", "guardpin")["name"] = "legguard";
         },
         "body \"legguard\" is missing (the name is used by a joint)"},
        {"drive as a weld", Kind::Bike, [](json& s) { named(s, "joint", "drivejoint")["type"] = "weld"; },
         "joint \"drivejoint\" must be a revolute joint"},
        {"drive motor off", Kind::Bike, [](json& s) { named(s, "joint", "drivejoint")["enableMotor"] = false; },
         "joint \"drivejoint\" needs its motor enabled"},
        {"drive without torque", Kind::Bike, [](json& s) { named(s, "joint", "drivejoint")["maxMotorTorque"] = 0; },
         "joint \"drivejoint\" has no motor torque"},
        {"drive on the front wheel", Kind::Bike,
         [](json& s) { named(s, "joint", "drivejoint")["bodyB"] = bodyIndex(s, "fronttyre"); },
         "joint \"drivejoint\" must drive \"backtyre\""},
        {"brake joint as a weld", Kind::Bike, [](json& s) { named(s, "joint", "joint4")["type"] = "weld"; },
         "joint \"joint4\" must be a revolute or wheel joint"},
        {"brake joint's body B not a tyre", Kind::Bike,
         [](json& s) { named(s, "joint", "joint4")["bodyB"] = bodyIndex(s, "legguard"); },
         "joint \"joint4\" must have a tyre as body B, has \"legguard\""},
        {"a rider joint missing", Kind::Bike, [](json& s) { named(s, "joint", "joint10")["name"] = "ankle"; },
         "joint \"joint10\" is missing"},
        {"a rider joint inside the rider", Kind::Bike,
         [](json& s) { named(s, "joint", "joint9")["bodyA"] = bodyIndex(s, "head"); },
         "joint \"joint9\" must join \"bikechassis\" to a rider body"},
        {"a rider joint holding bike to bike", Kind::Bike,
         [](json& s) { named(s, "joint", "joint2")["bodyB"] = bodyIndex(s, "legguard"); },
         "joint \"joint2\" must join \"bikechassis\" to a rider body"},
        {"a tyre that is not a circle", Kind::Bike,
         [](json& s)
         {
             json& fixture = named(s, "body", "backtyre")["fixture"][0];
             // The circle has to go before the polygon is added, or the fixture would describe two
             // shapes.
             fixture.erase("circle");
             // Vertices are stored as parallel x and y arrays. Read in pairs they run (-0.4,
             // -0.4), (0.4, -0.4), (0.4, 0.4), (-0.4, 0.4): a square with sides of 0.8, wound
             // counter-clockwise.
             fixture["polygon"] = {{"vertices", {{"x", {-0.4, 0.4, 0.4, -0.4}}, {"y", {-0.4, -0.4, 0.4, 0.4}}}}};
         },
         "body \"backtyre\" must be a single circle"},
        {"a weightless tyre", Kind::Bike, [](json& s) { named(s, "body", "fronttyre")["fixture"][0]["density"] = 0; },
         "body \"fronttyre\", fixture \"fronttyre\": density must be positive"},
        {"gravity upwards", Kind::Bike, [](json& s) { s["gravity"]["y"] = 10; }, "gravity must point down"},
        {"a density the solver overflows on", Kind::Bike,
         [](json& s) { named(s, "body", "back")["fixture"][0]["density"] = 1e38; },
         "has no finite position or speed after"},
        {"a monster saw the solver overflows on", Kind::Monster,
         [](json& s) { named(s, "body", "cutter")["fixture"][0]["density"] = 1e38; },
         "has no finite position or speed after"},
        {"a stored mass of nothing", Kind::Bike, [](json& s) { named(s, "body", "bikechassis")["massData-mass"] = 0; },
         "body \"bikechassis\": a dynamic body's mass must be positive"},
        {"a picture that is not there", Kind::Bike,
         [](json& s) { named(s, "image", "rider_head")["file"] = "rig/rider_hat.png"; },
         "image \"rider_head\": picture \"rig/rider_hat.png\" is not in the assets"},
        {"a picture outside the assets", Kind::Bike,
         [](json& s) { named(s, "image", "chassis")["file"] = "../assets/rig/bike1_chassis.png"; },
         "image \"chassis\": picture \"../assets/rig/bike1_chassis.png\" must be a relative path inside the assets"},
        {"a picture by absolute path", Kind::Bike,
         [](json& s) { named(s, "image", "chassis")["file"] = rigtest::assetsDir() + "/rig/bike1_chassis.png"; },
         "must be a relative path inside the assets"},
        {"a required body without a picture", Kind::Bike,
         [](json& s) { named(s, "image", "backtyre")["body"] = bodyIndex(s, "fronttyre"); },
         "body \"backtyre\" has no picture"},
        {"monster wheel joint as a revolute", Kind::Monster,
         [](json& s) { named(s, "joint", "joint0")["type"] = "revolute"; }, "joint \"joint0\" must be a wheel joint"},
        {"monster motor off", Kind::Monster, [](json& s) { named(s, "joint", "joint1")["enableMotor"] = false; },
         "joint \"joint1\" needs its motor enabled"},
        {"monster wheel on the boom", Kind::Monster,
         [](json& s) { named(s, "joint", "joint1")["bodyA"] = bodyIndex(s, "body1"); },
         "joint \"joint1\" must have \"mainbody\" as body A"},
        {"monster without its saw", Kind::Monster, [](json& s) { named(s, "body", "cutter")["name"] = "saw"; },
         "body \"cutter\" is missing"},
    };
    for (const Break& b : breaks)
    {
        // All rows share the same assertions, so the label is what tells them apart in a failure
        // message.
        SCOPED_TRACE(b.what);
        json scene = shipped(b.kind == Kind::Bike ? "improvebike.json" : "monster_7.json");
        b.change(scene);
        const RigValidator::Report report = RigValidator::validate(scene.dump(), b.kind, rigtest::assetsDir());
        // Fatal: a rig that is wrongly accepted ends the test here, and the rows after it do not
        // run.
        ASSERT_FALSE(report.ok());
        // Searches the whole summary for a fragment, so other problems may stand beside the
        // expected one.
        EXPECT_NE(report.summary().find(b.problem), std::string::npos) << report.summary();
    }
}

// What cannot be loaded at all is one problem that carries the loader's reason; a monster is not
// a bike; a file that is not there is named.
TEST(RigValidator, RefusesWhatIsNoRigOfTheKind)
{
    RigValidator::Report report = RigValidator::validate("{\"body\": [", Kind::Bike, rigtest::assetsDir());
    // Fatal because the next line indexes the first problem.
    ASSERT_EQ(report.problems.size(), 1u);
    // rfind with position 0 can match only at the start of the string, so this is a "starts with"
    // check.
    EXPECT_EQ(report.problems[0].rfind("the scene does not load: ", 0), 0u) << report.problems[0];

    json scene = shipped("improvebike.json");
    // The JSON stays well formed and only a value is bad. The report must still hold exactly one
    // problem, and it must mention the radius.
    named(scene, "body", "fronttyre")["fixture"][0]["circle"]["radius"] = 0;
    report = RigValidator::validate(scene.dump(), Kind::Bike, rigtest::assetsDir());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find("radius"), std::string::npos) << report.problems[0];

    report = RigValidator::validateFile(rigtest::assetsDir() + "/monster_7.json", Kind::Bike);
    ASSERT_FALSE(report.ok());
    // validateFile must put the bare file name, without its directory, in front of each problem.
    for (const std::string& problem : report.problems)
    {
        EXPECT_EQ(problem.rfind("monster_7.json: ", 0), 0u) << problem;
    }
    // Holds only while the monster shares no body name with the bike's required list. A monster
    // body given one of those names would fail this loop.
    for (const std::string& name : RigValidator::requiredBodies(Kind::Bike))
    {
        EXPECT_NE(report.summary().find("body \"" + name + "\" is missing"), std::string::npos) << name;
    }

    const std::string missing = (std::filesystem::temp_directory_path() / "no-such-rig.json").string();
    report = RigValidator::validateFile(missing, Kind::Monster);
    // Compares the whole text: a lone problem is summarised with nothing around it, and an
    // unreadable file gets no file name prefix.
    EXPECT_EQ(report.summary(), "cannot read \"" + missing + "\"");
}

} // namespace
