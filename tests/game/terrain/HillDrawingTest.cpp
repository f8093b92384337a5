#include "TerrainFixture.h"

#include "Classes/HillView.h"
#include "tests/support/RideProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using engine::Vec2;

TEST(HillDrawing, BandTexturesRepeatAlongTheLineWithNearestFiltering)
{
    TerrainWorld terrain(flatLibrary());
    for (const engine::Sprite* holder : {terrain.hill().getAttachSprite(), terrain.hill().getAttachSpriteupper()})
    {
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(holder->getTexture(), nullptr);
        EXPECT_EQ(holder->getTexture()->getMinFilter(), static_cast<GLenum>(GL_NEAREST));
        EXPECT_EQ(holder->getTexture()->getWrapS(), static_cast<GLenum>(GL_REPEAT));
    }
    EXPECT_EQ(terrain.hill().getAttachSprite()->getTexture()->getPath().find("ground_texture3.png") !=
                  std::string::npos,
              true);
}

TEST(HillDrawing, OffsetIsClampedToTheCourse)
{
    TerrainWorld terrain(flatLibrary());
    Hill& hill = terrain.hill();
    const float lastX = hill.view().groundPoints().back().x;
    struct Case
    {
        float x;
        float expected;
    };
    const Case cases[] = {
        {-50.0f, 0.0f}, {300.0f, 300.0f}, {lastX - 1180.0f, lastX - 1280.0f}, {lastX + 5.0f, lastX - 1280.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        hill.setOffset_X(c.x);
        EXPECT_FLOAT_EQ(hill.view().offsetX(), c.expected);
    }
}

// The bands follow their lines column by column: four vertices per 5-point column (line, line,
// far edge, far edge), columns joined edge to edge, texture u = x / 512 and v from 0 at the line
// to 1 at the far edge, 512 points below the ground and above the roof.
TEST(HillDrawing, BandsAreColumnsAlongTheWindowOfTheLine)
{
    TerrainWorld terrain(shippedLibrary());
    const Hill& hill = terrain.hill();
    struct Band
    {
        const char* name;
        const std::vector<Vec2>& points;
        int from;
        int to;
        const std::array<Vec2, Hill::kBandCapacity>& vertices;
        const std::array<Vec2, Hill::kBandCapacity>& texCoords;
        int count;
        float depth;
    };
    const Band bands[] = {
        {"ground", hill.view().groundPoints(), hill.view().groundWindowFrom(), hill.view().groundWindowTo(),
         hill.view().groundVertices(), hill.view().groundTexCoords(), hill.view().groundVertexCount(), -512.0f},
        {"roof", hill.view().roofPoints(), hill.view().roofWindowFrom(), hill.view().roofWindowTo(),
         hill.view().roofVertices(), hill.view().roofTexCoords(), hill.view().roofVertexCount(), 512.0f},
    };
    for (const Band& b : bands)
    {
        SCOPED_TRACE(b.name);
        // At offset 0 the window runs from the first point to the first at or beyond one screen.
        EXPECT_EQ(b.from, 0);
        EXPECT_GE(b.points[static_cast<size_t>(b.to)].x, 1280.0f);
        EXPECT_LT(b.points[static_cast<size_t>(b.to - 1)].x, 1280.0f);
        ASSERT_GT(b.count, 0);
        ASSERT_EQ(b.count % 4, 0);
        EXPECT_EQ(b.vertices[0], b.points[0]);
        EXPECT_NEAR(b.vertices[static_cast<size_t>(b.count - 3)].x, b.points[static_cast<size_t>(b.to)].x, 0.01f);
        EXPECT_NEAR(b.vertices[static_cast<size_t>(b.count - 3)].y, b.points[static_cast<size_t>(b.to)].y, 0.01f);
        size_t segment = 0;
        for (int c = 0; c < b.count; c += 4)
        {
            const auto v = [&](int k) { return b.vertices[static_cast<size_t>(c + k)]; };
            const auto t = [&](int k) { return b.texCoords[static_cast<size_t>(c + k)]; };
            ASSERT_GE(v(1).x - v(0).x, 5.0f - 1e-3f) << "column " << c / 4;
            ASSERT_LT(v(1).x - v(0).x, 10.0f) << "column " << c / 4;
            ASSERT_EQ(v(2), Vec2(v(0).x, v(0).y + b.depth));
            ASSERT_EQ(v(3), Vec2(v(1).x, v(1).y + b.depth));
            ASSERT_EQ(t(0), Vec2(v(0).x / 512.0f, 0.0f));
            ASSERT_EQ(t(1), Vec2(v(1).x / 512.0f, 0.0f));
            ASSERT_EQ(t(2), Vec2(v(0).x / 512.0f, 1.0f));
            ASSERT_EQ(t(3), Vec2(v(1).x / 512.0f, 1.0f));
            if (c > 0)
            {
                ASSERT_EQ(v(0), b.vertices[static_cast<size_t>(c - 3)]) << "columns meet edge to edge";
            }
            // The line between two points is straight: every vertex lies on it.
            while (b.points[segment + 1].x < v(1).x - 1e-3f)
            {
                ++segment;
            }
            const Vec2 p0 = b.points[segment];
            const Vec2 p1 = b.points[segment + 1];
            const float expectedY = p0.y + (p1.y - p0.y) * (v(1).x - p0.x) / (p1.x - p0.x);
            ASSERT_NEAR(v(1).y, expectedY, 0.02f) << "column " << c / 4;
        }
    }
}

TEST(HillDrawing, PointsLessThanFivePointsApartAddNoColumn)
{
    SegmentShape close;
    close.extraGroundLocalX = {43.0f};
    TerrainWorld terrain(makeLibrary({close, close, close}));
    const Hill& hill = terrain.hill();
    ASSERT_EQ(hill.view().groundPoints()[2], Vec2(43.0f, kBaseGround));
    // 0 → 40: two columns of 5 from the marker... whatever the first gap gives, no column may
    // start between 40 and 43, and one starts exactly at 43.
    bool startsAt43 = false;
    for (int c = 0; c < hill.view().groundVertexCount(); c += 4)
    {
        const float a = hill.view().groundVertices()[static_cast<size_t>(c)].x;
        EXPECT_FALSE(a > 40.0f && a < 43.0f) << "a column starts at " << a;
        startsAt43 = startsAt43 || a == 43.0f;
    }
    EXPECT_TRUE(startsAt43);
}

TEST(HillDrawing, ABandHoldsAtMostTenThousandVertices)
{
    TerrainWorld terrain(flatLibrary());
    Hill& hill = terrain.hill();
    RideProbe::winSize(hill).width = 20000.0f; // a window of 32000 points: far more than 2500 columns
    hill.setOffset_X(20000.0f);
    EXPECT_EQ(hill.view().groundVertexCount(), Hill::kBandCapacity);
    EXPECT_EQ(hill.view().roofVertexCount(), Hill::kBandCapacity);
}

// A band that moves on keeps the columns it still covers and adds the new ones at its back: at
// every step it must hold exactly what building it from scratch gives, including a band cut at
// its capacity, gaps of less than a column, steps shorter than a column and jumps past the whole
// window.
TEST(HillDrawing, AMovedBandHoldsWhatABuildFromScratchGives)
{
    SegmentShape close;
    close.extraGroundLocalX = {43.0f, 44.0f, 47.5f, 903.0f};
    close.groundStep = 23.0f;
    close.roofStep = 97.0f;
    struct Case
    {
        const char* name;
        engine::ValueMap library;
        float windowWidth;
        std::vector<float> steps;
    };
    const Case cases[] = {
        {"flat, short and long steps", flatLibrary(), 1280.0f, {1.0f, 3.0f, 17.0f, 41.0f, 250.0f}},
        {"close points", makeLibrary({close, close, close}), 1280.0f, {2.5f, 13.0f, 64.0f}},
        {"jumps past the window", makeLibrary({close, close, close}), 1280.0f, {2100.0f, 5.0f, 3000.0f}},
        {"cut at the capacity", flatLibrary(), 8000.0f, {7.0f, 45.0f, 160.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TerrainWorld terrain(c.library);
        Hill& hill = terrain.hill();
        RideProbe::winSize(hill).width = c.windowWidth;
        const float end = hill.view().groundPoints().back().x;
        bool sawCut = false;
        int moves = 0;
        float x = 0.0f;
        for (size_t step = 0; x < end; ++step)
        {
            x += c.steps[step % c.steps.size()];
            const std::array<int, 2> groundBefore = hill.view().lastGroundWindow();
            hill.setOffset_X(x);
            moves += hill.view().lastGroundWindow() != groundBefore ? 1 : 0;
            sawCut = sawCut || hill.view().groundVertexCount() == Hill::kBandCapacity;

            const int groundCount = hill.view().groundVertexCount();
            const int roofCount = hill.view().roofVertexCount();
            const auto groundVertices = hill.view().groundVertices();
            const auto groundTexCoords = hill.view().groundTexCoords();
            const auto roofVertices = hill.view().roofVertices();
            const auto roofTexCoords = hill.view().roofTexCoords();
            const std::array<int, 2> groundWindow = hill.view().lastGroundWindow();
            const std::array<int, 2> roofWindow = hill.view().lastRoofWindow();
            RideProbe::lastGroundWindow(hill) = {-1, -1};
            RideProbe::lastRoofWindow(hill) = {-1, -1};
            hill.resetHillVertices();
            hill.upperterriantex();
            ASSERT_EQ(hill.view().lastGroundWindow(), groundWindow);
            ASSERT_EQ(hill.view().lastRoofWindow(), roofWindow);
            ASSERT_EQ(hill.view().groundVertexCount(), groundCount) << "at x " << x;
            ASSERT_EQ(hill.view().roofVertexCount(), roofCount) << "at x " << x;
            const size_t groundBytes = sizeof(Vec2) * static_cast<size_t>(groundCount);
            const size_t roofBytes = sizeof(Vec2) * static_cast<size_t>(roofCount);
            ASSERT_EQ(std::memcmp(hill.view().groundVertices().data(), groundVertices.data(), groundBytes), 0)
                << "at x " << x;
            ASSERT_EQ(std::memcmp(hill.view().groundTexCoords().data(), groundTexCoords.data(), groundBytes), 0);
            ASSERT_EQ(std::memcmp(hill.view().roofVertices().data(), roofVertices.data(), roofBytes), 0)
                << "at x " << x;
            ASSERT_EQ(std::memcmp(hill.view().roofTexCoords().data(), roofTexCoords.data(), roofBytes), 0);
        }
        EXPECT_GT(moves, 20) << "the band moved along the course";
        EXPECT_EQ(sawCut, c.windowWidth > 5000.0f);
    }
}

// Bands are rebuilt only when a window index moves, and the windows never move back.
TEST(HillDrawing, WindowsOnlyGrowAndUnmovedWindowsLeaveTheBandsUntouched)
{
    TerrainWorld terrain(flatLibrary());
    Hill& hill = terrain.hill();
    hill.setOffset_X(5010.0f);
    const int from = hill.view().groundWindowFrom();
    const int to = hill.view().groundWindowTo();
    const int count = hill.view().groundVertexCount();
    EXPECT_GT(from, 0);

    // Mark the bands; an offset change that moves no index must leave the marks (every point of
    // this course lies on a multiple of 40, so half a point moves no window edge across one).
    RideProbe::groundVertices(hill)[0] = Vec2(-1.0f, -1.0f);
    RideProbe::roofVertices(hill)[0] = Vec2(-1.0f, -1.0f);
    hill.setOffset_X(5010.5f);
    ASSERT_EQ(hill.view().groundWindowFrom(), from);
    ASSERT_EQ(hill.view().groundWindowTo(), to);
    EXPECT_EQ(hill.view().groundVertices()[0], Vec2(-1.0f, -1.0f));
    EXPECT_EQ(hill.view().roofVertices()[0], Vec2(-1.0f, -1.0f));

    // Rolling back lowers the offset but not the windows.
    hill.setOffset_X(3000.0f);
    EXPECT_FLOAT_EQ(hill.view().offsetX(), 3000.0f);
    EXPECT_EQ(hill.view().groundWindowFrom(), from);
    EXPECT_EQ(hill.view().groundWindowTo(), to);
    EXPECT_EQ(hill.view().groundVertexCount(), count);

    // Moving on rebuilds.
    hill.setOffset_X(7000.0f);
    EXPECT_GT(hill.view().groundWindowFrom(), from);
    EXPECT_NE(hill.view().groundVertices()[0], Vec2(-1.0f, -1.0f));
    EXPECT_NE(hill.view().roofVertices()[0], Vec2(-1.0f, -1.0f));
}

// A glow every 20 roof points of the first course (none at point 0), hanging 0.4 of its height
// below the roof, behind the bands.
TEST(HillDrawing, LightsHangUnderEveryTwentiethRoofPoint)
{
    TerrainWorld terrain(flatLibrary());
    const Hill& hill = terrain.hill();
    std::vector<const engine::Node*> lights;
    for (const engine::Node* child : hill.getChildren())
    {
        if (child->getLocalZOrder() == -1)
        {
            lights.push_back(child);
        }
    }
    ASSERT_EQ(lights.size(), hill.view().roofPoints().size() / 20 - 1);
    for (size_t i = 0; i < lights.size(); ++i)
    {
        const Vec2 roof = hill.view().roofPoints()[20 * (i + 1)];
        EXPECT_FLOAT_EQ(lights[i]->getPosition().x, roof.x);
        EXPECT_FLOAT_EQ(lights[i]->getPosition().y, roof.y - 0.4f * lights[i]->getBoundingBox().size.height);
    }
    EXPECT_GT(lights[0]->getBoundingBox().size.height, 0.0f) << "the glow picture was loaded";
}

} // namespace
