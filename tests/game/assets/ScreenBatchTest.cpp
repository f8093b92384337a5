// Every shipped screen, drawn over a real GLES 2 context with the atlases registered as the
// start-up registers them, stays within 12 draw calls a frame; and without the atlases the
// same screens still show every picture (from the pictures' own files), in more calls. A new
// picture drawn among packed ones but left out of their atlas shows up here as extra calls.

#include "Classes/MainMenu.h"
#include "Classes/MainScene.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "EveryScreen.h"
#include "GameScreenFixture.h"
#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/OffscreenGL.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>
#include <string>

namespace
{

constexpr unsigned kDrawCallBudget = 12;

class ScreenBatches : public GameScreenFixture
{
protected:
    ScreenBatches() : GameScreenFixture("screen-batches") {}
    void SetUp() override
    {
        ASSERT_NE(OffscreenGL::get(), nullptr) << OffscreenGL::error();
        GameScreenFixture::SetUp();
        SavedKeys::set(SavedKeys::tutorial, true);
        engine::Random::shared().seed(7);
        engine::Director::getInstance()->setDrawingEnabled(true);
        engine::Director::getInstance()->getRenderer()->setBatchRecording(true);
    }
    void TearDown() override
    {
        engine::Director::getInstance()->getRenderer()->setBatchRecording(false);
        engine::Director::getInstance()->getRenderer()->setBatchMerging(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        GameScreenFixture::TearDown();
    }
    // The screen run for two seconds (its actions and loads settle; a screen that moves on by
    // itself for its first frames), then one frame's draw calls.
    static std::string drawCalls(const EveryScreen& screen, unsigned* calls)
    {
        run(screen.make());
        frames(screen.movesOn ? 2 : 120);
        if (screen.then)
        {
            screen.then();
            frames(120);
        }
        if (!screen.movesOn)
        {
            engine::TextureCache::getInstance()->waitForLoader();
        }
        frames(2);
        const engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        *calls = renderer->getDrawCalls();
        std::string listing;
        for (const engine::Renderer::BatchRecord& batch : renderer->getLastFrameBatches())
        {
            listing += "\n  " +
                       (batch.custom                       ? std::string("(custom)")
                        : batch.texture == nullptr         ? std::string("(no texture)")
                        : batch.texture->getPath().empty() ? std::string("(label)")
                                                           : batch.texture->getPath()) +
                       " x" + std::to_string(batch.quads);
        }
        return listing;
    }
};

// Every screen: within the budget, and the same pixels as drawing every command in the order it
// was queued, each picture from its own texture (what merging batches and the batch page must
// not change). The frame is drawn twice with no time passing between, once each way.
TEST_F(ScreenBatches, EveryScreenStaysWithinItsDrawCallsAndLooksTheSameAsUnmergedDrawing)
{
    ASSERT_EQ(Pictures::addAtlases(), static_cast<int>(Pictures::kAtlases.size()));
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    for (const EveryScreen& screen : EveryScreen::all())
    {
        SCOPED_TRACE(screen.name);
        unsigned calls = 0;
        const std::string listing = drawCalls(screen, &calls);
        EXPECT_LE(calls, kDrawCallBudget) << listing;

        engine::Image pictures[2];
        for (int merged = 0; merged < 2; ++merged)
        {
            renderer->setBatchMerging(merged == 1);
            renderer->runAfterNextDraw([&pictures, merged, renderer] { pictures[merged] = renderer->readPixels(); });
            director->drawScene();
        }
        renderer->setBatchMerging(true);
        ASSERT_FALSE(pictures[0].empty());
        ASSERT_EQ(pictures[0].width(), pictures[1].width());
        ASSERT_EQ(pictures[0].height(), pictures[1].height());
        // A picture drawn from the page is sampled at coordinates rounded differently from those
        // in its own texture, so a filtering weight on the edge of its 8-bit step may round the
        // other way: a level of one channel, in a rare pixel of a rotated or scaled picture. A
        // wrong place on the page, a missing border or a wrong order differs by far more.
        const std::vector<uint8_t>& unmerged = pictures[0].data();
        const std::vector<uint8_t>& merged = pictures[1].data();
        size_t differing = 0;
        int largest = 0;
        for (size_t i = 0; i < unmerged.size(); ++i)
        {
            const int difference = std::abs(static_cast<int>(unmerged[i]) - static_cast<int>(merged[i]));
            differing += difference != 0 ? 1 : 0;
            largest = std::max(largest, difference);
        }
        EXPECT_LE(largest, 1) << differing << " channel values differ from unmerged drawing" << listing;
        EXPECT_LE(differing, unmerged.size() / 100000) << "channel values that differ from unmerged drawing";
    }
}

TEST_F(ScreenBatches, WithoutTheAtlasesThePicturesComeFromTheirOwnFiles)
{
    unsigned calls = 0;
    MainScene::setnextbike(0);
    // The batch page would take the small pictures in; here the pictures' own files are the point.
    engine::Director::getInstance()->getRenderer()->setBatchMerging(false);
    const std::string listing = drawCalls(EveryScreen{"ride", [] { return MainScene::createScene(); }}, &calls);
    EXPECT_GT(calls, kDrawCallBudget) << "the atlases are what brings the ride within its budget:" << listing;
    EXPECT_EQ(listing.find("atlas/"), std::string::npos) << listing;
    for (const char* own : {"rig/bike1_chassis.png", "bg_02.png", "pause.png"})
    {
        EXPECT_NE(listing.find(own), std::string::npos) << own << listing;
    }
}

} // namespace
