#include "GLTestContext.h"
#include "TerrainFixture.h"

#include "Classes/Background.h"
#include "Classes/HillView.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

using engine::Director;
using engine::Image;
using engine::Vec2;

constexpr uint32_t kGroundColour = 0x20C040FFu;
constexpr uint32_t kRoofColour = 0x3050E0FFu;
constexpr uint32_t kClearColour = 0x000000FFu;

// The terrain drawn for real: a 1280 × 720 headless frame with the Director, a scene holding a
// world layer moved as the ride's camera moves it, and the terrain in that layer.
struct TerrainRender : ::testing::Test
{
    void SetUp() override
    {
        context = GLTestContext::get();
        ASSERT_NE(context, nullptr);
        context->resize(1280, 720);
        auto* view = engine::HeadlessGLView::create(engine::Size(1280.0f, 720.0f));
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        Director::getInstance()->setOpenGLView(view);
        Director::getInstance()->setDrawingEnabled(true);
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    void TearDown() override
    {
        Director::getInstance()->reset();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    // Shows world x from bx - 640 on screen, as the ride's camera does for a rider at bx.
    static void aimCamera(engine::Node& worldLayer, Hill& hill, float bx)
    {
        hill.setOffset_X(bx);
        worldLayer.setPosition(Vec2(640.0f - bx, 0.0f));
    }
    static Image frame()
    {
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        return Director::getInstance()->getRenderer()->readPixels();
    }
    static uint32_t at(const Image& image, float x, float y)
    {
        return image.pixelRGBA(static_cast<int>(x), image.height() - 1 - static_cast<int>(y));
    }
    // The height of a line at world x (straight between its points).
    static float lineY(const std::vector<Vec2>& line, float x)
    {
        for (size_t i = 0; i + 1 < line.size(); ++i)
        {
            if (line[i].x <= x && x <= line[i + 1].x && line[i + 1].x > line[i].x)
            {
                return line[i].y + (line[i + 1].y - line[i].y) * (x - line[i].x) / (line[i + 1].x - line[i].x);
            }
        }
        return -1.0f;
    }

    GLTestContext* context = nullptr;
};

// Solid band textures show where each band is: ground colour only below the ground line, roof
// colour only above the roof line, the clear colour in the tunnel; and each band is one draw call.
TEST_F(TerrainRender, BandsFillBelowTheGroundAndAboveTheRoofInOneDrawCallEach)
{
    TerrainWorld terrain(shippedLibrary(), std::nullopt, 5, b2Vec2(0.0f, -10.0f),
                         [](const std::string& dir)
                         {
                             writeSolidPng(dir + "ground_texture3.png", 64, 64, kGroundColour);
                             writeSolidPng(dir + "texture.png", 64, 64, kRoofColour);
                         });
    Hill& hill = terrain.hill();
    for (engine::Node* child : hill.getChildren())
    {
        child->setVisible(false); // lights and spike sprites: only the bands are looked at here
    }
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* worldLayer = engine::Layer::create();
    scene->addChild(worldLayer);
    worldLayer->addChild(&hill);
    Director::getInstance()->runWithScene(scene);

    for (float bx : {640.0f, 5000.0f, 23456.0f})
    {
        SCOPED_TRACE(testing::Message() << "rider at " << bx);
        aimCamera(*worldLayer, hill, bx);
        const Image image = frame();
        ASSERT_EQ(image.width(), 1280);
        EXPECT_EQ(Director::getInstance()->getRenderer()->getLastFrameStats().drawCalls, 2u);
        for (float sx = 20.0f; sx < 1280.0f; sx += 97.0f)
        {
            const float wx = bx - 640.0f + sx;
            const float ground = lineY(hill.view().groundPoints(), wx);
            const float roof = lineY(hill.view().roofPoints(), wx);
            ASSERT_GT(ground, 0.0f);
            ASSERT_GT(roof, ground);
            SCOPED_TRACE(testing::Message() << "screen x " << sx << " ground " << ground << " roof " << roof);
            EXPECT_TRUE(nearColour(at(image, sx, ground - 4.0f), kGroundColour))
                << colourText(at(image, sx, ground - 4.0f));
            EXPECT_TRUE(nearColour(at(image, sx, 2.0f), kGroundColour)) << "the band is 512 deep";
            EXPECT_TRUE(nearColour(at(image, sx, ground + 4.0f), kClearColour))
                << colourText(at(image, sx, ground + 4.0f));
            EXPECT_TRUE(nearColour(at(image, sx, roof - 4.0f), kClearColour)) << colourText(at(image, sx, roof - 4.0f));
            EXPECT_TRUE(nearColour(at(image, sx, roof + 4.0f), kRoofColour)) << colourText(at(image, sx, roof + 4.0f));
            EXPECT_TRUE(nearColour(at(image, sx, 717.0f), kRoofColour));
        }
    }
    worldLayer->removeChild(&hill, false);
}

// The whole scenery with the shipped pictures at a series of rider positions: the background
// rows scroll by their shares of the camera's movement, spikes appear ahead of the rider. With
// ROVASTEL_TERRAIN_FRAMES set to a folder, each frame is saved there as a PNG to be looked at.
TEST_F(TerrainRender, SceneryFramesAtASeriesOfOffsets)
{
    const char* assets = std::getenv("ROVASTEL_ASSETS");
    const std::string assetsDir = assets != nullptr ? assets : ROVASTEL_SOURCE_DIR "/assets";
    TerrainWorld terrain(shippedLibrary(), std::nullopt, 11, b2Vec2(0.0f, -10.0f),
                         [&](const std::string& dir)
                         {
                             for (const char* picture : {"bg.png", "bg_02.png", "bg_03.png", "bg_04.png"})
                             {
                                 std::filesystem::copy_file(assetsDir + "/" + picture, dir + picture,
                                                            std::filesystem::copy_options::overwrite_existing);
                             }
                         });
    Hill& hill = terrain.hill();
    engine::Scene* scene = engine::Scene::create();
    Background* background = Background::create();
    engine::Layer* worldLayer = engine::Layer::create();
    scene->addChild(background);
    scene->addChild(worldLayer);
    worldLayer->addChild(&hill);
    Director::getInstance()->runWithScene(scene);

    const char* out = std::getenv("ROVASTEL_TERRAIN_FRAMES");
    float cameraX = 640.0f;
    int index = 0;
    bool spikesShown = false;
    for (float bx = 640.0f; bx <= 60640.0f; bx += 20.0f)
    {
        // The ride's per-frame order: stream, then the background by the camera's move.
        hill.setOffsetX(b2Vec2(bx / 32.0f, 6.0f));
        worldLayer->setPosition(Vec2(640.0f - bx, 0.0f));
        const float far = background->farRow[0]->getPositionX();
        background->bg_update(bx - cameraX);
        if (bx - cameraX > 0.0f && background->farRow[0]->getPositionX() < far)
        {
            EXPECT_FLOAT_EQ(far - background->farRow[0]->getPositionX(), (bx - cameraX) / 2.0f);
        }
        cameraX = bx;
        // Every 4000 points, and once when spikes stand in view.
        const bool showSpikes = !spikesShown && hill.view().spikeBodies().size() >= 2;
        spikesShown = spikesShown || showSpikes;
        if (static_cast<int>(bx - 640.0f) % 4000 != 0 && !showSpikes)
        {
            continue;
        }
        const Image image = frame();
        ASSERT_FALSE(image.empty());
        // Something is drawn everywhere: sky, rows, bands (no black holes in the picture).
        for (float sx = 10.0f; sx < 1280.0f; sx += 150.0f)
        {
            for (float sy = 10.0f; sy < 720.0f; sy += 100.0f)
            {
                EXPECT_FALSE(nearColour(at(image, sx, sy), 0x000000FFu, 2)) << "black at " << sx << "," << sy;
            }
        }
        if (out != nullptr)
        {
            image.saveToFile(std::string(out) + "/terrain-" + std::to_string(index) + ".png", Image::Format::Png);
        }
        ++index;
    }
    // Spikes behind the rider go with their ground, so what is left proves nothing: they stood in
    // view at one of the frames.
    EXPECT_TRUE(spikesShown) << "spikes were placed along the way";
    EXPECT_GT(hill.view().nextObstacle(), 1);
    worldLayer->removeChild(&hill, false);
}

// Only the lights that can be on the frame are walked. The frame must stay what walking every
// light with a fresh transform gives (forced here by a child placed before the lights, which
// makes the terrain walk them all): along the course, after a jump ahead and a roll back (lights
// coming back into view were not moved while skipped), at the end of the course, and with the
// world layer scaled and moved up.
TEST_F(TerrainRender, WalkingOnlyTheLightsNearTheFrameDrawsTheSameFrame)
{
    TerrainWorld terrain(shippedLibrary(), std::nullopt, 11, b2Vec2(0.0f, -10.0f));
    Hill& hill = terrain.hill();
    ASSERT_GT(hill.getChildrenCount(), 50u);
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* worldLayer = engine::Layer::create();
    scene->addChild(worldLayer);
    worldLayer->addChild(&hill);
    Director::getInstance()->runWithScene(scene);

    const auto walkingEveryLight = [&]
    {
        engine::Node* before = engine::Node::create();
        hill.addChild(before, -2);
        // Moved there and back: every node under the terrain is recomputed.
        const Vec2 at = hill.getPosition();
        hill.setPosition(at + Vec2(1.0f, 0.0f));
        hill.setPosition(at);
        const Image image = frame();
        hill.removeChild(before, true);
        return image;
    };
    struct Shot
    {
        float bx;
        float scale;
        float y;
        bool compare;
    };
    // A shot at end - 620 has the course end 20 points inside the frame's right edge; the last lamp
    // hangs 20 to 39 roof points (of 32) before the end, so it is in view too.
    const float end = hill.view().groundPoints().back().x;
    const Shot shots[] = {
        {640.0f, 1.0f, 0.0f, false},  {2000.0f, 1.0f, 0.0f, true}, {2010.0f, 1.0f, 0.0f, true},
        {9000.0f, 1.0f, 0.0f, false}, {2030.0f, 1.0f, 0.0f, true}, {2600.0f, 0.5f, 0.0f, true},
        {2600.0f, 1.5f, 90.0f, true}, {end - 620.0f, 1.0f, 0.0f, true}, {end - 700.0f, 1.0f, 0.0f, true},
    };
    int compared = 0;
    for (const Shot& shot : shots)
    {
        SCOPED_TRACE(shot.bx);
        worldLayer->setScale(shot.scale);
        worldLayer->setPosition(Vec2(640.0f - shot.bx * shot.scale, shot.y));
        const Image walkingNear = frame();
        if (!shot.compare)
        {
            continue; // a frame that moves the lights of the next shot out of view first
        }
        const Image walkingAll = walkingEveryLight();
        ASSERT_FALSE(walkingNear.empty());
        ASSERT_EQ(walkingNear.data().size(), walkingAll.data().size());
        size_t differing = 0;
        for (size_t i = 0; i < walkingNear.data().size(); ++i)
        {
            differing += walkingNear.data()[i] != walkingAll.data()[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
        ++compared;
        // Lights are on the frame, so the comparison shows them.
        bool lightInView = false;
        for (const engine::Node* child : hill.getChildren())
        {
            const float sx = child->getPositionX() * shot.scale + 640.0f - shot.bx * shot.scale;
            lightInView = lightInView || (child->getLocalZOrder() == -1 && sx > 0.0f && sx < 1280.0f);
        }
        EXPECT_TRUE(lightInView);
    }
    EXPECT_EQ(compared, 7);
    worldLayer->removeChild(&hill, false);
}

} // namespace
