#include "tests/engine/render/GLTestContext.h"

#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionMoveIn.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorRect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using engine::Director;
using engine::Image;
using engine::Scene;

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0x00FF00FFu;
constexpr uint32_t kBlack = 0x000000FFu;

// Real frames on an offscreen GLES2 context, 1280 × 720 pixels for the 1280 × 720 design area.
struct UiDraw : ::testing::Test
{
    void SetUp() override
    {
        context = GLTestContext::get();
        ASSERT_NE(context, nullptr);
        Director::getInstance()->reset();
        context->resize(1280, 720);
        auto* view = engine::HeadlessGLView::create(engine::Size(1280, 720));
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        Director::getInstance()->setOpenGLView(view);
        Director::getInstance()->setDrawingEnabled(true);
        const char* assets = std::getenv("ROVASTEL_ASSETS");
        engine::FileUtils::getInstance()->setAssetsRoot(assets ? assets : ROVASTEL_SOURCE_DIR "/assets");
        engine::MessageBox::dismissAll();
    }
    void TearDown() override
    {
        engine::MessageBox::dismissAll();
        Director::getInstance()->reset();
    }

    // A scene filled with one colour.
    static Scene* filled(uint32_t rgba)
    {
        Scene* scene = Scene::create();
        scene->addChild(engine::ColorRect::create(
            {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 8)}, 255,
            {1280, 720}));
        return scene;
    }
    static Image step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            Director::getInstance()->mainLoop(1.0f / 60.0f);
        }
        return Director::getInstance()->getRenderer()->readPixels();
    }
    // Design point (x, y), y up.
    static uint32_t at(const Image& image, float x, float y)
    {
        return image.pixelRGBA(static_cast<int>(x), image.height() - 1 - static_cast<int>(y));
    }

    GLTestContext* context = nullptr;
};

// The box dims the whole running scene and draws its plate over it; once dismissed the scene
// shows as before.
TEST_F(UiDraw, MessageBoxDimsTheSceneAndDrawsOverIt)
{
    Director::getInstance()->runWithScene(filled(kRed));
    Image before = step();
    EXPECT_TRUE(nearColour(at(before, 20, 20), kRed)) << colourText(at(before, 20, 20));

    engine::MessageBox::show("Quenmark", "Not enough coins");
    Image shown = step();
    // Red under 150/255 of black: 105 of red.
    EXPECT_TRUE(nearColour(at(shown, 20, 20), 0x690000FFu, 10)) << colourText(at(shown, 20, 20));
    // The plate's left part, clear of the texts: its dark grey over the dimmed red.
    EXPECT_TRUE(nearColour(at(shown, 300, 360), 0x2C2931FFu, 10)) << colourText(at(shown, 300, 360));

    const engine::Rect ok = engine::MessageBox::getOkButtonRect();
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(0, {ok.midX(), ok.midY()});
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(0, {ok.midX(), ok.midY()});
    Image after = step();
    EXPECT_TRUE(nearColour(at(after, 300, 360), kRed)) << colourText(at(after, 300, 360));
}

// Half way through a fade the screen is black; half way through a move-in from the left the
// incoming scene covers the left half of the screen and the outgoing one the right half.
TEST_F(UiDraw, TransitionsDrawBothScenesWhereTheyStand)
{
    Director::getInstance()->runWithScene(filled(kRed));
    step();
    Director::getInstance()->replaceScene(engine::TransitionFade::create(0.2f, filled(kGreen)));
    step();
    Image half = step(6);
    EXPECT_TRUE(nearColour(at(half, 640, 360), kBlack, 12)) << colourText(at(half, 640, 360));
    Image end = step(8);
    EXPECT_TRUE(nearColour(at(end, 640, 360), kGreen)) << colourText(at(end, 640, 360));

    Director::getInstance()->replaceScene(engine::TransitionMoveIn::createFromLeft(0.2f, filled(kRed)));
    step();
    Image moving = step(6);
    EXPECT_TRUE(nearColour(at(moving, 300, 360), kRed)) << colourText(at(moving, 300, 360));
    EXPECT_TRUE(nearColour(at(moving, 980, 360), kGreen)) << colourText(at(moving, 980, 360));
}

// A scroll view shows its children only inside its own rectangle.
TEST_F(UiDraw, ScrollViewDrawsOnlyInsideItsView)
{
    Scene* scene = filled(kBlack);
    engine::ScrollView* view = engine::ScrollView::create();
    view->setContentSize({400, 200});
    view->setInnerContainerSize({400, 600});
    view->setPosition(100, 100);
    // A red band across the whole inner area, far taller than the view.
    view->addChild(engine::ColorRect::create({255, 0, 0}, 255, {400, 600}));
    scene->addChild(view);
    Director::getInstance()->runWithScene(scene);
    Image image = step();
    EXPECT_TRUE(nearColour(at(image, 300, 200), kRed)) << colourText(at(image, 300, 200));
    for (const auto& outside : {engine::Vec2(300, 320), engine::Vec2(300, 80), engine::Vec2(520, 200)})
    {
        EXPECT_TRUE(nearColour(at(image, outside.x, outside.y), kBlack))
            << outside.x << "," << outside.y << ": " << colourText(at(image, outside.x, outside.y));
    }
}

// A scroll view inside another shows its children only where both views are: the inner
// view's rectangle cut by the outer one's.
TEST_F(UiDraw, NestedScrollViewsShowOnlyWhereBothViewsOverlap)
{
    Scene* scene = filled(kBlack);
    engine::ScrollView* outer = engine::ScrollView::create();
    outer->setContentSize({400, 200});
    outer->setInnerContainerSize({400, 200});
    outer->setPosition(100, 100); // x 100..500, y 100..300
    engine::ScrollView* inner = engine::ScrollView::create();
    inner->setContentSize({400, 200});
    inner->setInnerContainerSize({400, 200});
    inner->setPosition(200, 100); // x 300..700, y 200..400
    inner->addChild(engine::ColorRect::create({255, 0, 0}, 255, {400, 200}));
    outer->addChild(inner);
    scene->addChild(outer);
    Director::getInstance()->runWithScene(scene);
    Image image = step();
    EXPECT_TRUE(nearColour(at(image, 400, 250), kRed)) << "inside both: " << colourText(at(image, 400, 250));
    struct Place
    {
        const char* what;
        engine::Vec2 point;
    };
    for (const Place& place : {Place{"right of the outer view", {600, 250}}, Place{"above the outer view", {400, 350}},
                               Place{"beyond two edges of the outer view", {600, 350}}})
    {
        EXPECT_TRUE(nearColour(at(image, place.point.x, place.point.y), kBlack))
            << place.what << ": " << colourText(at(image, place.point.x, place.point.y));
    }
}

} // namespace
