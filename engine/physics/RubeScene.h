#pragma once

#include "engine/physics/RubeCustomProperties.h"
#include "engine/physics/RubeImage.h"
#include "engine/physics/RubeWorldSettings.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Loads a physics scene exported by the RUBE editor (its JSON "raw info" format) into Box2D, and
// remembers what the file called each body, fixture and joint, its images and its custom
// properties. The ride loads a bike into a new world and then the monster into that same world,
// each with its own RubeScene.
//
// A load either succeeds completely or changes nothing: the whole file is read and checked
// before the first body is created, and a failure leaves the world (and this object's previous
// results) as they were, with an error text that names the object, the field and the fault,
// e.g. `body 3 ("wheel"), fixture 0, field "vertices": a polygon needs 3 to 8 vertices, has 9`.
// Bad files never reach a Box2D assertion, and values too large or too small for the solver to
// survive are refused too (the full list is in RubeSceneParser.h). The loader does not log;
// callers log the error text.
//
// How the file's Box2D 2.3 semantics map onto 2.4.1 (details in RubeSceneBuilder.h):
//   - user data of everything created is 0; the game keeps tags in b2BodyUserData::pointer;
//   - every chain, loop and edge segment becomes a two-sided edge fixture, so lines collide on
//     both sides as in 2.3 whatever their direction;
//   - wheel, distance and weld springs get 2.3's effective mass, so suspensions behave as tuned;
//   - frequency 0 makes distance and weld joints rigid and gives wheels no spring;
//   - a rope joint becomes a distance joint with minimum 0 and maximum the rope's length;
//   - mass data is applied only when the file has it;
//   - a body saved asleep wakes when it touches something it collides with, as 2.3's first step woke it.
//
// Loading into an existing world puts the new bodies at the file's own coordinates and leaves the
// world's gravity and switches alone. A successful load replaces this object's previous results.
// The pointers handed out stay valid while the bodies and joints exist in their world; this object
// does not own them. Not thread-safe; use it on the thread that owns the world.
class RubeScene
{
public:
    // One fixture of the file. A chain becomes several Box2D fixtures, one per segment.
    struct Fixture
    {
        std::string name;
        std::vector<b2Fixture*> parts;
        RubeCustomProperties properties;
    };

    struct Body
    {
        b2Body* body = nullptr;
        std::string name;
        std::vector<Fixture> fixtures;
        RubeCustomProperties properties;
    };

    struct Joint
    {
        b2Joint* joint = nullptr;
        std::string name;
        // The file's type name: "rope" for a rope although Box2D holds a distance joint.
        std::string type;
        RubeCustomProperties properties;
    };

    RubeScene();
    ~RubeScene();
    RubeScene(const RubeScene&) = delete;
    RubeScene& operator=(const RubeScene&) = delete;

    // Reads `jsonText` into a new world made with the file's gravity and switches. Answers null and
    // fills `errorText` when the text is not a scene that can be loaded.
    std::unique_ptr<b2World> loadNewWorld(std::string_view jsonText, std::string& errorText);

    // Adds the scene's bodies and joints to `world`. Answers false and fills `errorText` on failure,
    // and then `world` is untouched. The world must not be stepping (no loads from callbacks).
    bool loadIntoWorld(std::string_view jsonText, b2World& world, std::string& errorText);

    // Look-ups by the names the file gives; null when absent, the first in file order when a name
    // is repeated.
    b2Body* getBodyByName(std::string_view name) const;
    b2Joint* getJointByName(std::string_view name) const;
    b2Fixture* getFixtureByName(std::string_view name) const;
    std::vector<b2Body*> getBodiesByName(std::string_view name) const;
    std::vector<b2Joint*> getJointsByName(std::string_view name) const;

    // The name the file gives a body or joint of this scene; empty for unnamed or unknown ones.
    std::string getBodyName(const b2Body* body) const;
    std::string getJointName(const b2Joint* joint) const;

    // Custom properties of the world and of this scene's objects; an empty set for objects that
    // carry none or are not from this scene.
    const RubeCustomProperties& getWorldProperties() const;
    const RubeCustomProperties& getProperties(const b2Body* body) const;
    const RubeCustomProperties& getProperties(const b2Fixture* fixture) const;
    const RubeCustomProperties& getProperties(const b2Joint* joint) const;

    // Everything loaded, in file order.
    const std::vector<Body>& bodies() const;
    const std::vector<Joint>& joints() const;
    const std::vector<RubeImage>& images() const;
    const RubeWorldSettings& worldSettings() const;

private:
    struct Contents;

    bool load(std::string_view jsonText, b2World& world, bool newWorld, std::string& errorText);

    std::unique_ptr<Contents> m_contents;
};

} // namespace engine
