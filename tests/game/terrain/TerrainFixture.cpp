/*
 * Builds small segment libraries as plist-style value maps and sets up a real Box2D world with a
 * terrain made from one of them. A library goes two ways: into the segment registry directly, and
 * as a plist file into a temporary assets folder. The constructor puts the folder, assets root,
 * registry and random seed in place before it makes the terrain. These settings are process-wide;
 * the destructor puts back the assets root, but not the registry or the seed.
 */
#include "TerrainFixture.h"

#include "Classes/ListManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/physics/BodyTag.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::ValueMap;
using engine::ValueVector;

namespace
{

std::string assetsDir()
{
    const char* dir = std::getenv("ROVASTEL_ASSETS");
    return dir != nullptr ? dir : ROVASTEL_SOURCE_DIR "/assets";
}

// Steps x from startX to the end inclusive; the 0.01 slack keeps the last point when the summed
// floats drift slightly past it. Length 1600 gives 41 points at step 40 and 26 at step 64. The
// marker goes to the second stepped point, chosen before the extra points are merged in.
ValueVector flatLine(float startX, float length, float step, float base, float marker,
                     const std::vector<float>& extraLocalX = {})
{
    std::vector<std::pair<float, float>> xy;
    int index = 0;
    for (float x = startX; x <= startX + length + 0.01f; x += step, ++index)
    {
        xy.emplace_back(x, index == 1 ? marker : base);
    }
    for (float x : extraLocalX)
    {
        xy.emplace_back(x, base);
    }
    // Pairs order by x first, so the extra points fall into place along the line.
    std::sort(xy.begin(), xy.end());
    ValueVector points;
    for (const auto& [x, y] : xy)
    {
        points.emplace_back(ValueMap{{"x", std::to_string(x)}, {"y", std::to_string(y)}});
    }
    return points;
}

} // namespace

float groundMarker(int i)
{
    // The + 1 keeps segment 0 off the base height: segments 0, 1 and 2 get 170, 180 and 190.
    return kBaseGround + 10.0f * static_cast<float>(i + 1);
}

float roofMarker(int i)
{
    return kBaseRoof + 10.0f * static_cast<float>(i + 1);
}

ValueMap makeLibrary(const std::vector<SegmentShape>& shapes)
{
    ValueVector segments;
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const SegmentShape& s = shapes[i];
        ValueVector spikes;
        for (float x : s.spikesLocalX)
        {
            spikes.emplace_back(ValueMap{{"x", std::to_string(x)}, {"y", std::to_string(kBaseGround)}});
        }
        ValueVector sensors;
        if (s.withSensorPoint)
        {
            sensors.emplace_back(ValueMap{{"x", "300"}, {"y", "300"}});
        }
        const int index = static_cast<int>(i);
        segments.emplace_back(
            ValueMap{{"down_coor", flatLine(s.startX, s.length, s.groundStep, kBaseGround, groundMarker(index),
                                            s.extraGroundLocalX)},
                     {"up_coor", flatLine(s.startX, s.length, s.roofStep, kBaseRoof, roofMarker(index))},
                     {"obs", spikes},
                     {"sensor_body", sensors}});
    }
    // The key has to match the name the constructor passes to the registry's reset.
    return ValueMap{{"Difficult", segments}};
}

ValueMap mixedLibrary()
{
    SegmentShape shifted;
    shifted.startX = 40.0f;
    SegmentShape sensor;
    sensor.withSensorPoint = true;
    SegmentShape spiked;
    spiked.spikesLocalX = {800.0f};
    return makeLibrary({shifted, sensor, spiked});
}

ValueMap flatLibrary()
{
    return makeLibrary({SegmentShape{}, SegmentShape{}, SegmentShape{}});
}

ValueMap shippedLibrary()
{
    return engine::FileUtils::getInstance()->getValueMapFromFile(assetsDir() + "/Difficult.plist");
}

TerrainWorld::TerrainWorld(const ValueMap& library, std::optional<ValueMap> assetLibrary, uint64_t seed, b2Vec2 gravity,
                           const std::function<void(const std::string&)>& preparePictures)
{
    m_assets = fs::temp_directory_path() / ("terrain-assets-" + std::to_string(::getpid()));
    fs::create_directories(m_assets);
    for (const char* picture : {"ground_texture3.png", "texture.png", "spikes.png", "light_glow.png"})
    {
        fs::copy_file(fs::path(assetsDir()) / picture, m_assets / picture, fs::copy_options::overwrite_existing);
    }
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before anything can read it.
    std::ofstream(m_assets / "Difficult.plist", std::ios::binary)
        << engine::Plist::toXml(assetLibrary.value_or(library));
    if (preparePictures)
    {
        preparePictures(m_assets.string() + "/");
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    m_previousAssetsRoot = files->getAssetsRoot();
    files->setAssetsRoot(m_assets.string());
    ListManager::getInstance()->reset(library, "Difficult");
    engine::Random::shared().seed(seed);

    m_world = std::make_unique<b2World>(gravity);
    m_hill = Hill::terrainWithWorld(m_world.get());
    // Takes the fixture's own reference before the pool is cleared below; discardHill gives it
    // back.
    m_hill->retain();
    engine::AutoreleasePool::shared().clear();
}

TerrainWorld::~TerrainWorld()
{
    // The terrain destroys the bodies it made when it goes, so it goes while the world is there.
    discardHill();
    m_world.reset();
    engine::FileUtils::getInstance()->setAssetsRoot(m_previousAssetsRoot);
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(m_assets, ignored);
}

b2World& TerrainWorld::world()
{
    return *m_world;
}

Hill& TerrainWorld::hill()
{
    return *m_hill;
}

// Box2D puts new bodies at the head of its list, so the newest come first.
std::vector<b2Body*> TerrainWorld::bodiesTagged(const char* tag)
{
    std::vector<b2Body*> bodies;
    for (b2Body* b = m_world->GetBodyList(); b != nullptr; b = b->GetNext())
    {
        if (engine::bodyHasTag(*b, tag))
        {
            bodies.push_back(b);
        }
    }
    return bodies;
}

// For a box, radius is half the side. The shapes can live on the stack because CreateFixture
// clones them.
b2Body* TerrainWorld::addBall(b2Vec2 position, float radius, float friction, bool box)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    b2Body* body = m_world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2PolygonShape square;
    square.SetAsBox(radius, radius);
    b2FixtureDef fixture;
    fixture.shape = box ? static_cast<const b2Shape*>(&square) : static_cast<const b2Shape*>(&circle);
    fixture.density = 1.0f;
    fixture.friction = friction;
    body->CreateFixture(&fixture);
    return body;
}

// Does nothing on a second call, so the destructor can follow a test that already called it.
// hill() must not be used afterwards.
void TerrainWorld::discardHill()
{
    if (m_hill != nullptr)
    {
        m_hill->release();
        m_hill = nullptr;
        engine::AutoreleasePool::shared().clear();
    }
}

// Each frame is a sixtieth of a second, so 60 frames simulate one second.
void TerrainWorld::step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        m_world->Step(1.0f / 60.0f, 10, 10);
    }
}
