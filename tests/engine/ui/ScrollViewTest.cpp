#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <vector>

namespace
{

using Type = engine::Widget::TouchEventType;

// The completed-tasks list: a 1280 × 550 view at (0, 113) onto a 1280 × 1280 inner area, with a
// button on the top row (inner y 1246) and one near the bottom (inner y 76).
class ScrollViewTouch : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        view = engine::ScrollView::create();
        view->setContentSize({1280, 550});
        view->setInnerContainerSize({1280, 1280});
        view->setPosition(0, 113);
        top = engine::Button::create("back.png");
        top->setPosition(640, 1246);
        view->addChild(top);
        bottom = engine::Button::create("back.png");
        bottom->setPosition(640, 76);
        view->addChild(bottom);
        scene->addChild(view);
        top->addTouchEventListener([this](engine::Ref*, Type type) { topEvents.push_back(type); });
        bottom->addTouchEventListener([this](engine::Ref*, Type type) { bottomEvents.push_back(type); });
    }

    float innerY() const
    {
        return view->getInnerContainerPosition().y;
    }

    engine::ScrollView* view = nullptr;
    engine::Button* top = nullptr;
    engine::Button* bottom = nullptr;
    std::vector<Type> topEvents;
    std::vector<Type> bottomEvents;
};

// It starts at the top, children live in the inner area, and drags stay within bounds.
TEST_F(ScrollViewTouch, DragsWithinBounds)
{
    EXPECT_EQ(top->getParent(), view->getInnerContainer());
    EXPECT_FLOAT_EQ(innerY(), 550.0f - 1280.0f);
    // The top row shows at 113 + 1246 − 730 = 629 on screen.
    EXPECT_FLOAT_EQ(top->convertToWorldSpace({0, 0}).y + top->getContentSize().height * 0.5f, 629.0f);

    drag({640, 300}, {640, 200});
    EXPECT_FLOAT_EQ(innerY(), -730.0f);
    drag({640, 300}, {640, 500});
    EXPECT_FLOAT_EQ(innerY(), -530.0f);
    drag({640, 200}, {640, 2000});
    EXPECT_FLOAT_EQ(innerY(), 0.0f);
    drag({640, 600}, {640, -2000});
    EXPECT_FLOAT_EQ(innerY(), -730.0f);

    view->jumpToBottom();
    EXPECT_FLOAT_EQ(innerY(), 0.0f);
    view->setInnerContainerSize({1280, 300});
    EXPECT_FLOAT_EQ(innerY(), 250.0f);
    drag({640, 300}, {640, 100});
    EXPECT_FLOAT_EQ(innerY(), 250.0f);
}

// A tap on a row's button is the button's; a drag that starts on it scrolls and cancels it; a
// button scrolled out of the view takes no touch even where it would be on screen.
TEST_F(ScrollViewTouch, ChildrenKeepTapsOnlyInsideTheView)
{
    tap(640, 629);
    EXPECT_EQ(topEvents, (std::vector<Type>{Type::Began, Type::Ended}));

    topEvents.clear();
    drag({640, 629}, {640, 560});
    EXPECT_EQ(topEvents, (std::vector<Type>{Type::Began, Type::Canceled}));
    EXPECT_FLOAT_EQ(innerY(), -730.0f);

    // The bottom button sits at 113 − 730 + 76 = −541 now, far below the view; scrolled to the
    // bottom it is at 189, inside.
    topEvents.clear();
    tap(640, 629 + 200);
    EXPECT_TRUE(topEvents.empty());
    view->jumpToBottom();
    tap(640, 189);
    EXPECT_EQ(bottomEvents, (std::vector<Type>{Type::Began, Type::Ended}));
    // The top button is now at 1359, above the view's top (663): a touch there misses it.
    view->jumpToTop();
    top->setPositionY(1246 + 40);
    tap(640, 669);
    EXPECT_TRUE(topEvents.empty());
}

} // namespace
