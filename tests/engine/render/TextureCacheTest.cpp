#include "GLTestContext.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace
{

using engine::Texture2D;
using engine::TextureCache;

// A temporary assets root with solid pictures, one pixel wider per index so each is recognisable
// by its size, and a clean cache around every test.
struct TextureCacheFiles : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_NE(GLTestContext::get(), nullptr);
        previousRoot = engine::FileUtils::getInstance()->getAssetsRoot();
        engine::FileUtils::getInstance()->setAssetsRoot(folder.path());
        engine::FileUtils::getInstance()->setWritablePath(folder.path() + "data/");
        TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override
    {
        TextureCache* cache = TextureCache::getInstance();
        cache->unbindAllImageAsync();
        drain();
        engine::Director::getInstance()->reset();
        cache->removeAllTextures();
        engine::FileUtils::getInstance()->setAssetsRoot(previousRoot);
    }
    std::string picture(int index)
    {
        const std::string name = "pic" + std::to_string(index) + ".png";
        writeSolidPng(folder.path() + name, 1 + index, 3, 0x336699FFu);
        return name;
    }
    // Runs frames of the real loop, whose scheduler polls the cache, until every request has
    // been delivered.
    void drain()
    {
        TextureCache* cache = TextureCache::getInstance();
        for (int frame = 0; frame < 10000 && cache->pendingAsyncCount() > 0; ++frame)
        {
            cache->waitForLoader();
            engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        }
        ASSERT_EQ(cache->pendingAsyncCount(), 0u);
    }

    TempFolder folder;
    std::string previousRoot;
};

// The start-up pattern: 65 requests, some for files that are missing or not pictures at all.
// Every request is answered exactly once, on the main thread, in the order of completion (one
// loader thread: the order of the requests), the failed ones with no texture.
TEST_F(TextureCacheFiles, SixtyFiveLoadsWithFailuresAnswerEachOnceInOrderOnTheMainThread)
{
    std::ofstream(folder.path() + "corrupt.png") << "not a picture";
    std::vector<std::string> names;
    std::vector<int> expectedWidth;
    for (int i = 0; i < 65; ++i)
    {
        if (i % 13 == 5)
        {
            names.push_back("missing" + std::to_string(i) + ".png");
            expectedWidth.push_back(0);
        }
        else if (i == 40)
        {
            names.push_back("corrupt.png");
            expectedWidth.push_back(0);
        }
        else if (i == 50)
        {
            names.push_back(names[1]); // asked for twice: one texture, two answers
            expectedWidth.push_back(expectedWidth[1]);
        }
        else
        {
            names.push_back(picture(i));
            expectedWidth.push_back(1 + i);
        }
    }

    struct Answer
    {
        size_t request;
        Texture2D* texture;
        std::thread::id thread;
    };
    std::vector<Answer> answers;
    std::vector<std::string> logged;
    const auto previousSink = engine::setLogSink([&](const std::string& line) { logged.push_back(line); });
    TextureCache* cache = TextureCache::getInstance();
    for (size_t i = 0; i < names.size(); ++i)
    {
        cache->addImageAsync(names[i],
                             [&answers, i](Texture2D* t) {
                                 answers.push_back({i, t, std::this_thread::get_id()});
                             });
    }
    EXPECT_TRUE(answers.empty()) << "no callback may run inside addImageAsync";
    drain();
    engine::setLogSink(previousSink);

    ASSERT_EQ(answers.size(), names.size());
    for (size_t i = 0; i < answers.size(); ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(answers[i].request, i) << "completion order";
        EXPECT_EQ(answers[i].thread, std::this_thread::get_id());
        if (expectedWidth[i] == 0)
        {
            EXPECT_EQ(answers[i].texture, nullptr);
            continue;
        }
        ASSERT_NE(answers[i].texture, nullptr);
        EXPECT_EQ(answers[i].texture->getPixelsWide(), expectedWidth[i]);
        EXPECT_NE(answers[i].texture->getName(), 0u) << "uploaded on the main thread";
        EXPECT_EQ(cache->getTextureForKey(names[i]), answers[i].texture);
    }
    EXPECT_EQ(answers[50].texture, answers[1].texture);
    EXPECT_EQ(cache->cachedTextureCount(), 65u - 6u - 1u);
    EXPECT_EQ(logged.size(), 6u) << "one line per failed image";
}

// A scene that leaves drops its callbacks, also when that happens inside another callback of the
// same poll; the images still arrive in the cache.
TEST_F(TextureCacheFiles, CallbacksOfAnOwnerThatWentAwayNeverRun)
{
    TextureCache* cache = TextureCache::getInstance();
    int leaving = 0;
    int staying = 0;
    std::vector<std::string> calls;
    const std::string first = picture(1);
    cache->addImageAsync(
        first,
        [&](Texture2D*)
        {
            calls.push_back("stayer first");
            cache->unbindImageAsync(&leaving); // the scene goes away while its loads are under way
        },
        &staying);
    for (int i = 2; i < 6; ++i)
    {
        cache->addImageAsync(
            picture(i), [&calls](Texture2D*) { calls.push_back("leaver"); }, &leaving);
        cache->addImageAsync(
            picture(i), [&calls](Texture2D*) { calls.push_back("stayer"); }, &staying);
    }
    drain();
    EXPECT_EQ(calls, (std::vector<std::string>{"stayer first", "stayer", "stayer", "stayer", "stayer"}));
    EXPECT_NE(cache->getTextureForKey("pic5.png"), nullptr);

    cache->addImageAsync(
        first, [&calls](Texture2D*) { calls.push_back("cancelled before the poll"); }, &leaving);
    cache->cancelAsyncCallbacks(&leaving);
    drain();
    EXPECT_EQ(calls.size(), 5u);
}

// Synchronous loads share the cache with asynchronous ones; removal forgets a texture without
// freeing it under a user; a missing file is nullptr.
TEST_F(TextureCacheFiles, SyncLoadsLookupAndRemoval)
{
    TextureCache* cache = TextureCache::getInstance();
    const std::string name = picture(7);
    Texture2D* texture = cache->addImage(name);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->addImage(name), texture);
    EXPECT_EQ(cache->getTextureForKey(name), texture);
    EXPECT_EQ(texture->getContentSize(), engine::Size(8, 3));
    EXPECT_EQ(cache->addImage("nothing-here.png"), nullptr);
    EXPECT_EQ(cache->addImage("../escape.png"), nullptr);

    texture->retain(); // a sprite still showing it
    cache->removeTextureForKey(name);
    EXPECT_EQ(cache->getTextureForKey(name), nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    Texture2D* reloaded = cache->addImage(name);
    EXPECT_NE(reloaded, nullptr);
    texture->release();

    // A name already cached still answers through the poll, in order.
    std::vector<int> order;
    cache->addImageAsync("pic7.png", [&order](Texture2D* t) { order.push_back(t ? 1 : -1); });
    cache->addImageAsync("absent.png", [&order](Texture2D* t) { order.push_back(t ? 2 : -2); });
    cache->addImageAsync(picture(8), [&order](Texture2D* t) { order.push_back(t ? 3 : -3); });
    EXPECT_TRUE(order.empty());
    drain();
    EXPECT_EQ(order, (std::vector<int>{1, -2, 3}));
}

uint32_t crc32(const std::string& bytes)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string bigEndian(uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
    {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
    return out;
}

std::string pngChunk(const std::string& type, const std::string& data)
{
    return bigEndian(static_cast<uint32_t>(data.size()), 4) + type + data + bigEndian(crc32(type + data), 4);
}

// A well-formed start of an RGBA PNG of any claimed size: a sound header, then 4 KB of zero rows
// in one stored zlib block, then the end. A decoder believes the header and allocates for it.
std::string pngClaiming(uint32_t width, uint32_t height)
{
    const std::string header = bigEndian(width, 4) + bigEndian(height, 4) + std::string("\x08\x06\x00\x00\x00", 5);
    const uint16_t stored = 4000;
    const std::string zlib = std::string("\x78\x01\x00", 3) + static_cast<char>(stored & 0xff) +
                             static_cast<char>(stored >> 8) + static_cast<char>(~stored & 0xff) +
                             static_cast<char>((~stored >> 8) & 0xff) + std::string(stored, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlib) +
           pngChunk("IEND", "");
}

// The start of a baseline JPEG of any claimed size; its frame comes after a large comment, where
// a reader that looks only at the first bytes would miss it.
std::string jpegClaiming(uint16_t width, uint16_t height)
{
    const std::string comment(60000, 'c');
    return std::string("\xff\xd8\xff\xfe", 4) + bigEndian(static_cast<uint32_t>(comment.size() + 2), 2) + comment +
           std::string("\xff\xc0\x00\x11\x08", 5) + bigEndian(height, 2) + bigEndian(width, 2) +
           std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10) + std::string(2000, '\0');
}

// A picture is judged by the size its header claims before a decoder allocates a pixel for it: a
// side beyond the largest texture the GL makes, or more pixels than the budget, is refused with
// a log line naming the file, the same through the loader thread, and the game goes on.
TEST_F(TextureCacheFiles, PicturesClaimingTooManyPixelsAreRefusedBeforeDecoding)
{
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_NE(cache->addImage(picture(1)), nullptr);
    GLint glSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glSide);
    ASSERT_GT(glSide, 0);
    EXPECT_EQ(engine::Image::maxSide(), glSide) << "the limit is the GL's own once a picture was loaded";
    const uint32_t side = static_cast<uint32_t>(glSide);

    struct Case
    {
        const char* name;
        std::string bytes;
        const char* why; // in the log line
    };
    const Case cases[] = {
        {"png-60000.png", pngClaiming(60000, 60000), "60000 x 60000"},
        {"png-wider-than-gl.png", pngClaiming(side + 1, 1), "a side a texture may have"},
        {"png-over-budget.png", pngClaiming(4097, 4096), "a picture may have"},
        {"png-no-size.png", pngClaiming(0, 10), "no size"},
        {"png-huge-ihdr.png", pngClaiming(0xffffffffu, 0xffffffffu), "4294967295 x 4294967295"},
        {"jpeg-65000.jpg", jpegClaiming(65000, 65000), "65000 x 65000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(folder.path() + c.name, std::ios::binary) << c.bytes;
        LogCapture logged("TextureCache:");
        EXPECT_EQ(cache->addImage(c.name), nullptr);
        Texture2D* delivered = reinterpret_cast<Texture2D*>(1);
        cache->addImageAsync(c.name, [&](Texture2D* t) { delivered = t; });
        drain();
        EXPECT_EQ(delivered, nullptr);
        ASSERT_EQ(logged.lines().size(), 2u) << logged.all();
        EXPECT_TRUE(logged.contains("\"" + std::string(c.name) + "\": it")) << logged.all();
        EXPECT_TRUE(logged.contains(c.why)) << logged.all();
    }

    // At the limits, and a JPEG that is real: accepted.
    EXPECT_EQ(engine::Image::sizeRefusal(pngClaiming(4096, 4096)), "");
    EXPECT_EQ(engine::Image::sizeRefusal(pngClaiming(side, 1)), "");
    EXPECT_EQ(engine::Image::sizeRefusal(jpegClaiming(640, 480)), "");
    const auto header = engine::PictureHeader::read(jpegClaiming(640, 480));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->width, 640);
    EXPECT_EQ(header->height, 480);
    const char* assetsEnv = std::getenv("ROVASTEL_ASSETS");
    const std::string assets = assetsEnv ? std::string(assetsEnv) : std::string(ROVASTEL_SOURCE_DIR) + "/assets";
    Texture2D* shipped = cache->addImage(assets + "/bg.jpg");
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(shipped->getContentSize(), engine::Size(1280, 720));
}

// A request for a cached name decodes nothing; should the name leave the cache before the poll
// answers, the poll loads it again rather than answering with no texture.
TEST_F(TextureCacheFiles, ACachedNameRemovedBeforeThePollIsLoadedAgain)
{
    TextureCache* cache = TextureCache::getInstance();
    const std::string name = picture(11);
    ASSERT_NE(cache->addImage(name), nullptr);
    Texture2D* answered = nullptr;
    int answers = 0;
    cache->addImageAsync(name,
                         [&](Texture2D* texture)
                         {
                             answered = texture;
                             ++answers;
                         });
    cache->removeTextureForKey(name);
    drain();
    EXPECT_EQ(answers, 1);
    ASSERT_NE(answered, nullptr) << "answered with no texture";
    EXPECT_EQ(answered->getPixelsWide(), 12);
    EXPECT_EQ(cache->getTextureForKey(name), answered) << "cached again";
}

// Pictures prefetched before anyone asks are decoded once: the loads that follow, asynchronous or
// not, take them (their files, rewritten since at another size, are not read again), and still
// answer through the poll in their order. A picture nobody asked for is dropped with the
// textures; a missing one is left to its load to report.
TEST_F(TextureCacheFiles, PrefetchedPicturesAreTakenByTheirLoads)
{
    TextureCache* cache = TextureCache::getInstance();
    const std::string first = picture(20);
    const std::string second = picture(21);
    const std::string synchronous = picture(22);
    const std::string unasked = picture(23);
    cache->prefetch({first, second, synchronous, unasked, "missing.png"});
    cache->waitForLoader();
    for (const std::string& name : {first, second, synchronous, unasked})
    {
        writeSolidPng(folder.path() + name, 2, 2, 0x336699FFu);
    }
    std::vector<int> widths;
    for (const std::string& name : {second, first, std::string("missing.png")})
    {
        cache->addImageAsync(name,
                             [&](Texture2D* texture) { widths.push_back(texture ? texture->getPixelsWide() : 0); });
    }
    EXPECT_TRUE(widths.empty()) << "answered through the poll only";
    drain();
    EXPECT_EQ(widths, (std::vector<int>{22, 21, 0}));
    const Texture2D* loaded = cache->addImage(synchronous);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsWide(), 23);

    cache->removeAllTextures();
    const Texture2D* fresh = cache->addImage(unasked);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getPixelsWide(), 2) << "the dropped prefetch is not handed out";
}

// With no GL context (drawing off) pictures still decode to their sizes and nothing is uploaded.
TEST_F(TextureCacheFiles, WithoutAContextTexturesKnowTheirSizeAndHoldNoGLName)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    ASSERT_EQ(SDL_GL_MakeCurrent(window, nullptr), 0);
    Texture2D* texture = TextureCache::getInstance()->addImage(picture(9));
    Texture2D* asyncTexture = nullptr;
    TextureCache::getInstance()->addImageAsync(picture(10), [&](Texture2D* t) { asyncTexture = t; });
    drain();
    engine::Sprite* sprite = engine::Sprite::create("pic9.png", engine::Rect(2, 0, 5, 3));

    // A capture with drawing off: sized, counted, and a save that says it wrote nothing.
    engine::RenderTexture* capture = engine::RenderTexture::create(1280, 720);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->getContentSize(), engine::Size(1280, 720));
    engine::Renderer offscreen;
    capture->begin(offscreen);
    sprite->visit(offscreen, engine::AffineTransform::identity(), true);
    capture->end();
    int saves = 0;
    capture->saveToFile("capture.jpg", engine::RenderTexture::Format::Jpeg,
                        [&saves](bool saved, const std::string&) { saves += saved ? 100 : 1; });
    offscreen.beginFrame();
    offscreen.endFrame();
    EXPECT_EQ(offscreen.getLastFrameStats().commands, 1u) << "the sprite drawn into the capture";
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(std::filesystem::exists(engine::FileUtils::getInstance()->getWritablePath() + "capture.jpg"));
    SDL_GL_MakeCurrent(window, context);

    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(5, 3)) << "layout works without GL";

    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), engine::Size(10, 3));
    EXPECT_EQ(texture->getName(), 0u);
    ASSERT_NE(asyncTexture, nullptr);
    EXPECT_EQ(asyncTexture->getPixelsWide(), 11);
    EXPECT_EQ(asyncTexture->getName(), 0u);
}

} // namespace
