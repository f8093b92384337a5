#include "tests/engine/ui/UiFixture.h"

#include "engine/events/EventListenerKeyboard.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layer.h"

#include <string>

namespace
{

using engine::MessageBox;

// A button under the box, and a key listener on the screen's layer.
class MessageBoxShown : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        button = engine::Button::create("play.png");
        button->setPosition(640, 360);
        layer->addChild(button);
        button->addTouchEventListener([this](engine::Ref*, engine::Widget::TouchEventType) { ++buttonEvents; });
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode, engine::Event*) { ++keyEvents; };
        dispatcher().addEventListenerWithSceneGraphPriority(keys, layer);
    }

    static void tapOk()
    {
        const engine::Rect ok = MessageBox::getOkButtonRect();
        tap(ok.midX(), ok.midY());
    }

    static void backKey()
    {
        dispatcher().dispatchKey(engine::KeyCode::Back, true);
        dispatcher().dispatchKey(engine::KeyCode::Back, false);
    }

    engine::Button* button = nullptr;
    int buttonEvents = 0;
    int keyEvents = 0;
};

// Shown at once over the running scene and recorded; every touch and key is swallowed while it
// is up (a tap beside the OK button included); OK or the back key closes it and the screen hears
// input again.
TEST_F(MessageBoxShown, SwallowsInputUntilDismissed)
{
    MessageBox::show("Quenmark", "Not enough coins");
    ASSERT_TRUE(MessageBox::isShowing());
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].title, "Quenmark");
    EXPECT_EQ(MessageBox::shown()[0].text, "Not enough coins");
    ASSERT_NE(MessageBox::getOverlay(), nullptr);
    EXPECT_EQ(MessageBox::getOverlay()->getParent(), scene);
    auto* title = dynamic_cast<engine::Label*>(MessageBox::getOverlay()->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Quenmark");
    EXPECT_TRUE(loggedContaining("Not enough coins"));

    frames(3);
    tap(640, 360);
    EXPECT_TRUE(MessageBox::isShowing());
    const engine::Rect ok = MessageBox::getOkButtonRect();
    tap(ok.maxX() + 5, ok.midY());
    // Pressed on OK but released elsewhere: not a press of OK.
    down(ok.midX(), ok.midY());
    up(ok.midX(), ok.maxY() + 40);
    EXPECT_TRUE(MessageBox::isShowing());
    EXPECT_EQ(buttonEvents, 0);

    // The back key closes the box and goes no further.
    backKey();
    EXPECT_FALSE(MessageBox::isShowing());
    EXPECT_EQ(keyEvents, 0);

    MessageBox::show("Quenmark", "Not enough coins");
    tap(640, 360);
    EXPECT_EQ(buttonEvents, 0);
    tapOk();
    EXPECT_FALSE(MessageBox::isShowing());
    EXPECT_EQ(MessageBox::getOverlay(), nullptr);
    EXPECT_EQ(buttonEvents, 0);
    tap(640, 360);
    EXPECT_EQ(buttonEvents, 2);
    backKey();
    EXPECT_EQ(keyEvents, 1);
}

// Boxes shown together come up one after another; the back key closes the one on screen; the
// record can be taken once by the driver.
TEST_F(MessageBoxShown, QueuedBoxesComeUpInTurn)
{
    MessageBox::show("Quenmark", "Reach Level 7 to Unlock this Bike ");
    MessageBox::show("Quenmark", "Not enough coins");
    EXPECT_EQ(MessageBox::pendingCount(), 1u);
    EXPECT_EQ(MessageBox::current()->text, "Reach Level 7 to Unlock this Bike ");
    backKey();
    ASSERT_TRUE(MessageBox::isShowing());
    EXPECT_EQ(MessageBox::current()->text, "Not enough coins");
    EXPECT_EQ(keyEvents, 0);
    tapOk();
    EXPECT_FALSE(MessageBox::isShowing());

    const auto taken = MessageBox::takeShown();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].text, "Not enough coins");
    EXPECT_TRUE(MessageBox::shown().empty());
}

// The frame loop goes on under the box, and the box follows the running scene when it changes.
TEST_F(MessageBoxShown, StaysOverTheRunningSceneWithoutBlockingFrames)
{
    MessageBox::show("Quenmark", "Not enough coins");
    const auto before = director()->getTotalFrames();
    frames(5);
    EXPECT_EQ(director()->getTotalFrames(), before + 5);

    engine::Scene* next = engine::Scene::create();
    director()->replaceScene(next);
    frames(2);
    ASSERT_TRUE(MessageBox::isShowing());
    EXPECT_EQ(MessageBox::getOverlay()->getParent(), next);
    tapOk();
    EXPECT_FALSE(MessageBox::isShowing());
}

// A Director reset drops every listener; a box shown afterwards still takes its input.
TEST_F(MessageBoxShown, WorksAgainAfterADirectorReset)
{
    MessageBox::show("Quenmark", "first");
    tapOk();
    director()->reset();
    scene = engine::Scene::create();
    director()->runWithScene(scene);
    frames(1);
    MessageBox::show("Quenmark", "second");
    EXPECT_EQ(MessageBox::getOverlay()->getParent(), scene);
    tapOk();
    EXPECT_FALSE(MessageBox::isShowing());
}

// Taken down before the engine's services go: no box, no record, none of its listeners left
// with the Director; a box shown afterwards works as the first one did.
TEST_F(MessageBoxShown, TearDownLeavesNothingWithTheDirectorAndABoxWorksAfterIt)
{
    const size_t before = dispatcher().getListenerCount();
    MessageBox::show("Quenmark", "first");
    MessageBox::show("Quenmark", "queued");
    ASSERT_EQ(dispatcher().getListenerCount(), before + 2);
    MessageBox::tearDown();
    EXPECT_FALSE(MessageBox::isShowing());
    EXPECT_EQ(MessageBox::getOverlay(), nullptr);
    EXPECT_TRUE(MessageBox::shown().empty());
    EXPECT_EQ(dispatcher().getListenerCount(), before);
    frames(1);
    EXPECT_EQ(scene->getChildByName("MessageBox"), nullptr);

    MessageBox::show("Quenmark", "after");
    ASSERT_NE(MessageBox::getOverlay(), nullptr);
    tap(640.0f, 360.0f);
    EXPECT_EQ(buttonEvents, 0) << "the box no longer swallows touches";
    tapOk();
    EXPECT_FALSE(MessageBox::isShowing());
}

} // namespace
