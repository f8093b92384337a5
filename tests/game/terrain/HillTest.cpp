#include "TerrainFixture.h"

#include "Classes/HillView.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/BodyTag.h"
#include "engine/render/Renderer.h"
#include "tests/support/RideProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{

using engine::Vec2;

// The segment whose marker height sits at `y` (ground or roof), or -1.
int segmentWithMarker(float y, float (*marker)(int))
{
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(marker(i) - y) < 0.01f)
        {
            return i;
        }
    }
    return -1;
}

constexpr size_t kGroundPointsPerSegment = 41; // 1600 points every 40
constexpr size_t kRoofPointsPerSegment = 26;   // 1600 points every 64

// Walks an assembled line from point `from` segment by segment, checking the placement rule at
// every join, and returns the segments found in order. The course starts at x 0 (the first pick
// is never the shifted segment 0). `connectors` says whether each later segment is preceded by a
// flat 200-point connector at the height of the point before it.
std::vector<int> walkLine(const std::vector<Vec2>& line, size_t from, bool roof, bool connectors)
{
    const float startX[3] = {40.0f, 0.0f, 0.0f};
    float (*marker)(int) = roof ? roofMarker : groundMarker;
    const size_t perSegment = roof ? kRoofPointsPerSegment : kGroundPointsPerSegment;
    std::vector<int> order;
    size_t i = from;
    while (i + 1 < line.size())
    {
        const bool first = i == 0;
        if (!first && connectors)
        {
            EXPECT_FLOAT_EQ(line[i].x, line[i - 1].x + 200.0f) << "connector at " << i;
            EXPECT_FLOAT_EQ(line[i].y, line[i - 1].y) << "connector at " << i;
            ++i;
        }
        const int segment = segmentWithMarker(line[i + 1].y, marker);
        if (segment < 0)
        {
            ADD_FAILURE() << "no segment starts at point " << i;
            return order;
        }
        if (first)
        {
            EXPECT_FLOAT_EQ(line[i].x, 0.0f) << "the first segment keeps its own x";
        }
        else
        {
            // x 0 continues at the end of what came before; x 40 leaves a 40-point edge.
            EXPECT_FLOAT_EQ(line[i].x - line[i - 1].x, startX[segment]) << "edge before the segment at " << i;
        }
        order.push_back(segment);
        i += perSegment;
    }
    EXPECT_EQ(i, line.size()) << "the line ends with a whole segment";
    return order;
}

TEST(HillPick, NeverRepeatsAndStepsAwayFromARepeat)
{
    struct Case
    {
        uint32_t draw;
        int n;
        int last;
        int expected;
    };
    const Case cases[] = {
        {7, 3, 0, 1},  // 7 % 3 = 1, no repeat
        {6, 3, 0, 1},  // repeat of 0 moves up
        {4, 3, 1, 2},  // repeat of 1 moves up
        {5, 3, 2, 1},  // repeat of 2 moves down
        {12, 7, 5, 4}, // repeat of 5 moves down
        {14, 7, 2, 0}, // no repeat
        {3, 2, 1, 0},  // a library too small: the step past the end wraps, never outside
        {5, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "draw " << c.draw << " n " << c.n << " last " << c.last);
        EXPECT_EQ(Hill::pickSegment(c.draw, c.n, c.last), c.expected);
    }

    // Through the real random source: many terrains, never segment 0 first, never one twice.
    for (uint64_t seed = 1; seed <= 50; ++seed)
    {
        TerrainWorld terrain(flatLibrary(), std::nullopt, seed);
        Hill& hill = terrain.hill();
        RideProbe::lastSegment(hill) = 0;
        engine::Random::shared().seed(seed);
        int previous = hill.randomnumber(3);
        EXPECT_NE(previous, 0) << "seed " << seed;
        for (int i = 0; i < 200; ++i)
        {
            const int next = hill.randomnumber(3);
            ASSERT_GE(next, 0);
            ASSERT_LT(next, 3);
            ASSERT_NE(next, previous) << "seed " << seed << " pick " << i;
            previous = next;
        }
    }
}

TEST(HillAssembly, LaysTenPassesWithConnectorsAndKeepsTheFirstSegmentsOwnX)
{
    TerrainWorld terrain(mixedLibrary());
    const Hill& hill = terrain.hill();

    const std::vector<int> ground = walkLine(hill.view().groundPoints(), 0, false, true);
    const std::vector<int> roof = walkLine(hill.view().roofPoints(), 0, true, true);
    ASSERT_EQ(ground.size(), 30u);
    EXPECT_EQ(roof, ground) << "ground and roof follow the same picks";
    EXPECT_NE(ground.front(), 0) << "a first draw of 0 becomes 1";
    EXPECT_NE(std::count(ground.begin(), ground.end(), 0), 0) << "the shifted segment appears after the first";

    // One spike per occurrence of segment 2, at its ground point of local x 800, in order;
    // the sensor point of segment 1 makes nothing.
    std::vector<Vec2> expectedSpikes;
    size_t i = 0;
    for (size_t s = 0; s < ground.size(); ++s)
    {
        i += s > 0 ? 1 : 0;
        if (ground[s] == 2)
        {
            expectedSpikes.push_back(hill.view().groundPoints()[i + 20]);
        }
        i += kGroundPointsPerSegment;
    }
    EXPECT_EQ(hill.view().obstaclePoints(), expectedSpikes);
    EXPECT_EQ(hill.view().spikeSprites().size(), expectedSpikes.size());
    EXPECT_TRUE(hill.view().spikeBodies().empty()) << "spikes wait for the rider";
    int worldBodies = 0;
    for (b2Body* b = terrain.world().GetBodyList(); b != nullptr; b = b->GetNext())
    {
        ++worldBodies;
    }
    EXPECT_EQ(worldBodies, 5) << "two ground, two roof bodies and one extend sensor";
}

TEST(HillAssembly, ExtensionAddsGroundWithConnectorsRoofWithoutAndNoSpikesOrLights)
{
    TerrainWorld terrain(mixedLibrary());
    Hill& hill = terrain.hill();
    const size_t groundBefore = hill.view().groundPoints().size();
    const size_t roofBefore = hill.view().roofPoints().size();
    const std::vector<Vec2> spikesBefore = hill.view().obstaclePoints();
    const size_t childrenBefore = hill.getChildrenCount();
    const float lastGroundX = hill.view().groundPoints().back().x;

    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    hill.limitpassed();
    engine::setLogSink(previous);

    EXPECT_NE(std::find(lines.begin(), lines.end(), "diffstarttoend " + std::to_string(int(lastGroundX)) + " "),
              lines.end());
    EXPECT_EQ(walkLine(hill.view().groundPoints(), groundBefore, false, true).size(), 30u);
    // The roof, 200 points shorter per segment, takes further segments until it covers the ground.
    EXPECT_GT(walkLine(hill.view().roofPoints(), roofBefore, true, false).size(), 30u);
    EXPECT_GE(hill.view().roofPoints().back().x, hill.view().groundPoints().back().x);
    EXPECT_LT(hill.view().roofPoints().back().x, hill.view().groundPoints().back().x + 1640.0f) << "and no further";
    EXPECT_EQ(hill.view().obstaclePoints(), spikesBefore);
    EXPECT_EQ(hill.getChildrenCount(), childrenBefore) << "no new lights or spike sprites";

    // The new sensor stands at the 50th ground point from the new end; the first one stays.
    const std::vector<b2Body*> sensors = terrain.bodiesTagged(Hill::kExtendTag);
    ASSERT_EQ(sensors.size(), 2u);
    const Vec2 trigger = hill.view().groundPoints()[hill.view().groundPoints().size() - 50];
    const bool found = std::any_of(sensors.begin(), sensors.end(),
                                   [&](b2Body* b)
                                   {
                                       return std::fabs(b->GetPosition().x * 32.0f - trigger.x) < 0.01f &&
                                              std::fabs(b->GetPosition().y * 32.0f - trigger.y) < 0.01f;
                                   });
    EXPECT_TRUE(found);
}

// A broken library in the registry must not crash the ride: the packaged asset is used, and
// with both broken a flat built-in course; a broken asset at extension time falls back to the
// library of the first assembly.
TEST(HillAssembly, BrokenLibrariesFallBackToASoundOne)
{
    engine::ValueMap broken = flatLibrary();
    broken["Difficult"].asValueVector().resize(1);
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    {
        TerrainWorld terrain(broken, mixedLibrary());
        EXPECT_EQ(walkLine(terrain.hill().view().groundPoints(), 0, false, true).size(), 30u)
            << "assembled from the asset";
        EXPECT_EQ(terrain.hill().view().groundBodies().size(), 2u);
    }
    {
        TerrainWorld terrain(mixedLibrary(), broken);
        terrain.hill().limitpassed();
        EXPECT_EQ(walkLine(terrain.hill().view().groundPoints(), 0, false, true).size(), 60u)
            << "extended from the library of the first assembly";
    }
    {
        TerrainWorld terrain(broken, broken);
        EXPECT_GT(terrain.hill().view().groundPoints().size(), 50u);
        EXPECT_EQ(terrain.hill().view().groundBodies().size(), 2u);
        EXPECT_EQ(terrain.hill().view().roofBodies().size(), 2u);
    }
    engine::setLogSink(previous);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("holds 1 segments") != std::string::npos; }));
}

// Ten thousand spikes in one segment would be a hundred thousand spike sprites before the ride
// starts: such a writable copy is refused with a log line and the packaged library is ridden.
TEST(HillAssembly, AnAbsurdSpikeCountIsRefusedWithALogLine)
{
    engine::ValueMap absurd = flatLibrary();
    engine::ValueVector spikes;
    for (int i = 0; i < 10000; ++i)
    {
        spikes.emplace_back(engine::ValueMap{{"x", 400.0 + i * 0.1}, {"y", kBaseGround}});
    }
    absurd["Difficult"].asValueVector()[1].asValueMap()["obs"] = spikes;
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    std::vector<Vec2> ridden;
    std::vector<Vec2> spikesRidden;
    {
        TerrainWorld terrain(absurd, mixedLibrary());
        ridden = terrain.hill().view().groundPoints();
        spikesRidden = terrain.hill().view().obstaclePoints();
    }
    engine::setLogSink(previous);
    TerrainWorld packaged(mixedLibrary(), mixedLibrary());
    EXPECT_EQ(ridden, packaged.hill().view().groundPoints()) << "the course is the packaged library's";
    EXPECT_EQ(spikesRidden, packaged.hill().view().obstaclePoints());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l)
                            { return l.find("\"obs\" holds 10000 points, at most 64") != std::string::npos; }));
}

TEST(HillBodies, BuildsTwoWindowsPerLineTaggedAndSharingTheirJoin)
{
    TerrainWorld terrain(shippedLibrary());
    const Hill& hill = terrain.hill();
    ASSERT_EQ(hill.view().groundBodies().size(), 2u);
    ASSERT_EQ(hill.view().roofBodies().size(), 2u);
    ASSERT_EQ(hill.view().groundBodyEnds().size(), 2u);
    ASSERT_EQ(hill.view().roofBodyEnds().size(), 2u);

    struct LineCase
    {
        const char* name;
        const std::vector<Vec2>& points;
        const std::vector<int>& ends;
        const std::vector<b2Body*>& bodies;
        const char* tag;
        float friction;
        float density;
    };
    const LineCase lines[] = {
        {"ground", hill.view().groundPoints(), hill.view().groundBodyEnds(), hill.view().groundBodies(), "road", 2.0f,
         0.0f},
        {"roof", hill.view().roofPoints(), hill.view().roofBodyEnds(), hill.view().roofBodies(), "terrin", 0.2f, 10.0f},
    };
    for (const LineCase& c : lines)
    {
        SCOPED_TRACE(c.name);
        int start = 0;
        for (size_t b = 0; b < 2; ++b)
        {
            const int end = c.ends[b];
            const float limit = c.points[static_cast<size_t>(start)].x + 1.2f * 1280.0f;
            EXPECT_LT(c.points[static_cast<size_t>(end)].x, limit);
            EXPECT_GE(c.points[static_cast<size_t>(end + 1)].x, limit)
                << "the window takes every point before the limit";
            EXPECT_TRUE(engine::bodyHasTag(*c.bodies[b], c.tag));
            EXPECT_EQ(c.bodies[b]->GetType(), b2_staticBody);
            const b2Fixture* fixture = c.bodies[b]->GetFixtureList();
            ASSERT_NE(fixture, nullptr);
            EXPECT_EQ(fixture->GetType(), b2Shape::e_chain);
            EXPECT_FLOAT_EQ(fixture->GetFriction(), c.friction);
            EXPECT_FLOAT_EQ(fixture->GetDensity(), c.density);
            EXPECT_FALSE(fixture->IsSensor());

            // The chain passes through every point of the window (metres), in some direction.
            const auto* chain = static_cast<const b2ChainShape*>(fixture->GetShape());
            std::set<std::pair<int, int>> vertices;
            for (int v = 0; v < chain->m_count; ++v)
            {
                vertices.insert(
                    {int(std::lround(chain->m_vertices[v].x * 3200)), int(std::lround(chain->m_vertices[v].y * 3200))});
            }
            for (int p = start; p <= end; ++p)
            {
                const Vec2 q = c.points[static_cast<size_t>(p)];
                EXPECT_TRUE(vertices.count({int(std::lround(q.x * 100)), int(std::lround(q.y * 100))}))
                    << "point " << p << " missing from body " << b;
            }
            start = end;
        }
    }
    EXPECT_TRUE(hill.view().roofBodies()[0]->IsFixedRotation());

    const std::vector<b2Body*> sensors = terrain.bodiesTagged(Hill::kExtendTag);
    ASSERT_EQ(sensors.size(), 1u);
    const Vec2 trigger = hill.view().groundPoints()[hill.view().groundPoints().size() - 50];
    EXPECT_NEAR(sensors[0]->GetPosition().x * 32.0f, trigger.x, 0.01f);
    EXPECT_NEAR(sensors[0]->GetPosition().y * 32.0f, trigger.y, 0.01f);
    EXPECT_TRUE(sensors[0]->GetFixtureList()->IsSensor());
    const b2AABB box = sensors[0]->GetFixtureList()->GetAABB(0);
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 0.6f, 0.03f);
    EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 16.0f, 0.03f);
}

// Spikes are placed 200 points ahead of the rider, one per frame in list order, their sprites
// follow them, and a rider who gets 200 points past the next unplaced spike clears them all.
TEST(HillSpikes, PlacedAheadOnePerFrameAndClearedTogether)
{
    SegmentShape spiked;
    spiked.spikesLocalX = {400.0f, 440.0f, 480.0f};
    TerrainWorld terrain(makeLibrary({spiked, SegmentShape{}, spiked}));
    Hill& hill = terrain.hill();
    ASSERT_GE(hill.view().obstaclePoints().size(), 6u);
    const std::vector<Vec2> o = hill.view().obstaclePoints();
    const size_t sprites = hill.view().spikeSprites().size();

    struct Step
    {
        const char* name;
        float bx;
        int nextObstacle;
        size_t spikeBodies;
        size_t spikeSprites;
    };
    const Step steps[] = {
        {"not yet", o[0].x - 201.0f, 0, 0, sprites},
        {"200 before the first", o[0].x - 199.0f, 1, 1, sprites},
        {"the next is near: one per frame", o[1].x - 150.0f, 2, 2, sprites},
        {"same frame position, the third follows", o[1].x - 150.0f, 3, 3, sprites},
        {"a jump past the next unplaced spike clears all", o[4].x + 201.0f, 4, 0, sprites - 4},
        {"placing resumes after a clearing", o[4].x + 201.0f, 5, 1, sprites - 4},
    };
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        hill.setOffsetX(b2Vec2(s.bx / 32.0f, 5.0f));
        EXPECT_EQ(hill.view().nextObstacle(), s.nextObstacle);
        EXPECT_EQ(hill.view().spikeBodies().size(), s.spikeBodies);
        EXPECT_EQ(hill.view().spikeSprites().size(), s.spikeSprites);
        for (size_t i = 0; i < hill.view().spikeBodies().size(); ++i)
        {
            EXPECT_TRUE(engine::bodyHasTag(*hill.view().spikeBodies()[i], "spikes"));
            const b2Vec2 p = hill.view().spikeBodies()[i]->GetPosition();
            EXPECT_EQ(hill.view().spikeSprites()[i]->getPosition(), Vec2(p.x * 32.0f, p.y * 32.0f)) << "sprite " << i;
            EXPECT_TRUE(hill.view().spikeSprites()[i]->isVisible());
        }
        for (size_t i = hill.view().spikeBodies().size(); i < hill.view().spikeSprites().size(); ++i)
        {
            ASSERT_FALSE(hill.view().spikeSprites()[i]->isVisible()) << "a waiting sprite shows at the origin";
        }
        // The terrain's walk skips the waiting sprites and never a placed one: it queues what the
        // plain walk of every child queues, with the placed spikes on the frame.
        const auto queued = [&](bool everyChild)
        {
            engine::Renderer renderer;
            renderer.setDrawingEnabled(false);
            renderer.beginFrame();
            const auto camera = engine::AffineTransform::translation(640.0f - s.bx, 0.0f);
            everyChild ? hill.engine::Node::visit(renderer, camera, true) : hill.visit(renderer, camera, true);
            renderer.endFrame();
            return std::pair{renderer.getLastFrameStats().commands, renderer.getLastFrameStats().vertices};
        };
        EXPECT_EQ(queued(false), queued(true));
    }
    engine::setLogSink(previous);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "destroybody 4"), lines.end());
    EXPECT_EQ(terrain.bodiesTagged("spikes").size(), 1u);
}

// The ride keeps moving the terrain along for a long time: bodies stay within three per line,
// the ground and roof are always there above and below the rider, and every index is in bounds.
TEST(HillStreaming, ACourseExtendedTwiceKeepsAtMostThreeBodiesPerLine)
{
    TerrainWorld terrain(shippedLibrary(), std::nullopt, 7, b2Vec2(0.0f, 0.0f));
    Hill& hill = terrain.hill();
    b2World& world = terrain.world();

    // A probe in the middle of the tunnel, touching nothing but the extend sensors.
    b2Body* probe = terrain.addBall(b2Vec2(2.0f, 12.0f), 0.3f);
    struct Listener : b2ContactListener
    {
        bool touched = false;
        void BeginContact(b2Contact* contact) override
        {
            touched = touched || engine::bodyHasTag(*contact->GetFixtureA()->GetBody(), "extend") ||
                      engine::bodyHasTag(*contact->GetFixtureB()->GetBody(), "extend");
        }
    } listener;
    world.SetContactListener(&listener);

    // Finds a fixture of the wanted tag along the ray (spikes on the ground are passed over).
    struct Ray : b2RayCastCallback
    {
        explicit Ray(const char* wanted) : tag(wanted) {}
        const char* tag;
        bool hit = false;
        float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override
        {
            if (!engine::bodyHasTag(*fixture->GetBody(), tag))
            {
                return -1.0f;
            }
            hit = true;
            return fraction;
        }
    };

    // Far enough for the first assembly and two extensions, each about as long.
    const float goal = 2.5f * hill.view().groundPoints().back().x;
    int extensions = 0;
    size_t maxGround = 0;
    size_t maxRoof = 0;
    while (probe->GetPosition().x * 32.0f < goal)
    {
        probe->SetLinearVelocity(b2Vec2(60.0f, 0.0f));
        world.Step(1.0f / 60.0f, 10, 10);
        const b2Vec2 at = probe->GetPosition();
        hill.setOffsetX(at);
        if (listener.touched)
        {
            listener.touched = false;
            hill.limitpassed();
            ++extensions;
        }
        maxGround = std::max(maxGround, hill.view().groundBodies().size());
        maxRoof = std::max(maxRoof, hill.view().roofBodies().size());
        ASSERT_EQ(hill.view().groundBodies().size(), hill.view().groundBodyEnds().size());
        ASSERT_EQ(hill.view().roofBodies().size(), hill.view().roofBodyEnds().size());
        for (int end : hill.view().groundBodyEnds())
        {
            ASSERT_LT(end, int(hill.view().groundPoints().size()));
        }
        for (int end : hill.view().roofBodyEnds())
        {
            ASSERT_LT(end, int(hill.view().roofPoints().size()));
        }
        ASSERT_LT(hill.view().groundCursor(), int(hill.view().groundPoints().size()));
        ASSERT_LT(hill.view().roofCursor(), int(hill.view().roofPoints().size()));
        ASSERT_LE(hill.view().groundWindowTo(), int(hill.view().groundPoints().size()) - 1);
        ASSERT_LE(hill.view().roofWindowTo(), int(hill.view().roofPoints().size()) - 1);

        // Rays run a hair beside the probe: one through a chain's vertex may miss both edges
        // by rounding.
        const b2Vec2 from(at.x + 0.0123f, at.y);
        Ray down("road");
        world.RayCast(&down, from, b2Vec2(from.x, -1.0f));
        ASSERT_TRUE(down.hit) << "no ground under x " << at.x * 32.0f;
        Ray up("terrin");
        world.RayCast(&up, from, b2Vec2(from.x, 30.0f));
        ASSERT_TRUE(up.hit) << "no roof over x " << at.x * 32.0f;
    }
    EXPECT_EQ(maxGround, 3u);
    EXPECT_EQ(maxRoof, 3u);
    EXPECT_GE(extensions, 2);
    world.SetContactListener(nullptr);
}

// Bodies are never rebuilt behind the rider: rolling back past a destroyed stretch finds no ground.
TEST(HillStreaming, RollingBackFindsNoRebuiltGround)
{
    TerrainWorld terrain(flatLibrary());
    Hill& hill = terrain.hill();
    for (float bx = 0.0f; bx < 6000.0f; bx += 20.0f)
    {
        hill.setOffsetX(b2Vec2(bx / 32.0f, 5.0f));
    }
    const int oldestEnd = hill.view().groundBodyEnds().front();
    for (float bx = 6000.0f; bx > 0.0f; bx -= 20.0f)
    {
        hill.setOffsetX(b2Vec2(bx / 32.0f, 5.0f));
    }
    EXPECT_EQ(hill.view().groundBodyEnds().front(), oldestEnd);
    struct Ray : b2RayCastCallback
    {
        bool hit = false;
        float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float) override
        {
            hit = true;
            return 0.0f;
        }
    } ray;
    terrain.world().RayCast(&ray, b2Vec2(10.0f, 10.0f), b2Vec2(10.0f, -1.0f));
    EXPECT_FALSE(ray.hit);
}

// A course whose line runs out before the rider: the window ends at the last point, nothing is
// built twice over the same stretch, and once the course grows the next body starts there.
TEST(HillStreaming, AWindowAtTheEndOfTheCourseWaitsForTheExtension)
{
    TerrainWorld terrain(flatLibrary());
    Hill& hill = terrain.hill();
    const float end = hill.view().groundPoints().back().x;
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    for (float bx = 0.0f; bx < end; bx += 20.0f)
    {
        hill.setOffsetX(b2Vec2(bx / 32.0f, 5.0f));
        ASSERT_LE(hill.view().groundBodies().size(), 3u);
        ASSERT_EQ(hill.view().groundBodies().size(), hill.view().groundBodyEnds().size());
    }
    engine::setLogSink(previous);
    EXPECT_EQ(hill.view().groundBodyEnds().back(), int(hill.view().groundPoints().size()) - 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("ground window") != std::string::npos; }),
              1)
        << "the stall is logged once";

    // Indices counted from the start of the course (the extension drops the passed points).
    const int lastOld = int(hill.view().groundPoints().size()) - 1 + hill.view().groundDropped();
    hill.limitpassed();
    hill.setOffsetX(b2Vec2(end / 32.0f, 5.0f));
    EXPECT_EQ(hill.view().groundCursor(), hill.view().groundBodyEnds().back());
    EXPECT_GT(hill.view().groundBodyEnds().back() + hill.view().groundDropped(), lastOld)
        << "the next body starts at the old last point";
}

} // namespace
