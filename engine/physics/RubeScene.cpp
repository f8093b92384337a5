/*
 * Loads a scene text into a Box2D world and answers lookups about what was created. A load runs in
 * stages: parse the JSON, turn it into a plan, build the plan's bodies and joints in the world,
 * then record names, properties and pointers in a fresh Contents. That Contents replaces the
 * current one only at the end, so a failed load leaves earlier lookups working. The lookups scan
 * the lists by name or go through pointer-keyed maps. Box2D objects belong to their world; this
 * class only points at them.
 */
#include "engine/physics/RubeScene.h"

#include "engine/physics/RubeJsonReader.h"
#include "engine/physics/RubeSceneBuilder.h"
#include "engine/physics/RubeSceneParser.h"

#include <nlohmann/json.hpp>

#include <new>
#include <unordered_map>

namespace engine
{

// The maps serve lookups by Box2D pointer: two hold positions in the lists, fixtureRecord holds
// addresses inside bodies, so bodies and their fixture lists must not grow or be reordered once it
// is filled.
struct RubeScene::Contents
{
    std::vector<Body> bodies;
    std::vector<Joint> joints;
    std::vector<RubeImage> images;
    RubeWorldSettings world;
    RubeCustomProperties worldProperties;
    std::unordered_map<const b2Body*, size_t> bodyIndex;
    std::unordered_map<const b2Joint*, size_t> jointIndex;
    std::unordered_map<const b2Fixture*, const Fixture*> fixtureRecord;
};

namespace
{

// Shared empty set, so getProperties() can return a reference for an object it does not know.
const RubeCustomProperties& noProperties()
{
    static const RubeCustomProperties empty;
    return empty;
}

} // namespace

// Contents exist from the start, so lookups before the first load find empty lists rather than a
// null pointer.
RubeScene::RubeScene() : m_contents(std::make_unique<Contents>()) {}

// Defined here because deleting Contents needs its full definition.
RubeScene::~RubeScene() = default;

std::unique_ptr<b2World> RubeScene::loadNewWorld(std::string_view jsonText, std::string& errorText)
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    // On failure the unique_ptr destroys the world with whatever was built in it. On success the
    // caller owns it and must keep it alive while using pointers from this scene.
    if (!load(jsonText, *world, true, errorText))
    {
        return nullptr;
    }
    return world;
}

bool RubeScene::loadIntoWorld(std::string_view jsonText, b2World& world, std::string& errorText)
{
    return load(jsonText, world, false, errorText);
}

bool RubeScene::load(std::string_view jsonText, b2World& world, bool newWorld, std::string& errorText)
{
    // Box2D cannot create or destroy bodies while a step holds the lock, for example inside a
    // contact callback.
    if (world.IsLocked())
    {
        errorText = "the world is in the middle of a step; load scenes between steps";
        return false;
    }

    RubeScenePlan plan;
    RubeSceneBuilder::Result built;
    std::unique_ptr<Contents> contents;
    try
    {
        contents = std::make_unique<Contents>();
        // root dies with this block while plan is used after it, so nothing in plan may refer into
        // the JSON tree.
        const nlohmann::json root = nlohmann::json::parse(jsonText.begin(), jsonText.end());
        plan = RubeSceneParser::parse(root);
        built = RubeSceneBuilder::build(plan, world, newWorld);
    }
    catch (const nlohmann::json::parse_error& error)
    {
        // parse_error derives from json::exception, so its handler must precede the general one
        // below to be chosen.
        errorText = std::string("not valid JSON: ") + error.what();
        return false;
    }
    catch (const RubeSceneError& error)
    {
        errorText = error.what();
        return false;
    }
    catch (const std::bad_alloc&)
    {
        errorText = "out of memory while loading the scene";
        return false;
    }
    catch (const nlohmann::json::exception& error)
    {
        errorText = std::string("unreadable JSON value: ") + error.what();
        return false;
    }

    // Everything exists in Box2D now; record it. Should memory run out even here, the bodies go
    // again so that the load still changes nothing.
    try
    {
        contents->world = plan.world;
        contents->worldProperties = std::move(plan.worldProperties);
        contents->bodies.reserve(plan.bodies.size());
        for (size_t i = 0; i < plan.bodies.size(); ++i)
        {
            RubeScenePlan::Body& bodyPlan = plan.bodies[i];
            Body& body = contents->bodies.emplace_back();
            // Plan and build results run in parallel: built.bodies[i] comes from plan.bodies[i],
            // and built.fixtures[i][k] from its fixture k.
            body.body = built.bodies[i];
            body.name = std::move(bodyPlan.name);
            body.properties = std::move(bodyPlan.properties);
            body.fixtures.reserve(bodyPlan.fixtures.size());
            for (size_t k = 0; k < bodyPlan.fixtures.size(); ++k)
            {
                Fixture& fixture = body.fixtures.emplace_back();
                fixture.name = std::move(bodyPlan.fixtures[k].name);
                fixture.properties = std::move(bodyPlan.fixtures[k].properties);
                fixture.parts = std::move(built.fixtures[i][k]);
            }
            contents->bodyIndex.emplace(body.body, i);
        }
        // Fixture records are pointed at only once the body list no longer grows.
        for (const Body& body : contents->bodies)
        {
            for (const Fixture& fixture : body.fixtures)
            {
                for (const b2Fixture* part : fixture.parts)
                {
                    // One fixture of the file may become several b2Fixtures; three parts give
                    // three entries that lead to the same record.
                    contents->fixtureRecord.emplace(part, &fixture);
                }
            }
        }
        contents->joints.reserve(plan.joints.size());
        for (size_t i = 0; i < plan.joints.size(); ++i)
        {
            Joint& joint = contents->joints.emplace_back();
            joint.joint = built.joints[i];
            joint.name = std::move(plan.joints[i].name);
            joint.type = std::move(plan.joints[i].type);
            joint.properties = std::move(plan.joints[i].properties);
            contents->jointIndex.emplace(joint.joint, i);
        }
        contents->images.reserve(plan.images.size());
        for (RubeScenePlan::Image& imagePlan : plan.images)
        {
            RubeImage& image = contents->images.emplace_back(std::move(imagePlan.image));
            // A negative index means no body; 2 picks the third body built.
            image.body = imagePlan.bodyIndex >= 0 ? built.bodies[static_cast<size_t>(imagePlan.bodyIndex)] : nullptr;
        }
    }
    catch (const std::bad_alloc&)
    {
        for (b2Body* body : built.bodies)
        {
            // Destroying a body also takes its fixtures and the joints attached to it, so joints
            // need no pass of their own.
            world.DestroyBody(body);
        }
        errorText = "out of memory while loading the scene";
        return false;
    }

    // The lists and maps move as one block, so the addresses in fixtureRecord stay valid.
    // References handed out from the previous contents end here.
    m_contents = std::move(contents);
    errorText.clear();
    return true;
}

b2Body* RubeScene::getBodyByName(std::string_view name) const
{
    // With repeated names the first in plan order is returned; getBodiesByName gives them all.
    for (const Body& body : m_contents->bodies)
    {
        if (body.name == name)
        {
            return body.body;
        }
    }
    return nullptr;
}

b2Joint* RubeScene::getJointByName(std::string_view name) const
{
    for (const Joint& joint : m_contents->joints)
    {
        if (joint.name == name)
        {
            return joint.joint;
        }
    }
    return nullptr;
}

b2Fixture* RubeScene::getFixtureByName(std::string_view name) const
{
    for (const Body& body : m_contents->bodies)
    {
        for (const Fixture& fixture : body.fixtures)
        {
            if (fixture.name == name)
            {
                // front() requires a non-empty list, so each record must hold at least one part.
                return fixture.parts.front();
            }
        }
    }
    return nullptr;
}

std::vector<b2Body*> RubeScene::getBodiesByName(std::string_view name) const
{
    std::vector<b2Body*> found;
    for (const Body& body : m_contents->bodies)
    {
        if (body.name == name)
        {
            found.push_back(body.body);
        }
    }
    return found;
}

std::vector<b2Joint*> RubeScene::getJointsByName(std::string_view name) const
{
    std::vector<b2Joint*> found;
    for (const Joint& joint : m_contents->joints)
    {
        if (joint.name == name)
        {
            found.push_back(joint.joint);
        }
    }
    return found;
}

std::string RubeScene::getBodyName(const b2Body* body) const
{
    // The pointer serves only as a key and is not dereferenced; one that is not recorded gives an
    // empty name.
    const auto it = m_contents->bodyIndex.find(body);
    return it == m_contents->bodyIndex.end() ? std::string() : m_contents->bodies[it->second].name;
}

std::string RubeScene::getJointName(const b2Joint* joint) const
{
    const auto it = m_contents->jointIndex.find(joint);
    return it == m_contents->jointIndex.end() ? std::string() : m_contents->joints[it->second].name;
}

const RubeCustomProperties& RubeScene::getWorldProperties() const
{
    return m_contents->worldProperties;
}

const RubeCustomProperties& RubeScene::getProperties(const b2Body* body) const
{
    const auto it = m_contents->bodyIndex.find(body);
    return it == m_contents->bodyIndex.end() ? noProperties() : m_contents->bodies[it->second].properties;
}

const RubeCustomProperties& RubeScene::getProperties(const b2Fixture* fixture) const
{
    const auto it = m_contents->fixtureRecord.find(fixture);
    return it == m_contents->fixtureRecord.end() ? noProperties() : it->second->properties;
}

const RubeCustomProperties& RubeScene::getProperties(const b2Joint* joint) const
{
    const auto it = m_contents->jointIndex.find(joint);
    return it == m_contents->jointIndex.end() ? noProperties() : m_contents->joints[it->second].properties;
}

const std::vector<RubeScene::Body>& RubeScene::bodies() const
{
    return m_contents->bodies;
}

const std::vector<RubeScene::Joint>& RubeScene::joints() const
{
    return m_contents->joints;
}

const std::vector<RubeImage>& RubeScene::images() const
{
    return m_contents->images;
}

const RubeWorldSettings& RubeScene::worldSettings() const
{
    return m_contents->world;
}

} // namespace engine
