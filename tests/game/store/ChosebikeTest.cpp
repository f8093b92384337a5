#include "StoreFixture.h"

#include "Classes/Chosebike.h"
#include "Classes/ExtraStuff.h"
#include "Classes/MainMenu.h"
#include "Classes/SavedKeys.h"
#include "engine/base/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/PageView.h"

#include <string>

namespace
{

using BikeSelection = StoreFixture;

Chosebike* runSelection(int level, bool liked)
{
    SavedKeys::set(SavedKeys::LEVEL, level);
    SavedKeys::set(SavedKeys::isliked, liked);
    StoreFixture::run(Chosebike::createScene());
    return StoreFixture::runningLayer<Chosebike>();
}

engine::Node* menuItem(Chosebike* screen, int tag)
{
    return screen->beginItem->getParent()->getChildByTag(tag);
}

engine::Node* picture(Chosebike* screen, int page)
{
    return screen->pageView->getPage(static_cast<size_t>(page))->getChildByTag(page);
}

// Shows the page at once and taps its bike picture.
void tapPicture(Chosebike* screen, int page)
{
    screen->pageView->setCurrentPageIndex(page);
    StoreFixture::frames(1);
    StoreFixture::tapNode(picture(screen, page));
}

void tapBegin(Chosebike* screen)
{
    StoreFixture::tapNode(menuItem(screen, Chosebike::kBeginTag));
}

std::string text(const engine::Label* label)
{
    return label ? label->getString() : "<no label>";
}

} // namespace

// Which bikes a player may ride at levels around the two thresholds, with and without the like:
// the locks show it, and a tap on a bike's picture either chooses it (the store opens with it) or
// answers as the locked bike does.
TEST_F(BikeSelection, UnlockRulesByLevelAndLike)
{
    struct Case
    {
        int level;
        bool liked;
        bool second;
        bool third;
    };
    const Case cases[] = {
        {0, false, false, false}, {0, true, false, false}, {4, false, false, false}, {4, true, true, false},
        {6, false, false, false}, {6, true, true, false},  {7, false, false, true},  {7, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.liked ? ", liked" : ", not liked"));
        for (int page : {1, 2})
        {
            SCOPED_TRACE("bike " + std::to_string(page + 1));
            const bool available = page == 1 ? c.second : c.third;
            Chosebike* screen = runSelection(c.level, c.liked);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->bike2Lock->isVisible(), !c.second);
            EXPECT_EQ(screen->bike3Lock->isVisible(), !c.third);
            ExtraStuff::biketype = 0;

            tapPicture(screen, page);
            if (available)
            {
                EXPECT_NE(waitFor<ExtraStuff>(1.0f), nullptr);
                EXPECT_EQ(ExtraStuff::biketype, page);
            }
            else
            {
                seconds(0.7f);
                EXPECT_EQ(runningLayer<Chosebike>(), screen);
                EXPECT_EQ(ExtraStuff::biketype, 0);
            }
            const auto& shown = engine::MessageBox::shown();
            if (page == 2 && !available)
            {
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0].title, "Quenmark");
                EXPECT_EQ(shown[0].text, "Reach Level 7 to Unlock this Bike ");
            }
            else
            {
                EXPECT_TRUE(shown.empty());
            }
            // A locked second bike asks for the like unless it was given already; the like then
            // counts, whatever the level.
            if (page == 1 && !available)
            {
                EXPECT_TRUE(SavedKeys::get(SavedKeys::isliked));
            }
            engine::MessageBox::dismissAll();
            engine::MessageBox::clearShown();
            engine::Director::getInstance()->reset();
        }
    }
}

// The hint lines and the begin button follow the page shown and the saved keys.
TEST_F(BikeSelection, HintsAndBeginButtonFollowThePage)
{
    struct Case
    {
        const char* name;
        int level;
        bool liked;
        int page;
        std::string hint;
        std::string subHint;
        bool likeStruck;
        bool levelStruck;
        bool icons;
        const char* beginPicture;
    };
    const Case cases[] = {
        {"second bike, new player", 0, false, 1, "Like us on Facebook", "Reach Level 4", false, false, true,
         "unlock_btn.png"},
        {"second bike, liked below level 4", 3, true, 1, "Like us on Facebook", "Reach Level 4", true, false, true,
         "unlock_btn.png"},
        {"second bike at level 4 without the like", 4, false, 1, "Like us on Facebook", "Reach Level 4", true, true,
         true, "begin.png"},
        {"third bike at level 6", 6, true, 2, "Reach Level 7 to Unlock Bike", "", false, false, false,
         "unlock_btn.png"},
        {"third bike at level 7", 7, false, 2, "", "", false, false, false, "begin.png"},
        {"back on the first bike", 0, true, 0, "", "", false, false, false, "begin.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Chosebike* screen = runSelection(c.level, c.liked);
        ASSERT_NE(screen, nullptr);
        // Turn through the second bike first, so the first bike's row shows what a turn back clears.
        screen->pageView->setCurrentPageIndex(1);
        screen->pageView->setCurrentPageIndex(c.page);
        frames(1);
        EXPECT_EQ(text(screen->hintLabel), c.hint);
        EXPECT_EQ(text(screen->subHintLabel), c.subHint);
        EXPECT_EQ(screen->likeStrike->isVisible(), c.likeStruck);
        EXPECT_EQ(screen->levelStrike->isVisible(), c.levelStruck);
        EXPECT_EQ(screen->likeIcon->isVisible(), c.icons);
        EXPECT_EQ(screen->levelIcon->isVisible(), c.icons);
        EXPECT_EQ(textureOf(screen->beginSprite), c.beginPicture);
        engine::Director::getInstance()->reset();
    }
}

// A new player asks for the like: it is recorded half a second later, not before, and the second
// bike's like line is struck through; the bike still waits for level 4.
TEST_F(BikeSelection, TheLikeCountsHalfASecondAfterTheRequest)
{
    Chosebike* screen = runSelection(0, false);
    screen->pageView->setCurrentPageIndex(1);
    tapNode(picture(screen, 1));
    seconds(0.4f);
    EXPECT_FALSE(SavedKeys::get(SavedKeys::isliked));
    EXPECT_FALSE(screen->likeStrike->isVisible());
    seconds(0.2f);
    EXPECT_TRUE(SavedKeys::get(SavedKeys::isliked));
    EXPECT_TRUE(screen->likeStrike->isVisible());
    EXPECT_TRUE(screen->bike2Lock->isVisible());
    EXPECT_FALSE(Chosebike::isSecondBikeAvailable());
}

// Leaving within the half second drops the like, and a later notification reaches no screen.
TEST_F(BikeSelection, LeavingBeforeTheLikeCountsDropsIt)
{
    Chosebike* screen = runSelection(0, false);
    screen->pageView->setCurrentPageIndex(1);
    tapNode(picture(screen, 1));
    backKey();
    ASSERT_NE(waitFor<MainMenu>(1.0f), nullptr);
    seconds(1.0f);
    EXPECT_FALSE(SavedKeys::get(SavedKeys::isliked));
    EXPECT_EQ(engine::NotificationCenter::getInstance()->postNotification(Chosebike::kLikeNotification), 0u);
    EXPECT_FALSE(SavedKeys::get(SavedKeys::isliked));
}

// At level 4 without the like the begin button asks for the like instead of choosing; once the
// like has counted, the next press chooses the second bike.
TEST_F(BikeSelection, BeginAtLevelFourAsksForTheLikeThenChooses)
{
    Chosebike* screen = runSelection(4, false);
    screen->pageView->setCurrentPageIndex(1);
    frames(1);
    tapBegin(screen);
    EXPECT_EQ(textureOf(screen->beginSprite), "unlock_btn.png");
    seconds(0.6f);
    ASSERT_EQ(runningLayer<Chosebike>(), screen);
    ASSERT_TRUE(SavedKeys::get(SavedKeys::isliked));

    tapBegin(screen);
    EXPECT_NE(waitFor<ExtraStuff>(1.0f), nullptr);
    EXPECT_EQ(ExtraStuff::biketype, 1);
    ExtraStuff::biketype = 0;
}

// On a locked third bike the begin button pulses the hint; at level 7 it chooses the bike.
TEST_F(BikeSelection, BeginOnTheThirdBike)
{
    Chosebike* screen = runSelection(6, true);
    screen->pageView->setCurrentPageIndex(2);
    frames(1);
    tapBegin(screen);
    seconds(0.2f);
    EXPECT_GT(screen->hintLabel->getScale(), 1.3f);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(screen->hintLabel->getScale(), 1.0f);
    EXPECT_EQ(runningLayer<Chosebike>(), screen);
    EXPECT_TRUE(engine::MessageBox::shown().empty());
    engine::Director::getInstance()->reset();

    screen = runSelection(7, false);
    screen->pageView->setCurrentPageIndex(2);
    frames(1);
    tapBegin(screen);
    EXPECT_NE(waitFor<ExtraStuff>(1.0f), nullptr);
    EXPECT_EQ(ExtraStuff::biketype, 2);
    ExtraStuff::biketype = 0;
}

// The arrows turn one page at a time and do nothing past either end.
TEST_F(BikeSelection, ArrowsTurnPagesAndStopAtTheEnds)
{
    Chosebike* screen = runSelection(0, false);
    const struct
    {
        int tag;
        int pageAfter;
    } steps[] = {
        {Chosebike::kLeftArrowTag, 0},  {Chosebike::kRightArrowTag, 1}, {Chosebike::kRightArrowTag, 2},
        {Chosebike::kRightArrowTag, 2}, {Chosebike::kLeftArrowTag, 1},
    };
    for (const auto& step : steps)
    {
        tapNode(menuItem(screen, step.tag));
        seconds(0.4f);
        EXPECT_EQ(screen->pageView->getCurrentPageIndex(), step.pageAfter);
    }
    // The left arrow is the right one mirrored.
    auto* left = dynamic_cast<engine::MenuItemSprite*>(menuItem(screen, Chosebike::kLeftArrowTag));
    auto* leftPicture = dynamic_cast<engine::Sprite*>(left->getNormalImage());
    ASSERT_NE(leftPicture, nullptr);
    EXPECT_TRUE(leftPicture->isFlippedX());
}

// The back item and any key release return to the main menu.
TEST_F(BikeSelection, BackItemAndBackKeyReturnToTheMenu)
{
    for (bool useKey : {false, true})
    {
        SCOPED_TRACE(useKey ? "back key" : "back item");
        Chosebike* screen = runSelection(0, false);
        if (useKey)
        {
            backKey();
        }
        else
        {
            tapNode(menuItem(screen, Chosebike::kBackTag));
        }
        EXPECT_NE(waitFor<MainMenu>(1.0f), nullptr);
        engine::Director::getInstance()->reset();
    }
}
