/*
 * Builds a Box2D world from a bike rig, adds ground, roofs and optionally the monster, and
 * advances it in fixed steps for tests. Loading happens in the constructor and failure is only
 * recorded, so loaded() must be checked before anything that uses the world. The object is also
 * the world's contact listener: during a step it sorts new contacts into rider against ground and
 * rider against monster, using the ground bodies it created and the names held by the two scenes.
 * Those sets grow until cleared.
 */
#include "tests/game/rigs/RigWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rigtest
{

namespace
{

// Sixty steps make one simulated second.
constexpr float kStep = 1.0f / 60.0f;
// Used for both the velocity and the position iterations.
constexpr int kIterations = 10;

// Every other named body of the bike scene counts as part of the rider, so a new bike body must be
// added here or its contacts are recorded as rider touches.
bool isBikePart(const std::string& name)
{
    return name == "bikechassis" || name == "fronttyre" || name == "backtyre" || name == "legguard";
}

} // namespace

std::string assetsDir()
{
    const char* shipped = std::getenv("ROVASTEL_ASSETS");
    return shipped != nullptr ? std::string(shipped) : std::string(ROVASTEL_SOURCE_DIR "/assets");
}

// An unreadable file gives an empty string and no error, which leaves the failure to whoever
// parses the text.
std::string readAsset(const std::string& name)
{
    std::ifstream in(assetsDir() + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<b2Vec2> flatGround(float length)
{
    return {b2Vec2(0.0f, kGroundY), b2Vec2(length, kGroundY)};
}

// Needs rampX above 0, or the first two points coincide, and length above rampX, or only one point
// results. With rampX 20 the rise ends at 32, the plateau at 42 and the fall at 54, and the rolls
// start at 74.
std::vector<b2Vec2> rampGround(float rampX, float length)
{
    // Smooth like the shipped course (a point every half metre): a cosine rise of 1.6 m over 12 m,
    // a 10 m plateau, the same fall, then rolls of 0.4 m over 60 m to the end.
    std::vector<b2Vec2> points = {b2Vec2(0.0f, kGroundY)};
    const float rise = 1.6f;
    const float run = 12.0f;
    const float plateau = 10.0f;
    const float rolls = rampX + 2.0f * run + plateau + 20.0f;
    for (float x = rampX; x < length; x += 0.5f)
    {
        float y = 0.0f;
        const float u = x - rampX;
        if (u < run)
        {
            // The slope is zero at both ends, so the ramp meets the flat without a corner.
            // Halfway, at u = 6, the height is 0.8.
            y = rise * 0.5f * (1.0f - std::cos(u / run * b2_pi));
        }
        else if (u < run + plateau)
        {
            y = rise;
        }
        else if (u < 2.0f * run + plateau)
        {
            y = rise * 0.5f * (1.0f + std::cos((u - run - plateau) / run * b2_pi));
        }
        else if (x > rolls)
        {
            y = 0.2f - 0.2f * std::cos((x - rolls) * 2.0f * b2_pi / 60.0f);
        }
        points.emplace_back(x, kGroundY + y);
    }
    return points;
}

// Needs an angle between 0 and 90 degrees, height above slope * round, and length beyond the
// rounded top. At 45 degrees and height 5, the foot curve rises 1 over 2 m, the straight climb 3
// over 3 m, and the top curve the last 1 over 2 m.
std::vector<b2Vec2> hillGround(float footX, float degrees, float height, float length)
{
    const float slope = std::tan(degrees * b2_pi / 180.0f);
    const float round = 2.0f;
    std::vector<b2Vec2> points = {b2Vec2(0.0f, kGroundY)};
    // A parabola into the climb and out of it, so the slope changes over `round` metres.
    for (float u = 0.0f; u <= round; u += 0.25f)
    {
        points.emplace_back(footX + u, kGroundY + slope * u * u / (2.0f * round));
    }
    const float climbStart = footX + round;
    const float climbEnd = climbStart + (height - slope * round) / slope;
    points.emplace_back(climbEnd, kGroundY + height - slope * round / 2.0f);
    // Starts one step in because the point at climbEnd is already there, and Box2D chains do not
    // accept coinciding neighbours. Steps of 0.25 are exact in a float, so the loop does reach u =
    // 2.
    for (float u = 0.25f; u <= round; u += 0.25f)
    {
        points.emplace_back(climbEnd + u,
                            kGroundY + height - slope * round / 2.0f + slope * u - slope * u * u / (2.0f * round));
    }
    points.emplace_back(length, points.back().y);
    return points;
}

RigWorld::RigWorld(const std::string& bikeFile)
{
    m_world = m_bike.loadNewWorld(readAsset(bikeFile), m_error);
    if (m_world)
    {
        m_world->SetContactListener(this);
    }
}

RigWorld::~RigWorld()
{
    if (m_world)
    {
        // Detaches the listener so that the world keeps no pointer to an object being destroyed.
        m_world->SetContactListener(nullptr);
    }
}

bool RigWorld::loaded() const
{
    return m_world != nullptr;
}

const std::string& RigWorld::error() const
{
    return m_error;
}

b2World& RigWorld::world()
{
    return *m_world;
}

// Adds the monster to the bike's world, so that must have loaded. Both loads report through the
// same error string.
bool RigWorld::loadMonster()
{
    return m_monster.loadIntoWorld(readAsset("monster_7.json"), *m_world, m_error);
}

void RigWorld::addGround(const std::vector<b2Vec2>& points)
{
    // Right to left, so the solid side of the one-sided chain is below the line.
    addLine(std::vector<b2Vec2>(points.rbegin(), points.rend()));
}

// Points run left to right, the opposite of the ground, which puts the solid side above the line.
void RigWorld::addRoof(const std::vector<b2Vec2>& points)
{
    addLine(points);
}

// Needs at least two points. The body definition's default type is static, so the line never
// moves.
void RigWorld::addLine(std::vector<b2Vec2> vertices)
{
    b2BodyDef def;
    b2Body* body = m_world->CreateBody(&def);
    b2ChainShape chain;
    // The neighbours beyond each end mirror the next point in: (0, 0) followed by (4, 0) gives
    // (-4, 0). The end edges therefore continue straight, with no corner to catch on.
    const b2Vec2 before = 2.0f * vertices[0] - vertices[1];
    const b2Vec2 after = 2.0f * vertices.back() - vertices[vertices.size() - 2];
    chain.CreateChain(vertices.data(), static_cast<int32>(vertices.size()), before, after);
    b2FixtureDef fixture;
    fixture.shape = &chain;
    // By default Box2D mixes friction as the square root of the product, so a tyre of 0.5 gets 1.0
    // on this ground.
    fixture.friction = 2.0f;
    body->CreateFixture(&fixture);
    // BeginContact recognises ground by this list, so touching a roof also counts as a ground
    // touch.
    m_ground.push_back(body);
}

void RigWorld::run(float seconds)
{
    run(seconds, [] {});
}

void RigWorld::step()
{
    m_world->Step(kStep, kIterations, kIterations);
}

b2Body* RigWorld::bike(const std::string& name) const
{
    return m_bike.getBodyByName(name);
}

b2Joint* RigWorld::bikeJoint(const std::string& name) const
{
    return m_bike.getJointByName(name);
}

b2Body* RigWorld::monster(const std::string& name) const
{
    return m_monster.getBodyByName(name);
}

b2Joint* RigWorld::monsterJoint(const std::string& name) const
{
    return m_monster.getJointByName(name);
}

const engine::RubeScene& RigWorld::bikeScene() const
{
    return m_bike;
}

// Box2D counts counter-clockwise as positive and a wheel rolling towards +x turns clockwise, hence
// the minus sign. The cast is unchecked: drivejoint must exist and be a revolute joint.
void RigWorld::setThrottle(float speed)
{
    static_cast<b2RevoluteJoint*>(bikeJoint("drivejoint"))->SetMotorSpeed(-speed);
}

void RigWorld::setMonsterSpeed(float speed)
{
    for (const char* name : {"joint0", "joint1"})
    {
        static_cast<b2WheelJoint*>(monsterJoint(name))->SetMotorSpeed(-speed);
    }
}

// Cuts the listed joints between rider and bike, once only, so that no joint is destroyed twice.
// Call it between steps, since Box2D forbids destroying joints while the world is stepping.
void RigWorld::breakRider()
{
    if (m_broken)
    {
        return;
    }
    m_broken = true;
    for (const char* name : {"joint5", "joint11", "joint9", "joint2", "joint10"})
    {
        if (b2Joint* joint = bikeJoint(name))
        {
            m_world->DestroyJoint(joint);
        }
    }
}

const std::set<std::string>& RigWorld::groundTouches() const
{
    return m_touches;
}

// Leaves the monster touches alone. A contact that is still touching is not recorded again until
// it ends and begins anew.
void RigWorld::clearTouches()
{
    m_touches.clear();
}

const std::set<std::string>& RigWorld::monsterTouches() const
{
    return m_monsterTouches;
}

void RigWorld::BeginContact(b2Contact* contact)
{
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    // Box2D does not promise which body comes first, so both orders are tried.
    for (const auto& [toucher, other] : {std::pair{a, b}, std::pair{b, a}})
    {
        const std::string name = m_bike.getBodyName(other);
        // An empty name means the body does not belong to the bike scene.
        if (name.empty() || isBikePart(name))
        {
            continue;
        }
        if (std::find(m_ground.begin(), m_ground.end(), toucher) != m_ground.end())
        {
            m_touches.insert(name);
        }
        if (!m_monster.getBodyName(toucher).empty())
        {
            m_monsterTouches.insert(name);
        }
    }
}

} // namespace rigtest
