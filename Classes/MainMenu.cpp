/*
 * Builds the main menu from a layout file and routes its button presses to the next screens or to
 * platform services. `init` looks the nodes up by tag, starts their entrance movements and gives
 * the buttons one shared handler, `onButtonClick`. A node that is missing is skipped, so a partial
 * layout still yields a menu with the rest. The play, level and settings buttons and a key release
 * ask `m_exit` before they leave, and `onEnter` reopens it; the other buttons act without asking
 * it.
 */
#include "Classes/MainMenu.h"

#include "Classes/Chosebike.h"
#include "Classes/CompletedAchievement.h"
#include "Classes/NativeUtils.h"
#include "Classes/SavedKeys.h"
#include "Classes/Settings.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionMoveIn.h"
#include "engine/scene/CallFunc.h"
#include "engine/scene/DelayTime.h"
#include "engine/scene/MoveTo.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Reachability.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>

namespace
{

const char* const kLayout = "NewFolder/MainScene.csb";
const char* const kMoreAppsImage = "gift.png";
const char* const kClick = "click3.mp3";
const char* const kLeaderboardId = "leaderboardid";

// The bottom row, in the order its buttons rise.
constexpr std::array<int, 5> kBottomRow{
    MainMenu::kLevelTag, MainMenu::kSettingsTag, MainMenu::kShareTag, MainMenu::kRateTag, MainMenu::kGiftTag,
};

} // namespace

MainMenu* MainMenu::create()
{
    return engine::makeAutoreleased<MainMenu>();
}

engine::Scene* MainMenu::scene()
{
    engine::Scene* scene = engine::Scene::create();
    // When no layer can be made, the caller still gets a scene, only an empty one.
    if (MainMenu* layer = MainMenu::create())
    {
        scene->addChild(layer);
    }
    return scene;
}

bool MainMenu::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    // The banner belongs to the ride and the results; the menu is shown without it.
    NativeUtils::hideAd();

    visibleSize = engine::Director::getInstance()->getVisibleSize();
    layoutRoot = engine::LayoutLoader::createNode(kLayout);
    engine::log("MainMenu: country %s", checkcountry());
    // Enabled before the layout check, so that a menu whose layout failed to load can still be
    // left with a key.
    setKeyboardEnabled(true);
    if (!layoutRoot)
    {
        engine::log("MainMenu: %s could not be loaded; the menu has no buttons", kLayout);
        return true;
    }
    addChild(layoutRoot);

    // The right-hand panel slides in from beyond the right edge.
    engine::Node* panel = child(layoutRoot, kPanelTag, "button panel");
    if (panel)
    {
        // Must come before the `listen` calls below: they look for `kMoreAppsTag`, the tag the
        // replacement button is added under.
        replaceMoreAppsButton(panel);
        // The start position is set here, whatever the layout says; start and end share `kPanelY`,
        // so the slide is purely horizontal.
        panel->setPosition(kPanelStartX, kPanelY);
        panel->runAction(engine::MoveTo::create(kPanelSeconds, engine::Vec2(kPanelEndX, kPanelY)));
    }

    // Starts only the first button; each later one is started by the end of the rise before it.
    raiseBottomButton(0);
    if (engine::Node* left = child(layoutRoot, kLeftDecorationTag, "left decoration"))
    {
        // The decorations keep the height the layout gives them; only x is animated.
        left->runAction(
            engine::MoveTo::create(kLeftDecorationSeconds, engine::Vec2(kLeftDecorationX, left->getPositionY())));
    }
    if (engine::Node* right = child(layoutRoot, kRightDecorationTag, "right decoration"))
    {
        right->runAction(
            engine::MoveTo::create(kRightDecorationSeconds, engine::Vec2(kRightDecorationX, right->getPositionY())));
    }

    if (panel)
    {
        for (int tag : {kLeaderboardTag, kPlayTag, kMoreAppsTag})
        {
            listen(panel, tag);
        }
    }
    for (int tag : kBottomRow)
    {
        listen(layoutRoot, tag);
    }
    // These pointers are nullptr when the tag is missing or the node is not a Button. The lookup
    // is not logged here because `listen` has already reported a missing tag of the bottom row.
    settingsButton = dynamic_cast<engine::Button*>(layoutRoot->getChildByTag(kSettingsTag));
    if (const std::string why = engine::Reachability::whyOutOfReach(settingsButton, layoutRoot); !why.empty())
    {
        engine::log("MainMenu: the settings button (tag %d) of %s is out of reach (%s)", kSettingsTag, kLayout,
                    why.c_str());
    }
    shareButton = dynamic_cast<engine::Button*>(layoutRoot->getChildByTag(kShareTag));
    rateButton = dynamic_cast<engine::Button*>(layoutRoot->getChildByTag(kRateTag));
    giftButton = dynamic_cast<engine::Button*>(layoutRoot->getChildByTag(kGiftTag));

    showLevel();
    return true;
}

// The answer is the text "false", not a bool; `init` only writes it to the log.
const char* MainMenu::checkcountry()
{
    return "false";
}

// The layout's more-apps button never reaches the player: a gift picture takes its place (and
// opens the same service) on every build.
void MainMenu::replaceMoreAppsButton(engine::Node* panel)
{
    engine::Node* original = child(panel, kLayoutMoreAppsTag, "more-apps button");
    engine::Button* moreApps = engine::Button::create(kMoreAppsImage);
    if (!moreApps)
    {
        // Leaving before the original is touched keeps the layout's own button in the panel when
        // the picture cannot be made into a button.
        return;
    }
    if (original)
    {
        moreApps->setPosition(original->getPosition());
        panel->removeChild(original, true);
    }
    panel->addChild(moreApps, 0, kMoreAppsTag);
}

// Raises the button at `index` to `kBottomRowY` and ends its action with a callback for `index +
// 1`, so the row comes up one button at a time. The chain stops at index 5, the size of the row.
void MainMenu::raiseBottomButton(size_t index)
{
    if (index >= kBottomRow.size())
    {
        return;
    }
    engine::Node* button = child(layoutRoot, kBottomRow[index], "bottom-row button");
    if (!button)
    {
        // A missing button must not break the chain: with index 2 absent, index 3 begins its pause
        // in this same call.
        raiseBottomButton(index + 1);
        return;
    }
    const engine::Vec2 target(button->getPositionX(), kBottomRowY);
    engine::CallFunc* next = engine::CallFunc::create([this, index] { raiseBottomButton(index + 1); });
    // The first button rises at once; each later one waits `kBottomPauseSeconds` after the
    // previous one has arrived.
    if (index == 0)
    {
        button->runAction(engine::Sequence::create(engine::MoveTo::create(kLevelButtonSeconds, target), next));
    }
    else
    {
        button->runAction(engine::Sequence::create(engine::DelayTime::create(kBottomPauseSeconds),
                                                   engine::MoveTo::create(kBottomButtonSeconds, target), next));
    }
}

// Attaches the shared handler to the child with this tag. A missing child is logged by `child`;
// one that is not a Widget is passed over silently.
void MainMenu::listen(engine::Node* parent, int tag)
{
    auto* widget = dynamic_cast<engine::Widget*>(child(parent, tag, "button"));
    if (!widget)
    {
        return;
    }
    widget->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type)
                                  { onButtonClick(sender, type); });
}

void MainMenu::showLevel()
{
    engine::Node* levelButton = layoutRoot->getChildByTag(kLevelTag);
    // The text is a child of the level button, so either may be absent or the node may be of
    // another type; all these cases end in nullptr and one log line.
    auto* text = levelButton ? dynamic_cast<engine::Text*>(levelButton->getChildByTag(kLevelTextTag)) : nullptr;
    if (!text)
    {
        engine::log("MainMenu: %s has no level text (tag %d in button %d)", kLayout, kLevelTextTag, kLevelTag);
        return;
    }
    text->setString(std::to_string(SavedKeys::get(SavedKeys::LEVEL)));
}

// Finds a child by tag and logs a miss, with `what` naming it in the message. `parent` must not be
// nullptr; the result may be, so callers check it.
engine::Node* MainMenu::child(engine::Node* parent, int tag, const char* what) const
{
    engine::Node* found = parent->getChildByTag(tag);
    if (!found)
    {
        engine::log("MainMenu: %s has no %s with tag %d", kLayout, what, tag);
    }
    return found;
}

void MainMenu::onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    // Acting on the first event alone gives one action per touch; the later events of the same
    // touch are dropped here.
    if (type != engine::Widget::TouchEventType::Began || !node)
    {
        return;
    }
    engine::AudioEngine::getInstance()->playEffect(kClick);

    const int tag = node->getTag();
    const bool leaves = tag == kPlayTag || tag == kLevelTag || tag == kSettingsTag;
    // `take` is asked only for the buttons that change the scene, so sharing or rating does not
    // use up the exit. The click has already sounded, even for a press refused here.
    if (leaves && !m_exit.take())
    {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    switch (tag)
    {
    case kLeaderboardTag:
        openLeaderboard();
        break;
    case kPlayTag:
        director->replaceScene(
            engine::TransitionMoveIn::createFromLeft(kPlayTransitionSeconds, Chosebike::createScene()));
        break;
    case kMoreAppsTag:
        NativeUtils::moreApps();
        break;
    case kLevelTag:
        // Pushed: the menu stays underneath, as it is, and comes back when the list is popped.
        director->pushScene(CompletedAchievement::scene());
        break;
    case kSettingsTag:
        director->replaceScene(Settings::scene());
        break;
    case kShareTag:
        NativeUtils::shareText();
        break;
    case kRateTag:
        NativeUtils::clickRate();
        break;
    case kGiftTag:
        NativeUtils::gift();
        break;
    default:
        break;
    }
}

// A failing leaderboard service must not take the menu with it.
void MainMenu::openLeaderboard()
{
    try
    {
        // A player who is not signed in gets the sign-in only; this call does not go on to the
        // leaderboard, and the next press checks again.
        if (NativeUtils::isSignedIn())
        {
            NativeUtils::showLeaderboard(kLeaderboardId);
        }
        else
        {
            NativeUtils::signIn();
        }
    }
    catch (...)
    {
        engine::log("exception occured");
    }
}

// The key is not examined: the release of any key ends the Director, provided `m_exit` grants it.
void MainMenu::onKeyReleased(engine::KeyCode /*key*/, engine::Event* /*event*/)
{
    if (m_exit.take())
    {
        engine::Director::getInstance()->end();
    }
}

void MainMenu::onEnter()
{
    engine::Layer::onEnter();
    // The level button takes the exit but leaves this menu alive under the pushed list. Without
    // reopening it on the way back, that earlier press would still hold the exit.
    m_exit.reopen();
}
