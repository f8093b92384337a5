#include "TerrainFixture.h"

#include "Classes/Hill.h"
#include "engine/physics/BodyTag.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using engine::Vec2;

constexpr const char* kCourseFixture = ROVASTEL_SOURCE_DIR "/tests/game/terrain/fixtures/long-course-seed7.txt";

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
int groundDropped(const Hill&)
{
    return 0;
}

int roofDropped(const Hill&)
{
    return 0;
}

// Rides a terrain the way the ride scene drives it: the rider moves `step` points a frame, the
// world steps, the terrain streams, and once the rider reaches the newest "extend" sensor the
// course is extended (the sensor fires on the rider's back, whose position the streaming gets).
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
        bx += m_step;
        return extended;
    }

    float newestSensorX()
    {
        float newest = -1.0f;
        for (b2Body* b : m_terrain.bodiesTagged(Hill::kExtendTag))
        {
            newest = std::max(newest, b->GetPosition().x * Hill::kPointsPerMetre);
        }
        return newest;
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
    TerrainWorld terrain(shippedLibrary(), std::nullopt, 7, b2Vec2(0.0f, 0.0f));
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
        add("ground", hill.groundPoints, groundDropped(hill), groundSeen);
        add("roof", hill.roofPoints, roofDropped(hill), roofSeen);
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
        for (const auto* bodies : {&hill.groundBodies, &hill.roofBodies})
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

        bands.add(hill.offsetX);
        bands.add(hill.groundVertexCount);
        bands.add(hill.roofVertexCount);
        bands.add(hill.groundVertices.data(), sizeof(Vec2) * static_cast<size_t>(hill.groundVertexCount));
        bands.add(hill.groundTexCoords.data(), sizeof(Vec2) * static_cast<size_t>(hill.groundVertexCount));
        bands.add(hill.roofVertices.data(), sizeof(Vec2) * static_cast<size_t>(hill.roofVertexCount));
        bands.add(hill.roofTexCoords.data(), sizeof(Vec2) * static_cast<size_t>(hill.roofVertexCount));
        if (rider.frames % 500 == 0)
        {
            lines.push_back("frame " + std::to_string(rider.frames) + " x " + exact(at) + " chains " +
                            std::to_string(chainsBuilt) + " " + hex(chains.value) + " bands " +
                            std::to_string(hill.groundVertexCount) + " " + std::to_string(hill.roofVertexCount) +
                            " " + hex(bands.value));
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

} // namespace
