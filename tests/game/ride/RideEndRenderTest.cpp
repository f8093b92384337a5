/*
 * Runs whole rides with drawing turned on and checks what a crash leaves behind, both on the HUD
 * and on disk. Each pass plants a coloured square on the HUD, brings on the fatal contact with a
 * probe, then steps frame by frame, counting until the ride's update is unscheduled and again
 * until the next scene takes over. Both passes save to the same path, so the square's colour has
 * to change between them: a picture left from the first pass would fail the second.
 */
#include "RideFixture.h"

#include "GLTestContext.h"

#include "Classes/Achievement.h"
#include "Classes/HudLayer.h"
#include "Classes/ListManager.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

// The end of a ride drawn for real: 1.3 s after the fatal contact the world freezes and the last
// frame, HUD included, becomes the photo and "screenshot.jpg"; 1.2 s later the ride gives way to
// the levels-and-tasks screen.
namespace
{

class RideEnd : public RideFixture
{
protected:
    void SetUp() override
    {
        m_context = GLTestContext::get();
        ASSERT_NE(m_context, nullptr);
        m_context->resize(1280, 720);
        RideFixture::SetUp();
        engine::Director::getInstance()->setDrawingEnabled(true);
        // The cache is shared by the whole process, so textures left by earlier tests are dropped
        // and this one loads its own with the context in place.
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::ValueVector tasks;
        for (int i = 0; i < 6; ++i)
        {
            tasks.emplace_back(engine::ValueMap{{"Target", 1},
                                                {"Status", 0},
                                                {"Discription", "Flip once"},
                                                {"IsDone", false},
                                                {"Mode", "singlerun"},
                                                {"Dependent", "front_flip"}});
        }
        ListManager::getInstance()->reset(engine::ValueMap{{"Tasks", tasks}}, "task");
    }
    void TearDown() override
    {
        RideFixture::TearDown();
        // Emptied after the ride is torn down, so no texture made here reaches a later test
        // through the shared cache.
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    // A solid square on the HUD, to find in the saved picture.
    void addMarker(uint32_t rgba)
    {
        // The colour is part of the name, in decimal: 0xFF00FFFF gives marker-4278255615.png. Each
        // pass thus has its own file and cannot be handed the square cached for the other.
        const std::string file = (m_dir / ("marker-" + std::to_string(rgba) + ".png")).string();
        writeSolidPng(file, 80, 80, rgba);
        engine::Sprite* marker = engine::Sprite::create(file);
        ASSERT_NE(marker, nullptr);
        marker->setPosition(kMarker.x, kMarker.y);
        ASSERT_NE(hud(), nullptr);
        hud()->addChild(marker, 500);
    }

    // The sign that the ride has frozen: its per-frame update is no longer scheduled.
    static bool updating(MainScene* ride)
    {
        return engine::Director::getInstance()->getScheduler()->isUpdateScheduled(ride);
    }

    GLTestContext* m_context = nullptr;
    const engine::Vec2 kMarker{100.0f, 500.0f};
};

TEST_F(RideEnd, TheLastFrameBecomesThePhotoAndTheSavedScreenshot)
{
    const std::string screenshot = engine::FileUtils::getInstance()->getWritablePath() + "screenshot.jpg";
    for (uint32_t colour : {0xFF00FFFFu, 0x00FFFFFFu})
    {
        SCOPED_TRACE(colourText(colour));
        MainScene* ride = startRide();
        ASSERT_NE(ride, nullptr);
        ASSERT_NE(hud(), nullptr);
        addMarker(colour);
        frames(2);
        placeProbe("breakjoint", "road");
        frames(1);
        ASSERT_FALSE(ride->view().rideactive());
        // The result is dropped on purpose: taking the log here means a camera sound found later
        // was played after the crash.
        playedEffects();

        int frozenAfter = 0;
        // The cap of 200 frames makes a ride that never freezes fail the count below instead of
        // hanging the test.
        while (updating(ride) && frozenAfter < 200)
        {
            frames(1);
            ++frozenAfter;
        }
        EXPECT_NEAR(frozenAfter, 78, 1) << "1.3 s at 60 frames a second";
        const std::vector<std::string> effects = playedEffects();
        EXPECT_NE(std::find(effects.begin(), effects.end(), "cameracap.mp3"), effects.end());
        ASSERT_TRUE(ride->view().capturetexture());

        // The photo: the captured texture, upright, tilted, on the HUD.
        ASSERT_NE(hud(), nullptr);
        const auto& hudChildren = hud()->getChildren();
        const auto photo = std::find_if(hudChildren.begin(), hudChildren.end(),
                                        [&](engine::Node* node)
                                        {
                                            auto* sprite = dynamic_cast<engine::Sprite*>(node);
                                            return sprite != nullptr &&
                                                   sprite->getTexture() == ride->view().capturetexture()->getTexture();
                                        });
        ASSERT_NE(photo, hudChildren.end());
        EXPECT_FLOAT_EQ((*photo)->getRotation(), -29.19f);
        EXPECT_EQ((*photo)->getLocalZOrder(), 100);
        // OpenGL stores a rendered texture bottom row first, so the sprite has to be flipped to
        // show the photo upright.
        EXPECT_TRUE(static_cast<engine::Sprite*>(*photo)->isFlippedY());

        // The world stands still from now on.
        const b2Vec2 backAt = ride->view().back()->GetPosition();
        // Frames still run here although the world does not: the photo reaches its final scale
        // while the body keeps exactly the same position.
        seconds(0.25f);
        EXPECT_EQ(ride->view().back()->GetPosition(), backAt);
        EXPECT_FLOAT_EQ((*photo)->getScale(), 0.5f);
        const size_t frames1001 = std::count_if(
            hudChildren.begin(), hudChildren.end(),
            [](engine::Node* node) { return node->getLocalZOrder() == 1001 && node->getScale() == 1.24f; });
        EXPECT_EQ(frames1001, 1u) << "the photo frame";

        engine::Image saved;
        std::string error;
        ASSERT_TRUE(saved.loadFromFile(screenshot, &error)) << error;
        EXPECT_EQ(saved.width(), 1280);
        EXPECT_EQ(saved.height(), 720);
        // The HUD measures y upwards and the image counts rows from the top, so the square at
        // (100, 500) is read at column 100, row 720 - 500 = 220. The tolerance of 24 leaves room
        // for JPEG's lossy colours.
        const uint32_t markerPixel = saved.pixelRGBA(static_cast<int>(kMarker.x), 720 - static_cast<int>(kMarker.y));
        EXPECT_TRUE(nearColour(markerPixel, colour, 24)) << colourText(markerPixel);

        // 1.2 s after the capture the levels-and-tasks screen moves in.
        int leftAfter = 15; // the quarter second above
        // Either sign ends the wait, as the ride may still exist while its scene is moving out. At
        // 60 frames a second 1.2 s is 72 frames; 15 have already run, so about 57 are left for
        // this loop.
        while (RideFixture::ride() != nullptr && !engine::Director::getInstance()->isTransitionUnderway() &&
               leftAfter < 200)
        {
            frames(1);
            ++leftAfter;
        }
        EXPECT_NEAR(leftAfter, 72, 2);
        // Gives the transition time to finish, so that the scene searched below is the new screen
        // itself.
        seconds(0.5f);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr);
        const auto& children = running->getChildren();
        EXPECT_TRUE(std::any_of(children.begin(), children.end(),
                                [](engine::Node* n) { return dynamic_cast<Achievement*>(n) != nullptr; }));
    }
}

} // namespace
