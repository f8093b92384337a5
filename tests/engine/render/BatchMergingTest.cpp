// Merged batching: commands join earlier batches when nothing between covers their pixels, and
// small pictures of their own are drawn from the shared batch page. Both must leave the picture
// as drawing every command in order from its own texture leaves it.
#include "GLTestContext.h"

#include "engine/base/RefPtr.h"
#include "engine/render/BatchPlanner.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{

using engine::BatchPlanner;
using engine::Quad;
using engine::Renderer;

using Box = BatchPlanner::Bounds;

// Which batch each command lands in, for commands given as (texture key, box), 'c' a barrier.
std::vector<size_t> plan(const std::vector<std::pair<char, Box>>& commands, size_t maxQuads = 100)
{
    BatchPlanner planner;
    planner.reset();
    for (size_t i = 0; i < commands.size(); ++i)
    {
        const auto& [key, box] = commands[i];
        if (key == 'c')
        {
            planner.addBarrier(i);
            continue;
        }
        planner.add(i, BatchPlanner::Key{reinterpret_cast<const void*>(static_cast<uintptr_t>(key)), nullptr, {}}, box,
                    1, maxQuads);
    }
    std::vector<size_t> batchOf(commands.size());
    std::vector<size_t> items;
    for (size_t b = 0; b < planner.batchCount(); ++b)
    {
        planner.items(b, items);
        for (size_t item : items)
        {
            batchOf[item] = b;
        }
    }
    return batchOf;
}

TEST(BatchPlanner, JoinsAnEarlierBatchOnlyPastWhatItDoesNotOverlap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Box left{0, 0, 10, 10};
    const Box middle{20, 0, 30, 10};
    const Box right{40, 0, 50, 10};
    const Box overLeft{5, 5, 15, 15};
    const Box touchingLeft{10, 0, 20, 10};
    const Box broken{nan, 0, 10, 10};
    struct Case
    {
        const char* name;
        std::vector<std::pair<char, Box>> commands;
        std::vector<size_t> batches;
    };
    const Case cases[] = {
        {"apart: the third joins the first", {{'a', left}, {'b', middle}, {'a', right}}, {0, 1, 0}},
        {"over what lies between: it stays after it", {{'a', right}, {'b', left}, {'a', overLeft}}, {0, 1, 2}},
        {"only touching: no pixel in common", {{'a', right}, {'b', left}, {'a', touchingLeft}}, {0, 1, 0}},
        {"a barrier is never passed", {{'a', left}, {'c', Box{}}, {'a', right}}, {0, 1, 2}},
        {"a NaN corner overlaps everything", {{'a', right}, {'b', broken}, {'a', left}}, {0, 1, 2}},
        {"the latest batch of its kind", {{'a', left}, {'b', middle}, {'a', right}, {'b', overLeft}}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plan(c.commands), c.batches);
    }
    EXPECT_EQ(plan({{'a', left}, {'a', middle}, {'a', right}}, 2), (std::vector<size_t>{0, 0, 1}))
        << "a full batch takes no more";
}

struct BatchMergingGL : ::testing::Test
{
    void SetUp() override
    {
        context = GLTestContext::get();
        ASSERT_NE(context, nullptr);
        context->resize(1280, 720);
        renderer.setDrawingEnabled(true);
        renderer.setViewport(1280, 720, engine::Rect(0, 0, 1280, 720));
    }

    // A picture whose every pixel differs from its neighbours, so that a copy read one pixel off
    // or a border that is not the edge shows.
    static engine::RefPtr<engine::Texture2D> picture(int wide, int high, uint8_t seed)
    {
        engine::Image image(wide, high);
        for (size_t i = 0; i < image.data().size(); ++i)
        {
            image.data()[i] = static_cast<uint8_t>(seed + i * 37 + (i % 4 == 3 ? 128 : 0));
        }
        engine::RefPtr<engine::Texture2D> texture(new engine::Texture2D());
        texture->release();
        texture->initWithImage(image);
        return texture;
    }

    struct Drawn
    {
        const engine::Texture2D* texture;
        float x, y, wide, high, turnDegrees;
    };

    static Quad quadOf(const Drawn& d)
    {
        // Turned about its lower-left corner.
        const float c = std::cos(d.turnDegrees * 3.14159265f / 180.0f);
        const float s = std::sin(d.turnDegrees * 3.14159265f / 180.0f);
        const auto at = [&](float px, float py, float u, float v) {
            return engine::QuadVertex{d.x + px * c - py * s, d.y + px * s + py * c, u, v, {255, 255, 255, 255}};
        };
        return Quad{at(0, d.high, 0, 0), at(0, 0, 0, 1), at(d.wide, d.high, 1, 0), at(d.wide, 0, 1, 1)};
    }

    engine::Image draw(const std::vector<Drawn>& drawn, bool merged)
    {
        renderer.setBatchMerging(merged);
        renderer.beginFrame();
        for (const Drawn& d : drawn)
        {
            const Quad quad = quadOf(d);
            renderer.addQuads(
                0.0f, d.texture,
                engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::kPositionTextureColor),
                engine::BlendFunc::alphaNonPremultiplied(), &quad, 1);
        }
        renderer.endFrame();
        return renderer.readPixels();
    }

    // The largest difference of one channel between the two pictures.
    static int largestDifference(const engine::Image& a, const engine::Image& b)
    {
        int largest = 0;
        for (size_t i = 0; i < a.data().size(); ++i)
        {
            largest = std::max(largest, std::abs(static_cast<int>(a.data()[i]) - static_cast<int>(b.data()[i])));
        }
        return largest;
    }

    GLTestContext* context = nullptr;
    Renderer renderer;
};

// Small pictures share the page; one that repeats, one too big and quads reaching outside their
// picture keep their own texture. The same counts with drawing off; the same pixels as unmerged
// drawing: exactly at one pixel a texel; scaled and turned, the page's coordinates round a filter
// weight the other way now and then, a 1/256 step of the difference between neighbours (these
// pictures' neighbours differ by up to 255) along each axis, so up to 2.
TEST_F(BatchMergingGL, SmallPicturesShareThePageAndDrawTheSamePixels)
{
    const auto a = picture(8, 6, 1);
    const auto b = picture(5, 9, 90);
    const auto big = picture(600, 4, 7);
    const auto repeating = picture(8, 8, 50);
    repeating->setTexParameters(GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT);
    struct Case
    {
        const char* name;
        std::vector<Drawn> drawn;
        unsigned drawCalls;
        int tolerance = 0;
    };
    const Case cases[] = {
        {"overlapping pictures of their own: one call",
         {{a.get(), 100, 100, 8, 6, 0}, {b.get(), 104, 102, 5, 9, 0}, {a.get(), 102, 101, 8, 6, 0}},
         1},
        {"scaled and turned", {{a.get(), 300, 300, 80, 60, 30}, {b.get(), 320, 310, 50, 90, -70}}, 1, 2},
        {"a repeating picture between them",
         {{a.get(), 100, 100, 8, 6, 0}, {repeating.get(), 102, 100, 8, 8, 0}, {a.get(), 104, 100, 8, 6, 0}},
         3},
        {"the repeating one apart: the others join past it",
         {{a.get(), 100, 100, 8, 6, 0}, {repeating.get(), 500, 500, 8, 8, 0}, {b.get(), 200, 100, 5, 9, 0}},
         2},
        {"too big for the page",
         {{a.get(), 10, 10, 8, 6, 0}, {big.get(), 12, 12, 600, 4, 0}, {a.get(), 14, 10, 8, 6, 0}},
         3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const engine::Image unmerged = draw(c.drawn, false);
        const engine::Image merged = draw(c.drawn, true);
        EXPECT_EQ(renderer.getDrawCalls(), c.drawCalls);
        EXPECT_LE(largestDifference(unmerged, merged), c.tolerance);
        renderer.setDrawingEnabled(false);
        draw(c.drawn, true);
        EXPECT_EQ(renderer.getDrawCalls(), c.drawCalls) << "drawing off";
        renderer.setDrawingEnabled(true);
    }

    // Quads reaching outside the picture (a repeat) would read the page's other pictures.
    Quad outside = quadOf({a.get(), 100, 100, 8, 6, 0});
    outside.tr.u = outside.br.u = 2.0f;
    const Quad inside = quadOf({b.get(), 300, 100, 5, 9, 0});
    renderer.beginFrame();
    auto* program = engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::kPositionTextureColor);
    renderer.addQuads(0.0f, a.get(), program, engine::BlendFunc(), &outside, 1);
    renderer.addQuads(0.0f, b.get(), program, engine::BlendFunc(), &inside, 1);
    renderer.endFrame();
    EXPECT_EQ(renderer.getDrawCalls(), 2u);
}

// New pixels in a texture (a label's new text) show at once; a page too full for the frame's
// pictures draws the rest from their own textures and starts empty at the next frame.
TEST_F(BatchMergingGL, NewPixelsShowAndAFullPageStartsAgain)
{
    const auto label = picture(40, 20, 3);
    std::vector<Drawn> drawn{{label.get(), 50, 50, 40, 20, 0}};
    const engine::Image before = draw(drawn, true);
    engine::Image other(40, 20);
    std::fill(other.data().begin(), other.data().end(), 200);
    label->initWithImage(other);
    EXPECT_EQ(largestDifference(draw(drawn, false), draw(drawn, true)), 0);
    EXPECT_GT(largestDifference(before, draw(drawn, true)), 100) << "the new text, not the old copy";

    // Nine 256 × 256 pictures fill the page; twelve are drawn side by side, twice.
    std::vector<engine::RefPtr<engine::Texture2D>> many;
    drawn.clear();
    for (int i = 0; i < 12; ++i)
    {
        many.push_back(picture(256, 256, static_cast<uint8_t>(i * 19)));
        drawn.push_back(
            {many.back().get(), static_cast<float>(i % 4) * 300.0f, static_cast<float>(i / 4) * 230.0f, 256, 230, 0});
    }
    const engine::Image unmerged = draw(drawn, false);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(largestDifference(unmerged, draw(drawn, true)), 0);
        EXPECT_GT(renderer.getDrawCalls(), 1u);
        EXPECT_LT(renderer.getDrawCalls(), 12u);
    }
}

} // namespace
