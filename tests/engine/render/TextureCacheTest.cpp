#include "GLTestContext.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <chrono>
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
