#include "HudFixture.h"

#include "Classes/GamePlayLoad.h"
#include "Classes/MainScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/support/OffscreenGL.h"

#include <algorithm>
#include <cstdlib>

namespace
{

using GamePlayLoadTest = HudFixture;

int channelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 8; shift < 32; shift += 8)
    {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
        worst = std::max(worst, d);
    }
    return worst;
}

// The loading picture and its label are drawn in at least one frame before the ride is built;
// the ride follows 0.1 s later, with no transition.
TEST_F(GamePlayLoadTest, DrawsThePictureAndLabelBeforeTheRideReplacesIt)
{
    engine::Director* director = engine::Director::getInstance();
    run(GamePlayLoad::createScene());
    GamePlayLoad* screen = runningLayer<GamePlayLoad>();
    ASSERT_NE(screen, nullptr);

    const engine::Sprite* picture = nullptr;
    const engine::Label* label = nullptr;
    for (engine::Node* child : screen->getChildren())
    {
        picture = picture ? picture : dynamic_cast<engine::Sprite*>(child);
        label = label ? label : dynamic_cast<engine::Label*>(child);
    }
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(picture->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("blurbg.jpg"));
    EXPECT_NE(picture->getTexture(), nullptr);
    EXPECT_EQ(picture->getPosition(), engine::Vec2(640, 360));
    EXPECT_EQ(label->getString(), "Loading...");
    EXPECT_EQ(label->getFontSize(), 50.0f);
    EXPECT_EQ(label->getPosition(), engine::Vec2(640, 144));
    EXPECT_NE(label->getTexture(), nullptr);

    // Frames drawn while the loading screen is the one on screen, each with both quads in it.
    unsigned long long drawnWhileLoading = 0;
    int framesUntilRide = 0;
    while (runningLayer<MainScene>() == nullptr && framesUntilRide < 60)
    {
        ASSERT_FALSE(director->isTransitionUnderway());
        ASSERT_NE(runningLayer<GamePlayLoad>(), nullptr);
        const unsigned long long before = director->getDrawnFrames();
        frames(1);
        ++framesUntilRide;
        if (director->getDrawnFrames() > before && runningLayer<GamePlayLoad>())
        {
            ++drawnWhileLoading;
            EXPECT_GE(director->getRenderer()->getLastFrameStats().commands, 2u);
        }
    }
    EXPECT_GE(drawnWhileLoading, 1u);
    EXPECT_GE(framesUntilRide * kFrameSeconds, GamePlayLoad::kRideDelaySeconds - kFrameSeconds);
    EXPECT_LE(framesUntilRide * kFrameSeconds, GamePlayLoad::kRideDelaySeconds + 2 * kFrameSeconds);
    EXPECT_NE(runningLayer<MainScene>(), nullptr);
    EXPECT_EQ(runningLayer<GamePlayLoad>(), nullptr);
}

// Drawn for real: the first frame on screen is the loading picture, with the white label over it
// at the bottom, and it is on screen before the ride exists.
TEST_F(GamePlayLoadTest, TheFirstFrameOnScreenShowsThePictureAndTheLabel)
{
    ASSERT_NE(OffscreenGL::get(), nullptr) << OffscreenGL::error();
    engine::Image expected;
    ASSERT_TRUE(expected.loadFromFile(engine::FileUtils::getInstance()->fullPathForFilename("blurbg.jpg")));

    engine::Image frame;
    bool rideBuilt = true;
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    renderer->runAfterNextDraw(
        [&]
        {
            frame = renderer->readPixels();
            rideBuilt = runningLayer<MainScene>() != nullptr;
        });
    run(GamePlayLoad::createScene());
    ASSERT_FALSE(frame.empty());
    ASSERT_EQ(frame.width(), expected.width());
    EXPECT_FALSE(rideBuilt);

    // The picture: away from the label, the frame is the picture (JPEG noise aside).
    int pictureMismatches = 0;
    for (int y = 20; y < 500; y += 40)
    {
        for (int x = 20; x < 1280; x += 40)
        {
            pictureMismatches += channelDistance(frame.pixelRGBA(x, y), expected.pixelRGBA(x, y)) > 12 ? 1 : 0;
        }
    }
    EXPECT_EQ(pictureMismatches, 0);

    // The label: near-white text around (640, 144) from the bottom, where the picture is darker.
    int whiteTextPixels = 0;
    for (int y = 720 - 144 - 25; y < 720 - 144 + 25; ++y)
    {
        for (int x = 540; x < 740; ++x)
        {
            const uint32_t pixel = frame.pixelRGBA(x, y);
            whiteTextPixels +=
                channelDistance(pixel, 0xffffffff) < 40 && channelDistance(pixel, expected.pixelRGBA(x, y)) > 60 ? 1
                                                                                                                 : 0;
        }
    }
    EXPECT_GT(whiteTextPixels, 300);
}

} // namespace
