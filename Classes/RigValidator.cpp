/*
 * Loads a rig scene into a scratch Box2D world and gathers a line of text for each broken rule it
 * finds. The checks run in turn over one Checker, which looks names up in the scene and appends to
 * a shared report, so a single pass can list many problems. Names, joints, numbers, stored masses
 * and pictures come first. The motion check comes last and needs an empty report, because it adds
 * ground to the world and steps it. The name tables are built once from RigNames and also serve
 * the public accessors.
 */
#include "Classes/RigValidator.h"

#include "Classes/RigNames.h"
#include "engine/physics/RubeScene.h"

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace
{

namespace fs = std::filesystem;
using Kind = RigValidator::Kind;

// Copies the C strings into std::string, so that later comparisons go by text and not by pointer.
template <size_t N> std::vector<std::string> names(const std::array<const char*, N>& table)
{
    return std::vector<std::string>(table.begin(), table.end());
}

const std::vector<std::string> kBikeBodies = names(RigNames::kBikeBodies);
const std::vector<std::string> kRiderJoints = names(RigNames::kRiderJoints);
// Must stay below kRiderJoints, which it copies: globals of one source file are initialised from
// top to bottom, so higher up it would read a vector not yet constructed. The result is the drive
// joint, the tyre joint and the five rider joints, seven names in all.
const std::vector<std::string> kBikeJoints = []
{
    std::vector<std::string> joints{RigNames::kDriveJoint, RigNames::kTyreJoint};
    joints.insert(joints.end(), kRiderJoints.begin(), kRiderJoints.end());
    return joints;
}();
const std::vector<std::string> kMonsterBodies = names(RigNames::kMonsterBodies);
const std::vector<std::string> kMonsterJoints = names(RigNames::kMonsterJoints);
// The rider is everything of a bike file that is not bike.
const std::set<std::string> kBikeParts(RigNames::kBikeParts.begin(), RigNames::kBikeParts.end());

std::string quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// Keeps references only, so the scene and the report must outlive it. Problems are appended in the
// order the checks meet them.
class Checker
{
public:
    Checker(const engine::RubeScene& scene, RigValidator::Report& report) : m_scene(scene), m_report(report) {}

    void fail(const std::string& problem)
    {
        m_report.problems.push_back(problem);
    }

    // The body of that name if it is there once; a problem otherwise.
    b2Body* body(const std::string& name)
    {
        const std::vector<b2Body*> found = m_scene.getBodiesByName(name);
        if (found.empty())
        {
            fail("body " + quoted(name) + " is missing" +
                 (m_scene.getJointByName(name) != nullptr ? " (the name is used by a joint)" : ""));
            return nullptr;
        }
        // A repeated or non-dynamic body is reported but still returned, so one name can bring two
        // problems; only a missing body gives null. Of several bodies with the name, just the
        // first has its type checked.
        if (found.size() > 1)
        {
            fail("body " + quoted(name) + " appears " + std::to_string(found.size()) + " times");
        }
        if (found.front()->GetType() != b2_dynamicBody)
        {
            fail("body " + quoted(name) + " must be dynamic");
        }
        return found.front();
    }

    // Follows the same rule as body: null only when missing, the first one when repeated. The type
    // is left to the caller, because it differs from joint to joint.
    b2Joint* joint(const std::string& name)
    {
        const std::vector<b2Joint*> found = m_scene.getJointsByName(name);
        if (found.empty())
        {
            fail("joint " + quoted(name) + " is missing" +
                 (m_scene.getBodyByName(name) != nullptr ? " (the name is used by a body)" : ""));
            return nullptr;
        }
        if (found.size() > 1)
        {
            fail("joint " + quoted(name) + " appears " + std::to_string(found.size()) + " times");
        }
        return found.front();
    }

    std::string nameOf(const b2Body* body) const
    {
        return m_scene.getBodyName(body);
    }

    // Accepts null so that a joint already reported missing brings no second problem. The type is
    // compared before the cast because static_cast checks nothing at run time. Pass only
    // e_revoluteJoint or e_wheelJoint: whatever is not revolute is treated as a wheel joint.
    void motorJoint(const std::string& name, b2Joint* joint, b2JointType type)
    {
        if (joint == nullptr)
        {
            return;
        }
        if (joint->GetType() != type)
        {
            fail("joint " + quoted(name) + " must be a " + (type == e_revoluteJoint ? "revolute" : "wheel") + " joint");
            return;
        }
        bool enabled = false;
        float torque = 0.0f;
        if (type == e_revoluteJoint)
        {
            const auto* revolute = static_cast<const b2RevoluteJoint*>(joint);
            enabled = revolute->IsMotorEnabled();
            torque = revolute->GetMaxMotorTorque();
        }
        else
        {
            const auto* wheel = static_cast<const b2WheelJoint*>(joint);
            enabled = wheel->IsMotorEnabled();
            torque = wheel->GetMaxMotorTorque();
        }
        // Torque is judged only when the motor is enabled, so a joint gets one of these two
        // problems at most. The negated comparison also catches NaN, which a test for torque <= 0
        // would let through.
        if (!enabled)
        {
            fail("joint " + quoted(name) + " needs its motor enabled");
        }
        else if (!(torque > 0.0f))
        {
            fail("joint " + quoted(name) + " has no motor torque");
        }
    }

    void circle(const std::string& name, const b2Body* body)
    {
        if (body == nullptr)
        {
            return;
        }
        const b2Fixture* fixture = body->GetFixtureList();
        // The fixtures form a linked list, so a first one without a next is the only one. The
        // shape type has to be settled before the radius is read: Box2D polygons also have an
        // m_radius, a thin skin that says nothing about a wheel.
        if (fixture == nullptr || fixture->GetNext() != nullptr || fixture->GetType() != b2Shape::e_circle)
        {
            fail("body " + quoted(name) + " must be a single circle");
            return;
        }
        if (!(fixture->GetShape()->m_radius > 0.0f))
        {
            fail("body " + quoted(name) + " has a wheel of no radius");
        }
    }

private:
    const engine::RubeScene& m_scene;
    RigValidator::Report& m_report;
};

void checkBike(Checker& check, const engine::RubeScene& scene)
{
    std::vector<b2Body*> bodies;
    for (const std::string& name : kBikeBodies)
    {
        bodies.push_back(check.body(name));
    }
    // These lookups go straight to the scene, so a body missing above is not reported as missing
    // again; circle lets a null tyre pass.
    b2Body* chassis = scene.getBodyByName(RigNames::kChassis);
    check.circle(RigNames::kFrontTyre, scene.getBodyByName(RigNames::kFrontTyre));
    check.circle(RigNames::kBackTyre, scene.getBodyByName(RigNames::kBackTyre));

    b2Joint* drive = check.joint(RigNames::kDriveJoint);
    check.motorJoint(RigNames::kDriveJoint, drive, e_revoluteJoint);
    // The back tyre may be at either end of this joint. The tyre joint below is stricter: its tyre
    // must be body B, the end the brake stops.
    if (drive != nullptr && check.nameOf(drive->GetBodyA()) != RigNames::kBackTyre &&
        check.nameOf(drive->GetBodyB()) != RigNames::kBackTyre)
    {
        check.fail("joint \"drivejoint\" must drive \"backtyre\"");
    }

    b2Joint* brake = check.joint(RigNames::kTyreJoint);
    if (brake != nullptr)
    {
        if (brake->GetType() != e_revoluteJoint && brake->GetType() != e_wheelJoint)
        {
            check.fail("joint \"joint4\" must be a revolute or wheel joint");
        }
        const std::string tyre = check.nameOf(brake->GetBodyB());
        if (tyre != RigNames::kFrontTyre && tyre != RigNames::kBackTyre)
        {
            check.fail("joint \"joint4\" must have a tyre as body B, has " + quoted(tyre));
        }
    }

    for (const std::string& name : kRiderJoints)
    {
        b2Joint* joint = check.joint(name);
        if (joint == nullptr)
        {
            continue;
        }
        const b2Body* a = joint->GetBodyA();
        const b2Body* b = joint->GetBodyB();
        // Takes the end that is not the chassis, or null when neither end is. A joint from
        // "bikechassis" to "back" gives "back" and passes; one from "bikechassis" to "fronttyre"
        // gives a bike part and is reported. With the chassis missing, each rider joint that
        // exists is reported as well.
        const b2Body* rider = a == chassis ? b : (b == chassis ? a : nullptr);
        if (chassis == nullptr || rider == nullptr || kBikeParts.count(check.nameOf(rider)) != 0)
        {
            check.fail("joint " + quoted(name) + " must join \"bikechassis\" to a rider body");
        }
    }
}

void checkMonster(Checker& check)
{
    for (const std::string& name : kMonsterBodies)
    {
        check.body(name);
    }
    for (const std::string& name : kMonsterJoints)
    {
        b2Joint* joint = check.joint(name);
        check.motorJoint(name, joint, e_wheelJoint);
        // Missing or of the wrong type has been reported by now, and the ends of such a joint
        // would tell nothing about a wheel.
        if (joint == nullptr || joint->GetType() != e_wheelJoint)
        {
            continue;
        }
        if (check.nameOf(joint->GetBodyA()) != RigNames::kMainBody)
        {
            check.fail("joint " + quoted(name) + " must have \"mainbody\" as body A");
        }
        // The wheels are not in the table of required names, so each is reached through its joint
        // and reported under the name the scene gives it.
        check.circle(check.nameOf(joint->GetBodyB()), joint->GetBodyB());
    }
}

void checkNumbers(Checker& check, const engine::RubeScene& scene)
{
    // Negated so that a NaN gravity is reported along with zero and upward ones.
    if (!(scene.worldSettings().gravity.y < 0.0f))
    {
        check.fail("gravity must point down");
    }
    for (const engine::RubeScene::Body& body : scene.bodies())
    {
        if (body.body->GetType() != b2_dynamicBody)
        {
            continue;
        }
        for (const engine::RubeScene::Fixture& fixture : body.fixtures)
        {
            for (const b2Fixture* part : fixture.parts)
            {
                // Sensors are exempt, as are static and kinematic bodies, which Box2D gives no
                // mass. A fixture made of several parts brings the same line once for each bad
                // part.
                if (!part->IsSensor() && !(part->GetDensity() > 0.0f))
                {
                    check.fail("body " + quoted(body.name) + ", fixture " + quoted(fixture.name) +
                               ": density must be positive");
                }
            }
        }
    }
}

// A dynamic body whose file gives it no mass is silently made 1 kg by Box2D: not the rig the
// file describes, and with the inertia of another body's mass.
void checkStoredMasses(Checker& check, std::string_view jsonText)
{
    // The text is parsed again because the loaded body no longer shows what mass the file stored.
    // With exceptions turned off, a parse failure gives a discarded value, which is not an object
    // and ends the check quietly.
    const nlohmann::json scene = nlohmann::json::parse(jsonText, nullptr, false);
    if (!scene.is_object() || !scene.contains("body") || !scene["body"].is_array())
    {
        return;
    }
    for (const nlohmann::json& body : scene["body"])
    {
        // Type 2 is b2_dynamicBody, and a body without a type counts as 0, static. Only a stored
        // mass is judged: 0 is reported, 0.5 passes, and an absent one is skipped. The is_object
        // test must come first, since value throws on anything else.
        if (!body.is_object() || body.value("type", 0) != 2 || !body.contains("massData-mass") ||
            !body["massData-mass"].is_number())
        {
            continue;
        }
        if (!(body["massData-mass"].get<double>() > 0.0))
        {
            check.fail("body " + quoted(body.value("name", std::string())) + ": a dynamic body's mass must be positive");
        }
    }
}

bool isFinite(const b2Body& body)
{
    // IsValid requires both components to be finite, so infinity fails here as well as NaN.
    return body.GetPosition().IsValid() && std::isfinite(body.GetAngle()) && body.GetLinearVelocity().IsValid() &&
           std::isfinite(body.GetAngularVelocity());
}

// Values that load may still be more than the solver can carry (a density near the float limit
// makes every impulse on its body overflow): a few seconds of the rig dropped onto flat ground,
// motors as the file sets them, show it as a position or speed that is no longer a number.
void checkMotion(Checker& check, const engine::RubeScene& scene, b2World& world)
{
    // 180 steps of 1/60 s make three simulated seconds.
    constexpr int kSteps = 180;
    constexpr float kStep = 1.0f / 60.0f;
    float lowest = 0.0f;
    bool any = false;
    for (const engine::RubeScene::Body& body : scene.bodies())
    {
        for (const b2Fixture* fixture = body.body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
            {
                const float bottom = fixture->GetAABB(child).lowerBound.y;
                // The flag lets the first box set the level outright. With bottoms at 2.0 and 1.5
                // the lowest is 1.5; taking the minimum with the initial 0 would give 0 and put
                // the ground too far down.
                lowest = any ? std::min(lowest, bottom) : bottom;
                any = true;
            }
        }
    }
    b2BodyDef groundDef;
    // One metre under the lowest point, so the rig starts clear of the ground and lands on it.
    groundDef.position.Set(0.0f, lowest - 1.0f);
    b2Body* ground = world.CreateBody(&groundDef);
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(-1000.0f, 0.0f), b2Vec2(1000.0f, 0.0f));
    ground->CreateFixture(&edge, 0.0f);

    for (int step = 1; step <= kSteps; ++step)
    {
        world.Step(kStep, 10, 10);
        for (const engine::RubeScene::Body& body : scene.bodies())
        {
            // Ends at the first bad body, because its values can spread through joints and
            // contacts to the others.
            if (!isFinite(*body.body))
            {
                check.fail("body " + quoted(body.name) + " has no finite position or speed after " +
                           std::to_string(step) + " steps on flat ground: its numbers are beyond what the solver "
                           "can carry");
                return;
            }
        }
    }
}

// A picture path must stay inside the assets folder: no absolute path, no "..", no empty name.
bool insideAssets(const std::string& file)
{
    if (file.empty())
    {
        return false;
    }
    const fs::path path(file);
    // On Windows is_absolute needs both a drive and a root directory, so the other two tests catch
    // "C:a.png" and "/a.png".
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
    {
        return false;
    }
    // Compares whole path components: "a..b.png" passes, while "x/../y.png" is refused even though
    // it would end up inside the folder.
    return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

void checkImages(Checker& check, const engine::RubeScene& scene, Kind kind, const std::string& assetsDir)
{
    std::set<const b2Body*> pictured;
    for (const engine::RubeImage& image : scene.images())
    {
        const std::string label = "image " + quoted(image.name);
        if (!insideAssets(image.file))
        {
            check.fail(label + ": picture " + quoted(image.file) + " must be a relative path inside the assets");
            continue;
        }
        // With an error_code the file test returns false instead of throwing, so a failed lookup
        // is reported as a missing picture.
        std::error_code error;
        if (!fs::is_regular_file(fs::path(assetsDir) / image.file, error))
        {
            check.fail(label + ": picture " + quoted(image.file) + " is not in the assets");
        }
        // A body whose picture file is absent still counts as pictured and gets one line. A path
        // refused above never gets here, so its body can be reported a second time below.
        if (image.body != nullptr)
        {
            pictured.insert(image.body);
        }
    }
    const std::vector<std::string>& required = RigValidator::requiredBodies(kind);
    for (const std::string& name : required)
    {
        if (name == RigNames::kLegGuard)
        {
            // Drawn as part of the chassis picture.
            continue;
        }
        const b2Body* body = scene.getBodyByName(name);
        // A null body was already reported as missing by the body checks.
        if (body != nullptr && pictured.count(body) == 0)
        {
            check.fail("body " + quoted(name) + " has no picture");
        }
    }
}

} // namespace

bool RigValidator::Report::ok() const
{
    return problems.empty();
}

std::string RigValidator::Report::summary() const
{
    std::string text;
    for (const std::string& problem : problems)
    {
        if (!text.empty())
        {
            text += "; ";
        }
        text += problem;
    }
    return text;
}

// The returned table lives as long as the program, but globals of other source files must not read
// it while they are being initialised, as the order between files is not fixed.
const std::vector<std::string>& RigValidator::requiredBodies(Kind kind)
{
    return kind == Kind::Bike ? kBikeBodies : kMonsterBodies;
}

const std::vector<std::string>& RigValidator::requiredJoints(Kind kind)
{
    return kind == Kind::Bike ? kBikeJoints : kMonsterJoints;
}

const std::vector<std::string>& RigValidator::riderJoints()
{
    return kRiderJoints;
}

RigValidator::Report RigValidator::validate(std::string_view jsonText, Kind kind, const std::string& assetsDir)
{
    Report report;
    engine::RubeScene scene;
    std::string error;
    // The world owns the bodies and joints the scene refers to, so it has to live until the last
    // check is done.
    const std::unique_ptr<b2World> world = scene.loadNewWorld(jsonText, error);
    if (!world)
    {
        report.problems.push_back("the scene does not load: " + error);
        return report;
    }
    Checker check(scene, report);
    if (kind == Kind::Bike)
    {
        checkBike(check, scene);
    }
    else
    {
        checkMonster(check);
    }
    checkNumbers(check, scene);
    checkStoredMasses(check, jsonText);
    checkImages(check, scene, kind, assetsDir);
    if (report.ok())
    {
        checkMotion(check, scene, *world);
    }
    return report;
}

RigValidator::Report RigValidator::validateFile(const std::string& path, Kind kind)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        Report report;
        // This line carries the whole path and returns early, without the file name prefix added
        // below.
        report.problems.push_back("cannot read " + quoted(path));
        return report;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // For a bare file name the parent path is empty, and pictures are then looked up from the
    // working directory.
    Report report = validate(text.str(), kind, fs::path(path).parent_path().string());
    // Whoever reads the problems, a test's output or the rig generator's, learns which file they are in.
    for (std::string& problem : report.problems)
    {
        problem = fs::path(path).filename().string() + ": " + problem;
    }
    return report;
}
