#include "tests/engine/ui/UiFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using engine::Widget;
using Type = Widget::TouchEventType;

class WidgetTouch : public uitest::UiTest
{
protected:
    // Every kind of widget that takes touches, each 200 × 200 points centred on (640, 360), so
    // one table of finger paths applies to all.
    struct Kind
    {
        const char* name;
        std::function<Widget*()> make;
    };
    static std::vector<Kind> kinds()
    {
        return {
            {"button", [] { return engine::Button::create("play.png", "play_touch.png"); }},
            {"image view",
             []
             {
                 auto* view = engine::ImageView::create("play.png");
                 view->setTouchEnabled(true);
                 return view;
             }},
            {"panel",
             []
             {
                 auto* panel = engine::Panel::create();
                 panel->setContentSize({200, 200});
                 panel->setAnchorPoint({0.5f, 0.5f});
                 panel->setTouchEnabled(true);
                 return panel;
             }},
            {"text",
             []
             {
                 auto* text = engine::Text::create("Level", "fonts/Roboto-Condensed.ttf", 30);
                 text->setContentSize({200, 200});
                 text->setTouchEnabled(true);
                 return text;
             }},
        };
    }

    Widget* place(const Kind& kind)
    {
        Widget* widget = kind.make();
        widget->setPosition(640, 360);
        widget->setTag(7);
        scene->addChild(widget);
        received.clear();
        senders.clear();
        widget->addTouchEventListener(
            [this](engine::Ref* sender, Type type)
            {
                received.push_back(type);
                senders.push_back(sender);
            });
        return widget;
    }

    std::vector<Type> received;
    std::vector<engine::Ref*> senders;
};

// For every widget kind: the finger paths in and out of its rectangle (540..740 × 260..460)
// against the events it must report, and whether the touch went on to the listener beneath.
TEST_F(WidgetTouch, FingerPathsGiveTheEventTypesOfEveryKind)
{
    struct Path
    {
        const char* name;
        std::function<void()> run;
        std::vector<Type> expected;
        int reachedBeneath;
    };
    const Path paths[] = {
        {"tap inside", [] { tap(640, 360); }, {Type::Began, Type::Ended}, 0},
        {"tap on the edge", [] { tap(540, 260); }, {Type::Began, Type::Ended}, 0},
        {"move inside, release inside",
         []
         {
             down(600, 360);
             move(660, 380);
             up(660, 380);
         },
         {Type::Began, Type::Moved, Type::Ended},
         0},
        {"slide out, release outside",
         []
         {
             down(640, 360);
             move(900, 360);
             up(900, 360);
         },
         {Type::Began, Type::Moved, Type::Canceled},
         0},
        {"slide out and back, release inside",
         []
         {
             down(640, 360);
             move(900, 360);
             move(650, 370);
             up(650, 370);
         },
         {Type::Began, Type::Moved, Type::Moved, Type::Ended},
         0},
        {"start outside, slide in",
         []
         {
             down(400, 360);
             move(640, 360);
             up(640, 360);
         },
         {},
         1},
        {"cancelled by the system",
         []
         {
             down(640, 360);
             dispatcher().dispatchTouchCancelled(0, {640, 360});
         },
         {Type::Began, Type::Canceled},
         0},
    };
    for (const Kind& kind : kinds())
    {
        for (const Path& path : paths)
        {
            SCOPED_TRACE(std::string(kind.name) + ": " + path.name);
            Widget* widget = place(kind);
            listenBeneath();
            beneath = 0;
            path.run();
            EXPECT_EQ(received, path.expected);
            EXPECT_EQ(beneath, path.reachedBeneath);
            for (engine::Ref* sender : senders)
            {
                EXPECT_EQ(sender, widget);
            }
            EXPECT_FALSE(widget->isHighlighted());
            widget->removeFromParent();
            dispatcher().removeEventListenersForTarget(scene);
        }
    }
}

// A widget that is switched off in any way reports nothing and lets the touch through.
TEST_F(WidgetTouch, DisabledHiddenAndUntouchableWidgetsLetTouchesThrough)
{
    struct State
    {
        const char* name;
        std::function<void(Widget*)> apply;
    };
    const State states[] = {
        {"disabled", [](Widget* w) { w->setEnabled(false); }},
        {"touch disabled", [](Widget* w) { w->setTouchEnabled(false); }},
        {"invisible", [](Widget* w) { w->setVisible(false); }},
        {"parent invisible",
         [this](Widget* w)
         {
             w->removeFromParentAndCleanup(false);
             engine::Node* parent = engine::Node::create();
             parent->setVisible(false);
             parent->addChild(w);
             scene->addChild(parent);
         }},
        {"removed", [](Widget* w) { w->removeFromParent(); }},
    };
    for (const Kind& kind : kinds())
    {
        for (const State& state : states)
        {
            SCOPED_TRACE(std::string(kind.name) + ": " + state.name);
            scene->removeAllChildren();
            Widget* widget = place(kind);
            state.apply(widget);
            listenBeneath();
            beneath = 0;
            tap(640, 360);
            EXPECT_TRUE(received.empty());
            EXPECT_EQ(beneath, 1);
            dispatcher().removeEventListenersForTarget(scene);
        }
    }
}

// Disabling a widget while a finger is on it ends that touch with Canceled; the release then
// reports nothing more.
TEST_F(WidgetTouch, DisablingDuringATouchCancelsIt)
{
    Widget* widget = place(kinds()[0]);
    down(640, 360);
    widget->setEnabled(false);
    up(640, 360);
    EXPECT_EQ(received, (std::vector<Type>{Type::Began, Type::Canceled}));
}

// While one finger holds a widget a second finger on it is not taken; the first one's release
// still ends its touch, and a widget switched off and on again during a touch works afresh.
TEST_F(WidgetTouch, OneFingerAtATime)
{
    Widget* widget = place(kinds()[0]);
    listenBeneath();
    dispatcher().dispatchTouchBegan(0, {640, 360});
    dispatcher().dispatchTouchBegan(1, {650, 370});
    EXPECT_EQ(beneath, 1);
    dispatcher().dispatchTouchEnded(1, {650, 370});
    dispatcher().dispatchTouchEnded(0, {640, 360});
    EXPECT_EQ(received, (std::vector<Type>{Type::Began, Type::Ended}));

    received.clear();
    down(640, 360);
    widget->setTouchEnabled(false);
    widget->setTouchEnabled(true);
    up(640, 360);
    tap(640, 360);
    EXPECT_EQ(received, (std::vector<Type>{Type::Began, Type::Canceled, Type::Began, Type::Ended}));
}

// The button shows the picture of its state: pressed while the finger is over it, disabled when
// switched off, and the normal one otherwise; without a pressed picture it grows instead.
TEST_F(WidgetTouch, ButtonShowsThePictureOfItsState)
{
    auto* button = engine::Button::create("play.png", "play_touch.png", "back.png");
    button->setPosition(640, 360);
    scene->addChild(button);
    auto shown = [&] { return button->getShownSprite()->getTexture()->getPath(); };
    EXPECT_NE(shown().find("play.png"), std::string::npos);
    down(640, 360);
    EXPECT_NE(shown().find("play_touch.png"), std::string::npos);
    move(1000, 360);
    EXPECT_NE(shown().find("play.png"), std::string::npos);
    up(1000, 360);
    button->setEnabled(false);
    EXPECT_NE(shown().find("back.png"), std::string::npos);

    auto* plain = engine::Button::create("gift.png");
    plain->setPosition(200, 200);
    scene->addChild(plain);
    EXPECT_EQ(plain->getContentSize(), engine::Size(120, 120));
    down(200, 200);
    EXPECT_FLOAT_EQ(plain->getShownSprite()->getScale(), engine::Button::kPressedZoom);
    up(200, 200);
    EXPECT_FLOAT_EQ(plain->getShownSprite()->getScale(), 1.0f);
}

// Of two overlapping buttons only the one drawn on top hears the tap.
TEST_F(WidgetTouch, TopmostWidgetTakesTheTouch)
{
    auto* under = engine::Button::create("play.png");
    auto* over = engine::Button::create("play.png");
    under->setPosition(640, 360);
    over->setPosition(700, 360);
    scene->addChild(under, 1);
    scene->addChild(over, 2);
    int underTouches = 0;
    int overTouches = 0;
    under->addTouchEventListener([&](engine::Ref*, Type) { ++underTouches; });
    over->addTouchEventListener([&](engine::Ref*, Type) { ++overTouches; });
    tap(650, 360);
    EXPECT_EQ(underTouches, 0);
    EXPECT_EQ(overTouches, 2);
    tap(560, 360);
    EXPECT_EQ(underTouches, 2);
}

} // namespace
