#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"

#include <string>
#include <vector>

namespace
{

using Type = engine::Widget::TouchEventType;

// Three full-width pages, each holding a touchable 200 × 200 picture at its centre, with the
// game's threshold of 40 points.
class PageViewTouch : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        pages = engine::PageView::create();
        pages->setContentSize({1280, 700});
        pages->setScrollThreshold(40);
        for (int i = 0; i < 3; ++i)
        {
            engine::Panel* page = engine::Panel::create();
            page->setContentSize({1280, 700});
            engine::ImageView* picture = engine::ImageView::create("play.png");
            picture->setTag(i);
            picture->setTouchEnabled(true);
            picture->setPosition(640, 350);
            picture->addTouchEventListener(
                [this](engine::Ref* sender, Type type)
                {
                    pictureEvents.push_back(std::to_string(static_cast<engine::Node*>(sender)->getTag()) + ":" +
                                            std::to_string(static_cast<int>(type)));
                });
            page->addChild(picture);
            pages->addPage(page);
        }
        pages->addEventListener([this](engine::Ref*, engine::PageView::EventType)
                                { turnedTo.push_back(pages->getCurrentPageIndex()); });
        scene->addChild(pages);
    }

    engine::PageView* pages = nullptr;
    std::vector<int> turnedTo;
    std::vector<std::string> pictureEvents;
};

// A swipe must cover the threshold to turn; a shorter one springs back. Swipes start on an
// empty part of the page (y 100) and on the picture (y 350), which must not matter.
TEST_F(PageViewTouch, SwipeTurnsOnlyPastTheThreshold)
{
    struct Case
    {
        const char* name;
        int startPage;
        float dx;
        int endPage;
    };
    const Case cases[] = {
        {"39 to the left springs back", 0, -39, 0},       {"41 to the left turns to the next", 0, -41, 1},
        {"41 to the right turns back", 1, 41, 0},         {"39 to the right springs back", 1, 39, 1},
        {"a long swipe turns one page only", 0, -900, 1}, {"right on the first page stays", 0, 300, 0},
        {"left on the last page stays", 2, -300, 2},
    };
    for (float y : {100.0f, 350.0f})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (y > 200 ? " (on the picture)" : ""));
            pages->setCurrentPageIndex(c.startPage);
            turnedTo.clear();
            drag({640, y}, {640 + c.dx, y});
            EXPECT_EQ(pages->getCurrentPageIndex(), c.endPage);
            EXPECT_EQ(turnedTo, c.endPage == c.startPage ? std::vector<int>{} : std::vector<int>{c.endPage});
            // After the slide the current page fills the view.
            frames(30);
            EXPECT_FLOAT_EQ(pages->getPage(c.endPage)->convertToWorldSpace({0, 0}).x, 0.0f);
        }
    }
}

// The arrows' way of turning: by index, with nothing past either end.
TEST_F(PageViewTouch, TurningByIndexStopsAtTheEnds)
{
    pages->scrollToPage(pages->getCurrentPageIndex() - 1);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    pages->scrollToPage(1);
    pages->scrollToPage(2);
    pages->scrollToPage(pages->getCurrentPageIndex() + 1);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    pages->scrollToPage(2);
    EXPECT_EQ(turnedTo, (std::vector<int>{1, 2}));
    frames(30);
    EXPECT_FLOAT_EQ(pages->getPage(2)->convertToWorldSpace({0, 0}).x, 0.0f);
}

// A tap on a picture is the picture's; a swipe over it is the page view's, and the picture's
// touch ends cancelled. Pictures of pages out of view take no touches.
TEST_F(PageViewTouch, PicturesKeepTheirTapsButNotSwipes)
{
    tap(640, 350);
    EXPECT_EQ(pictureEvents, (std::vector<std::string>{"0:0", "0:2"}));
    EXPECT_TRUE(turnedTo.empty());

    pictureEvents.clear();
    drag({640, 350}, {560, 350});
    EXPECT_EQ(pictureEvents, (std::vector<std::string>{"0:0", "0:3"}));
    EXPECT_EQ(turnedTo, std::vector<int>{1});

    // A small wobble is still a tap.
    frames(30);
    pictureEvents.clear();
    drag({640, 350}, {645, 352});
    EXPECT_EQ(pictureEvents, (std::vector<std::string>{"1:0", "1:1", "1:1", "1:1", "1:1", "1:2"}));
}

// Adding pages after a turn keeps the current page in place.
TEST_F(PageViewTouch, PagesAddedLaterGoAfterTheOthers)
{
    pages->setCurrentPageIndex(2);
    engine::Panel* extra = engine::Panel::create();
    pages->addPage(extra);
    EXPECT_EQ(pages->getPageCount(), 4u);
    EXPECT_FLOAT_EQ(extra->getPositionX(), 3 * 1280.0f);
    EXPECT_FLOAT_EQ(pages->getPage(2)->convertToWorldSpace({0, 0}).x, 0.0f);
    pages->addPage(extra);
    pages->addPage(nullptr);
    EXPECT_EQ(pages->getPageCount(), 4u);
}

} // namespace
