#include "Classes/BackgroundCover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using engine::Vec2;

// A band laid out as the terrain lays it: a column from each line point to the next, its far edge
// `depth` below (negative: above) the line.
std::vector<Vec2> band(const std::vector<Vec2>& line, float depth)
{
    std::vector<Vec2> vertices;
    for (size_t i = 0; i + 1 < line.size(); ++i)
    {
        const Vec2 a = line[i];
        const Vec2 b = line[i + 1];
        vertices.insert(vertices.end(), {a, b, Vec2(a.x, a.y - depth), Vec2(b.x, b.y - depth)});
    }
    return vertices;
}

engine::Quad upright(float left, float right, float bottom, float top)
{
    engine::Quad q;
    q.tl = {left, top, 0.0f, 0.0f, {}};
    q.bl = {left, bottom, 0.0f, 1.0f, {}};
    q.tr = {right, top, 1.0f, 0.0f, {}};
    q.br = {right, bottom, 1.0f, 1.0f, {}};
    return q;
}

// What a band covers over a range of x: the interval of y every one of its columns there covers
// at both ends; nothing across a gap, past its ends, or for a band that cannot be relied on.
TEST(BackgroundCover, CoversOnlyWhatEveryColumnOverTheRangePaints)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ground rising from 100 to 140 over x 0..40, then flat; a gap between x 60 and 62.
    const std::vector<Vec2> ground = band({{0, 100}, {20, 120}, {40, 140}, {60, 140}}, 512.0f);
    std::vector<Vec2> gapped = ground;
    const std::vector<Vec2> after = band({{62, 140}, {80, 140}}, 512.0f);
    gapped.insert(gapped.end(), after.begin(), after.end());
    std::vector<Vec2> backwards = band({{40, 140}, {60, 140}}, 512.0f);
    const std::vector<Vec2> behind = band({{0, 100}, {20, 120}}, 512.0f);
    backwards.insert(backwards.end(), behind.begin(), behind.end());
    std::vector<Vec2> sheared = ground;
    sheared[2].x += 1.0f;
    std::vector<Vec2> broken = ground;
    broken[5].y = nan;

    struct Case
    {
        const char* name;
        std::vector<Vec2> vertices;
        float x0, x1;
        bool covered;
        float low, high;
    };
    const Case cases[] = {
        {"one column, lower end counts", ground, 2, 18, true, 120 - 512, 100},
        {"across slanted columns", ground, 5, 45, true, 140 - 512, 100},
        {"flat part", ground, 41, 59, true, 140 - 512, 140},
        {"past the band's right end", ground, 50, 61, false, 0, 0},
        {"before the band's left end", ground, -1, 10, false, 0, 0},
        {"up to a gap", gapped, 45, 59, true, 140 - 512, 140},
        {"over a gap", gapped, 55, 65, false, 0, 0},
        {"columns running back", backwards, 45, 50, false, 0, 0},
        {"far edge not straight across", sheared, 2, 10, false, 0, 0},
        {"a NaN vertex", broken, 30, 35, false, 0, 0},
        {"a roof: far edge above", band({{0, 600}, {20, 580}}, -512.0f), 0, 20, true, 600, 580 + 512},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BackgroundCover cover;
        cover.addBand(c.vertices.data(), c.vertices.size(), Vec2(), -1000.0f, 1000.0f);
        const BackgroundCover::Span span = cover.covered(0, c.x0, c.x1);
        ASSERT_EQ(!span.empty(), c.covered);
        if (c.covered)
        {
            EXPECT_FLOAT_EQ(span.low, c.low);
            EXPECT_FLOAT_EQ(span.high, c.high);
        }
    }
}

// Trimming keeps a point of margin inside each band and cuts on whole points, taking the texture
// coordinates from where the cut lies; what no band covers, or a turned quad, stays as it was.
TEST(BackgroundCover, TrimsQuadsToWhatTheBandsLeaveShowing)
{
    const std::vector<Vec2> ground = band({{0, 100.5f}, {200, 100.5f}}, 512.0f);
    const std::vector<Vec2> roof = band({{0, 600.25f}, {200, 600.25f}}, -512.0f);
    BackgroundCover cover;
    // The terrain's own space, shifted into drawing space by the camera.
    const Vec2 shift(-50.0f, 0.0f);
    cover.addBand(ground.data(), ground.size(), shift, 0.0f, 1280.0f);
    cover.addBand(roof.data(), roof.size(), shift, 0.0f, 1280.0f);
    ASSERT_EQ(cover.bandCount(), 2u);

    struct Case
    {
        const char* name;
        engine::Quad quad;
        bool kept;
        float bottom, top, bottomV, topV;
    };
    engine::Quad turned = upright(10, 50, 0, 90);
    turned.tr.x += 3.0f;
    const Case cases[] = {
        {"wholly under the ground", upright(10, 50, 0, 90), false, 0, 0, 0, 0},
        {"reaching above the ground", upright(10, 50, 0, 200), true, 99, 200, 1 - 99.0f / 200, 0},
        {"reaching below the roof", upright(10, 50, 400, 720), true, 400, 602, 1, 1 - 202.0f / 320},
        {"between the bands", upright(10, 50, 200, 500), true, 200, 500, 1, 0},
        {"past the bands' right end", upright(140, 160, 0, 90), true, 0, 90, 1, 0},
        {"turned", turned, true, 0, 90, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::Quad q = c.quad;
        ASSERT_EQ(cover.trim(q), c.kept);
        if (!c.kept)
        {
            continue;
        }
        EXPECT_FLOAT_EQ(q.bl.y, c.bottom);
        EXPECT_FLOAT_EQ(q.tl.y, c.top);
        EXPECT_FLOAT_EQ(q.bl.v, c.bottomV);
        EXPECT_FLOAT_EQ(q.tl.v, c.topV);
        EXPECT_FLOAT_EQ(q.bl.x, c.quad.bl.x);
        EXPECT_FLOAT_EQ(q.tr.x, c.quad.tr.x);
    }
}

} // namespace
