/*
 * Each test gets a throwaway folder of assets and data, and the engine's shared objects (director,
 * file utilities, settings store, segment library, random source) are pointed at it. SetUp and
 * TearDown must pair up, because those objects outlive a single test. A test writes its rig files,
 * starts a ride, then steps frames and moves physics bodies directly. Helpers that touch the
 * ride's physics world first pass through one check that a world and chassis exist, so they work
 * only after a ride has started.
 */
#include "RideFixture.h"

#include "TerrainFixture.h"

#include "Classes/Hill.h"
#include "Classes/HudLayer.h"
#include "Classes/ListManager.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/physics/BodyTag.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "tests/game/common/ScreenDriver.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>

namespace fs = std::filesystem;

void RideFixture::SetUp()
{
    std::random_device seed;
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    m_dir = fs::temp_directory_path() / ("rovastel-ride-" + std::to_string(seed()));
    m_assets = m_dir / "assets";
    fs::create_directories(m_dir / "data");
    fs::create_directories(m_assets);
    const char* shipped = std::getenv("ROVASTEL_ASSETS");
    m_shipped = shipped != nullptr ? fs::path(shipped) : fs::path(ROVASTEL_SOURCE_DIR "/assets");
    for (const auto& entry : fs::directory_iterator(m_shipped))
    {
        // Only top-level entries are linked, so a subfolder here is still the shipped one: a write
        // below it would reach the shipped files.
        fs::create_directory_symlink(entry.path(), m_assets / entry.path().filename());
    }
    for (const char* rig : {"improvebike.json", "improvebike_2.json", "improvebike_3.json", "monster_7.json"})
    {
        removeAsset(rig);
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetsRoot(m_assets.string());
    files->setWritablePath((m_dir / "data").string());
    freshStore();
    engine::setLogToStderr(false);

    // Flat ground at 5 m and a flat roof at 18.75 m: the rig floats between them untouched.
    removeAsset("Difficult.plist");
    // The link had to go first, as writing through it would overwrite the shipped library.
    files->writeValueMapToFile(flatLibrary(), (m_assets / "Difficult.plist").string());
    ListManager::getInstance()->reset(flatLibrary(), "Difficult");
    // A fixed seed makes random draws from the shared source repeat from run to run.
    engine::Random::shared().seed(1);
    writeRig(ridetest::RigPlacement{});

    ScreenDriver::startDirector();
    engine::Director::getInstance()->setDrawingEnabled(false);
    engine::AudioEngine::getInstance()->getSoundLog().clear();
    // The choice is set through a static call, so one made by an earlier test could carry over.
    MainScene::setnextbike(0);
}

void RideFixture::TearDown()
{
    engine::Director* director = engine::Director::getInstance();
    // Teardown goes from users to resources: the scene first, then pooled objects, then the store,
    // whose file lies in the folder deleted last.
    director->reset();
    director->setOpenGLView(nullptr);
    engine::AutoreleasePool::shared().clear();
    engine::SettingsStore::getInstance()->close();
    engine::setLogToStderr(true);
    // With an error code the removal does not throw, so a leftover folder never fails a test.
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
}

void RideFixture::writeRig(const ridetest::RigPlacement& placement)
{
    const std::string bike = ridetest::bikeScene(placement).dump();
    for (const char* name : {"improvebike.json", "improvebike_2.json", "improvebike_3.json"})
    {
        writeAsset(name, bike);
    }
    writeAsset("monster_7.json", ridetest::monsterScene(placement).dump());
}

bool RideFixture::useShippedRigs()
{
    const char* files[] = {"improvebike.json", "improvebike_2.json", "improvebike_3.json", "monster_7.json",
                           "Difficult.plist"};
    // All files are checked before any is replaced, so a missing one leaves the test rig and flat
    // library intact.
    for (const char* name : files)
    {
        if (!fs::exists(m_shipped / name))
        {
            ADD_FAILURE() << "the shipped " << name << " is missing from " << m_shipped;
            return false;
        }
    }
    for (const char* name : files)
    {
        // Creating a link over an existing name throws, so the test file is removed first.
        removeAsset(name);
        fs::create_symlink(m_shipped / name, m_assets / name);
    }
    // The library is read by its plain name through the assets root, so this must follow the
    // relinking above.
    ListManager::getInstance()->reset(engine::FileUtils::getInstance()->getValueMapFromFile("Difficult.plist"),
                                      "Difficult");
    return true;
}

void RideFixture::removeAsset(const std::string& name)
{
    std::error_code ignored;
    // Removing a link deletes the link, not the shipped file behind it; a name that does not exist
    // is no error.
    fs::remove(m_assets / name, ignored);
}

void RideFixture::writeAsset(const std::string& name, const std::string& bytes)
{
    // Opening a linked name for writing would truncate the shipped file, so the link is always
    // dropped first.
    removeAsset(name);
    std::ofstream out(m_assets / name, std::ios::binary);
    out << bytes;
}

void RideFixture::freshStore()
{
    // A new file name gives an empty store without deleting the previous one: SetUp opens
    // settings-1, the next call settings-2.
    ++m_stores;
    engine::SettingsStore::getInstance()->open((m_dir / ("settings-" + std::to_string(m_stores) + ".sqlite")).string());
    SavedKeys::set(SavedKeys::tutorial, true);
}

MainScene* RideFixture::startRide(int type)
{
    MainScene::setnextbike(type);
    engine::Director::getInstance()->runWithScene(MainScene::createScene());
    frames(1);
    return ride();
}

MainScene* RideFixture::ride()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
    {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren())
    {
        // The layer is found by type among the scene's direct children; deeper nodes are not
        // searched.
        if (auto* layer = dynamic_cast<MainScene*>(child))
        {
            return layer;
        }
    }
    return nullptr;
}

HudLayer* RideFixture::hud()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
    {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren())
    {
        if (auto* layer = dynamic_cast<HudLayer*>(child))
        {
            return layer;
        }
    }
    return nullptr;
}

void RideFixture::frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        engine::Director::getInstance()->mainLoop(kFrame);
    }
}

void RideFixture::seconds(float duration)
{
    // Adding a half rounds to the nearest frame. 0.1 s is about 6 frames, and a quotient of 5.9999
    // still gives 6 instead of being cut to 5.
    frames(static_cast<int>(duration / kFrame + 0.5f));
}

MainScene* RideFixture::rideFor(const char* helper)
{
    MainScene* running = ride();
    // Callers dereference the world and chassis without further checks. Tyres and monster are not
    // covered, so helpers needing those test for them.
    if (running == nullptr || running->view().world() == nullptr || running->view().chassis() == nullptr)
    {
        ADD_FAILURE() << helper << ": no ride with a world and a rig is running";
        return nullptr;
    }
    return running;
}

RideFixture::Probe RideFixture::placeProbe(const char* movingTag, const char* restingTag, float x)
{
    MainScene* running = rideFor("placeProbe");
    if (running == nullptr)
    {
        return {};
    }
    b2World& world = RideProbe::world(*running);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1.0f;

    b2BodyDef def;
    // Both bodies share this position and so overlap fully, at a height between the flat ground
    // and roof.
    def.position.Set(x, 10.0f);
    def.type = b2_staticBody;
    Probe probe;
    probe.resting = world.CreateBody(&def);
    probe.resting->CreateFixture(&fixture);
    def.type = b2_dynamicBody;
    // Without gravity the moving box stays in the overlap instead of falling out of it.
    def.gravityScale = 0.0f;
    probe.moving = world.CreateBody(&def);
    // The definition is reused: the resting box was already created solid, and only the moving one
    // becomes a sensor.
    fixture.isSensor = true;
    probe.moving->CreateFixture(&fixture);
    engine::setBodyTag(*probe.moving, movingTag);
    engine::setBodyTag(*probe.resting, restingTag);
    return probe;
}

void RideFixture::removeProbe(const Probe& probe)
{
    MainScene* running = rideFor("removeProbe");
    if (running == nullptr)
    {
        return;
    }
    // The bodies belong to the world they were created in, so the same ride must still be running.
    // An empty probe is skipped.
    for (b2Body* body : {probe.moving, probe.resting})
    {
        if (body != nullptr)
        {
            RideProbe::world(*running).DestroyBody(body);
        }
    }
}

std::vector<b2Body*> RideFixture::rigBodies() const
{
    MainScene* running = rideFor("rigBodies");
    if (running == nullptr)
    {
        return {};
    }
    return joinedTo(RideProbe::chassis(*running));
}

void RideFixture::placeMonsterBehind(float gap, float speed)
{
    MainScene* running = rideFor("placeMonsterBehind");
    if (running == nullptr || RideProbe::monscutter(*running) == nullptr)
    {
        ADD_FAILURE() << "placeMonsterBehind: the ride has no monster";
        return;
    }
    b2Body* cutter = RideProbe::monscutter(*running);
    // Both positions are Box2D's, so the gap holds wherever its origin is.
    const float dx = RideProbe::chassis(*running)->GetPosition().x - gap - cutter->GetPosition().x;
    // One shift for all bodies keeps the joints' offsets. With the chassis at x = 20, a gap of 8
    // and the cutter at 3, each body moves by 20 - 8 - 3 = 9.
    for (b2Body* body : joinedTo(cutter))
    {
        body->SetTransform(body->GetPosition() + b2Vec2(dx, 0.0f), body->GetAngle());
        body->SetLinearVelocity(b2Vec2(speed, 0.0f));
    }
}

b2Body* RideFixture::placeRoadUnderChassis()
{
    MainScene* running = rideFor("placeRoadUnderChassis");
    if (running == nullptr)
    {
        return nullptr;
    }
    b2BodyDef def;
    // The slab spans 0.20 to 0.30 m below the chassis' position, overlapping the lowest 5 cm of a
    // level 0.5 m deep chassis. It is static and does not follow the bike.
    def.position = RideProbe::chassis(*running)->GetPosition() - b2Vec2(0.0f, 0.25f);
    b2Body* slab = RideProbe::world(*running).CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.05f);
    slab->CreateFixture(&shape, 0.0f);
    engine::setBodyTag(*slab, Hill::kRoadTag);
    return slab;
}

std::vector<b2Body*> RideFixture::joinedTo(b2Body* first)
{
    std::vector<b2Body*> found{first};
    std::set<b2Body*> seen{first};
    // The list grows while it is walked, which would invalidate iterators, hence the index.
    for (size_t i = 0; i < found.size(); ++i)
    {
        for (b2JointEdge* edge = found[i]->GetJointList(); edge != nullptr; edge = edge->next)
        {
            // A joint is listed at both of its bodies, so without this set the walk would bounce
            // between them forever.
            if (seen.insert(edge->other).second)
            {
                found.push_back(edge->other);
            }
        }
    }
    return found;
}

void RideFixture::turnRig(float degrees)
{
    // The rig's frame is the line from the back axle to the front one (level at rest), so the turn
    // also brings back in line a chassis whose angle alone was reset. Only the chassis' raw angle
    // is set outright; the rig has no joint that constrains raw angles.
    MainScene* running = rideFor("turnRig");
    if (running == nullptr)
    {
        return;
    }
    if (running->view().fronttyre() == nullptr || running->view().backtyre() == nullptr)
    {
        ADD_FAILURE() << "turnRig: the rig has no tyres to turn by";
        return;
    }
    MainScene& ride = *running;
    const b2Vec2 axle = ride.view().fronttyre()->GetPosition() - ride.view().backtyre()->GetPosition();
    const float target = degrees / MainScene::kDegreesPerRadian;
    // With the axle line at 10 degrees and a target of 30, everything turns by 20. The chassis
    // then gets exactly 30, whatever its own angle was.
    const float delta = target - std::atan2(axle.y, axle.x);
    const b2Rot turn(delta);
    // Copied before the loop, so all bodies turn about the same point; the chassis itself stays in
    // place.
    const b2Vec2 centre = ride.view().chassis()->GetPosition();
    for (b2Body* body : rigBodies())
    {
        const float angle = body == ride.view().chassis() ? target : body->GetAngle() + delta;
        body->SetTransform(centre + b2Mul(turn, body->GetPosition() - centre), angle);
        // Old velocities would still point along the previous heading, so a test that wants motion
        // must set it after turning.
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
    }
}

void RideFixture::shiftRig(float dx, float dy)
{
    for (b2Body* body : rigBodies())
    {
        body->SetTransform(body->GetPosition() + b2Vec2(dx, dy), body->GetAngle());
    }
}

void RideFixture::setRigVelocity(b2Vec2 velocity)
{
    for (b2Body* body : rigBodies())
    {
        // Equal velocities and no spin leave the joints no relative motion to correct.
        body->SetLinearVelocity(velocity);
        body->SetAngularVelocity(0.0f);
    }
}

std::vector<std::string> RideFixture::playedEffects()
{
    std::vector<std::string> files;
    // Taking the log uses up the other kinds of entries too, though only effects are returned.
    for (const engine::SoundLog::Entry& entry : engine::AudioEngine::getInstance()->getSoundLog().take())
    {
        if (entry.what == engine::SoundLog::What::PlayEffect)
        {
            files.push_back(entry.file);
        }
    }
    return files;
}
