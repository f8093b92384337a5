// The shipped main menu and a ride, drawn over a real GLES 2 context with the atlases registered
// as the start-up registers them, stay within 12 draw calls a frame; and without the atlases the
// same screens still show every picture (from the pictures' own files), in more calls. A new
// picture drawn among packed ones but left out of their atlas shows up here as extra calls.

#include "Classes/MainMenu.h"
#include "Classes/MainScene.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "GameScreenFixture.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/OffscreenGL.h"

#include <GLES2/gl2.h>

#include <functional>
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
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        GameScreenFixture::TearDown();
    }
    // The screen run for two seconds (its actions and loads settle), then one frame's draw calls.
    static std::string drawCalls(const std::function<engine::Scene*()>& make, unsigned* calls)
    {
        run(make());
        frames(120);
        engine::TextureCache::getInstance()->waitForLoader();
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

TEST_F(ScreenBatches, MenuAndRideStayWithinTheirDrawCallsWithTheAtlases)
{
    ASSERT_EQ(Pictures::addAtlases(), static_cast<int>(Pictures::kAtlases.size()));
    unsigned calls = 0;
    std::string listing = drawCalls([] { return MainMenu::scene(); }, &calls);
    EXPECT_LE(calls, kDrawCallBudget) << "main menu:" << listing;
    for (int bike = 0; bike < 3; ++bike)
    {
        SCOPED_TRACE("bike " + std::to_string(bike));
        MainScene::biketype = bike;
        listing = drawCalls([] { return MainScene::createScene(); }, &calls);
        EXPECT_LE(calls, kDrawCallBudget) << "ride:" << listing;
        EXPECT_NE(listing.find("atlas/ride.png"), std::string::npos) << listing;
    }
}

TEST_F(ScreenBatches, WithoutTheAtlasesThePicturesComeFromTheirOwnFiles)
{
    unsigned calls = 0;
    MainScene::biketype = 0;
    const std::string listing = drawCalls([] { return MainScene::createScene(); }, &calls);
    EXPECT_GT(calls, kDrawCallBudget) << "the atlases are what brings the ride within its budget:" << listing;
    EXPECT_EQ(listing.find("atlas/"), std::string::npos) << listing;
    for (const char* own : {"rig/bike1_chassis.png", "bg_02.png", "pause.png"})
    {
        EXPECT_NE(listing.find(own), std::string::npos) << own << listing;
    }
}

} // namespace
