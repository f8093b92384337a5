// Atlases on a real GLES 2 context: packed pictures keep their names and sizes, batch into one
// draw call whatever their z-order, map rotated and flipped regions and sub-rectangles right,
// never show a neighbour at their edges, load once for all their names, and leave every picture
// to its own file, logged, when the description or the atlas picture is bad.

#include "GLTestContext.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

using engine::Director;
using engine::Image;
using engine::Rect;
using engine::Sprite;
using engine::SpriteFrameCache;
using engine::TextureCache;
using engine::Vec2;

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0x00FF00FFu;
constexpr uint32_t kBlue = 0x0000FFFFu;
constexpr uint32_t kYellow = 0xFFFF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kMagenta = 0xFF00FFFFu; // the atlas's empty space: any of it on screen is bleeding
constexpr uint32_t kBlack = 0x000000FFu;

void put(Image& image, int x, int y, uint32_t rgba)
{
    uint8_t* p = image.data().data() + (static_cast<size_t>(y) * static_cast<size_t>(image.width()) + x) * 4;
    p[0] = static_cast<uint8_t>(rgba >> 24);
    p[1] = static_cast<uint8_t>(rgba >> 16);
    p[2] = static_cast<uint8_t>(rgba >> 8);
    p[3] = static_cast<uint8_t>(rgba);
}

// The pictures: "red.png" and "green.png" solid 4 × 4; "stripe.png" 4 × 2, its top row blue with
// a yellow last pixel, its bottom row white. The atlas (16 × 8, magenta where nothing is packed)
// holds each with its edge pixels repeated one pixel round it, as the asset generator packs
// them, and the stripe a quarter turn clockwise.
struct Atlas : ::testing::Test
{
    void SetUp() override
    {
        context = GLTestContext::get();
        ASSERT_NE(context, nullptr);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        previousRoot = files->getAssetsRoot();
        files->setAssetsRoot(assets.path());
        files->setWritablePath(assets.path() + "data/");
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        context->resize(1280, 720);
        auto* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        Director::getInstance()->setOpenGLView(view);
        previousSink = engine::setLogSink([this](const std::string& line) { logged.push_back(line); });

        writeSolidPng(assets.path() + "red.png", 4, 4, kRed);
        writeSolidPng(assets.path() + "green.png", 4, 4, kGreen);
        writeSolidPng(assets.path() + "blue.png", 4, 4, kBlue);
        Image stripe(4, 2);
        for (int x = 0; x < 4; ++x)
        {
            put(stripe, x, 0, x == 3 ? kYellow : kBlue);
            put(stripe, x, 1, kWhite);
        }
        ASSERT_TRUE(stripe.saveToFile(assets.path() + "stripe.png", Image::Format::Png));

        Image atlas(16, 8);
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 16; ++x)
            {
                put(atlas, x, y, kMagenta);
            }
        }
        for (int y = 0; y < 6; ++y)
        {
            for (int x = 0; x < 6; ++x)
            {
                put(atlas, x, y, kRed);       // red at (1, 1)
                put(atlas, 6 + x, y, kGreen); // green at (7, 1)
            }
        }
        // The stripe turned clockwise: 2 wide, 4 tall at (13, 1). Its picture pixel (px, py)
        // lands on (13 + 1 - py, 1 + px); the frame round it repeats the nearest edge pixel.
        for (int ay = 0; ay < 6; ++ay)
        {
            for (int ax = 12; ax < 16; ++ax)
            {
                const int px = std::clamp(ay - 1, 0, 3);
                const int py = std::clamp(14 - ax, 0, 1);
                put(atlas, ax, ay, py == 1 ? kWhite : (px == 3 ? kYellow : kBlue));
            }
        }
        ASSERT_TRUE(atlas.saveToFile(assets.path() + "atlas.png", Image::Format::Png));
        writeText("atlas.plist", description());
    }

    void TearDown() override
    {
        engine::setLogSink(previousSink);
        Director::getInstance()->reset();
        TextureCache::getInstance()->unbindAllImageAsync();
        TextureCache::getInstance()->waitForLoader();
        TextureCache::getInstance()->pollAsyncResults();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setAssetsRoot(previousRoot);
    }

    static std::string frame(const std::string& name, const std::string& fields)
    {
        return "<key>" + name + "</key><dict>" + fields + "</dict>";
    }
    static std::string place(int x, int y, int w, int h, bool rotated = false)
    {
        return "<key>x</key><integer>" + std::to_string(x) + "</integer><key>y</key><integer>" + std::to_string(y) +
               "</integer><key>w</key><integer>" + std::to_string(w) + "</integer><key>h</key><integer>" +
               std::to_string(h) + "</integer><key>rotated</key>" + (rotated ? "<true/>" : "<false/>");
    }
    static std::string description(const std::string& frames = frame("red.png", place(1, 1, 4, 4)) +
                                                               frame("green.png", place(7, 1, 4, 4)) +
                                                               frame("stripe.png", place(13, 1, 4, 2, true)),
                                   const std::string& head = "<key>texture</key><string>atlas.png</string>"
                                                             "<key>width</key><integer>16</integer>"
                                                             "<key>height</key><integer>8</integer>")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + head +
               "<key>frames</key><dict>" + frames + "</dict></dict></plist>";
    }
    void writeText(const std::string& name, const std::string& text)
    {
        std::ofstream(assets.path() + name, std::ios::binary) << text;
    }
    bool loggedAbout(const std::string& what) const
    {
        for (const std::string& line : logged)
        {
            if (line.find(what) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    static engine::Scene* run()
    {
        engine::Scene* scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
    static Image step()
    {
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        return Director::getInstance()->getRenderer()->readPixels();
    }
    // Design point (x, y), y up.
    static uint32_t at(const Image& image, float x, float y)
    {
        return image.pixelRGBA(static_cast<int>(x), image.height() - 1 - static_cast<int>(y));
    }
    // A sprite of `name` with its lower-left corner at (x, y), `scale` times its size.
    static Sprite* placed(engine::Scene* scene, const std::string& name, float x, float y, float scale, int z)
    {
        Sprite* sprite = Sprite::create(name);
        EXPECT_NE(sprite, nullptr) << name;
        if (sprite == nullptr)
        {
            return Sprite::create();
        }
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(x, y);
        sprite->setScale(scale);
        scene->addChild(sprite, z);
        return sprite;
    }

    GLTestContext* context = nullptr;
    TempFolder assets;
    std::string previousRoot;
    engine::LogSink previousSink;
    std::vector<std::string> logged;
};

// Pictures of one atlas at alternating z-orders draw in one call; at fractional positions and
// scales their outermost pixels still show their own colour, never the atlas's empty space or a
// neighbour; the rotated stripe comes out upright, flipped and cut as asked.
TEST_F(Atlas, InterleavedPicturesDrawInOneCallRightUpToTheirEdges)
{
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    engine::Scene* scene = run();
    // Red, green and the stripe, alternating and at z-orders that interleave them.
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 9; ++i)
    {
        const char* names[] = {"red.png", "green.png", "stripe.png"};
        sprites.push_back(
            placed(scene, names[i % 3], 40.37f + 130.0f * static_cast<float>(i), 100.61f, 25.3f, (i * 7) % 5 - 2));
    }
    Sprite* flippedX = placed(scene, "stripe.png", 100.5f, 400.25f, 20.0f, 0);
    flippedX->setFlippedX(true);
    Sprite* flippedY = placed(scene, "stripe.png", 300.5f, 400.25f, 20.0f, 1);
    flippedY->setFlippedY(true);
    Sprite* cut = Sprite::create("stripe.png", Rect(2, 0, 2, 1)); // the top row's right half: blue, yellow
    ASSERT_NE(cut, nullptr);
    cut->setAnchorPoint(Vec2(0, 0));
    cut->setPosition(500.5f, 400.25f);
    cut->setScale(20.0f);
    scene->addChild(cut, -1);

    const Image image = step();
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u) << "one atlas, one call";

    for (size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        const Rect box = sprites[i]->getBoundingBox();
        // The first and last whole pixels inside the sprite, on every side.
        const float left = std::ceil(box.minX()) + 0.5f;
        const float right = std::floor(box.maxX()) - 0.5f;
        const float bottom = std::ceil(box.minY()) + 0.5f;
        const float top = std::floor(box.maxY()) - 0.5f;
        if (i % 3 != 2)
        {
            const uint32_t colour = i % 3 == 0 ? kRed : kGreen;
            for (const auto& [x, y] : std::vector<std::pair<float, float>>{{left, bottom},
                                                                           {left, top},
                                                                           {right, bottom},
                                                                           {right, top},
                                                                           {left, box.midY()},
                                                                           {right, box.midY()},
                                                                           {box.midX(), top},
                                                                           {box.midX(), bottom}})
            {
                EXPECT_TRUE(nearColour(at(image, x, y), colour, 2))
                    << x << "," << y << ": " << colourText(at(image, x, y));
            }
            continue;
        }
        // The stripe upright: blue along its top edge, yellow at the top-right corner, white along the bottom.
        EXPECT_TRUE(nearColour(at(image, left, top), kBlue, 2)) << colourText(at(image, left, top));
        EXPECT_TRUE(nearColour(at(image, right, top), kYellow, 2)) << colourText(at(image, right, top));
        EXPECT_TRUE(nearColour(at(image, left, bottom), kWhite, 2)) << colourText(at(image, left, bottom));
        EXPECT_TRUE(nearColour(at(image, right, bottom), kWhite, 2)) << colourText(at(image, right, bottom));
    }
    const auto corner = [&](Sprite* sprite, bool rightSide, bool topSide)
    {
        const Rect box = sprite->getBoundingBox();
        return at(image, rightSide ? box.maxX() - 3.0f : box.minX() + 3.0f,
                  topSide ? box.maxY() - 3.0f : box.minY() + 3.0f);
    };
    EXPECT_TRUE(nearColour(corner(flippedX, false, true), kYellow)) << "flipped in x: yellow top-left";
    EXPECT_TRUE(nearColour(corner(flippedX, true, true), kBlue));
    EXPECT_TRUE(nearColour(corner(flippedY, true, false), kYellow)) << "flipped in y: yellow bottom-right";
    EXPECT_TRUE(nearColour(corner(flippedY, true, true), kWhite));
    EXPECT_EQ(cut->getContentSize().width, 2.0f);
    // Along the cut's middle row (its top and bottom edges filter with the picture's own rows
    // above and below, as a cut of a picture of its own does).
    const Rect cutBox = cut->getBoundingBox();
    EXPECT_TRUE(nearColour(at(image, cutBox.minX() + 3.0f, cutBox.midY()), kBlue));
    EXPECT_TRUE(nearColour(at(image, cutBox.maxX() - 3.0f, cutBox.midY()), kYellow))
        << colourText(at(image, cutBox.maxX() - 3.0f, cutBox.midY()));

    // Nothing of the atlas's empty space anywhere on screen.
    for (int y = 0; y < image.height(); y += 3)
    {
        for (int x = 0; x < image.width(); x += 3)
        {
            ASSERT_FALSE(nearColour(image.pixelRGBA(x, y), kMagenta, 60)) << "bleeding at " << x << "," << y;
        }
    }
}

// A packed picture keeps its own name and size (what layouts, tests and the scene inspector see);
// its own files are never decoded; removed regions come back without decoding again; its
// texture parameters are the atlas's and a request to change them is refused, logged.
TEST_F(Atlas, PackedPicturesKeepTheirNamesAndLoadOnceForAll)
{
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameCount(), 3u);
    TextureCache* cache = TextureCache::getInstance();

    // Asynchronous requests, as the start-up makes them: answered in request order, the packed
    // ones with their regions, the atlas decoded once.
    std::vector<std::string> answered;
    for (const char* name : {"green.png", "blue.png", "stripe.png", "red.png", "missing.png"})
    {
        cache->addImageAsync(name,
                             [&answered, name](engine::Texture2D* texture)
                             {
                                 answered.push_back(std::string(name) + "=" +
                                                    (texture == nullptr               ? std::string("none")
                                                     : texture->getAtlas() != nullptr ? "atlas:" + texture->getPath()
                                                                                      : "own:" + texture->getPath()));
                             });
    }
    for (int frame = 0; frame < 1000 && cache->pendingAsyncCount() > 0; ++frame)
    {
        cache->waitForLoader();
        Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    EXPECT_EQ(answered,
              (std::vector<std::string>{"green.png=atlas:green.png", "blue.png=own:blue.png",
                                        "stripe.png=atlas:stripe.png", "red.png=atlas:red.png", "missing.png=none"}));
    // The atlas, its three regions and blue.png.
    EXPECT_EQ(cache->cachedTextureCount(), 5u);

    engine::Texture2D* stripe = cache->getTextureForKey("stripe.png");
    ASSERT_NE(stripe, nullptr);
    EXPECT_EQ(stripe->getPixelsWide(), 4);
    EXPECT_EQ(stripe->getPixelsHigh(), 2);
    EXPECT_TRUE(stripe->isRotated());
    EXPECT_EQ(stripe->getName(), cache->getTextureForKey("atlas.png")->getName());
    Sprite* sprite = Sprite::create("stripe.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture()->getPath(), "stripe.png");
    EXPECT_EQ(sprite->getContentSize(), engine::Size(4, 2));

    const GLenum wrapBefore = cache->getTextureForKey("atlas.png")->getWrapS();
    stripe->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT);
    EXPECT_EQ(cache->getTextureForKey("atlas.png")->getWrapS(), wrapBefore);
    EXPECT_TRUE(loggedAbout("stripe.png is packed in atlas.png"));

    // A region removed from the cache is cut again from the atlas, not read from its own file:
    // with the file gone it still loads.
    std::filesystem::remove(assets.path() + "red.png");
    cache->removeTextureForKey("red.png");
    engine::Texture2D* red = cache->addImage("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_NE(red->getAtlas(), nullptr);
    // A frame by file name with a rectangle of the picture, as frame animations make them.
    engine::SpriteFrame* half = engine::SpriteFrame::create("green.png", Rect(0, 0, 2, 4));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getTexture()->getAtlas(), cache->getTextureForKey("atlas.png"));
}

// Bad descriptions and bad atlas pictures: each case is logged naming the file, and the pictures
// show from their own files (or, for a bad entry, only that picture does).
TEST_F(Atlas, BadDataLeavesThePicturesToTheirOwnFiles)
{
    struct Case
    {
        const char* what;
        std::function<void(Atlas&)> damage;
        bool registers;           // addSpriteFramesWithFile's answer
        const char* logMentions;  // a piece of the log line
        const char* ownFileStill; // a picture that then shows from its own file
        const char* packedStill;  // one that still comes from the atlas (or "")
    };
    const std::vector<Case> cases = {
        {"no description", [](Atlas& t) { std::filesystem::remove(t.assets.path() + "atlas.plist"); }, false,
         "no atlas description \"atlas.plist\"", "red.png", ""},
        {"empty description", [](Atlas& t) { t.writeText("atlas.plist", ""); }, false, "atlas.plist", "red.png", ""},
        {"random bytes", [](Atlas& t) { t.writeText("atlas.plist", std::string("\x01\xff\x7fplist\x00\x13", 10)); },
         false, "atlas.plist", "green.png", ""},
        {"truncated", [](Atlas& t) { t.writeText("atlas.plist", description().substr(0, 120)); }, false, "atlas.plist",
         "red.png", ""},
        {"texture of the wrong type",
         [](Atlas& t)
         {
             t.writeText("atlas.plist", description(frame("red.png", place(1, 1, 4, 4)),
                                                    "<key>texture</key><integer>3</integer><key>width</key><integer>16"
                                                    "</integer><key>height</key><integer>8</integer>"));
         },
         false, "\"atlas.plist\" is damaged", "red.png", ""},
        {"atlas picture outside the assets folder",
         [](Atlas& t)
         {
             t.writeText("atlas.plist", description(frame("red.png", place(1, 1, 4, 4)),
                                                    "<key>texture</key><string>/tmp/atlas.png</string><key>width"
                                                    "</key><integer>16</integer><key>height</key><integer>8</integer>"));
         },
         false, "names a picture outside the assets folder (\"/tmp/atlas.png\")", "red.png", ""},
        {"negative size",
         [](Atlas& t)
         {
             t.writeText("atlas.plist", description(frame("red.png", place(1, 1, 4, 4)),
                                                    "<key>texture</key><string>atlas.png</string><key>width</key>"
                                                    "<integer>-16</integer><key>height</key><integer>8</integer>"));
         },
         false, "\"atlas.plist\" is damaged", "red.png", ""},
        {"bad entries among good ones",
         [](Atlas& t)
         {
             t.writeText(
                 "atlas.plist",
                 description(frame("red.png", "<key>x</key><string>one</string><key>y</key><integer>1</integer>"
                                              "<key>w</key><integer>4</integer><key>h</key><integer>4</integer>") +
                             frame("stripe.png", place(13, 1, 4, 2, true) + "<key>rotated</key><integer>5</integer>") +
                             frame("green.png", place(7, 1, 4, 4))));
         },
         true, "frame \"red.png\" has no valid place", "red.png", "green.png"},
        {"a frame outside the atlas",
         [](Atlas& t)
         {
             t.writeText("atlas.plist",
                         description(frame("red.png", place(14, 1, 4, 4)) + frame("green.png", place(7, 1, 4, 4))));
         },
         true, "red.png at (14, 1) 4 x 4 is not inside its atlas", "red.png", "green.png"},
        {"atlas picture missing", [](Atlas& t) { std::filesystem::remove(t.assets.path() + "atlas.png"); }, true,
         "atlas \"atlas.png\" set aside", "stripe.png", ""},
        {"atlas picture damaged", [](Atlas& t) { t.writeText("atlas.png", "\x89PNG\r\n\x1a\n not really"); }, true,
         "atlas \"atlas.png\" set aside", "red.png", ""},
        {"atlas picture of another size",
         [](Atlas& t) { writeSolidPng(t.assets.path() + "atlas.png", 32, 8, kMagenta); }, true,
         "is 32 x 8 but its description says 16 x 8", "red.png", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.damage(*this);
        logged.clear();
        EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"), c.registers);
        const std::string own = c.ownFileStill;
        Sprite* sprite = Sprite::create(own);
        ASSERT_NE(sprite, nullptr) << "the picture still shows";
        EXPECT_EQ(sprite->getTexture()->getAtlas(), nullptr) << own << " comes from its own file";
        EXPECT_EQ(sprite->getTexture()->getPath(), own);
        EXPECT_EQ(sprite->getContentSize().width, 4.0f);
        EXPECT_TRUE(loggedAbout(c.logMentions)) << "log lacks: " << c.logMentions;
        if (*c.packedStill != '\0')
        {
            Sprite* packed = Sprite::create(c.packedStill);
            ASSERT_NE(packed, nullptr);
            EXPECT_NE(packed->getTexture()->getAtlas(), nullptr) << c.packedStill << " still from the atlas";
        }

        // Put back for the next case.
        Director::getInstance()->reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        TearDown();
        SetUp();
    }
    // Neither in an atlas nor a file of its own: nothing to show, and no crash.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
}

// Sprites wholly outside the frame are not queued; one that reaches into it is.
TEST_F(Atlas, SpritesOutsideTheFrameAreNotQueued)
{
    engine::Scene* scene = run();
    placed(scene, "red.png", -100.0f, 100.0f, 10.0f, 0);  // ends at x -60
    placed(scene, "red.png", 1281.0f, 100.0f, 10.0f, 0);  // starts right of the frame
    placed(scene, "red.png", 100.0f, 730.0f, 10.0f, 0);   // above it
    placed(scene, "green.png", -20.0f, 100.0f, 10.0f, 0); // reaches 20 points in
    const Image image = step();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getLastFrameStats().commands, 1u);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getVertices(), 4u);
    EXPECT_TRUE(nearColour(at(image, 10.0f, 110.0f), kGreen)) << colourText(at(image, 10.0f, 110.0f));
    EXPECT_TRUE(nearColour(at(image, 30.0f, 110.0f), kBlack));
}

// An emitter whose picture is packed shows that picture on every particle, never the whole atlas
// (whose middle is green and whose right side is the stripe), and batches with the atlas's sprites.
TEST_F(Atlas, ParticlesOfAPackedPictureShowItsRegion)
{
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    engine::Scene* scene = run();
    const engine::ValueMap dictionary{
        {"maxParticles", 600},        {"emitterType", 0},         {"particleLifespan", 10.0},
        {"speed", 0.0},               {"startParticleSize", 80.0}, {"finishParticleSize", -1.0},
        {"startColorRed", 1.0},       {"startColorGreen", 1.0},   {"startColorBlue", 1.0},
        {"startColorAlpha", 1.0},     {"finishColorRed", 1.0},    {"finishColorGreen", 1.0},
        {"finishColorBlue", 1.0},     {"finishColorAlpha", 1.0},  {"textureFileName", "red.png"},
    };
    engine::ParticleSystem* emitter = engine::ParticleSystem::createWithDictionary(dictionary);
    ASSERT_NE(emitter, nullptr);
    emitter->setPosition(300, 300);
    scene->addChild(emitter);
    placed(scene, "green.png", 600.0f, 300.0f, 10.0f, 0);
    for (int i = 0; i < 5; ++i)
    {
        step();
    }
    const Image image = step();
    ASSERT_GE(emitter->getParticleCount(), 1u);
    // Sixty a second, all standing where they start. Each spans 260..340 on both axes.
    for (const float x : {275.0f, 300.0f, 325.0f})
    {
        for (const float y : {275.0f, 300.0f, 325.0f})
        {
            EXPECT_TRUE(nearColour(at(image, x, y), kRed)) << x << ", " << y << ": " << colourText(at(image, x, y));
        }
    }
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), 1u);
}

// A node drawing itself with a custom command, as the terrain does.
class CustomDrawn : public engine::Node
{
public:
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override
    {
        renderer.addCustomCommand(getGlobalZOrder(), transform, [this](const engine::AffineTransform&) { ++drawn; });
    }
    int drawn = 0;
};

// The drawing half of a frame, once warm, allocates nothing: a hundred atlas sprites at global
// z-orders that need sorting, pictures of their own between them, a custom command, some
// sprites off the frame. What the renderer keeps from frame to frame it reuses.
TEST_F(Atlas, ASteadyFrameOfSortedBatchesAllocatesNothing)
{
    if (!allocations::allocationsCounted)
    {
        GTEST_SKIP() << "allocations are not counted under this sanitizer";
    }
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    engine::Scene* scene = run();
    for (int i = 0; i < 100; ++i)
    {
        const char* names[] = {"red.png", "green.png", "stripe.png", "blue.png"};
        Sprite* sprite = placed(scene, names[i % 4], static_cast<float>(i * 13 % 1400) - 60.0f,
                                static_cast<float>(i * 7 % 700), 3.0f, 0);
        sprite->setGlobalZOrder(static_cast<float>((i * 37) % 5));
    }
    auto* custom = new CustomDrawn();
    custom->init();
    custom->setGlobalZOrder(2.5f);
    scene->addChild(custom);
    custom->release();
    for (int i = 0; i < 10; ++i)
    {
        step();
    }
    engine::Renderer* renderer = Director::getInstance()->getRenderer();
    const unsigned calls = renderer->getDrawCalls();
    const int drawnBefore = custom->drawn;
    const uint64_t before = allocations::count();
    for (int i = 0; i < 60; ++i)
    {
        Director::getInstance()->drawScene();
    }
    const uint64_t allocated = allocations::count() - before;
    EXPECT_EQ(allocated, 0u) << "over 60 frames";
    EXPECT_EQ(custom->drawn, drawnBefore + 60) << "the custom command ran every frame";
    EXPECT_EQ(renderer->getDrawCalls(), calls);
}

} // namespace
