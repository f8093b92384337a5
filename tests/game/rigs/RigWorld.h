#pragma once

#include "engine/physics/RubeScene.h"

#include <box2d/box2d.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// The shipped rigs in a real Box2D world, stepped the way the ride steps it (60 Hz, 10 velocity
// and 10 position iterations), over a ground line of the test's own making.
namespace rigtest
{

// The assets folder the tests read: ROVASTEL_ASSETS, else the source tree's.
std::string assetsDir();
std::string readAsset(const std::string& name);

constexpr const char* kBikeFiles[] = {"improvebike.json", "improvebike_2.json", "improvebike_3.json"};
// The drive speeds the ride uses for bikes 0, 1, 2 and their monsters.
constexpr float kBikeSpeeds[] = {70.0f, 70.0f, 77.0f};
constexpr float kMonsterSpeeds[] = {68.0f, 68.0f, 75.0f};

// The ground the shipped course starts on: 160 points up, 32 points to the metre.
constexpr float kGroundY = 5.0f;

// Profiles of the test ground, x and y in metres, x increasing.
std::vector<b2Vec2> flatGround(float length = 700.0f);
// Flat, then a smooth ramp up (steepest about 12 degrees) to a plateau, down again, then gentle
// rolls. The first ramp starts at `rampX`.
std::vector<b2Vec2> rampGround(float rampX = 40.0f, float length = 700.0f);
// Flat to `footX`, then a climb at `degrees` (rounded into and out of over 2 m) up `height` m to a
// plateau, as steep as the course's steepest hills.
std::vector<b2Vec2> hillGround(float footX, float degrees, float height, float length = 200.0f);

class RigWorld : public b2ContactListener
{
public:
    // Loads `bikeFile` into a new world; `loaded()` tells whether that worked (`error()` says why).
    explicit RigWorld(const std::string& bikeFile);
    ~RigWorld() override;

    bool loaded() const;
    const std::string& error() const;
    b2World& world();

    // Loads the monster file into this world; false (and `error()`) when it does not load.
    bool loadMonster();
    // One static ground body along `points` (a chain, solid below the line, like the course's),
    // or a roof (solid above it).
    void addGround(const std::vector<b2Vec2>& points);
    void addRoof(const std::vector<b2Vec2>& points);

    // Steps `seconds` at 60 Hz; `each` runs after every step.
    template <typename F> void run(float seconds, F each)
    {
        const int steps = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < steps; ++i)
        {
            step();
            each();
        }
    }
    void run(float seconds);
    void step();

    b2Body* bike(const std::string& name) const;
    b2Joint* bikeJoint(const std::string& name) const;
    b2Body* monster(const std::string& name) const;
    b2Joint* monsterJoint(const std::string& name) const;
    const engine::RubeScene& bikeScene() const;

    // Full throttle is the drive motor at -speed; 0 is the motor holding the wheel (the release).
    void setThrottle(float speed);
    void setMonsterSpeed(float speed);
    // Destroys the rider joints, as the ride does after a fatal contact; once.
    void breakRider();

    // Names of the rider's bodies (everything of the bike file that is not bike) that have touched
    // the ground since the last `clearTouches`.
    const std::set<std::string>& groundTouches() const;
    void clearTouches();
    // Names of the rider's bodies that a monster body has touched, ever.
    const std::set<std::string>& monsterTouches() const;

    void BeginContact(b2Contact* contact) override;

private:
    void addLine(std::vector<b2Vec2> vertices);

    std::unique_ptr<b2World> m_world;
    engine::RubeScene m_bike;
    engine::RubeScene m_monster;
    std::string m_error;
    std::vector<b2Body*> m_ground;
    std::set<std::string> m_touches;
    std::set<std::string> m_monsterTouches;
    bool m_broken = false;
};

} // namespace rigtest
