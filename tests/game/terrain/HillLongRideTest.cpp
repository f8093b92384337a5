#include "TerrainFixture.h"

#include "Classes/HillView.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/physics/BodyTag.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{

using engine::Vec2;

constexpr const char* kCourseFixture = ROVASTEL_SOURCE_DIR "/tests/game/terrain/fixtures/long-course-seed7.txt";
constexpr const char* kCourseLibrary = ROVASTEL_SOURCE_DIR "/tests/game/terrain/fixtures/long-course-library.plist";

// FNV-1a over raw bytes: the same floats give the same hash, any changed bit a different one.
struct Hash
{
    uint64_t value = 1469598103934665603ull;

    void add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            value = (value ^ bytes[i]) * 1099511628211ull;
        }
    }
    template <typename T> void add(const T& v)
    {
        add(&v, sizeof v);
    }
};

std::string hex(uint64_t v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, v);
    return buffer;
}

std::string exact(float v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

// The number of points a line has dropped from its front: absolute index = dropped + index.
int groundDropped(const Hill& hill)
{
    return hill.view().groundDropped();
}

int roofDropped(const Hill& hill)
{
    return hill.view().roofDropped();
}

// Rides a terrain the way the ride scene drives it: the rider moves `step` points a frame, the
// world steps, the terrain streams, and once the rider reaches the newest "extend" sensor the
// course is extended (the sensor fires on the rider's back, whose position the streaming gets);
// the frame ends with the autorelease pool emptied, as the Director's does.
class Rider
{
public:
    Rider(TerrainWorld& terrain, float step) : m_terrain(terrain), m_step(step) {}

    // One frame; true when the course was extended in it.
    bool frame()
    {
        Hill& hill = m_terrain.hill();
        m_terrain.step();
        hill.setOffsetX(b2Vec2(bx / Hill::kPointsPerMetre, 6.0f));
        ++frames;
        bool extended = false;
        const float sensor = newestSensorX();
        if (bx >= sensor && sensor > m_firedX)
        {
            m_firedX = sensor;
            hill.limitpassed();
            ++extensions;
            extended = true;
        }
        engine::AutoreleasePool::shared().clear();
        bx += m_step;
        return extended;
    }

    float newestSensorX() const
    {
        const Hill& hill = m_terrain.hill();
        return hill.view().extendSensors().empty()
                   ? -1.0f
                   : hill.view().extendSensors().back()->GetPosition().x * Hill::kPointsPerMetre;
    }

    float bx = 0.0f;
    int frames = 0;
    int extensions = 0;

private:
    TerrainWorld& m_terrain;
    float m_step;
    float m_firedX = -1.0f;
};

// What the player and the physics meet on a long ride, as a list of lines: the points each
// assembly adds (hashed), every spike and "extend" sensor as it appears (exact positions), and
// every 500 frames a checkpoint with running hashes of every chain body built (vertices and ghost
// vertices) and of both drawn bands of every frame.
std::vector<std::string> recordLongCourse()
{
    // A library of its own, kept beside the record, so that new course content leaves the record true.
    const engine::ValueMap library = engine::FileUtils::getInstance()->getValueMapFromFile(kCourseLibrary);
    TerrainWorld terrain(library, std::nullopt, 7, b2Vec2(0.0f, 0.0f));
    Hill& hill = terrain.hill();
    Rider rider(terrain, 40.0f);
    std::vector<std::string> lines;

    int groundSeen = 0;
    int roofSeen = 0;
    const auto newPoints = [&]
    {
        const auto add = [&](const char* name, const std::vector<Vec2>& points, int dropped, int& seen)
        {
            const int total = dropped + static_cast<int>(points.size());
            Hash h;
            for (int i = seen; i < total; ++i)
            {
                h.add(points[static_cast<size_t>(i - dropped)]);
            }
            lines.push_back(std::string("points ") + name + " " + std::to_string(seen) + " " +
                            std::to_string(total - seen) + " " + hex(h.value));
            seen = total;
        };
        add("ground", hill.view().groundPoints(), groundDropped(hill), groundSeen);
        add("roof", hill.view().roofPoints(), roofDropped(hill), roofSeen);
    };
    newPoints();

    Hash chains;
    Hash bands;
    int chainsBuilt = 0;
    std::set<b2Body*> liveChains;
    std::set<b2Body*> liveMarks;
    // Three extensions, then a little further into the third.
    for (int after = 0; after < 1500; after += rider.extensions >= 3 ? 1 : 0)
    {
        const float at = rider.bx;
        if (rider.frame())
        {
            newPoints();
        }
        std::set<b2Body*> chainsNow;
        for (const auto* bodies : {&hill.view().groundBodies(), &hill.view().roofBodies()})
        {
            for (b2Body* body : *bodies)
            {
                chainsNow.insert(body);
                if (liveChains.count(body) != 0)
                {
                    continue;
                }
                const auto* chain = static_cast<const b2ChainShape*>(body->GetFixtureList()->GetShape());
                chains.add(engine::bodyHasTag(*body, Hill::kRoofTag));
                chains.add(chain->m_count);
                chains.add(chain->m_vertices, sizeof(b2Vec2) * static_cast<size_t>(chain->m_count));
                chains.add(chain->m_prevVertex);
                chains.add(chain->m_nextVertex);
                ++chainsBuilt;
            }
        }
        liveChains.swap(chainsNow);

        std::set<b2Body*> marksNow;
        for (const char* tag : {Hill::kSpikesTag, Hill::kExtendTag})
        {
            for (b2Body* body : terrain.bodiesTagged(tag))
            {
                marksNow.insert(body);
                if (liveMarks.count(body) == 0)
                {
                    lines.push_back(std::string(tag) + " " + std::to_string(rider.frames) + " " +
                                    exact(body->GetPosition().x) + " " + exact(body->GetPosition().y));
                }
            }
        }
        liveMarks.swap(marksNow);

        bands.add(hill.view().offsetX());
        bands.add(hill.view().groundVertexCount());
        bands.add(hill.view().roofVertexCount());
        bands.add(hill.view().groundVertices().data(),
                  sizeof(Vec2) * static_cast<size_t>(hill.view().groundVertexCount()));
        bands.add(hill.view().groundTexCoords().data(),
                  sizeof(Vec2) * static_cast<size_t>(hill.view().groundVertexCount()));
        bands.add(hill.view().roofVertices().data(), sizeof(Vec2) * static_cast<size_t>(hill.view().roofVertexCount()));
        bands.add(hill.view().roofTexCoords().data(),
                  sizeof(Vec2) * static_cast<size_t>(hill.view().roofVertexCount()));
        if (rider.frames % 500 == 0)
        {
            lines.push_back("frame " + std::to_string(rider.frames) + " x " + exact(at) + " chains " +
                            std::to_string(chainsBuilt) + " " + hex(chains.value) + " bands " +
                            std::to_string(hill.view().groundVertexCount()) + " " +
                            std::to_string(hill.view().roofVertexCount()) + " " + hex(bands.value));
        }
    }
    return lines;
}

// The ground and roof, their bodies and bands, and where every spike and sensor stands, over
// three extensions of a ride, against the same ride recorded when the terrain still kept every
// point of the course and every body it ever placed. ROVASTEL_RECORD_COURSE=1 writes the record.
TEST(HillLongRide, ACourseOfThreeExtensionsLooksAndCollidesAsRecorded)
{
    const std::vector<std::string> lines = recordLongCourse();
    if (std::getenv("ROVASTEL_RECORD_COURSE") != nullptr)
    {
        std::ofstream out(kCourseFixture);
        for (const std::string& line : lines)
        {
            out << line << "\n";
        }
        GTEST_SKIP() << "recorded " << lines.size() << " lines into " << kCourseFixture;
    }
    std::ifstream in(kCourseFixture);
    ASSERT_TRUE(in) << kCourseFixture;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);)
    {
        recorded.push_back(line);
    }
    ASSERT_GT(recorded.size(), 50u);
    for (size_t i = 0; i < std::min(lines.size(), recorded.size()); ++i)
    {
        ASSERT_EQ(lines[i], recorded[i]) << "first difference at line " << i + 1;
    }
    EXPECT_EQ(lines.size(), recorded.size());
}

// Where the live ground begins: the leftmost vertex of the ground chains, points.
float liveGroundFrom(const Hill& hill)
{
    float from = std::numeric_limits<float>::max();
    for (const b2Body* body : hill.view().groundBodies())
    {
        const auto* chain = static_cast<const b2ChainShape*>(body->GetFixtureList()->GetShape());
        for (int i = 0; i < chain->m_count; ++i)
        {
            from = std::min(from, chain->m_vertices[i].x * Hill::kPointsPerMetre);
        }
    }
    return from;
}

// Spikes and "extend" sensors over a long ride: a spike lives exactly while some of the ground
// under it is still there (the rider rolling back or the monster behind it may meet it until
// then), a fired sensor goes once the rider is a quarter screen past it, and once the first
// course is behind the rider no spike body or sprite is left.
TEST(HillLongRide, SpikesGoWithTheirGroundAndFiredSensorsOnceTheRiderIsPast)
{
    SegmentShape spiked;
    spiked.spikesLocalX = {400.0f, 440.0f, 480.0f};
    TerrainWorld terrain(makeLibrary({spiked, spiked, spiked}), std::nullopt, 3, b2Vec2(0.0f, 0.0f));
    Hill& hill = terrain.hill();
    const std::vector<Vec2> spikes = hill.view().obstaclePoints();
    ASSERT_EQ(spikes.size(), 90u);
    const size_t childrenWithoutSpikes = hill.getChildrenCount() - spikes.size();
    const float spikeRight = 0.5286f * Hill::kPointsPerMetre;
    const float sensorPassed = 0.3f * Hill::kPointsPerMetre + 0.25f * 1280.0f;

    Rider rider(terrain, 40.0f);
    size_t mostSpikes = 0;
    size_t mostSensors = 0;
    // Two extensions, and far enough past the second sensor for it to go.
    for (int after = 0; after < 30; after += rider.extensions >= 2 ? 1 : 0)
    {
        const float at = rider.bx;
        rider.frame();
        const float groundFrom = liveGroundFrom(hill);
        size_t standing = 0;
        for (int i = 0; i < hill.view().nextObstacle(); ++i)
        {
            standing += spikes[static_cast<size_t>(i)].x + spikeRight >= groundFrom ? 1 : 0;
        }
        const std::vector<b2Body*> live = terrain.bodiesTagged(Hill::kSpikesTag);
        ASSERT_EQ(live.size(), standing) << "at x " << at << ", the live ground from " << groundFrom;
        ASSERT_EQ(hill.view().spikeBodies().size(), live.size());
        ASSERT_EQ(hill.getChildrenCount(), childrenWithoutSpikes + hill.view().spikeSprites().size());
        mostSpikes = std::max(mostSpikes, live.size());

        const std::vector<b2Body*> sensors = terrain.bodiesTagged(Hill::kExtendTag);
        mostSensors = std::max(mostSensors, sensors.size());
        for (const b2Body* sensor : sensors)
        {
            const float x = sensor->GetPosition().x * Hill::kPointsPerMetre;
            if (x < rider.newestSensorX())
            {
                ASSERT_LE(at - x, sensorPassed) << "a fired sensor the rider passed at " << x << " is still there";
            }
        }
    }
    // Three spikes a segment, a segment every 1800 points: what stands on three screens of ground.
    EXPECT_GE(mostSpikes, 3u);
    EXPECT_LE(mostSpikes, 9u);
    EXPECT_EQ(mostSensors, 2u);
    EXPECT_TRUE(terrain.bodiesTagged(Hill::kSpikesTag).empty());
    EXPECT_TRUE(hill.view().spikeSprites().empty());
    EXPECT_EQ(hill.getChildrenCount(), childrenWithoutSpikes);
    EXPECT_EQ(terrain.bodiesTagged(Hill::kExtendTag).size(), 1u) << "only the newest sensor is left";
}

// However long the ride, the point lists hold about one extension of course, in the buffers they
// were given when the terrain was built (never reallocated), and the placement of later segments
// still measures from the start of the course.
TEST(HillLongRide, ThePointListsHoldAboutOneExtensionInTheirFirstBuffers)
{
    TerrainWorld terrain(shippedLibrary(), std::nullopt, 11, b2Vec2(0.0f, 0.0f));
    Hill& hill = terrain.hill();
    const size_t firstGround = hill.view().groundPoints().size();
    const size_t firstRoof = hill.view().roofPoints().size();
    const Vec2* groundBuffer = hill.view().groundPoints().data();
    const Vec2* roofBuffer = hill.view().roofPoints().data();
    const size_t groundCapacity = hill.view().groundPoints().capacity();
    const size_t roofCapacity = hill.view().roofPoints().capacity();

    Rider rider(terrain, 200.0f);
    while (rider.extensions < 8)
    {
        if (!rider.frame())
        {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "extension " << rider.extensions);
        EXPECT_EQ(hill.view().groundPoints().data(), groundBuffer);
        EXPECT_EQ(hill.view().roofPoints().data(), roofBuffer);
        EXPECT_EQ(hill.view().groundPoints().capacity(), groundCapacity);
        EXPECT_EQ(hill.view().roofPoints().capacity(), roofCapacity);
        EXPECT_LT(hill.view().groundPoints().size(), firstGround * 3 / 2);
        EXPECT_LT(hill.view().roofPoints().size(), firstRoof * 3 / 2);
        EXPECT_GT(hill.view().groundDropped(), 0);
        EXPECT_GT(hill.view().roofDropped(), 0);
        // The rider's stretch is kept: the bands and the bodies still reach back behind it.
        EXPECT_LT(hill.view().groundPoints().front().x, rider.bx - 0.6f * 1280.0f);
        EXPECT_LT(hill.view().roofPoints().front().x, rider.bx - 0.6f * 1280.0f);
    }
    EXPECT_GT(hill.view().groundPoints().back().x, 2.0e6f);
}

// What the engine's autorelease pool allocates for `objects` autoreleases in a frame of their own.
uint64_t autoreleaseCost(int objects)
{
    std::vector<engine::Node*> nodes;
    for (int i = 0; i < objects; ++i)
    {
        nodes.push_back(engine::Node::create());
        nodes.back()->retain();
    }
    engine::AutoreleasePool::shared().clear();
    const uint64_t before = allocations::count();
    for (engine::Node* node : nodes)
    {
        node->retain();
        node->autorelease();
    }
    const uint64_t cost = allocations::count() - before;
    engine::AutoreleasePool::shared().clear();
    for (engine::Node* node : nodes)
    {
        node->release();
    }
    return cost;
}

// Once a ride is going, a frame allocates nothing: not the streaming of bodies, the bands, the
// spikes placed, or the sensors. An extension allocates only what its log line costs, and a frame
// that clears spikes only what the engine's autorelease pool takes for their sprites.
TEST(HillLongRide, AFrameAllocatesNothingAndAnExtensionOnlyItsLogLine)
{
    if (!allocations::allocationsCounted)
    {
        GTEST_SKIP() << "allocations are not counted under this sanitizer";
    }
    // Made on first use; a ride's scenes have long made it.
    engine::NotificationCenter::getInstance();
    SegmentShape spiked;
    spiked.spikesLocalX = {400.0f, 440.0f, 480.0f};
    TerrainWorld terrain(makeLibrary({spiked, SegmentShape{}, spiked}), std::nullopt, 5, b2Vec2(0.0f, 0.0f));
    Hill& hill = terrain.hill();
    Rider rider(terrain, 40.0f);
    for (int i = 0; i < 60; ++i)
    {
        rider.frame();
    }

    int spikesPlaced = 0;
    int spikesCleared = 0;
    int frames = 0;
    int extensions = 0;
    uint64_t frameAllocations = 0;
    while (rider.extensions < 3)
    {
        const int nextBefore = hill.view().nextObstacle();
        const size_t spikesBefore = hill.view().spikeBodies().size();
        const float lastX = hill.view().groundPoints().back().x;
        const uint64_t before = allocations::count();
        const bool extended = rider.frame();
        const uint64_t spent = allocations::count() - before;
        spikesPlaced += hill.view().nextObstacle() - nextBefore;
        const int cleared =
            static_cast<int>(spikesBefore + static_cast<size_t>(hill.view().nextObstacle() - nextBefore) -
                             hill.view().spikeBodies().size());
        spikesCleared += cleared;
        if (cleared > 0 && !extended)
        {
            EXPECT_EQ(spent, autoreleaseCost(cleared)) << cleared << " spikes cleared at x " << rider.bx;
        }
        else if (extended)
        {
            // The same line, logged alone.
            const uint64_t logBefore = allocations::count();
            engine::log("diffstarttoend %d ", static_cast<int>(lastX));
            EXPECT_EQ(spent, allocations::count() - logBefore) << "extension " << rider.extensions;
            ++extensions;
        }
        else
        {
            frameAllocations += spent;
            ++frames;
        }
    }
    EXPECT_EQ(frameAllocations, 0u) << "over " << frames << " frames";
    EXPECT_EQ(extensions, 3);
    EXPECT_GT(spikesPlaced, 0);
    EXPECT_GT(spikesCleared, 0);
}

} // namespace
