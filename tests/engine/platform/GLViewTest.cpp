/*
 * Checks how a view maps a fixed design area onto window frames of different shapes, using a
 * headless view so that no real window is needed. Each test sets a frame size and a design size
 * with a policy, then compares the resulting scale, viewport and visible area with numbers worked
 * out by hand. Changing either size must update all of these together.
 */
#include "engine/platform/GLView.h"
#include "engine/platform/HeadlessGLView.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

namespace
{

using engine::Rect;
using engine::Size;
using engine::Vec2;

// Show-all on every screen shape: the whole 1280 × 720 design area is visible, scaled
// uniformly, centred, with borders only on the axis that does not fill.
TEST(GLView, ShowAllFitsTheWholeDesignAreaOnEveryShape)
{
    struct Case
    {
        const char* name;
        Size frame;
        float scale;
        Rect viewport;
    };
    // Expected scale is the smaller of width / 1280 and height / 720, and the spare space is
    // halved. For 1024 × 768 that is min(0.8, 1.067) = 0.8, a height of 720 × 0.8 = 576 and a
    // border of (768 - 576) / 2 = 96. The portrait case keeps its half pixel, so origins are not
    // rounded.
    const Case cases[] = {
        {"16:9, exact", Size(1280, 720), 1.0f, Rect(0, 0, 1280, 720)},
        {"16:9, larger", Size(1920, 1080), 1.5f, Rect(0, 0, 1920, 1080)},
        {"4:3, bars above and below", Size(1024, 768), 0.8f, Rect(0, 96, 1024, 576)},
        {"21:9, bars left and right", Size(2560, 1080), 1.5f, Rect(320, 0, 1920, 1080)},
        {"tall portrait", Size(720, 1280), 0.5625f, Rect(0, 437.5f, 720, 405)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::HeadlessGLView> view(engine::HeadlessGLView::create(c.frame));
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        const Rect viewport = view->getViewportRect();
        EXPECT_FLOAT_EQ(viewport.origin.x, c.viewport.origin.x);
        EXPECT_FLOAT_EQ(viewport.origin.y, c.viewport.origin.y);
        EXPECT_FLOAT_EQ(viewport.size.width, c.viewport.size.width);
        EXPECT_FLOAT_EQ(viewport.size.height, c.viewport.size.height);
        EXPECT_EQ(view->getVisibleSize(), Size(1280, 720));
        EXPECT_EQ(view->getVisibleOrigin(), Vec2(0, 0));

        // The viewport's corners in window pixels (y down) are the design area's corners.
        const Vec2 lowerLeft(viewport.minX(), c.frame.height - viewport.minY());
        const Vec2 upperRight(viewport.maxX(), c.frame.height - viewport.maxY());
        const Vec2 designLowerLeft = view->convertFramePointToDesign(lowerLeft);
        const Vec2 designUpperRight = view->convertFramePointToDesign(upperRight);
        // An absolute tolerance, because EXPECT_FLOAT_EQ allows almost no rounding error around
        // zero.
        EXPECT_NEAR(designLowerLeft.x, 0.0f, 1e-3f);
        EXPECT_NEAR(designLowerLeft.y, 0.0f, 1e-3f);
        EXPECT_NEAR(designUpperRight.x, 1280.0f, 1e-3f);
        EXPECT_NEAR(designUpperRight.y, 720.0f, 1e-3f);
    }
    engine::AutoreleasePool::shared().clear();
}

TEST(GLView, ResizeRecomputesAndBadSizesAreRefused)
{
    engine::RefPtr<engine::HeadlessGLView> view(engine::HeadlessGLView::create(Size(1280, 720)));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
    view->setFrameSize(Size(640, 720));
    // The new frame takes effect without setting the design size again: min(640 / 1280, 720 / 720)
    // = 0.5, and (720 - 360) / 2 = 180.
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(view->getViewportRect().origin.y, 180.0f);

    // A zero or negative side rejects the whole call, so the last good sizes stay in force.
    view->setFrameSize(Size(0, 720));
    view->setDesignResolutionSize(-1, 720, engine::ResolutionPolicy::ShowAll);
    EXPECT_EQ(view->getFrameSize(), Size(640, 720));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1280, 720));

    // The other policies: no-border crops the overflowing axis, exact-fit stretches.
    view->setFrameSize(Size(1024, 768));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
    // No-border takes the larger scale, 768 / 720. The frame then shows 1024 / 1.0667 = 960 design
    // units across, and the hidden 320 are split evenly, 160 on each side.
    EXPECT_FLOAT_EQ(view->getVisibleSize().width, 960.0f);
    EXPECT_FLOAT_EQ(view->getVisibleOrigin().x, 160.0f);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 768.0f / 720.0f);
    engine::AutoreleasePool::shared().clear();
}

} // namespace
