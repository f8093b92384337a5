#include "GLTestContext.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animate.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/RepeatForever.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using engine::Director;
using engine::Image;
using engine::Scene;
using engine::Sprite;
using engine::Vec2;

// The game's set-up on a real context: the Director with a 1280 × 720 show-all design area in
// a frame of the window's size, pictures in a temporary assets folder, a temporary writable
// folder, and a clean cache and Director around every test.
struct SceneDraw : ::testing::Test
{
    void SetUp() override
    {
        context = GLTestContext::get();
        ASSERT_NE(context, nullptr);
        previousRoot = engine::FileUtils::getInstance()->getAssetsRoot();
        engine::FileUtils::getInstance()->setAssetsRoot(assets.path());
        engine::FileUtils::getInstance()->setWritablePath(writable.path());
        engine::TextureCache::getInstance()->removeAllTextures();
        frame(1280, 720);
        writeSolidPng(assets.path() + "red.png", 64, 64, 0xFF0000FFu);
        writeSolidPng(assets.path() + "green.png", 64, 64, 0x00FF00FFu);
        writeSolidPng(assets.path() + "blue.png", 64, 64, 0x0000FFFFu);
        writeSolidPng(assets.path() + "white.png", 8, 8, 0xFFFFFFFFu);
    }
    void TearDown() override
    {
        Director::getInstance()->reset();
        Director::getInstance()->getRenderer()->setBatchMerging(true);
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setAssetsRoot(previousRoot);
    }
    void frame(int width, int height)
    {
        context->resize(width, height);
        auto* view =
            engine::HeadlessGLView::create(engine::Size(static_cast<float>(width), static_cast<float>(height)));
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        Director::getInstance()->setOpenGLView(view);
    }
    Scene* run()
    {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
    // One frame of the real loop, then the window's pixels.
    Image step()
    {
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        return renderer()->readPixels();
    }
    static engine::Renderer* renderer()
    {
        return Director::getInstance()->getRenderer();
    }
    // Design point (x, y), y up, in a full-window 1280 × 720 read-back.
    static uint32_t at(const Image& image, float x, float y)
    {
        return image.pixelRGBA(static_cast<int>(x), image.height() - 1 - static_cast<int>(y));
    }
    // A 2 × 2 picture: red, green on top; blue, white below.
    std::string quadrants()
    {
        Image image(2, 2);
        const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        std::copy(texels, texels + 16, image.data().begin());
        EXPECT_TRUE(image.saveToFile(assets.path() + "quadrants.png", Image::Format::Png));
        engine::TextureCache::getInstance()
            ->addImage("quadrants.png")
            ->setTexParameters(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
        return "quadrants.png";
    }

    GLTestContext* context = nullptr;
    TempFolder assets;
    TempFolder writable;
    std::string previousRoot;
};

struct Probe
{
    const char* what;
    float x, y;
    uint32_t expected;
};

void expectProbes(const Image& image, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
    {
        SCOPED_TRACE(p.what);
        const uint32_t actual = image.pixelRGBA(static_cast<int>(p.x), image.height() - 1 - static_cast<int>(p.y));
        EXPECT_TRUE(nearColour(actual, p.expected)) << colourText(actual) << " != " << colourText(p.expected);
    }
}

// Position and anchor, flips, tint and opacity, and a parent's rotation and scale reaching its
// child, checked at chosen pixels of a real frame.
TEST_F(SceneDraw, SmallSceneDrawsSpritesWhereAndHowTheyAreSet)
{
    // Each picture from its own texture, as the call count below counts them.
    renderer()->setBatchMerging(false);
    Scene* scene = run();
    Sprite* centred = Sprite::create("red.png");
    centred->setPosition(100, 100); // anchor at the centre: covers 68..132
    scene->addChild(centred);

    Sprite* corner = Sprite::create("green.png");
    corner->setAnchorPoint(Vec2(0, 0));
    corner->setPosition(300, 100); // covers 300..364, 100..164
    corner->setColor({255, 255, 255});
    corner->setOpacity(128);
    scene->addChild(corner);

    Sprite* flipped = Sprite::create(quadrants());
    flipped->setScale(50.0f); // 100 × 100 centred at (600, 300)
    flipped->setPosition(600, 300);
    flipped->setFlippedX(true);
    scene->addChild(flipped);

    Sprite* tinted = Sprite::create("white.png");
    tinted->setAnchorPoint(Vec2(0, 0));
    tinted->setScale(8.0f);
    tinted->setPosition(900, 100);
    tinted->setColor({255, 128, 0});
    scene->addChild(tinted);

    engine::Node* parent = engine::Node::create();
    parent->setPosition(1000, 500);
    parent->setRotation(90.0f); // clockwise: the child's +x points down the screen
    parent->setScale(2.0f);
    Sprite* child = Sprite::create("blue.png");
    child->setAnchorPoint(Vec2(0, 0.5f));
    child->setPosition(0, 0); // 64 × 64 → 128 long, from (1000, 500) downwards
    parent->addChild(child);
    scene->addChild(parent);

    const Image image = step();
    expectProbes(image, {
                            {"background", 20, 20, 0x000000FF},
                            {"centred sprite", 100, 100, 0xFF0000FF},
                            {"centred sprite edge", 131, 131, 0xFF0000FF},
                            {"outside the centred sprite", 134, 100, 0x000000FF},
                            {"half-opaque green over black", 330, 130, 0x008000FF},
                            {"anchor (0, 0)", 302, 102, 0x008000FF},
                            {"flipped: green now top-left", 575, 325, 0x00FF00FF},
                            {"flipped: red now top-right", 625, 325, 0xFF0000FF},
                            {"flipped: white now bottom-left", 575, 275, 0xFFFFFFFF},
                            {"tint multiplies white", 930, 130, 0xFF8000FF},
                            {"child below its rotated parent", 1000, 400, 0x0000FFFF},
                            {"not to the right of it", 1100, 500, 0x000000FF},
                        });
    EXPECT_EQ(renderer()->getDrawCalls(), 5u) << "five textures in a row: five calls";
}

// With show-all the whole design area is visible at any window size, uniformly scaled and
// centred, with black bars on the axis that does not fill; the window may change between frames.
TEST_F(SceneDraw, ShowAllLetterboxesAtAnyWindowSize)
{
    Scene* scene = run();
    Sprite* full = Sprite::create("white.png");
    full->setAnchorPoint(Vec2(0, 0));
    full->setScale(160.0f, 90.0f); // the whole design area
    full->setColor({255, 0, 0});
    scene->addChild(full);
    Sprite* corner = Sprite::create("green.png");
    corner->setAnchorPoint(Vec2(0, 0)); // design (0, 0)-(64, 64)
    scene->addChild(corner);

    struct Case
    {
        const char* name;
        int width, height;
        int barTop, barLeft;
    };
    const Case cases[] = {
        {"square: bars above and below", 1000, 1000, 218, 0},
        {"wide: bars left and right", 1920, 720, 0, 320},
        {"tall phone", 720, 1280, 437, 0},
        {"exact half size", 640, 360, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        frame(c.width, c.height);
        const Image image = step();
        ASSERT_EQ(image.width(), c.width);
        ASSERT_EQ(image.height(), c.height);
        const float scale = std::min(c.width / 1280.0f, c.height / 720.0f);
        auto px = [&](float designX, float designY)
        {
            const float x = static_cast<float>(c.barLeft) + designX * scale;
            const float y = static_cast<float>(c.height - c.barTop) - designY * scale; // rows from the top
            return image.pixelRGBA(static_cast<int>(x), static_cast<int>(y) - 1);
        };
        EXPECT_TRUE(nearColour(px(640, 360), 0xFF0000FF)) << "centre";
        EXPECT_TRUE(nearColour(px(10, 10), 0x00FF00FF)) << "design origin in the lower-left of the area";
        EXPECT_TRUE(nearColour(px(100, 10), 0xFF0000FF)) << "scaled uniformly";
        EXPECT_TRUE(nearColour(px(1275, 715), 0xFF0000FF)) << "top-right corner still visible";
        if (c.barTop > 1)
        {
            EXPECT_EQ(image.pixelRGBA(c.width / 2, 0), 0x000000FFu) << "top bar";
            EXPECT_EQ(image.pixelRGBA(c.width / 2, c.height - 1), 0x000000FFu) << "bottom bar";
        }
        if (c.barLeft > 1)
        {
            EXPECT_EQ(image.pixelRGBA(0, c.height / 2), 0x000000FFu) << "left bar";
            EXPECT_EQ(image.pixelRGBA(c.width - 1, c.height / 2), 0x000000FFu) << "right bar";
        }
    }
}

// 100 sprites of 3 textures: the draw calls follow the runs of equal textures in the sorted
// order, and a higher global z-order is drawn over a lower one whatever the order of the tree.
TEST_F(SceneDraw, HundredSpritesOfThreeTexturesBatchByRunAndRespectGlobalZ)
{
    // Batching by runs alone: the batch page would put the three small pictures in one call.
    renderer()->setBatchMerging(false);
    const char* files[3] = {"red.png", "green.png", "blue.png"};
    struct Case
    {
        const char* name;
        bool grouped;
        bool zByTexture;
        unsigned drawCalls;
    };
    const Case cases[] = {
        {"added texture by texture", true, false, 3},
        {"interleaved, one z-order", false, false, 100},
        {"interleaved, z-order per texture", false, true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Director::getInstance()->reset();
        Scene* scene = run();
        for (int i = 0; i < 100; ++i)
        {
            const int texture = c.grouped ? (i * 3) / 100 : i % 3;
            Sprite* sprite = Sprite::create(files[texture]);
            // All on the same spot, one texture after another in tree order: blue, then green
            // last, unless z-orders say otherwise.
            sprite->setPosition(640, 360);
            if (c.zByTexture)
            {
                // Red above green above blue: the reverse of the tree's last-drawn texture.
                sprite->setGlobalZOrder(static_cast<float>(2 - texture));
            }
            scene->addChild(sprite);
        }
        const Image image = step();
        EXPECT_EQ(renderer()->getDrawCalls(), c.drawCalls);
        EXPECT_EQ(renderer()->getVertices(), 400u);
        const uint32_t expected = c.zByTexture ? 0xFF0000FF : c.grouped ? 0x0000FFFF : 0xFF0000FF;
        // Interleaved i = 99 is red (99 % 3 == 0); grouped, the last ones are blue.
        EXPECT_TRUE(nearColour(at(image, 640, 360), expected)) << colourText(at(image, 640, 360));
    }

    // With drawing off (no context) the same scene gives the same figures.
    Director::getInstance()->reset();
    Scene* scene = run();
    for (int i = 0; i < 100; ++i)
    {
        Sprite* sprite = Sprite::create(files[i % 3]);
        sprite->setGlobalZOrder(static_cast<float>(i % 3));
        scene->addChild(sprite);
    }
    renderer()->setDrawingEnabled(false);
    step();
    renderer()->setDrawingEnabled(true);
    EXPECT_EQ(renderer()->getDrawCalls(), 3u);
    EXPECT_EQ(renderer()->getVertices(), 400u);
}

// The end-of-ride capture: a 1280 × 720 render of the scene saved as JPEG in the writable folder
// on the next draw, replacing the old file, upright; a sprite of its texture flipped vertically
// shows it upright too.
// A picture marked as one screen's own leaves the cache, and the GL, once that screen is gone,
// and is decoded again, drawing the same pixels, when the screen returns. A marked picture the
// next screen shows too stays the same texture, and an unmarked one stays cached.
TEST_F(SceneDraw, AScreensOwnPictureGoesWithItsScreenAndComesBackWithTheSamePixels)
{
    Image pattern(16, 16);
    for (size_t i = 0; i < pattern.data().size(); ++i)
    {
        pattern.data()[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 37 % 251);
    }
    ASSERT_TRUE(pattern.saveToFile(assets.path() + "own.png", Image::Format::Png));
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->releaseWhenUnused("own.png");
    cache->releaseWhenUnused("green.png");
    const auto screen = [](bool own)
    {
        Scene* scene = Scene::create();
        if (own)
        {
            Sprite* picture = Sprite::create("own.png");
            picture->setScale(20.0f);
            picture->setPosition(400.0f, 360.0f);
            scene->addChild(picture);
        }
        Sprite* shared = Sprite::create("green.png");
        shared->setPosition(900.0f, 360.0f);
        scene->addChild(shared);
        return scene;
    };
    Director::getInstance()->runWithScene(screen(true));
    ASSERT_NE(cache->addImage("red.png"), nullptr);
    const Image before = step();
    engine::Texture2D* shared = cache->getTextureForKey("green.png");
    ASSERT_NE(cache->getTextureForKey("own.png"), nullptr);
    const int liveBefore = engine::Texture2D::liveGLTextures();

    Director::getInstance()->replaceScene(screen(false));
    step();
    step();
    EXPECT_EQ(cache->getTextureForKey("own.png"), nullptr);
    EXPECT_EQ(engine::Texture2D::liveGLTextures(), liveBefore - 1);
    EXPECT_EQ(cache->getTextureForKey("green.png"), shared);
    EXPECT_NE(cache->getTextureForKey("red.png"), nullptr);

    Director::getInstance()->replaceScene(screen(true));
    step();
    const Image after = step();
    ASSERT_NE(cache->getTextureForKey("own.png"), nullptr);
    EXPECT_TRUE(before.data() == after.data());
}

TEST_F(SceneDraw, RenderTextureSavesAnUprightJpegOnTheNextDrawReplacingTheOldOne)
{
    Scene* scene = run();
    Sprite* topLeft = Sprite::create("red.png");
    topLeft->setAnchorPoint(Vec2(0, 1));
    topLeft->setPosition(0, 720);
    scene->addChild(topLeft);
    Sprite* bottomRight = Sprite::create("blue.png");
    bottomRight->setAnchorPoint(Vec2(1, 0));
    bottomRight->setPosition(1280, 0);
    scene->addChild(bottomRight);
    step();

    const std::string path = writable.path() + "screenshot.jpg";
    std::ofstream(path) << "an older ride's picture";
    engine::RefPtr<engine::RenderTexture> capture(engine::RenderTexture::create(1280, 720));
    ASSERT_TRUE(capture);
    capture->begin();
    scene->visit(*renderer(), engine::AffineTransform::identity(), true);
    capture->end();
    bool saved = false;
    capture->saveToFile("screenshot.jpg", Image::Format::Jpeg,
                        [&](bool ok, const std::string& full)
                        {
                            saved = ok;
                            EXPECT_EQ(full, path);
                        });
    EXPECT_EQ(std::filesystem::file_size(path), 23u) << "nothing written before the next draw";

    // The photo of the capture: the texture in a sprite, flipped vertically, over the scene.
    Sprite* photo = Sprite::createWithTexture(capture->getTexture());
    photo->setFlippedY(true);
    photo->setScale(0.25f);
    photo->setPosition(640, 360); // 320 × 180 centred
    scene->addChild(photo);
    const Image screen = step();
    ASSERT_TRUE(saved);

    Image jpeg;
    ASSERT_TRUE(jpeg.loadFromFile(path));
    EXPECT_EQ(jpeg.width(), 1280);
    EXPECT_EQ(jpeg.height(), 720);
    EXPECT_TRUE(nearColour(jpeg.pixelRGBA(30, 30), 0xFF0000FF, 24)) << "red at the top-left: upright";
    EXPECT_TRUE(nearColour(jpeg.pixelRGBA(1250, 690), 0x0000FFFF, 24)) << "blue at the bottom-right";
    EXPECT_TRUE(nearColour(jpeg.pixelRGBA(640, 360), 0x000000FF, 24)) << "not the photo: captured before it";
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A name that would leave the writable folder is refused.
    bool escaped = true;
    capture->saveToFile("../outside.jpg", Image::Format::Jpeg, [&](bool ok, const std::string&) { escaped = ok; });
    step();
    EXPECT_FALSE(escaped);
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(writable.path()).parent_path().parent_path() / "outside.jpg"));

    expectProbes(screen, {
                             {"photo top-left is red", 480 + 6, 450 - 6, 0xFF0000FF},
                             {"photo bottom-right is blue", 800 - 6, 270 + 6, 0x0000FFFF},
                             {"photo middle is the black of the scene", 640, 360, 0x000000FF},
                         });
}

// A capture its caller forgot to end is closed when the next frame begins: what was drawn into
// it stays in it, and the frame draws the scene on the screen instead of into the capture.
TEST_F(SceneDraw, ARenderTargetLeftOpenIsClosedAtTheNextFrame)
{
    Scene* scene = run();
    Sprite* green = Sprite::create("green.png");
    green->setScale(4.0f);
    green->setPosition(640, 360);
    scene->addChild(green);
    step();

    engine::RefPtr<engine::RenderTexture> capture(engine::RenderTexture::create(64, 64));
    ASSERT_TRUE(capture);
    // Drawn only into the captures, so kept alive past the frames by the test itself.
    engine::RefPtr<Sprite> red(Sprite::create("red.png"));
    red->setPosition(32, 32);
    capture->begin();
    red->visit(*renderer(), engine::AffineTransform::identity(), true);
    const Image screen = step();

    expectProbes(screen, {{"the scene on the screen", 640, 360, 0x00FF00FF}});
    const Image captured = capture->newImage();
    ASSERT_FALSE(captured.empty());
    EXPECT_TRUE(nearColour(captured.pixelRGBA(32, 32), 0xFF0000FF)) << colourText(captured.pixelRGBA(32, 32));
    expectProbes(step(), {{"the next frame as well", 640, 360, 0x00FF00FF}});

    // The capture whose drawing the frame closed can be drawn into again, and its late end
    // leaves alone another capture's drawing that is under way.
    engine::RefPtr<engine::RenderTexture> other(engine::RenderTexture::create(64, 64));
    ASSERT_TRUE(other);
    other->begin();
    capture->end();
    engine::RefPtr<Sprite> blue(Sprite::create("blue.png"));
    blue->setPosition(32, 32);
    blue->visit(*renderer(), engine::AffineTransform::identity(), true);
    other->end();
    capture->begin();
    red->visit(*renderer(), engine::AffineTransform::identity(), true);
    capture->end();
    const Image otherPicture = other->newImage();
    EXPECT_TRUE(nearColour(otherPicture.pixelRGBA(32, 32), 0x0000FFFF)) << colourText(otherPicture.pixelRGBA(32, 32));
    const Image again = capture->newImage();
    EXPECT_TRUE(nearColour(again.pixelRGBA(32, 32), 0xFF0000FF)) << colourText(again.pixelRGBA(32, 32));
}

// Labels render their text with the chosen colour and shadow, only when something changed.
TEST_F(SceneDraw, LabelsRenderTextColourAndShadowOnlyWhenChanged)
{
    const char* assetsEnv = std::getenv("ROVASTEL_ASSETS");
    const std::string fonts = assetsEnv ? std::string(assetsEnv) : std::string(ROVASTEL_SOURCE_DIR) + "/assets";
    ASSERT_TRUE(std::filesystem::exists(fonts + "/fonts/Roboto-Condensed.ttf")) << "no fonts in " << fonts;
    engine::FileUtils::getInstance()->setAssetsRoot(fonts);
    Scene* scene = run();

    engine::Label* label = engine::Label::createWithTTF("HHHH", "fonts/RobotoCondensed-Bold.ttf", 80);
    ASSERT_NE(label, nullptr);
    label->setTextColor({255, 255, 0, 255});
    label->enableShadow({0, 0, 255, 255}, engine::Size(12, -12), 0);
    label->setPosition(640, 360);
    scene->addChild(label);
    const engine::Size size = label->getContentSize();
    EXPECT_GT(size.width, 80.0f);
    EXPECT_GT(size.height, 50.0f);

    const unsigned renders = label->getRenderCount();
    label->setString("HHHH");
    label->setTextColor({255, 255, 0, 255});
    EXPECT_EQ(label->getRenderCount(), renders) << "same text and style: no new render";

    // Look along the middle row for yellow text and, 12 points right and down of it, blue.
    const Image image = step();
    int yellow = 0;
    int blue = 0;
    for (float x = 640 - size.width / 2; x < 640 + size.width / 2 + 12; x += 1.0f)
    {
        yellow += nearColour(at(image, x, 360), 0xFFFF00FF, 40) ? 1 : 0;
        blue += nearColour(at(image, x, 360 - 12), 0x0000FFFF, 40) ? 1 : 0;
    }
    EXPECT_GT(yellow, 20);
    EXPECT_GT(blue, 5);
    EXPECT_TRUE(nearColour(at(image, 640, 360 + size.height), 0x000000FF)) << "nothing above the label";

    label->setString("I");
    EXPECT_EQ(label->getRenderCount(), renders + 1);
    EXPECT_LT(label->getContentSize().width, size.width / 2);

    engine::Label* missing = engine::Label::createWithTTF("text", "fonts/none.ttf", 30);
    ASSERT_NE(missing, nullptr) << "a missing font leaves an empty label, not none";
    EXPECT_EQ(missing->getContentSize(), engine::Size());
    scene->addChild(missing);
    step();
}

// Text that changes every frame is put together from cached glyphs; on screen it must be what
// the font renders for the whole string, in every style (plain, coloured with a blurred shadow,
// bold and small). Each string is drawn twice side by side, once laid out from the cache and once
// rendered whole with the cache off, and the two cells are compared pixel for pixel.
TEST_F(SceneDraw, LabelsLaidOutFromCachedGlyphsMatchWholeRendersPixelForPixel)
{
    const char* assetsEnv = std::getenv("ROVASTEL_ASSETS");
    const std::string fonts = assetsEnv ? std::string(assetsEnv) : std::string(ROVASTEL_SOURCE_DIR) + "/assets";
    ASSERT_TRUE(std::filesystem::exists(fonts + "/fonts/Roboto-Condensed.ttf")) << "no fonts in " << fonts;
    engine::FileUtils::getInstance()->setAssetsRoot(fonts);
    std::vector<std::string> logged;
    engine::LogSink previousSink = engine::setLogSink([&](const std::string& line) { logged.push_back(line); });
    Scene* scene = run();

    struct Style
    {
        const char* font;
        float size;
        engine::Color4B colour;
        bool shadow;
    };
    const Style styles[] = {
        {"fonts/Roboto-Condensed.ttf", 30, {255, 255, 255, 255}, false},
        {"fonts/Roboto-Condensed.ttf", 30, {255, 200, 0, 230}, true},
        {"fonts/RobotoCondensed-Bold.ttf", 22, {255, 255, 255, 255}, false},
        {"fonts/Roboto-Condensed.ttf", 13, {255, 255, 255, 255}, false},
    };
    // Every cached character alone and after every other (pair kerning), then longer strings.
    const std::vector<std::string> texts = labelTexts("0123456789 .:-+%", 11, 60, 7);

    constexpr int kCellWidth = 150;
    constexpr int kCellHeight = 56;
    constexpr int kPairsPerRow = 4;
    constexpr int kRows = 720 / kCellHeight;
    for (const Style& style : styles)
    {
        SCOPED_TRACE(std::string(style.font) + " " + std::to_string(style.size));
        const auto makeLabel = [&](const std::string& text, bool cached)
        {
            engine::Label::setGlyphCacheEnabled(cached);
            engine::Label* label = engine::Label::createWithTTF(cached ? "0" : text, style.font, style.size);
            label->setAnchorPoint(Vec2(0.0f, 0.0f));
            label->setTextColor(style.colour);
            if (style.shadow)
            {
                label->enableShadow({0, 0, 255, 200}, engine::Size(3, -3), 2);
            }
            label->setString(text);
            engine::Label::setGlyphCacheEnabled(true);
            return label;
        };
        for (size_t first = 0; first < texts.size(); first += kPairsPerRow * kRows)
        {
            engine::Node* sheet = engine::Node::create();
            scene->addChild(sheet);
            std::vector<std::pair<std::string, Vec2>> cells;
            for (size_t i = first; i < std::min(texts.size(), first + kPairsPerRow * kRows); ++i)
            {
                const int cell = static_cast<int>(i - first);
                const Vec2 origin(static_cast<float>((cell % kPairsPerRow) * 2 * kCellWidth),
                                  static_cast<float>((cell / kPairsPerRow) * kCellHeight));
                engine::Label* cached = makeLabel(texts[i], true);
                engine::Label* whole = makeLabel(texts[i], false);
                EXPECT_TRUE(cached->isLaidOutFromGlyphCache()) << '"' << texts[i] << '"';
                EXPECT_FALSE(whole->isLaidOutFromGlyphCache());
                EXPECT_EQ(cached->getContentSize(), whole->getContentSize()) << '"' << texts[i] << '"';
                cached->setPosition(origin + Vec2(8, 8));
                whole->setPosition(origin + Vec2(kCellWidth + 8, 8));
                sheet->addChild(cached);
                sheet->addChild(whole);
                cells.emplace_back(texts[i], origin);
            }
            const Image image = step();
            for (const auto& [text, origin] : cells)
            {
                EXPECT_EQ(pixelsUnlikeTheNextCell(image, origin, kCellWidth, kCellHeight), 0) << '"' << text << '"';
            }
            sheet->removeFromParent();
        }
    }

    // Other characters are rendered whole.
    for (const char* text : {"12 m", "1,5", "12\n3"})
    {
        engine::Label* other = engine::Label::createWithTTF(text, "fonts/Roboto-Condensed.ttf", 30);
        EXPECT_FALSE(other->isLaidOutFromGlyphCache()) << text;
    }
    engine::setLogSink(previousSink);
    for (const std::string& line : logged)
    {
        EXPECT_EQ(line.find("differs"), std::string::npos) << line;
    }
}

// A label redraws its own texture in place, but a texture someone else also holds keeps the
// picture it had.
TEST_F(SceneDraw, ALabelTextureHeldElsewhereKeepsItsPicture)
{
    const char* assetsEnv = std::getenv("ROVASTEL_ASSETS");
    const std::string fonts = assetsEnv ? std::string(assetsEnv) : std::string(ROVASTEL_SOURCE_DIR) + "/assets";
    ASSERT_TRUE(std::filesystem::exists(fonts + "/fonts/Roboto-Condensed.ttf")) << "no fonts in " << fonts;
    engine::FileUtils::getInstance()->setAssetsRoot(fonts);
    run();
    engine::Label* label = engine::Label::createWithTTF("1", "fonts/Roboto-Condensed.ttf", 30);
    const int liveTextures = engine::Texture2D::liveGLTextures();
    engine::Texture2D* own = label->getTexture();
    label->setString("22");
    EXPECT_EQ(label->getTexture(), own) << "only the label holds it: redrawn in place";
    EXPECT_EQ(engine::Texture2D::liveGLTextures(), liveTextures);

    const engine::RefPtr<engine::Texture2D> held(label->getTexture());
    const int heldWidth = held->getPixelsWide();
    label->setString("4444");
    EXPECT_NE(label->getTexture(), held.get());
    EXPECT_EQ(held->getPixelsWide(), heldWidth);
    EXPECT_GT(label->getTexture()->getPixelsWide(), heldWidth);
}

engine::ValueMap plainEmitter()
{
    // Ten particles a second for a second each, standing still where they start.
    return engine::ValueMap{
        {"maxParticles", 10},
        {"duration", 0.5},
        {"emitterType", 0},
        {"particleLifespan", 1.0},
        {"angle", 90.0},
        {"speed", 0.0},
        {"startParticleSize", 16.0},
        {"finishParticleSize", 16.0},
        {"startColorRed", 1.0},
        {"startColorGreen", 1.0},
        {"startColorBlue", 1.0},
        {"startColorAlpha", 1.0},
        {"finishColorRed", 1.0},
        {"finishColorGreen", 1.0},
        {"finishColorBlue", 1.0},
        {"finishColorAlpha", 1.0},
        {"blendFuncSource", 770},
        {"blendFuncDestination", 771},
        {"textureFileName", "white.png"},
    };
}

// A damaged file's blend factors (negative, fractional, beyond GLenum) fall back to the default
// pair; converting them as they stand is undefined (found by the particle fuzz target).
TEST_F(SceneDraw, ParticleBlendFactorsThatAreNoGLEnumFallBackToTheDefaults)
{
    const engine::BlendFunc fallback = engine::BlendFunc::alphaNonPremultiplied();
    struct Case
    {
        engine::Value source;
        engine::Value destination;
        GLenum wantSource;
        GLenum wantDestination;
    };
    const Case cases[] = {
        {engine::Value(1), engine::Value(0), GL_ONE, GL_ZERO},
        {engine::Value(-1), engine::Value(1.0e12), fallback.src, fallback.dst},
        {engine::Value(770.5), engine::Value("-3"), fallback.src, fallback.dst},
    };
    for (const Case& c : cases)
    {
        engine::ValueMap dictionary = plainEmitter();
        dictionary["blendFuncSource"] = c.source;
        dictionary["blendFuncDestination"] = c.destination;
        engine::RefPtr<engine::ParticleSystem> emitter(engine::ParticleSystem::createWithDictionary(dictionary));
        ASSERT_NE(emitter.get(), nullptr);
        EXPECT_EQ(emitter->getBlendFunc().src, c.wantSource) << c.source.asString();
        EXPECT_EQ(emitter->getBlendFunc().dst, c.wantDestination) << c.destination.asString();
    }
}

// Emission at maxParticles / life for the duration, then the particles die out and an emitter
// set to remove itself leaves its parent; all of them are one draw call, where they were emitted.
TEST_F(SceneDraw, ParticleEmitterEmitsForItsDurationDrawsInOneCallAndRemovesItself)
{
    Scene* scene = run();
    step();
    engine::ParticleSystem* dust = engine::ParticleSystem::createWithDictionary(plainEmitter());
    ASSERT_NE(dust, nullptr);
    dust->setAutoRemoveOnFinish(true);
    dust->setPosition(400, 300);
    scene->addChild(dust, 100);
    EXPECT_EQ(dust->getTotalParticles(), 10u);
    EXPECT_FLOAT_EQ(dust->getEmissionRate(), 10.0f);

    for (int i = 0; i < 15; ++i) // 0.25 s
    {
        step();
    }
    EXPECT_TRUE(dust->isActive());
    EXPECT_EQ(dust->getParticleCount(), 2u);
    dust->setPosition(800, 300); // later particles start here; earlier ones stay
    for (int i = 0; i < 21; ++i) // to 0.6 s
    {
        step();
    }
    EXPECT_FALSE(dust->isActive()) << "duration over";
    const size_t emitted = dust->getParticleCount();
    EXPECT_GE(emitted, 4u);
    EXPECT_LE(emitted, 6u);
    const Image image = step();
    EXPECT_EQ(renderer()->getDrawCalls(), 1u);
    EXPECT_TRUE(nearColour(at(image, 400, 300), 0xFFFFFFFF)) << "old particles stayed";
    EXPECT_TRUE(nearColour(at(image, 800, 300), 0xFFFFFFFF)) << "new ones at the new place";
    EXPECT_TRUE(nearColour(at(image, 600, 300), 0x000000FF));

    dust->retain();
    for (int i = 0; i < 70 && dust->getParent(); ++i)
    {
        step();
    }
    EXPECT_EQ(dust->getParticleCount(), 0u);
    EXPECT_EQ(dust->getParent(), nullptr) << "removed itself once finished";
    dust->release();

    // A file that is not there gives no emitter.
    EXPECT_EQ(engine::ParticleSystem::create("nothing.plist"), nullptr);
}

// The shipped dust emitter reads, emits and shows in one draw call.
TEST_F(SceneDraw, ShippedDustEmitterShows)
{
    const char* assetsEnv = std::getenv("ROVASTEL_ASSETS");
    const std::string shipped = assetsEnv ? std::string(assetsEnv) : std::string(ROVASTEL_SOURCE_DIR) + "/assets";
    ASSERT_TRUE(std::filesystem::exists(shipped + "/bikedust.plist")) << "no bikedust.plist in " << shipped;
    engine::FileUtils::getInstance()->setAssetsRoot(shipped);
    Scene* scene = run();
    engine::ParticleSystem* dust = engine::ParticleSystem::create("bikedust.plist");
    ASSERT_NE(dust, nullptr);
    ASSERT_NE(dust->getTexture(), nullptr);
    dust->setDuration(10000);
    dust->setPosition(640, 360);
    scene->addChild(dust, 100);
    Image image;
    for (int i = 0; i < 30; ++i)
    {
        image = step();
    }
    EXPECT_GT(dust->getParticleCount(), 0u);
    EXPECT_EQ(renderer()->getDrawCalls(), 1u);
    int lit = 0;
    for (int y = 260; y < 460; y += 4)
    {
        for (int x = 540; x < 740; x += 4)
        {
            lit += (at(image, static_cast<float>(x), static_cast<float>(y)) & 0xFFFFFF00u) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 10) << "dust around the emitter";
}

// Two emitters made after the same seed behave identically: headless runs repeat.
TEST_F(SceneDraw, ParticleRandomnessRepeatsWithTheSameSeed)
{
    engine::ValueMap spread = plainEmitter();
    spread.set("speed", 100.0);
    spread.set("speedVariance", 50.0);
    spread.set("angleVariance", 180.0);
    spread.set("duration", -1.0);
    engine::Random::shared().seed(7);
    engine::ParticleSystem* a = engine::ParticleSystem::createWithDictionary(spread);
    engine::Random::shared().seed(7);
    engine::ParticleSystem* b = engine::ParticleSystem::createWithDictionary(spread);
    engine::Random::shared().seed(8);
    engine::ParticleSystem* c = engine::ParticleSystem::createWithDictionary(spread);
    // Side by side, each in a 400-point column of its own.
    Scene* scene = run();
    engine::ParticleSystem* systems[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
    {
        systems[i]->setPosition(200.0f + 420.0f * static_cast<float>(i), 360.0f);
        scene->addChild(systems[i]);
    }
    Image image;
    for (int i = 0; i < 20; ++i)
    {
        image = step();
    }
    auto column = [&](int i)
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 720; y += 2)
        {
            for (int x = 0; x < 400; ++x)
            {
                pixels.push_back(image.pixelRGBA(x + 420 * i, y));
            }
        }
        return pixels;
    };
    const auto first = column(0);
    EXPECT_NE(std::count(first.begin(), first.end(), 0xFFFFFFFFu), 0) << "particles on screen";
    EXPECT_TRUE(first == column(1)) << "same seed, same picture";
    EXPECT_FALSE(first == column(2)) << "another seed, another picture";
}

// A frame animation shows frame i from i × delay on, the last at the end, and loops forever
// inside a repeat.
TEST_F(SceneDraw, FrameAnimationStepsThroughItsFramesAndLoops)
{
    Scene* scene = run();
    step(); // the scene is running from here on: each later frame steps the action once
    Sprite* monster = Sprite::create("red.png");
    scene->addChild(monster);
    std::vector<engine::SpriteFrame*> frames;
    for (const char* file : {"red.png", "green.png", "blue.png"})
    {
        frames.push_back(engine::SpriteFrame::create(file, engine::Rect(0, 0, 32, 32)));
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, 0.2f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    monster->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));

    // Frame by frame at 1/60 s: which picture shows after n frames.
    struct Row
    {
        int frames;
        int picture;
    };
    const Row rows[] = {{1, 0}, {11, 0}, {13, 1}, {23, 1}, {25, 2}, {35, 2}, {37, 0}, {49, 1}};
    int done = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.frames);
        for (; done < row.frames; ++done)
        {
            step();
        }
        EXPECT_TRUE(monster->isFrameDisplayed(frames[static_cast<size_t>(row.picture)]));
    }
    EXPECT_EQ(monster->getContentSize(), engine::Size(32, 32));
}

} // namespace
