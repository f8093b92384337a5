#include "tests/engine/ui/UiFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

// Two 220 × 84 items side by side: "back" centred on (300, 100) and "menu" on (600, 100).
class MenuTouch : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        back = engine::MenuItemImage::create("back.png", "back_touch.png",
                                             [this](engine::Ref* sender)
                                             { activated.push_back(static_cast<engine::Node*>(sender)->getTag()); });
        back->setTag(1);
        back->setPosition(300, 100);
        engine::Sprite* normal = engine::Sprite::create("menu.png");
        engine::Sprite* selected = engine::Sprite::create("menu_touch.png");
        other = engine::MenuItemSprite::create(normal, selected,
                                               [this](engine::Ref* sender)
                                               { activated.push_back(static_cast<engine::Node*>(sender)->getTag()); });
        other->setTag(2);
        other->setPosition(600, 100);
        menu = engine::Menu::create(back, other);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        listenBeneath();
    }

    engine::Menu* menu = nullptr;
    engine::MenuItemImage* back = nullptr;
    engine::MenuItemSprite* other = nullptr;
    std::vector<int> activated;
};

// Which item acts for each finger path, and whether the touch went on to the nodes beneath.
TEST_F(MenuTouch, ActsOnReleaseInsideTheItem)
{
    struct Path
    {
        const char* name;
        std::function<void()> run;
        std::vector<int> activated;
        int beneath;
    };
    const Path paths[] = {
        {"tap on the first", [] { tap(300, 100); }, {1}, 0},
        {"tap on the second", [] { tap(600, 100); }, {2}, 0},
        {"press, slide off, release outside",
         [] {
             drag({300, 100}, {300, 400});
         },
         {},
         0},
        {"press, slide onto the other, release there",
         [] {
             drag({300, 100}, {600, 100});
         },
         {2},
         0},
        {"press, slide off and back",
         []
         {
             down(300, 100);
             move(300, 400);
             move(310, 110);
             up(310, 110);
         },
         {1},
         0},
        {"tap between the items", [] { tap(450, 100); }, {}, 1},
        {"cancelled",
         []
         {
             down(300, 100);
             dispatcher().dispatchTouchCancelled(0, {300, 100});
         },
         {},
         0},
    };
    for (const Path& path : paths)
    {
        SCOPED_TRACE(path.name);
        activated.clear();
        beneath = 0;
        path.run();
        EXPECT_EQ(activated, path.activated);
        EXPECT_EQ(beneath, path.beneath);
        EXPECT_FALSE(back->isSelected());
        EXPECT_FALSE(other->isSelected());
    }
}

// The selected picture shows while the finger is on an item; nothing acts before the release.
TEST_F(MenuTouch, SelectsWhilePressedAndActsOnlyOnRelease)
{
    down(600, 100);
    EXPECT_TRUE(other->isSelected());
    EXPECT_TRUE(other->getSelectedImage()->isVisible());
    EXPECT_FALSE(other->getNormalImage()->isVisible());
    EXPECT_TRUE(activated.empty());
    up(600, 100);
    EXPECT_EQ(activated, std::vector<int>{2});
    EXPECT_TRUE(other->getNormalImage()->isVisible());
}

// A disabled item, a hidden item and a disabled menu take no touch; a hidden menu neither.
TEST_F(MenuTouch, DisabledOrHiddenItemsAndMenusLetTouchesThrough)
{
    struct Case
    {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"disabled item", [this] { back->setEnabled(false); }, [this] { back->setEnabled(true); }},
        {"hidden item", [this] { back->setVisible(false); }, [this] { back->setVisible(true); }},
        {"disabled menu", [this] { menu->setEnabled(false); }, [this] { menu->setEnabled(true); }},
        {"hidden menu", [this] { menu->setVisible(false); }, [this] { menu->setVisible(true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        activated.clear();
        beneath = 0;
        c.apply();
        tap(300, 100);
        EXPECT_TRUE(activated.empty());
        EXPECT_EQ(beneath, 1);
        c.undo();
        tap(300, 100);
        EXPECT_EQ(activated, std::vector<int>{1});
    }
}

// An item disabled while the finger is on it does not act when the finger is lifted.
TEST_F(MenuTouch, ItemDisabledDuringThePressDoesNotAct)
{
    down(300, 100);
    back->setEnabled(false);
    up(300, 100);
    EXPECT_TRUE(activated.empty());
}

// The callback may replace the menu's content: removing the item from its own callback is safe.
TEST_F(MenuTouch, CallbackMayRemoveItsOwnItem)
{
    back->setCallback(
        [this](engine::Ref* sender)
        {
            static_cast<engine::Node*>(sender)->removeFromParent();
            activated.push_back(99);
        });
    tap(300, 100);
    frames(1);
    EXPECT_EQ(activated, std::vector<int>{99});
    EXPECT_EQ(menu->getChildByTag(1), nullptr);
}

} // namespace
