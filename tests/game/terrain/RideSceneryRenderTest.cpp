#include "GLTestContext.h"

#include "Classes/Background.h"
#include "Classes/Hill.h"
#include "Classes/MainScene.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/game/common/ScreenDriver.h"

#include <gtest/gtest.h>

namespace
{

using engine::Director;
using engine::Image;

// A ride on the shipped course and pictures, drawn for real (SDL's offscreen driver), the rider
// holding the throttle so the camera and the rows move on between the frames looked at.
class RideScenery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = GLTestContext::get();
        ASSERT_NE(context, nullptr);
        context->resize(1280, 720);
        engine::setLogToStderr(false);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setAssetsRoot(ScreenDriver::shippedAssets());
        files->setWritablePath(folder.path() + "/");
        engine::SettingsStore::getInstance()->open(folder.path() + "/settings.sqlite");
        SavedKeys::set(SavedKeys::tutorial, true);
        engine::Random::shared().seed(3);
        ScreenDriver::startDirector();
        Director::getInstance()->setDrawingEnabled(true);
        Pictures::addAtlases();
        MainScene::setnextbike(0);
        ScreenDriver::run(MainScene::createScene());
        engine::TextureCache::getInstance()->waitForLoader();
    }
    void TearDown() override
    {
        ScreenDriver::stopDirector();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::SettingsStore::getInstance()->close();
    }

    // The frame as it stands (the Director paused: drawn, not moved on), and the pixels it shaded.
    static Image still(double* pixels)
    {
        Director::getInstance()->mainLoop(ScreenDriver::kFrameSeconds);
        *pixels = Director::getInstance()->getRenderer()->getLastFrameStats().pixelsShaded;
        return Director::getInstance()->getRenderer()->readPixels();
    }

    TempFolder folder;
    GLTestContext* context = nullptr;
};

// What the terrain's bands paint over is left out of the rows: a ride's frames shade far fewer
// pixels, and each is the same picture as the frame drawn whole, pixel for pixel but for the
// rasterizer's rounding (one level in a channel, in a few pixels).
TEST_F(RideScenery, LeavingOutWhatTheBandsPaintOverChangesNoPixel)
{
    auto* ride = ScreenDriver::runningLayer<MainScene>();
    auto* background = ScreenDriver::runningLayer<Background>();
    ASSERT_NE(ride, nullptr);
    ASSERT_NE(background, nullptr);
    Hill* hill = ride->getHill();
    ASSERT_NE(hill, nullptr);
    Director* director = Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    ScreenDriver::press(engine::Vec2(960.0f, 360.0f));
    for (int moment = 0; moment < 3; ++moment)
    {
        SCOPED_TRACE(testing::Message() << "moment " << moment);
        director->setDrawingEnabled(false);
        ScreenDriver::frames(70);
        director->setDrawingEnabled(true);
        director->pause();
        renderer->setPixelCounting(true);
        double trimmedPixels = 0.0;
        double wholePixels = 0.0;
        const Image trimmed = still(&trimmedPixels);
        background->setTerrain(nullptr);
        const Image whole = still(&wholePixels);
        background->setTerrain(hill);
        renderer->setPixelCounting(false);
        director->resume();

        ASSERT_FALSE(whole.empty());
        ASSERT_EQ(trimmed.width(), whole.width());
        ASSERT_EQ(trimmed.height(), whole.height());
        EXPECT_LT(trimmedPixels, wholePixels - 0.2 * 1280 * 720) << "at least a fifth of a screen left out";
        int differ = 0;
        int offByOne = 0;
        for (int y = 0; y < whole.height(); ++y)
        {
            for (int x = 0; x < whole.width(); ++x)
            {
                const uint32_t a = trimmed.pixelRGBA(x, y);
                const uint32_t b = whole.pixelRGBA(x, y);
                if (a == b)
                {
                    continue;
                }
                if (!nearColour(a, b, 1))
                {
                    if (differ++ < 3)
                    {
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << colourText(a) << " against "
                                      << colourText(b);
                    }
                    continue;
                }
                ++offByOne;
            }
        }
        EXPECT_EQ(differ, 0);
        // A cut quad's texture coordinates round a little differently over the part kept.
        EXPECT_LE(offByOne, whole.width() * whole.height() / 1000);
    }
}

} // namespace
