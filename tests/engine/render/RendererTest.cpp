#include "GLTestContext.h"

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using engine::BlendFunc;
using engine::Color4B;
using engine::Quad;
using engine::Renderer;

// Builds an axis-aligned quad from its lower-left corner and size, with one colour on its four
// corners. The v coordinate is 0 at the top and 1 at the bottom, which puts a picture's first row
// uppermost. For example, (100, 100, 200, 200) gives tl at (100, 300) and br at (300, 100).
Quad rectQuad(float x, float y, float w, float h, Color4B colour)
{
    Quad q;
    q.tl = {x, y + h, 0.0f, 0.0f, colour};
    q.bl = {x, y, 0.0f, 1.0f, colour};
    q.tr = {x + w, y + h, 1.0f, 0.0f, colour};
    q.br = {x + w, y, 1.0f, 1.0f, colour};
    return q;
}

// Goes with quads queued with a null texture; their colour comes from the vertices alone.
engine::GLProgram* colourProgram()
{
    return engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::kPositionColor);
}

engine::GLProgram* textureColourProgram()
{
    return engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::kPositionTextureColor);
}

// Design point (x, y), y up, as a pixel of a top-down read-back of a 1280 × 720 framebuffer.
uint32_t designPixel(const engine::Image& image, int x, int y)
{
    // At height 720, y = 50 is row 720 - 1 - 50 = 669. This holds only while one design point is
    // one pixel, as SetUp arranges.
    return image.pixelRGBA(x, image.height() - 1 - y);
}

// A design point of a frame and the colour it must have.
struct Probe
{
    const char* what;
    int x, y;
    uint32_t expected;
};

template <size_t N> void expectProbes(const engine::Image& frame, const Probe (&probes)[N], int tolerance = 8)
{
    for (const Probe& p : probes)
    {
        SCOPED_TRACE(p.what);
        const uint32_t actual = designPixel(frame, p.x, p.y);
        EXPECT_TRUE(nearColour(actual, p.expected, tolerance))
            << colourText(actual) << " != " << colourText(p.expected);
    }
}

struct RendererGL : ::testing::Test
{
    void SetUp() override
    {
        context = GLTestContext::get();
        ASSERT_NE(context, nullptr);
        // Another test may have left the shared context at a different size, so it is set before
        // the viewport that has to match it.
        context->resize(1280, 720);
        renderer.setDrawingEnabled(true);
        renderer.setViewport(1280, 720, engine::Rect(0, 0, 1280, 720));
    }
    GLTestContext* context = nullptr;
    Renderer renderer;
};

// Higher global z-orders cover lower ones whatever the order of queueing; equal z-orders keep
// the order of queueing; alpha blends; a texture's top row is at the top of the quad.
TEST_F(RendererGL, DrawsInGlobalZOrderWithBlendingAndUprightTextures)
{
    // 2 × 2 texture: red, green on the top row; blue, white below.
    engine::Image picture(2, 2);
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::copy(texels, texels + 16, picture.data().begin());
    engine::RefPtr<engine::Texture2D> texture(new engine::Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithImage(picture));
    texture->setTexParameters(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);

    renderer.setClearColor({0.0f, 0.0f, 0.2f, 1.0f});
    renderer.beginFrame();
    const Quad red = rectQuad(100, 100, 200, 200, {255, 0, 0, 255});
    const Quad green = rectQuad(200, 200, 200, 200, {0, 255, 0, 255});
    const Quad yellow = rectQuad(250, 250, 20, 20, {255, 255, 0, 255});
    const Quad halfWhite = rectQuad(900, 100, 100, 100, {255, 255, 255, 128});
    const Quad textured = rectQuad(600, 100, 200, 200, {255, 255, 255, 255});
    renderer.addQuads(1.0f, nullptr, colourProgram(), BlendFunc(), &red, 1);
    renderer.addQuads(0.0f, nullptr, colourProgram(), BlendFunc(), &green, 1);
    renderer.addQuads(1.0f, nullptr, colourProgram(), BlendFunc(), &yellow, 1); // same z as red, later
    renderer.addQuads(0.0f, nullptr, colourProgram(), BlendFunc(), &halfWhite, 1);
    renderer.addQuads(0.0f, texture.get(), textureColourProgram(), BlendFunc(), &textured, 1);
    renderer.endFrame();
    const engine::Image frame = renderer.readPixels();
    ASSERT_EQ(frame.width(), 1280);
    ASSERT_EQ(frame.height(), 720);

    const Probe probes[] = {
        {"clear colour", 50, 50, 0x000033FF},
        {"red alone", 150, 150, 0xFF0000FF},
        {"red over green (higher z)", 280, 280, 0xFF0000FF},
        {"green alone", 350, 350, 0x00FF00FF},
        {"yellow after red, same z", 260, 260, 0xFFFF00FF},
        {"half white over clear", 950, 150, 0x808099FF},
        {"texture top-left", 650, 250, 0xFF0000FF},
        {"texture top-right", 750, 250, 0x00FF00FF},
        {"texture bottom-left", 650, 150, 0x0000FFFF},
        {"texture bottom-right", 750, 150, 0xFFFFFFFF},
    };
    expectProbes(frame, probes);
}

// The design space fills the show-all rectangle it is given; everything outside is black even
// when the scene's clear colour is not.
TEST_F(RendererGL, LetterboxBordersAreBlackAndTheDesignSpaceFillsTheViewport)
{
    struct Case
    {
        const char* name;
        int width, height;
        // In window pixels measured from the lower-left corner, not in design points.
        engine::Rect viewport;
    };
    // The square window scales by 1000 / 1280 = 0.78125, so 720 becomes 562.5, rounded to 563, and
    // the 437 rows left over are split with 218 below. The wide window keeps scale 1 and leaves
    // (1920 - 1280) / 2 = 320 on each side.
    const Case cases[] = {
        {"square window: bars above and below", 1000, 1000, {0, 218, 1000, 563}},
        {"wide window: bars left and right", 1920, 720, {320, 0, 1280, 720}},
        {"half size, no bars", 640, 360, {0, 0, 640, 360}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        context->resize(c.width, c.height);
        ASSERT_EQ(context->width(), c.width);
        renderer.setViewport(c.width, c.height, c.viewport);
        renderer.setClearColor({1.0f, 0.0f, 0.0f, 1.0f});
        renderer.beginFrame();
        // A green square in the design space's lower-left corner, 10 % of its height.
        const Quad corner = rectQuad(0, 0, 72, 72, {0, 255, 0, 255});
        renderer.addQuads(0.0f, nullptr, colourProgram(), BlendFunc(), &corner, 1);
        renderer.endFrame();
        const engine::Image frame = renderer.readPixels();
        ASSERT_EQ(frame.width(), c.width);
        ASSERT_EQ(frame.height(), c.height);

        const engine::Rect& v = c.viewport;
        // Takes window pixels with y up and flips with this case's window height, as designPixel
        // would with the image's.
        auto at = [&](float x, float y)
        { return frame.pixelRGBA(static_cast<int>(x), c.height - 1 - static_cast<int>(y)); };
        EXPECT_TRUE(nearColour(at(v.midX(), v.midY()), 0xFF0000FF)) << "inside";
        // 5 % of the design space is the point (64, 36), inside the 72-point green square.
        EXPECT_TRUE(nearColour(at(v.minX() + v.size.width * 0.05f, v.minY() + v.size.height * 0.05f), 0x00FF00FF))
            << "design origin at the viewport's lower-left corner";
        // 7 % by 12 % is about (90, 86), just outside the square on both axes. With the check
        // above, this brackets the scale from both sides.
        EXPECT_TRUE(nearColour(at(v.minX() + v.size.width * 0.07f, v.minY() + v.size.height * 0.12f), 0xFF0000FF))
            << "design scale";
        // The half-size case has no bars, so it skips both groups. The samples lie one pixel in
        // from the window's edge.
        if (v.minY() > 2)
        {
            EXPECT_EQ(at(v.midX(), 1), 0x000000FFu) << "bottom bar";
            EXPECT_EQ(at(v.midX(), static_cast<float>(c.height - 2)), 0x000000FFu) << "top bar";
        }
        if (v.minX() > 2)
        {
            EXPECT_EQ(at(1, v.midY()), 0x000000FFu) << "left bar";
            EXPECT_EQ(at(static_cast<float>(c.width - 2), v.midY()), 0x000000FFu) << "right bar";
        }
    }
}

// Consecutive quads that share texture, program and blend are one draw call; a custom command or
// any change of key starts a new one. The figures are the same with and without GL.
TEST_F(RendererGL, BatchesConsecutiveQuadsAndCountsTheSameWithDrawingOff)
{
    engine::Image pixel(4, 4);
    std::vector<engine::RefPtr<engine::Texture2D>> textures;
    for (int i = 0; i < 2; ++i)
    {
        textures.emplace_back(new engine::Texture2D());
        textures.back()->release();
        ASSERT_TRUE(textures.back()->initWithImage(pixel));
    }
    const engine::Texture2D* a = textures[0].get();
    const engine::Texture2D* b = textures[1].get();
    // Batches of consecutive commands alone; merging has its own test below.
    renderer.setBatchMerging(false);

    // Each step: texture (or custom command when 'c'), z, blend additive?
    struct Step
    {
        char kind;
        float z;
        bool additive;
    };
    // With drawing off a custom callback does not run, so its own draw call is not counted.
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        unsigned drawCalls, drawCallsOff, binds;
        bool custom;
    };
    const Case cases[] = {
        {"one texture, one call", {{'a', 0, false}, {'a', 0, false}, {'a', 0, false}}, 1, 1, 1, false},
        {"alternating textures", {{'a', 0, false}, {'b', 0, false}, {'a', 0, false}}, 3, 3, 3, false},
        {"z-order regroups them", {{'a', 0, false}, {'b', 1, false}, {'a', 0, false}}, 2, 2, 2, false},
        {"blend change splits", {{'a', 0, false}, {'a', 0, true}, {'a', 0, false}}, 3, 3, 1, false},
        {"custom command splits", {{'a', 0, false}, {'c', 0, false}, {'a', 0, false}}, 3, 2, 2, true},
    };
    unsigned customCalls = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const bool drawing : {true, false})
        {
            SCOPED_TRACE(drawing ? "drawing" : "drawing off");
            renderer.setDrawingEnabled(drawing);
            customCalls = 0;
            renderer.beginFrame();
            unsigned quadSteps = 0;
            for (const Step& s : c.steps)
            {
                if (s.kind == 'c')
                {
                    renderer.addCustomCommand(s.z, engine::AffineTransform::identity(),
                                              [&](engine::RenderContext& through, const engine::AffineTransform&)
                                              {
                                                  ++customCalls;
                                                  through.drawArrays(GL_TRIANGLE_STRIP, 0, 0);
                                              });
                    continue;
                }
                const Quad q = rectQuad(10, 10, 10, 10, {255, 255, 255, 255});
                renderer.addQuads(s.z, s.kind == 'a' ? a : b, textureColourProgram(),
                                  s.additive ? BlendFunc::additive() : BlendFunc(), &q, 1);
                ++quadSteps;
            }
            renderer.endFrame();
            EXPECT_EQ(renderer.getDrawCalls(), drawing ? c.drawCalls : c.drawCallsOff);
            EXPECT_EQ(renderer.getTextureBinds(), c.binds);
            EXPECT_EQ(renderer.getVertices(), quadSteps * 4);
            EXPECT_EQ(renderer.getLastFrameStats().commands, c.steps.size());
            EXPECT_EQ(customCalls, drawing && c.custom ? 1u : 0u) << "custom callbacks run only when drawing";
        }
    }
}

// The terrain's way of drawing: a textured strip with the built-in "position + texture
// coordinate" program and a nearest-filtered texture repeating in u, moved by the node's
// transform; it lands between the quads in z-order.
TEST_F(RendererGL, TexturedStripDrawsARepeatingBandBetweenQuads)
{
    // 2 × 1 texture: red, green; repeated every 100 points along the strip.
    engine::Image stripe(2, 1);
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    std::copy(texels, texels + 8, stripe.data().begin());
    engine::RefPtr<engine::Texture2D> texture(new engine::Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithImage(stripe));
    texture->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_CLAMP_TO_EDGE);

    // A band from x = 0 to 400, y = 0 to 100 in node space; u runs 0..4. Two stray vertices
    // after the quad are no quad and are left out.
    const engine::Vec2 vertices[6] = {{0, 100}, {400, 100}, {0, 0}, {400, 0}, {500, 0}, {500, 100}};
    const engine::Vec2 texCoords[6] = {{0, 0}, {4, 0}, {0, 1}, {4, 1}, {5, 1}, {5, 0}};
    engine::GLProgram* program = engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::kPositionTexture);
    ASSERT_NE(program, nullptr);

    renderer.beginFrame();
    const Quad under = rectQuad(0, 300, 1280, 100, {0, 0, 255, 255});
    const Quad over = rectQuad(80, 330, 60, 40, {255, 255, 255, 255});
    renderer.addQuads(-1.0f, nullptr, colourProgram(), BlendFunc(), &under, 1);
    renderer.addQuads(1.0f, nullptr, colourProgram(), BlendFunc(), &over, 1);
    renderer.addTexturedStrip(0.0f, engine::AffineTransform::translation(100, 300), texture.get(), program, BlendFunc(),
                              vertices, texCoords, 6);
    renderer.endFrame();
    const engine::Image frame = renderer.readPixels();

    const Probe probes[] = {
        {"left of the band: the quad under it (z -1)", 50, 350, 0x0000FFFF},
        {"the quad over it (z 1)", 120, 350, 0xFFFFFFFF},
        {"first repeat, red half", 145, 350, 0xFF0000FF},
        {"first repeat, green half", 170, 350, 0x00FF00FF},
        {"fourth repeat, red half", 420, 350, 0xFF0000FF},
        {"fourth repeat, green half", 470, 350, 0x00FF00FF},
        {"right of the band", 520, 350, 0x0000FFFF},
    };
    expectProbes(frame, probes);
    EXPECT_EQ(renderer.getDrawCalls(), 3u);
    EXPECT_EQ(renderer.getVertices(), 4u + 4u + 4u);
}

// A picture with no transparent pixel is stored without alpha; its colours come out exactly and
// it covers what is under it, whatever its row length (3 pixels: rows of 9 bytes).
TEST_F(RendererGL, AnOpaquePictureStoredWithoutAlphaShowsItsOwnColours)
{
    engine::Image opaque(3, 2);
    const uint8_t texels[24] = {200, 10, 20, 255, 30, 220, 40, 255, 50, 60, 230, 255,
                                90, 80, 70, 255, 255, 255, 0, 255, 1, 2, 3, 255};
    std::copy(texels, texels + 24, opaque.data().begin());
    engine::RefPtr<engine::Texture2D> texture(new engine::Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithImage(opaque));
    EXPECT_FALSE(texture->hasAlpha());
    texture->setTexParameters(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    renderer.setClearColor({0.0f, 0.0f, 1.0f, 1.0f});
    renderer.beginFrame();
    const Quad q = rectQuad(0, 0, 300, 200, {255, 255, 255, 255});
    renderer.addQuads(0.0f, texture.get(), textureColourProgram(), BlendFunc(), &q, 1);
    renderer.endFrame();
    renderer.setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    const engine::Image frame = renderer.readPixels();
    const uint32_t expected[2][3] = {{0x5A5046FFu, 0xFFFF00FFu, 0x010203FFu}, {0xC80A14FFu, 0x1EDC28FFu, 0x323CE6FFu}};
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const uint32_t actual = designPixel(frame, 50 + 100 * column, 50 + 100 * row);
            EXPECT_EQ(actual, expected[row][column]) << column << "," << row << ": " << colourText(actual);
        }
    }
}

// An opaque picture is drawn without blending (it would change nothing), and white quads
// without their colour; what follows still blends and is tinted: a half-transparent picture
// after it, the opaque picture faded, a strip of a picture with transparency, the opaque
// picture blended additively, and tinted.
TEST_F(RendererGL, OpaquePicturesSkipBlendingAndWhatFollowsStillBlends)
{
    engine::Image grey(1, 1);
    const uint8_t greyTexel[4] = {100, 100, 100, 255};
    std::copy(greyTexel, greyTexel + 4, grey.data().begin());
    engine::Image halfRed(1, 1);
    const uint8_t halfRedTexel[4] = {255, 0, 0, 128};
    std::copy(halfRedTexel, halfRedTexel + 4, halfRed.data().begin());
    engine::RefPtr<engine::Texture2D> opaque(new engine::Texture2D());
    engine::RefPtr<engine::Texture2D> translucent(new engine::Texture2D());
    opaque->release();
    translucent->release();
    ASSERT_TRUE(opaque->initWithImage(grey));
    ASSERT_TRUE(translucent->initWithImage(halfRed));
    ASSERT_FALSE(opaque->hasAlpha());
    ASSERT_TRUE(translucent->hasAlpha());
    engine::GLProgram* stripProgram =
        engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::kPositionTexture);

    renderer.setClearColor({0.0f, 0.0f, 1.0f, 1.0f});
    renderer.beginFrame();
    const Quad whole = rectQuad(0, 0, 400, 100, {255, 255, 255, 255});
    const Quad over = rectQuad(0, 0, 100, 100, {255, 255, 255, 255});
    const Quad faded = rectQuad(500, 0, 100, 100, {255, 255, 255, 128});
    const Quad added = rectQuad(700, 0, 100, 100, {255, 255, 255, 255});
    const Quad tinted = rectQuad(900, 0, 100, 100, {255, 128, 0, 255});
    const engine::Vec2 strip[4] = {{200, 100}, {300, 100}, {200, 0}, {300, 0}};
    const engine::Vec2 stripUV[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    renderer.addQuads(0.0f, opaque.get(), textureColourProgram(), BlendFunc(), &whole, 1);
    renderer.addQuads(1.0f, translucent.get(), textureColourProgram(), BlendFunc(), &over, 1);
    renderer.addQuads(2.0f, opaque.get(), textureColourProgram(), BlendFunc(), &faded, 1);
    renderer.addTexturedStrip(3.0f, engine::AffineTransform::identity(), translucent.get(), stripProgram, BlendFunc(),
                              strip, stripUV, 4);
    renderer.addQuads(4.0f, opaque.get(), textureColourProgram(), BlendFunc::additive(), &added, 1);
    renderer.addQuads(5.0f, opaque.get(), textureColourProgram(), BlendFunc(), &tinted, 1);
    renderer.endFrame();
    renderer.setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    const engine::Image frame = renderer.readPixels();

    const Probe probes[] = {
        {"opaque over the clear colour", 150, 50, 0x646464FFu},
        {"half red over it", 50, 50, 0xB13232FFu},
        {"a strip with transparency over it", 250, 50, 0xB13232FFu},
        {"the opaque picture faded to half over blue", 550, 50, 0x3232B1FFu},
        {"the opaque picture added to blue", 750, 50, 0x6464FFFFu},
        {"the opaque picture tinted orange", 950, 50, 0x643200FFu},
    };
    expectProbes(frame, probes, 2);
}

// A picture drawn one texel a pixel on whole pixels shows its texels exactly; one drawn half a
// pixel off, or twice its size, or onto a viewport twice the design size, is still filtered
// (each texel's neighbour shows at their edge), in a later frame too.
TEST_F(RendererGL, PicturesOnWholePixelsShowTheirTexelsAndOthersAreStillFiltered)
{
    engine::Image stripes(4, 1);
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    std::copy(texels, texels + 16, stripes.data().begin());
    engine::RefPtr<engine::Texture2D> texture(new engine::Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithImage(stripes));
    texture->setTexParameters(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    const auto frameWith = [&](const Quad& quad, const engine::Rect& viewport)
    {
        renderer.setViewport(static_cast<int>(viewport.size.width), static_cast<int>(viewport.size.height), viewport);
        context->resize(static_cast<int>(viewport.size.width), static_cast<int>(viewport.size.height));
        renderer.beginFrame();
        renderer.addQuads(0.0f, texture.get(), textureColourProgram(), BlendFunc(), &quad, 1);
        renderer.endFrame();
        return renderer.readPixels();
    };
    const engine::Rect design(0, 0, 1280, 720);
    const engine::Image exact = frameWith(rectQuad(100, 100, 4, 1, {255, 255, 255, 255}), design);
    const Probe onWholePixels[] = {
        {"texel 0", 100, 100, 0xFF0000FFu},
        {"texel 1", 101, 100, 0x00FF00FFu},
        {"texel 2", 102, 100, 0xFF0000FFu},
        {"texel 3", 103, 100, 0x00FF00FFu},
    };
    expectProbes(exact, onWholePixels, 0);
    const engine::Image halfOff = frameWith(rectQuad(100.5f, 100, 4, 1, {255, 255, 255, 255}), design);
    const Probe filtered[] = {{"between texels 1 and 2", 102, 100, 0x808000FFu}};
    expectProbes(halfOff, filtered, 2);
    const engine::Image twice = frameWith(rectQuad(100, 100, 8, 2, {255, 255, 255, 255}), design);
    const Probe magnified[] = {{"a quarter into texel 1", 102, 100, 0x40BF00FFu}};
    expectProbes(twice, magnified, 2);
    const engine::Image scaled =
        frameWith(rectQuad(100, 100, 4, 1, {255, 255, 255, 255}), engine::Rect(0, 0, 2560, 1440));
    context->resize(1280, 720);
    renderer.setViewport(1280, 720, design);
    ASSERT_EQ(scaled.width(), 2560);
    const uint32_t edge = scaled.pixelRGBA(202, 1440 - 1 - 200);
    EXPECT_TRUE(nearColour(edge, 0x40BF00FFu, 2)) << colourText(edge);
}

// A strip of several quads, drawn additively with half alpha over black: a pixel shaded twice
// (as a triangle strip through the same vertices would shade it) shows twice as bright.
TEST_F(RendererGL, TexturedStripShadesEachPixelOnce)
{
    engine::Image half(1, 1);
    const uint8_t texel[4] = {200, 0, 0, 128};
    std::copy(texel, texel + 4, half.data().begin());
    engine::RefPtr<engine::Texture2D> texture(new engine::Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithImage(half));
    engine::GLProgram* program = engine::ShaderCache::getInstance()->getProgram(engine::ShaderCache::kPositionTexture);

    // Three columns 100 points wide along a sloping line, 200 points deep.
    std::vector<engine::Vec2> vertices;
    for (int c = 0; c < 3; ++c)
    {
        const float x0 = 100.0f * static_cast<float>(c);
        const float x1 = x0 + 100.0f;
        const float y0 = 400.0f + 0.3f * x0;
        const float y1 = 400.0f + 0.3f * x1;
        for (const engine::Vec2 v : {engine::Vec2(x0, y0), engine::Vec2(x1, y1), engine::Vec2(x0, y0 - 200.0f),
                                     engine::Vec2(x1, y1 - 200.0f)})
        {
            vertices.push_back(v);
        }
    }
    const std::vector<engine::Vec2> texCoords(vertices.size(), engine::Vec2(0.5f, 0.5f));
    renderer.setPixelCounting(true);
    renderer.beginFrame();
    renderer.addTexturedStrip(0.0f, engine::AffineTransform::identity(), texture.get(), program, BlendFunc::additive(),
                              vertices.data(), texCoords.data(), vertices.size());
    renderer.endFrame();
    renderer.setPixelCounting(false);
    const engine::Image frame = renderer.readPixels();
    for (const int x : {10, 99, 101, 150, 199, 201, 290})
    {
        SCOPED_TRACE(x);
        const uint32_t actual = designPixel(frame, x, 380);
        EXPECT_TRUE(nearColour(actual, 0x640000FF)) << colourText(actual);
    }
    // Three parallelograms of 100 × 200 points: 60 000 pixels, each once.
    EXPECT_NEAR(renderer.getLastFrameStats().pixelsShaded, 60000.0, 1.0);
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
}

// The pixel count follows what is shaded: overlapping quads count twice, the parts off the frame
// not at all, and a viewport larger than the design space scales points to its pixels.
TEST_F(RendererGL, PixelCountingCountsOverdrawInsideTheTarget)
{
    struct Case
    {
        const char* name;
        std::vector<Quad> quads;
        engine::Rect viewport;
        double pixels;
    };
    const Color4B white{255, 255, 255, 255};
    const std::vector<Case> cases = {
        {"two overlapping quads", {rectQuad(0, 0, 100, 100, white), rectQuad(50, 50, 100, 100, white)},
         engine::Rect(0, 0, 1280, 720), 20000.0},
        {"half off the left edge", {rectQuad(-50, 0, 100, 100, white)}, engine::Rect(0, 0, 1280, 720), 5000.0},
        {"wholly off the top", {rectQuad(0, 800, 100, 100, white)}, engine::Rect(0, 0, 1280, 720), 0.0},
        {"the whole screen at twice the size", {rectQuad(0, 0, 1280, 720, white)}, engine::Rect(0, 0, 2560, 1440),
         4.0 * 1280 * 720},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renderer.setViewport(static_cast<int>(c.viewport.size.width), static_cast<int>(c.viewport.size.height),
                             c.viewport);
        renderer.setPixelCounting(true);
        renderer.beginFrame();
        renderer.addQuads(0.0f, nullptr, colourProgram(), BlendFunc(), c.quads.data(), c.quads.size());
        renderer.endFrame();
        EXPECT_NEAR(renderer.getLastFrameStats().pixelsShaded, c.pixels, 0.5);
        renderer.setPixelCounting(false);
        renderer.beginFrame();
        renderer.addQuads(0.0f, nullptr, colourProgram(), BlendFunc(), c.quads.data(), c.quads.size());
        renderer.endFrame();
        EXPECT_EQ(renderer.getLastFrameStats().pixelsShaded, 0.0) << "counted only while asked";
    }
}

} // namespace

namespace
{

// Clip rectangles are commands of the queue: a full-screen quad between a push and its pop
// shows only inside the rectangle, a nested clip only where both overlap, in design points
// scaled into a letterboxed viewport; what follows the pop, a pop without a push and a clip left
// open draw unclipped in the next frame. Clips break batches.
TEST_F(RendererGL, ClipRectanglesLimitWhatTheyHoldAndNest)
{
    context->resize(640, 720);
    // Design 1280 × 720 into 640 × 360 with bars above and below: half scale, 180 px up.
    renderer.setViewport(640, 720, engine::Rect(0, 180, 640, 360));
    renderer.setClearColor({0.0f, 0.0f, 1.0f, 1.0f});
    renderer.beginFrame();
    const Quad red = rectQuad(0, 0, 1280, 720, {255, 0, 0, 255});
    const Quad green = rectQuad(0, 0, 1280, 720, {0, 255, 0, 255});
    const Quad spot = rectQuad(1200, 640, 80, 80, {255, 255, 255, 255});
    renderer.pushClipRect(0.0f, engine::Rect(100, 100, 400, 300));
    renderer.addQuads(0.0f, nullptr, colourProgram(), BlendFunc(), &red, 1);
    renderer.pushClipRect(0.0f, engine::Rect(300, 200, 600, 400));
    renderer.addQuads(0.0f, nullptr, colourProgram(), BlendFunc(), &green, 1);
    renderer.popClipRect(0.0f);
    renderer.popClipRect(0.0f);
    renderer.popClipRect(0.0f); // one too many: ignored
    renderer.addQuads(0.0f, nullptr, colourProgram(), BlendFunc(), &spot, 1);
    renderer.endFrame();
    EXPECT_EQ(renderer.getLastFrameStats().drawCalls, 3u) << "each clip command breaks the batch";
    const engine::Image frame = renderer.readPixels();
    ASSERT_EQ(frame.width(), 640);
    // A design point in the read-back: half scale, 180 px up, rows top-down.
    auto at = [&](int x, int y) { return frame.pixelRGBA(x / 2, 720 - 1 - (180 + y / 2)); };
    const Probe probes[] = {
        {"outside every clip", 50, 50, 0x0000FFFF},
        {"inside the outer clip only", 150, 150, 0xFF0000FF},
        {"inside both", 400, 300, 0x00FF00FF},
        {"inside the inner clip, outside the outer", 700, 500, 0x0000FFFF},
        {"after the pops, unclipped", 1240, 680, 0xFFFFFFFF},
    };
    for (const Probe& p : probes)
    {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(nearColour(at(p.x, p.y), p.expected)) << colourText(at(p.x, p.y));
    }
    EXPECT_EQ(frame.pixelRGBA(320, 5), 0x000000FFu) << "the letterbox bar stays black";

    // A clip left open ends with its frame.
    renderer.beginFrame();
    renderer.pushClipRect(0.0f, engine::Rect(0, 0, 10, 10));
    renderer.endFrame();
    renderer.beginFrame();
    renderer.addQuads(0.0f, nullptr, colourProgram(), BlendFunc(), &red, 1);
    renderer.endFrame();
    const engine::Image next = renderer.readPixels();
    EXPECT_TRUE(nearColour(next.pixelRGBA(320, 360), 0xFF0000FF)) << colourText(next.pixelRGBA(320, 360));
}

} // namespace
