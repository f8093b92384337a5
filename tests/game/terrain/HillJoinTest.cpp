#include "TerrainFixture.h"

#include "Classes/Hill.h"

#include <gtest/gtest.h>

#include <cmath>

// Where two terrain bodies meet, each chain's ghost vertex at the shared point must be the
// neighbour's next point, so a wheel crossing the join sees one smooth line. On a straight join
// any point along the line would do, so the check runs on the shipped course over a few seeds,
// whose joins bend somewhere.
// And what the terrain is made of: a road that does not bounce, slippery spikes.
namespace
{

const b2ChainShape& chainOf(const b2Body& body)
{
    return *static_cast<const b2ChainShape*>(body.GetFixtureList()->GetShape());
}

float turnDegrees(b2Vec2 a, b2Vec2 b, b2Vec2 c)
{
    const b2Vec2 u = b - a;
    const b2Vec2 v = c - b;
    return std::abs(std::atan2(b2Cross(u, v), b2Dot(u, v))) * 57.29578f;
}

void expectNear(b2Vec2 actual, b2Vec2 expected, const char* what)
{
    EXPECT_LT(b2Distance(actual, expected), 1e-4f)
        << what << ": (" << actual.x << ", " << actual.y << ") instead of (" << expected.x << ", " << expected.y << ")";
}

TEST(HillJoins, AtEveryJoinEachChainLooksIntoItsNeighbour)
{
    const engine::ValueMap library = shippedLibrary();
    ASSERT_FALSE(library.empty()) << "no shipped segment library";
    int bentJoins = 0;
    for (const uint64_t seed : {1u, 2u, 3u, 4u})
    {
        TerrainWorld terrain(library, std::nullopt, seed);
        for (const char* tag : {Hill::kRoadTag, Hill::kRoofTag})
        {
            SCOPED_TRACE(std::string(tag) + ", seed " + std::to_string(seed));
            const std::vector<b2Body*> bodies = terrain.bodiesTagged(tag);
            ASSERT_GE(bodies.size(), 2u);
            int joins = 0;
            for (const b2Body* leftBody : bodies)
            {
                for (const b2Body* rightBody : bodies)
                {
                    // The ground runs right to left (its solid side up), the roof left to right: its
                    // first vertex is its left end.
                    const bool ground = std::string(tag) == Hill::kRoadTag;
                    const b2ChainShape& left = chainOf(*leftBody);
                    const b2ChainShape& right = chainOf(*rightBody);
                    const int l = left.m_count;
                    const int r = right.m_count;
                    const b2Vec2 leftEnd = ground ? left.m_vertices[0] : left.m_vertices[l - 1];
                    const b2Vec2 rightStart = ground ? right.m_vertices[r - 1] : right.m_vertices[0];
                    if (leftBody == rightBody || b2Distance(leftEnd, rightStart) > 1e-4f)
                    {
                        continue;
                    }
                    ++joins;
                    const b2Vec2 beforeJoin = ground ? left.m_vertices[1] : left.m_vertices[l - 2];
                    const b2Vec2 afterJoin = ground ? right.m_vertices[r - 2] : right.m_vertices[1];
                    if (turnDegrees(beforeJoin, leftEnd, afterJoin) > 1.0f)
                    {
                        ++bentJoins;
                    }
                    expectNear(ground ? left.m_prevVertex : left.m_nextVertex, afterJoin, "the left body's ghost");
                    expectNear(ground ? right.m_nextVertex : right.m_prevVertex, beforeJoin, "the right body's ghost");
                }
            }
            EXPECT_GE(joins, 1) << "no two bodies meet";
        }
    }
    EXPECT_GE(bentJoins, 1) << "no join bends, so a wrong ghost vertex could not show";
}

// A ball that does not bounce itself, dropped on the road, stays on it: the road adds no bounce
// (a contact bounces as much as the bouncier of its two fixtures).
TEST(HillMaterials, TheRoadDoesNotBounceAndSpikesAreSlippery)
{
    TerrainWorld terrain(flatLibrary());
    b2Body* ball = terrain.addBall(b2Vec2(20.0f, kBaseGround / 32.0f + 4.0f), 0.5f);
    ASSERT_EQ(ball->GetFixtureList()->GetRestitution(), 0.0f);
    float fastestUp = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        terrain.step();
        fastestUp = std::max(fastestUp, ball->GetLinearVelocity().y);
    }
    EXPECT_NEAR(ball->GetPosition().y, kBaseGround / 32.0f + 0.5f, 0.02f);
    EXPECT_LT(fastestUp, 0.1f) << "the ball bounced off the road";

    // Spikes: friction 0.2 and no bounce on every edge of the outline.
    terrain.hill().drawspikes(b2Vec2(960.0f, 384.0f));
    const std::vector<b2Body*> spikes = terrain.bodiesTagged(Hill::kSpikesTag);
    ASSERT_FALSE(spikes.empty());
    for (const b2Body* spike : spikes)
    {
        for (const b2Fixture* edge = spike->GetFixtureList(); edge != nullptr; edge = edge->GetNext())
        {
            EXPECT_FLOAT_EQ(edge->GetFriction(), 0.2f);
            EXPECT_EQ(edge->GetRestitution(), 0.0f);
        }
    }
}

} // namespace
