#include "RefusedKey.h"
#include "StoreFixture.h"

#include "Classes/Chosebike.h"
#include "Classes/ExtraStuff.h"
#include "Classes/GamePlayLoad.h"
#include "Classes/MainScene.h"
#include "Classes/SavedKeys.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/MessageBox.h"

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Store = StoreFixture;

// The returned pointer belongs to the running scene, so fetch it again after the scene is replaced
// or the director is reset.
ExtraStuff* runStore()
{
    engine::Scene* scene = ExtraStuff::createScene();
    StoreFixture::run(scene);
    return StoreFixture::runningLayer<ExtraStuff>();
}

// The cast gives null when the node under the tag is not a Button, so a layout with the wrong
// widget type fails the null check in the layout test.
engine::Button* storeButton(ExtraStuff* store, int tag)
{
    return dynamic_cast<engine::Button*>(store->layoutRoot->getChildByTag(tag));
}

// A missing label yields a placeholder that matches no expected text, so the comparison fails with
// a readable message instead of dereferencing null.
std::string text(const engine::Label* label)
{
    return label ? label->getString() : "<no label>";
}

} // namespace

// The shipped layout holds every button the store needs, and the labels sit on them.
TEST_F(Store, LayoutHoldsTheFiveButtonsWithTheirLabels)
{
    ExtraStuff* store = runStore();
    ASSERT_NE(store, nullptr);
    ASSERT_NE(store->layoutRoot, nullptr);
    // EXPECT rather than ASSERT inside the loop lets one run report every missing tag.
    for (int tag : {ExtraStuff::kBackTag, ExtraStuff::kBeginTag, ExtraStuff::kDoublerTag, ExtraStuff::kHelmetTag,
                    ExtraStuff::kSlowmoTag})
    {
        EXPECT_NE(storeButton(store, tag), nullptr) << "tag " << tag;
    }
    ASSERT_NE(store->helmetPriceLabel, nullptr);
    EXPECT_EQ(store->helmetPriceLabel->getParent(), store->helmetButton);
    EXPECT_EQ(store->doublerLabel->getParent(), store->doublerButton);
    EXPECT_EQ(text(store->helmetPriceLabel), "100");
    EXPECT_EQ(text(store->slowmoPriceLabel), "200");
    EXPECT_EQ(text(store->doublerPriceLabel), "500");
    EXPECT_EQ(text(store->doublerLabel), "x 1");
}

// Purchases by tapping the cards as a player would: what the balance allows is bought and saved
// at once, the rest is refused with the message box and changes nothing.
TEST_F(Store, PurchasesFollowTheBalance)
{
    struct Case
    {
        const char* name;
        // Empty leaves the key unset, so the case starts from the default balance of 100.
        std::optional<int> coins;
        // Button tags in tapping order: 21 is the doubler, 22 the helmet, 23 the slow motion.
        std::vector<int> taps;
        int coinsAfter;
        int helmets;
        int slowmos;
        int doubler;
        // Price of the next doubler, 500 times the current multiplier: 500 at 1, 1000 at 2, 1500
        // at 3.
        std::string doublerPrice;
        size_t refusals;
    };
    // The mixed case runs 1000 - 100 - 200 - 100 - 500 = 100, which leaves two helmets, one slow
    // motion and the multiplier at 2.
    const Case cases[] = {
        {"a new player has 100 and buys a helmet", std::nullopt, {22}, 0, 1, 0, 1, "500", 0},
        {"a new player cannot buy a slow motion", std::nullopt, {23}, 100, 0, 0, 1, "500", 1},
        {"a price equal to the balance is affordable", 200, {23}, 0, 0, 1, 1, "500", 0},
        {"one coin short", 199, {23}, 199, 0, 0, 1, "500", 1},
        {"the doubler costs 500 then 1000", 1500, {21, 21}, 0, 0, 0, 3, "1500", 0},
        {"the third doubler at 1500 is refused", 1500, {21, 21, 21}, 0, 0, 0, 3, "1500", 1},
        {"mixed purchases", 1000, {22, 23, 22, 21}, 100, 2, 1, 2, "1000", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework sets the fixture up once per test, so each case restarts it to drop the
        // coins, purchases and message box records of the case before. Ending on SetUp keeps the
        // framework's own final TearDown paired.
        TearDown();
        SetUp();
        if (c.coins)
        {
            SavedKeys::set(SavedKeys::coins, *c.coins);
        }
        ExtraStuff* store = runStore();
        ASSERT_NE(store, nullptr);
        for (int tag : c.taps)
        {
            tapNode(storeButton(store, tag));
            // Closes a refusal before the next tap. The record stays in shown(), which is why
            // refusals can still be counted after the loop.
            engine::MessageBox::dismissAll();
        }
        EXPECT_EQ(SavedKeys::get(SavedKeys::coins), c.coinsAfter);
        EXPECT_EQ(SavedKeys::get(SavedKeys::avalhelemet), c.helmets);
        EXPECT_EQ(SavedKeys::get(SavedKeys::avalslowmotions), c.slowmos);
        EXPECT_EQ(SavedKeys::get(SavedKeys::avaldoubler), c.doubler);
        EXPECT_EQ(text(store->coinsLabel), std::to_string(c.coinsAfter));
        EXPECT_EQ(text(store->helmetLabel), std::to_string(c.helmets));
        EXPECT_EQ(text(store->slowmoLabel), std::to_string(c.slowmos));
        EXPECT_EQ(text(store->doublerPriceLabel), c.doublerPrice);

        const std::vector<engine::MessageBox::Record>& shown = engine::MessageBox::shown();
        ASSERT_EQ(shown.size(), c.refusals);
        for (const engine::MessageBox::Record& record : shown)
        {
            EXPECT_EQ(record.title, "Quenmark");
            EXPECT_EQ(record.text, "Not enough coins");
        }
    }
}

// A purchase the store cannot save whole (one of its two keys refused, as a full disk refuses a
// write) buys nothing: neither the item nor the coins change, saved or shown, and the next
// purchase goes through once the store takes writes again.
TEST_F(Store, APurchaseThatCannotBeSavedBuysNothing)
{
    for (const char* refused : {"coins", "avalhelemet"})
    {
        SCOPED_TRACE(refused);
        TearDown();
        SetUp();
        SavedKeys::set(SavedKeys::coins, 300);
        SavedKeys::set(SavedKeys::avalhelemet, 2);
        ExtraStuff* store = runStore();
        ASSERT_NE(store, nullptr);
        {
            RefusedKey failing(refused);
            tapNode(storeButton(store, ExtraStuff::kHelmetTag));
        }
        EXPECT_EQ(SavedKeys::get(SavedKeys::avalhelemet), 2);
        EXPECT_EQ(SavedKeys::get(SavedKeys::coins), 300);
        EXPECT_EQ(text(store->helmetLabel), "2");
        EXPECT_EQ(text(store->coinsLabel), "300");

        tapNode(storeButton(store, ExtraStuff::kHelmetTag));
        EXPECT_EQ(SavedKeys::get(SavedKeys::avalhelemet), 3);
        EXPECT_EQ(SavedKeys::get(SavedKeys::coins), 200);
    }
}

// A saved count already at the top of the int range stays there when one more is bought (the
// coins are spent as usual) instead of turning negative.
TEST_F(Store, ACountAtTheTopOfItsRangeStaysThere)
{
    const SavedKeys::IntKey* keys[] = {&SavedKeys::avalhelemet, &SavedKeys::avalslowmotions};
    const int tags[] = {ExtraStuff::kHelmetTag, ExtraStuff::kSlowmoTag};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(keys[i]->name);
        TearDown();
        SetUp();
        SavedKeys::set(SavedKeys::coins, 1000);
        SavedKeys::set(*keys[i], INT_MAX);
        ExtraStuff* store = runStore();
        ASSERT_NE(store, nullptr);
        tapNode(storeButton(store, tags[i]));
        EXPECT_EQ(SavedKeys::get(*keys[i]), INT_MAX);
        EXPECT_LT(SavedKeys::get(SavedKeys::coins), 1000);
    }
}

// The multiplier is for one ride: a new visit starts again at 1 and at the price of 500, while
// helmets and slow motions bought earlier stay.
TEST_F(Store, EveryVisitResetsTheDoublerButKeepsThePowerUps)
{
    SavedKeys::set(SavedKeys::coins, 2000);
    // The purchases below cost 500 + 1000 + 100, so 400 of the 2000 coins remain for the second
    // visit.
    ExtraStuff* store = runStore();
    tapNode(store->doublerButton);
    tapNode(store->doublerButton);
    tapNode(store->helmetButton);
    ASSERT_EQ(SavedKeys::get(SavedKeys::avaldoubler), 3);
    EXPECT_EQ(text(store->doublerLabel), "3");

    // Replacing the scene without restarting the fixture keeps the saved keys, which is what makes
    // this a second visit by the same player.
    engine::Director::getInstance()->replaceScene(ExtraStuff::createScene());
    frames(2);
    store = runningLayer<ExtraStuff>();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->doublerPrice, 500);
    EXPECT_EQ(text(store->doublerPriceLabel), "500");
    EXPECT_EQ(text(store->doublerLabel), "x 1");
    EXPECT_EQ(SavedKeys::get(SavedKeys::avaldoubler), 1);
    EXPECT_EQ(text(store->helmetLabel), "1");
    EXPECT_EQ(text(store->coinsLabel), "400");
}

// Holding a card highlights its count and the balance; only a release inside buys, and a press
// that slides off leaves the highlight and buys nothing.
TEST_F(Store, AHeldCardHighlightsAndOnlyAReleaseInsideBuys)
{
    ExtraStuff* store = runStore();
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    const engine::Vec2 centre = centreOf(store->helmetButton);

    // A touch begun and not yet ended is a held press; the later move and end use the same touch
    // id 0 to continue it.
    events->dispatchTouchBegan(0, centre);
    frames(1);
    EXPECT_FLOAT_EQ(store->helmetLabel->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(store->coinsLabel->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(store->slowmoLabel->getScale(), 1.0f);
    // This point lies off the helmet card, so the release that follows counts as outside.
    events->dispatchTouchMoved(0, engine::Vec2(640.0f, 700.0f));
    events->dispatchTouchEnded(0, engine::Vec2(640.0f, 700.0f));
    frames(1);
    EXPECT_FLOAT_EQ(store->helmetLabel->getScale(), 2.0f);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalhelemet), 0);
    EXPECT_EQ(SavedKeys::get(SavedKeys::coins), 100);

    // A complete press and release on the card clears the highlight left over from the slide and
    // spends the default 100 coins on one helmet.
    tap(centre);
    EXPECT_FLOAT_EQ(store->helmetLabel->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(store->coinsLabel->getScale(), 1.0f);
    EXPECT_EQ(SavedKeys::get(SavedKeys::avalhelemet), 1);
}

// Begin hands the bike chosen on the bike selection to the ride and opens the loading screen.
TEST_F(Store, BeginRidesTheChosenBike)
{
    ExtraStuff::biketype = 2;
    MainScene::setnextbike(0);
    ExtraStuff* store = runStore();
    tapNode(storeButton(store, ExtraStuff::kBeginTag));
    frames(1);
    EXPECT_NE(runningLayer<GamePlayLoad>(), nullptr);
    EXPECT_EQ(MainScene::nextbike(), 2);
    ExtraStuff::biketype = 0;
}

// The back button and the back key both return to the bike selection.
TEST_F(Store, BackButtonAndBackKeyReturnToBikeSelection)
{
    for (bool useKey : {false, true})
    {
        SCOPED_TRACE(useKey ? "back key" : "back button");
        ExtraStuff* store = runStore();
        ASSERT_NE(store, nullptr);
        if (useKey)
        {
            backKey();
        }
        else
        {
            tapNode(storeButton(store, ExtraStuff::kBackTag));
        }
        EXPECT_NE(waitFor<Chosebike>(1.0f), nullptr);
        // Clears the scene so the second pass builds its store afresh instead of on top of the
        // bike selection.
        engine::Director::getInstance()->reset();
    }
}
