/*
 * Runs the bike selection screen: a page view with one bike per page, arrows, a back button and a
 * begin button that turns into an unlock button on a locked page. Turning a page updates the
 * hints, icons, strikes and button pictures from the saved level and like. Tapping a picture or
 * the begin button either goes through `choose` to the next scene or shows what is still needed. A
 * like request starts a timer whose notification comes back to this layer and is saved. Both ways
 * out of the screen ask `m_exit` first.
 */
#include "Classes/Chosebike.h"

#include "Classes/ExtraStuff.h"
#include "Classes/JavaCallHelpers.h"
#include "Classes/MainMenu.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionMoveIn.h"
#include "engine/director/TransitionSlideIn.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScaleTo.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/Panel.h"

namespace
{

const char* const kFont = "fonts/Roboto-Condensed.ttf";
constexpr float kHintFontSize = 35.0f;
const char* const kClick = "click3.mp3";
const char* const kMessageTitle = "Quenmark";
const char* const kThirdBikeMessage = "Reach Level 7 to Unlock this Bike ";
const char* const kLikeHint = "Like us on Facebook";
const char* const kSecondBikeLevelHint = "Reach Level 4";
const char* const kThirdBikeHint = "Reach Level 7 to Unlock Bike";
// Names the scheduled callback started in `islikedonfb`; it is not the name of the notification
// that callback posts.
const char* const kLikeKey = "callnotification";

const char* const kBeginImage = "begin.png";
const char* const kBeginPressedImage = "begin_touch.png";
const char* const kUnlockImage = "unlock_btn.png";
const char* const kUnlockPressedImage = "unlock_touch.png";
const char* const kArrowImage = "arrow.png";

constexpr int kPageCount = 3;
constexpr float kPageHeight = 700.0f;
// Above the bike picture, which is added to the same page at order 0.
constexpr int kLockZOrder = 100;
constexpr int kTitleZOrder = 100;
constexpr float kStrikeScale = 2.0f;
constexpr float kHintPulseScale = 1.5f;
constexpr float kHintPulseSeconds = 0.2f;

// A null texture leaves the sprite with the picture it had, so a failed image load does not blank
// the button.
void setTexture(engine::Sprite* sprite, engine::Texture2D* texture)
{
    if (sprite && texture)
    {
        sprite->setTexture(texture);
    }
}

void showIf(engine::Node* node, bool visible)
{
    if (node)
    {
        node->setVisible(visible);
    }
}

void setText(engine::Label* label, const char* text)
{
    if (label)
    {
        label->setString(text);
    }
}

// The sprite stays invisible until `pageviewEvent` or `printSomethingInCPP` shows it. The parent
// receives it as a child, so callers only position and scale it further.
engine::Sprite* addHidden(engine::Node* parent, const char* file, const engine::Vec2& position)
{
    engine::Sprite* sprite = Pictures::sprite(file);
    sprite->setPosition(position);
    sprite->setVisible(false);
    parent->addChild(sprite);
    return sprite;
}

} // namespace

Chosebike* Chosebike::create()
{
    return engine::makeAutoreleased<Chosebike>();
}

engine::Scene* Chosebike::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    if (Chosebike* layer = Chosebike::create())
    {
        scene->addChild(layer);
    }
    return scene;
}

// A late "printSomething" must never reach a destroyed screen (the clean-up of a layer that
// leaves normally has removed the observer already).
Chosebike::~Chosebike()
{
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool Chosebike::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    // The callback captures this layer, so the registration must not outlive it. It is the
    // receiving end of the notification `callnotification` posts.
    engine::NotificationCenter::getInstance()->addObserver(this, kLikeNotification,
                                                           [this](engine::Ref*) { printSomethingInCPP(); });
    // Must be read before `setbikelayout`, which decides the third bike's lock from this copy. The
    // handlers further down read the saved level afresh instead.
    level = SavedKeys::get(SavedKeys::LEVEL);

    engine::Sprite* background = Pictures::sprite("blurr.jpg");
    background->setPosition(640.0f, 360.0f);
    addChild(background);

    // The window size and the three file names must be set before `setbikelayout`, which sizes the
    // pages from one and loads the pictures from the other.
    winSize = engine::Director::getInstance()->getWinSize();
    bikeImages[0] = "bike_01.jpg";
    bikeImages[1] = "bike_02.jpg";
    bikeImages[2] = "bike_03.jpg";
    setbikelayout();

    engine::Sprite* title = Pictures::sprite("selectbike.png");
    title->setPosition(640.0f, 697.0f);
    addChild(title, kTitleZOrder);

    // The four menu items; the begin button is made of two sprites whose textures change with
    // the page shown, so all four of its textures are loaded now.
    auto handler = [this](engine::Ref* sender) { backOrPlay(sender); };
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    beginTexture = cache->addImage(kBeginImage);
    beginPressedTexture = cache->addImage(kBeginPressedImage);
    unlockTexture = cache->addImage(kUnlockImage);
    unlockPressedTexture = cache->addImage(kUnlockPressedImage);
    // Both sprites are kept as members besides being handed to the menu item, because swapping
    // their textures later is how the button changes between begin and unlock.
    beginSprite = Pictures::sprite(kBeginImage);
    beginPressedSprite = Pictures::sprite(kBeginPressedImage);
    beginItem = engine::MenuItemSprite::create(beginSprite, beginPressedSprite, handler);
    if (beginItem && beginItem->getContentSize().width <= 0.0f)
    {
        // Without its pictures the button still needs an area to be pressed.
        beginItem->setContentSize(engine::Size(Pictures::kFallbackButtonWidth, Pictures::kFallbackButtonHeight));
    }

    engine::MenuItemSprite* back = Pictures::menuItem("back.png", "back_touch.png", handler);
    // The left arrow is the right arrow's picture mirrored. The normal and pressed states are
    // separate sprites, so each has to be flipped.
    engine::Sprite* leftNormal = Pictures::sprite(kArrowImage);
    engine::Sprite* leftSelected = Pictures::sprite(kArrowImage);
    leftNormal->setFlippedX(true);
    leftSelected->setFlippedX(true);
    engine::MenuItemSprite* left = engine::MenuItemSprite::create(leftNormal, leftSelected, handler);
    engine::MenuItemSprite* right = Pictures::menuItem(kArrowImage, kArrowImage, handler);

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0.0f, 0.0f);
    // The tag is what ties an item to its action: the four items share one handler, and
    // `backOrPlay` switches on it.
    const struct
    {
        engine::MenuItemSprite* item;
        int tag;
        engine::Vec2 position;
    } items[] = {
        {back, kBackTag, {150.0f, 77.0f}},
        {beginItem, kBeginTag, {1132.0f, 77.0f}},
        {left, kLeftArrowTag, {150.0f, 350.0f}},
        {right, kRightArrowTag, {1130.0f, 350.0f}},
    };
    for (const auto& entry : items)
    {
        // An item that could not be made is left out and the rest of the menu still works.
        if (entry.item)
        {
            entry.item->setPosition(entry.position);
            menu->addItem(entry.item, 0, entry.tag);
        }
    }
    addChild(menu);

    setKeyboardEnabled(true);

    const float w = winSize.width;
    const float h = winSize.height;
    hintLabel = engine::Label::createWithTTF("", kFont, kHintFontSize);
    subHintLabel = engine::Label::createWithTTF("", kFont, kHintFontSize);
    if (hintLabel)
    {
        // Hint positions follow the window size. At 1280 by 720 the upper line is centred at (640,
        // 72) and the lower one at (600, 28.8).
        hintLabel->setPosition(w / 2, 0.1f * h);
        addChild(hintLabel);
    }
    if (subHintLabel)
    {
        subHintLabel->setPosition(w / 2 - 40.0f, 0.04f * h);
        addChild(subHintLabel);
    }
    // Each condition has its own strike and icon: the like on the upper line, the level on the
    // lower. At a width of 1280 the strikes sit at x 690 and the icons at about 457.
    likeStrike = addHidden(this, "divider_main_screen.png", engine::Vec2(w / 2 + 50.0f, 0.1f * h));
    levelStrike = addHidden(this, "divider_main_screen.png", engine::Vec2(w / 2 + 50.0f, 0.04f * h));
    likeStrike->setScale(kStrikeScale);
    levelStrike->setScale(kStrikeScale);
    likeIcon = addHidden(this, "Facebook_like_thumb.png", engine::Vec2(w / 2.8f, 0.12f * h));
    levelIcon = addHidden(this, "medal_l.png", engine::Vec2(w / 2.8f, 0.04f * h));
    return true;
}

// Builds one page per bike and puts the locks on pages 1 and 2. Without a page view the rest of
// the screen is still built, so the other methods test `pageView` before using it.
void Chosebike::setbikelayout()
{
    pageView = engine::PageView::create();
    if (!pageView)
    {
        engine::log("Chosebike: the page view could not be made; no bike can be chosen");
        return;
    }
    pageView->setTouchEnabled(true);
    pageView->addEventListener([this](engine::Ref* sender, engine::PageView::EventType type)
                               { pageviewEvent(sender, type); });
    const engine::Size size(winSize.width, kPageHeight);
    pageView->setContentSize(size);

    bike2Lock = Pictures::sprite("lock.png");
    bike3Lock = Pictures::sprite("lock1.png");
    for (int i = 0; i < kPageCount; ++i)
    {
        engine::Panel* page = engine::Panel::create();
        if (!page)
        {
            continue;
        }
        page->setContentSize(size);
        const engine::Vec2 centre(size.width / 2, size.height / 2);
        if (engine::ImageView* picture = engine::ImageView::create(bikeImages[static_cast<size_t>(i)]))
        {
            // The tag carries the bike's index to `pageviewCallBack`, which has no other way to
            // tell which picture was touched.
            picture->setTag(i);
            picture->setTouchEnabled(true);
            picture->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type)
                                           { pageviewCallBack(sender, type); });
            picture->setPosition(centre);
            page->addChild(picture, 0, i);
        }
        if (i == 1 || i == 2)
        {
            // Index 1 is the second bike and index 2 the third; the first bike has no lock.
            engine::Sprite* lock = i == 1 ? bike2Lock : bike3Lock;
            lock->setPosition(centre);
            page->addChild(lock, kLockZOrder);
        }
        pageView->addPage(page);
    }
    pageView->setPosition(0.0f, 0.0f);
    addChild(pageView);
    pageView->setScrollThreshold(kScrollThreshold);

    // The second bike needs both the like and the level, so its lock stays at a sufficient level
    // without the like. The third depends on the level alone.
    bike2Lock->setVisible(!isSecondBikeAvailable());
    bike3Lock->setVisible(level < kThirdBikeLevel);
}

// Refreshes everything that depends on the page shown. The labels, icons and button are shared by
// all pages, so each case sets or clears them all; anything skipped would linger from the page
// before.
void Chosebike::pageviewEvent(engine::Ref* /*sender*/, engine::PageView::EventType type)
{
    if (type != engine::PageView::EventType::Turning || !pageView)
    {
        return;
    }
    switch (pageView->getCurrentPageIndex())
    {
    case 1:
        showIf(likeIcon, true);
        showIf(levelIcon, true);
        setText(hintLabel, kLikeHint);
        setText(subHintLabel, kSecondBikeLevelHint);
        if (SavedKeys::get(SavedKeys::LEVEL) < kSecondBikeLevel)
        {
            // Below the level only the like can be met, so its line is struck through if the like
            // is saved and the level line stays plain.
            showIf(likeStrike, SavedKeys::get(SavedKeys::isliked));
            showIf(levelStrike, false);
            showUnlockImages();
        }
        else
        {
            // At the level the bike still waits for the like, but both lines read as met: the
            // begin button then asks for the like.
            showIf(likeStrike, true);
            showIf(levelStrike, true);
            showBeginImages();
        }
        break;
    case 2:
        hideConditions();
        if (SavedKeys::get(SavedKeys::LEVEL) < kThirdBikeLevel)
        {
            // The third bike has a single condition, so the second line is emptied of the text the
            // second bike's page may have left there.
            setText(subHintLabel, "");
            setText(hintLabel, kThirdBikeHint);
            showUnlockImages();
        }
        else
        {
            setText(hintLabel, "");
            setText(subHintLabel, "");
            showBeginImages();
        }
        break;
    // Covers the first bike, which has no conditions.
    default:
        hideConditions();
        setText(hintLabel, "");
        setText(subHintLabel, "");
        showBeginImages();
        break;
    }
}

// A touch on a bike's picture: the click sounds when the finger goes down, and the choice is made
// only when the touch ends. A cancelled touch therefore chooses nothing.
void Chosebike::pageviewCallBack(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* picture = dynamic_cast<engine::Node*>(sender);
    if (!picture)
    {
        return;
    }
    if (type == engine::Widget::TouchEventType::Began)
    {
        engine::AudioEngine::getInstance()->playEffect(kClick);
        return;
    }
    if (type != engine::Widget::TouchEventType::Ended)
    {
        return;
    }
    switch (picture->getTag())
    {
    case 0:
        choose(0);
        break;
    case 1:
        if (isSecondBikeAvailable())
        {
            // With the like saved but the level too low, neither branch runs and the tap does
            // nothing more; the page's hint already names the level.
            choose(1);
        }
        else if (!SavedKeys::get(SavedKeys::isliked))
        {
            islikedonfb();
        }
        break;
    case 2:
        if (SavedKeys::get(SavedKeys::LEVEL) < kThirdBikeLevel)
        {
            engine::MessageBox::show(kMessageTitle, kThirdBikeMessage);
        }
        else
        {
            choose(2);
        }
        break;
    default:
        break;
    }
}

// Shared handler of the four menu items. The begin button follows the same lock rules as a tap on
// the picture, but answers a locked third bike by pulsing the hint instead of opening a message
// box.
void Chosebike::backOrPlay(engine::Ref* sender)
{
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item)
    {
        return;
    }
    engine::AudioEngine::getInstance()->playEffect(kClick);
    // Without a page view the page counts as 0, so the begin button still starts with the first
    // bike.
    const int page = pageView ? pageView->getCurrentPageIndex() : 0;
    switch (item->getTag())
    {
    case kBackTag:
        backToMenu();
        break;
    case kLeftArrowTag:
        if (pageView)
        {
            pageView->scrollToPage(page - 1);
        }
        break;
    case kRightArrowTag:
        if (pageView)
        {
            pageView->scrollToPage(page + 1);
        }
        break;
    case kBeginTag:
        // Puts the pressed picture on the button's normal sprite, so it keeps that look while the
        // screen is left. The locked branches below replace it with the unlock pictures, since
        // there the screen stays.
        setTexture(beginSprite, beginPressedTexture);
        if (page == 0)
        {
            choose(0);
        }
        else if (page == 1)
        {
            if (isSecondBikeAvailable())
            {
                choose(1);
            }
            else
            {
                showUnlockImages();
                if (!SavedKeys::get(SavedKeys::isliked))
                {
                    islikedonfb();
                }
            }
        }
        else if (page == 2)
        {
            if (isThirdBikeAvailable())
            {
                choose(2);
            }
            else
            {
                showUnlockImages();
                pulseHint();
            }
        }
        break;
    default:
        break;
    }
}

void Chosebike::islikedonfb()
{
    // The notification comes from this timer and not from a result of the Java call, which returns
    // nothing here. The scheduled lambda captures this layer.
    scheduleOnce([this](float dt) { callnotification(dt); }, kLikeDelaySeconds, kLikeKey);
    JavaCallHelpers::jniCommonVoidCall("likeonfb", kHostActivityClass);
}

void Chosebike::callnotification(float /*dt*/)
{
    engine::NotificationCenter::getInstance()->postNotification(kLikeNotification);
}

// Receives the like notification. The like is saved whichever page is shown, because the player
// may have turned the page during the delay.
void Chosebike::printSomethingInCPP()
{
    SavedKeys::set(SavedKeys::isliked, true);
    // The strike belongs to the second bike's hint line; on another page it would strike through
    // nothing, and the next turn to the second bike shows it from the saved like.
    if (pageView && pageView->getCurrentPageIndex() == 1)
    {
        showIf(likeStrike, true);
    }
}

// The key is not looked at: releasing any key goes back to the menu.
void Chosebike::onKeyReleased(engine::KeyCode /*key*/, engine::Event* /*event*/)
{
    backToMenu();
}

void Chosebike::backToMenu()
{
    if (m_exit.take())
    {
        engine::Director::getInstance()->replaceScene(
            engine::TransitionMoveIn::createFromRight(kBackTransitionSeconds, MainMenu::scene()));
    }
}

// Reads the saved values on each call, so a like stored while this screen is open counts at the
// next tap.
bool Chosebike::isSecondBikeAvailable()
{
    return SavedKeys::get(SavedKeys::isliked) && SavedKeys::get(SavedKeys::LEVEL) >= kSecondBikeLevel;
}

bool Chosebike::isThirdBikeAvailable()
{
    return SavedKeys::get(SavedKeys::LEVEL) >= kThirdBikeLevel;
}

void Chosebike::choose(int index)
{
    // Tested before anything is torn down, so a refused call leaves the running scene untouched.
    if (!m_exit.take())
    {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    if (engine::Scene* running = director->getRunningScene())
    {
        // This layer is a child of the scene `createScene` builds, so the removal can drop the
        // reference that keeps it alive. Keep any work on members above this line.
        running->removeAllChildrenWithCleanup(true);
    }
    // Set before `ExtraStuff::createScene` runs, so the chosen index is already in place while
    // that scene is built.
    ExtraStuff::biketype = index;
    director->replaceScene(
        engine::TransitionSlideIn::createFromLeft(kStoreTransitionSeconds, ExtraStuff::createScene()));
}

// Changes the normal and the pressed sprite together; changing one alone would make the button
// switch between begin and unlock while pressed.
void Chosebike::showBeginImages()
{
    setTexture(beginSprite, beginTexture);
    setTexture(beginPressedSprite, beginPressedTexture);
}

void Chosebike::showUnlockImages()
{
    setTexture(beginSprite, unlockTexture);
    setTexture(beginPressedSprite, unlockPressedTexture);
}

// Grows the hint to one and a half times its size and back, 0.4 seconds in all. The second step
// ends at scale 1, the label's normal size.
void Chosebike::pulseHint()
{
    if (hintLabel)
    {
        hintLabel->runAction(engine::Sequence::create(engine::ScaleTo::create(kHintPulseSeconds, kHintPulseScale),
                                                      engine::ScaleTo::create(kHintPulseSeconds, 1.0f)));
    }
}

// Hides both conditions of the second bike, for the pages where they do not apply. The hint texts
// are left to the caller.
void Chosebike::hideConditions()
{
    for (engine::Node* node : {static_cast<engine::Node*>(likeStrike), static_cast<engine::Node*>(levelStrike),
                               static_cast<engine::Node*>(likeIcon), static_cast<engine::Node*>(levelIcon)})
    {
        showIf(node, false);
    }
}
