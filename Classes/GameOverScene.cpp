/*
 * Settles a finished ride, then plays the results as a chain of timed actions. `init` reads the
 * saved distance and multiplier and stores the coins and the best distance before it builds
 * anything visible. The reveal goes from distance digits to unit label, multiplier, divider and
 * counter, each step started by the callback that ends the one before; `stopSpin` and `stopStep`
 * then call each other until the counter stands. The buttons stay disabled until that chain
 * reaches the leftmost digit, so a step that cannot show its label must still start the next.
 * `m_exit` gates every way off the screen.
 */
#include "Classes/GameOverScene.h"

#include "Classes/Chosebike.h"
#include "Classes/ExtraStuff.h"
#include "Classes/MainMenu.h"
#include "Classes/NativeUtils.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Saturating.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionMoveIn.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Animate.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace
{

const char* const kLayout = "NewFolder/GameOver.csb";
const char* const kFont = "fonts/RobotoCondensed-Bold.ttf";
const char* const kClick = "click3.mp3";
const char* const kLeaderboardId = "leaderboardid";
const char* const kDividerImage = "NewFolder/divider_main_screen.png";

// The layout lies over the layer's own menu (1) and over the labels left at 0. The photo frame's 2
// ranks it among the layout's children, not the layer's.
constexpr int kLayoutZOrder = 100;
constexpr int kPhotoFrameZOrder = 2;
constexpr int kMenuZOrder = 1;
// Keeps the counter above the standing (10) and the reveal labels (0), which share its parent.
constexpr int kCounterZOrder = 20000;

// The shadow of the reveal's labels.
constexpr engine::Color4B kShadowColour{0, 0, 0, 255};
const engine::Size kShadowOffset(5.0f, 5.0f);
constexpr int kShadowBlur = 1;

// Buttons slide up from below the screen into the bottom row.
constexpr float kButtonStartY = -300.0f;
constexpr float kButtonSeconds = 0.2f;
const engine::Vec2 kShareEnd(213.0f, 48.0f);
const engine::Vec2 kReplayEnd(1065.0f, 48.0f);
const engine::Vec2 kHomeEnd(640.0f, 48.0f);

// The photo flies in from above the screen, turning once, and lands tilted over its frame.
const engine::Vec2 kPhotoStart(800.0f, 1400.0f);
// The photo turns a full 360 degrees from this angle, so it comes to rest at the same tilt.
constexpr float kPhotoTiltDegrees = -29.19f;
constexpr float kPhotoSeconds = 1.0f;

// The reveal: rows of the layout, points; sizes of its labels.
constexpr float kRevealFontSize = 40.0f;
constexpr float kRevealScale = 1.5f;
constexpr float kDistanceRowY = 410.0f;
const engine::Vec2 kDistanceCaption(840.0f, 410.0f);
constexpr float kDistanceCaptionSeconds = 0.2f;
// Digit i starts at 1860 + 150 * i and ends at 1000 + 30 * i, so the widely spaced row closes up
// as it flies in.
constexpr float kDigitStartX = 1860.0f;
constexpr float kUnitStartX = 1800.0f;
constexpr float kDigitStartStep = 150.0f;
constexpr float kDigitEndX = 1000.0f;
constexpr float kDigitEndStep = 30.0f;
constexpr float kDigitSecondsStep = 0.2f;
constexpr float kUnitSecondsStep = 0.3f;
constexpr float kMultiplierRowY = 348.0f;
const engine::Vec2 kMultiplierCaption(812.0f, 348.0f);
constexpr float kMultiplierStartX = 1200.0f;
constexpr float kMultiplierGap = 30.0f;
constexpr float kSmallScale = 0.1f;
constexpr float kMultiplierSeconds = 0.3f;
const engine::Vec2 kDividerPosition(600.0f, 295.0f);
constexpr float kDividerScale = 5.0f;
constexpr float kDividerSeconds = 0.2f;
const engine::Vec2 kTotalCaption(600.0f, 235.0f);
constexpr float kCounterX = 776.0f;
// Five digits at this spacing stand at x 776, 851, 926, 1001 and 1076, the units last.
constexpr float kCounterStep = 75.0f;
constexpr float kCounterY = 235.0f;

// The player's standing after the ride: the best distance over the distance row, the coin balance
// at the top right, as the store shows it.
const engine::Vec2 kBestPosition(900.0f, 478.0f);
constexpr float kBestFontSize = 30.0f;
constexpr engine::Color4B kBestColour{125, 138, 165, 255};
constexpr engine::Color4B kNewBestColour{255, 204, 51, 255};
const engine::Vec2 kBalanceIcon(1092.0f, 672.0f);
const engine::Vec2 kBalanceLabel(1122.0f, 672.0f);
constexpr float kBalanceFontSize = 30.0f;
constexpr engine::Color4B kBalanceColour{60, 207, 110, 255};
constexpr int kStandingZOrder = 10;

engine::Label* makeLabel(const std::string& text, float size, bool shadow)
{
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    // A label that could not be made is passed on as null, so callers test the result before using
    // it.
    if (label && shadow)
    {
        label->enableShadow(kShadowColour, kShadowOffset, kShadowBlur);
    }
    return label;
}

// One label of the reveal: the shadowed text at the reveal's size, at `scale`, placed at `start`
// under `parent`. Null when the font cannot be loaded; the step goes on without it.
engine::Label* addRevealLabel(engine::Node* parent, const std::string& text, engine::Vec2 start, float scale,
                              int tag = engine::Node::kInvalidTag)
{
    engine::Label* label = makeLabel(text, kRevealFontSize, true);
    if (label)
    {
        label->setScale(scale);
        label->setPosition(start);
        parent->addChild(label, 0, tag);
    }
    return label;
}

// A step of the reveal that hands over to the next: `step`, a pause, then `next`.
engine::Sequence* thenAfterPause(engine::FiniteTimeAction* step, float pauseSeconds, std::function<void()> next)
{
    return engine::Sequence::create(step, engine::DelayTime::create(pauseSeconds),
                                    engine::CallFunc::create(std::move(next)));
}

std::string counterFrame(int index)
{
    return "frames/" + std::to_string(index) + ".png";
}

} // namespace

GameOverScene* GameOverScene::create()
{
    return engine::makeAutoreleased<GameOverScene>();
}

engine::Scene* GameOverScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    // Without a layer the scene is still returned, only empty.
    if (GameOverScene* layer = GameOverScene::create())
    {
        scene->addChild(layer);
    }
    return scene;
}

int GameOverScene::coinsFor(int distance, int multiplier)
{
    // The division comes first and drops the remainder, so only full hundreds pay: 250 points at
    // multiplier 2 give 2 * 2 = 4, not 5. Negative inputs count as 0, and the product is formed in
    // 64 bits so that it cannot overflow before the cap below.
    const int64_t coins = static_cast<int64_t>(std::max(distance, 0) / 100) * std::max(multiplier, 0);
    // The cap makes the narrowing cast exact: a product beyond INT_MAX pays INT_MAX.
    return static_cast<int>(std::min<int64_t>(coins, INT_MAX));
}

bool GameOverScene::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    setKeyboardEnabled(true);

    const unsigned draw = engine::arc4random() % 5;
    if (draw == kAdvertisementRemainderA || draw == kAdvertisementRemainderB)
    {
        // Only scheduled here, so the host is not called while the screen is still being built.
        scheduleOnce([this](float dt) { showInterstitial(dt); }, kAdvertisementDelaySeconds, "showInterstitial");
    }

    distanceCovered = SavedKeys::get(SavedKeys::distancecovered);
    // Corrected once in the field itself, because the distance label, the best distance and the
    // digit reveal all divide it without testing it again.
    if (distanceCovered < 0)
    {
        engine::log("GameOverScene: saved distance %d is negative; the ride counts as 0", distanceCovered);
        distanceCovered = 0;
    }
    doubler = SavedKeys::get(SavedKeys::avaldoublerAtResults);
    // A multiplier of 0 would wipe out the ride's coins in `coinsFor`; 1 leaves them as earned.
    if (doubler < 1)
    {
        engine::log("GameOverScene: saved coin multiplier %d is below 1; the ride pays at 1", doubler);
        doubler = 1;
    }
    // The pay-out and the best distance are saved before anything of the reveal runs, so leaving
    // early loses nothing; then the leaderboard hears the best.
    earnedCoins = coinsFor(distanceCovered, doubler);
    // `payOut` reads `earnedCoins`, so the coins must be worked out first, and `submitBest` reads
    // the stored best, so it must come after. For example, 12345 points at multiplier 2 pay 123 *
    // 2 = 246 coins and count as 1234 m.
    const bool newBest = payOut();
    submitBest();

    // Needed before `addLayerLabels` and the menu items, which are placed at fractions of it.
    winSize = engine::Director::getInstance()->getWinSize();

    layoutRoot = engine::LayoutLoader::createNode(kLayout);
    if (layoutRoot)
    {
        addChild(layoutRoot, kLayoutZOrder);
        if (engine::Node* hidden = layoutChild(kHiddenTag, "node hidden on entry"))
        {
            hidden->setVisible(false);
        }
    }
    else
    {
        engine::log("GameOverScene: %s could not be loaded; the results have no buttons (the back key still works)",
                    kLayout);
    }
    // The stops run from the units sprite at index 4 down to the leftmost at 0.
    stopIndex = kCounterDigits - 1;

    // Fills the three button pointers, so it has to run before the loop below attaches the
    // listeners. A button that was not found stays null and is skipped.
    placeButtons();
    showPhoto();
    for (engine::Button* button : {shareButton, replayButton, homeButton})
    {
        if (button)
        {
            button->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type)
                                          { onButtonClick(sender, type); });
        }
    }
    addLayerLabels();
    addStanding(newBest);

    // The two menu items on the layer, under the layout.
    auto handler = [this](engine::Ref* sender) { menuCloseCallback(sender); };
    // Both items share one handler, which tells them apart by the tags given to `addItem`.
    engine::MenuItemSprite* restart = Pictures::menuItem("restart.png", "restart.png", handler);
    engine::MenuItemSprite* home = Pictures::menuItem("home.jpg", "home.jpg", handler);
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0.0f, 0.0f);
    restart->setPosition(0.4f * winSize.width, 0.2f * winSize.height);
    home->setPosition(0.7f * winSize.width, 0.2f * winSize.height);
    menu->addItem(restart, 0, kRestartItemTag);
    menu->addItem(home, 0, kHomeItemTag);
    addChild(menu, kMenuZOrder);

    // "DISTANCE :" grows and fades in, then the digits follow it in.
    if (engine::Label* caption = addRevealLabel(revealParent(), "DISTANCE :", kDistanceCaption, 1.0f))
    {
        // The fade needs an invisible start; over the same 0.2 seconds the caption grows from
        // scale 1.0 to 1.5.
        caption->setOpacity(0);
        caption->runAction(engine::Spawn::create(engine::ScaleTo::create(kDistanceCaptionSeconds, kRevealScale),
                                                 engine::FadeIn::create(kDistanceCaptionSeconds)));
    }
    revealDistance();

    earnedCoins = coinsFor(distanceCovered, doubler);
    // If labels could not be made, `revealDistance` may already have run on into `dividerStep`.
    // The divider's timed action still lies ahead of `scoreSpin`, so the digits and sprites
    // prepared here are in place when the counter starts.
    getTotalScore(earnedCoins);
    for (int i = 0; i < kCounterDigits; ++i)
    {
        engine::Sprite* digit = Pictures::sprite(counterFrame(0));
        digit->setPosition(kCounterX + kCounterStep * static_cast<float>(i), kCounterY);
        revealParent()->addChild(digit, kCounterZOrder);
        // Stored left to right, so index 0 is the highest place and index 4 the units, the reverse
        // of `coinDigits`.
        coinDigitSprites.push_back(digit);
    }
    return true;
}

// The leaderboard service lives in the host; whatever goes wrong there must not take the screen
// with it.
void GameOverScene::submitBest()
{
    try
    {
        if (NativeUtils::isSignedIn())
        {
            // The best comes from the store, not from this ride: a ride short of the record sends
            // the old record again, and after a failed save the unsaved distance is not sent.
            NativeUtils::submitScore(kLeaderboardId, SavedKeys::get(SavedKeys::bestDistance));
        }
    }
    catch (...)
    {
        engine::log("exception occured while updating score");
    }
}

void GameOverScene::placeButtons()
{
    if (!layoutRoot)
    {
        return;
    }
    // The cast gives null both for a missing node and for one that is not a button, and later code
    // treats the two alike.
    shareButton = dynamic_cast<engine::Button*>(layoutChild(kShareTag, "share button"));
    homeButton = dynamic_cast<engine::Button*>(layoutChild(kHomeTag, "home button"));
    replayButton = dynamic_cast<engine::Button*>(layoutChild(kReplayTag, "replay button"));
    // Read before the loop below moves anything. The home button borrows this x, so it and the
    // replay button start at the same point and part on the way up.
    const float replayX = replayButton ? replayButton->getPositionX() : kReplayEnd.x;
    const struct
    {
        engine::Button* button;
        float startX;
        engine::Vec2 end;
    } rows[] = {
        {shareButton, shareButton ? shareButton->getPositionX() : 0.0f, kShareEnd},
        {homeButton, replayX, kHomeEnd},
        {replayButton, replayX, kReplayEnd},
    };
    for (const auto& row : rows)
    {
        if (row.button)
        {
            row.button->setPosition(row.startX, kButtonStartY);
            row.button->runAction(engine::MoveTo::create(kButtonSeconds, row.end));
        }
    }
    // `stopSpin` turns them on again once the counter has come to its leftmost digit.
    setButtonsEnabled(false);
}

void GameOverScene::showPhoto()
{
    if (!layoutRoot)
    {
        return;
    }
    engine::Node* frame = layoutChild(kPhotoFrameTag, "photo frame");
    if (frame)
    {
        frame->setLocalZOrder(kPhotoFrameZOrder);
    }
    auto* photo = dynamic_cast<engine::Sprite*>(layoutChild(kPhotoTag, "photo sprite"));
    if (!photo)
    {
        return;
    }
    // The capture of this ride replaces any older one the cache still holds under the same path.
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + kScreenshotFile;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->removeTextureForKey(path);
    // Only this screen shows the photo, a full-screen picture: it goes when the screen does.
    cache->releaseWhenUnused(path);
    if (engine::FileUtils::getInstance()->isFileExist(path))
    {
        if (engine::Texture2D* texture = cache->addImage(path))
        {
            photo->setTexture(texture);
        }
    }
    else
    {
        engine::log("GameOverScene: no %s in the writable folder; the frame stays empty", kScreenshotFile);
    }
    photo->setPosition(kPhotoStart);
    photo->setRotation(kPhotoTiltDegrees);
    // Frame and photo are both children of the layout root, so the frame's position can serve
    // directly as the photo's target.
    const engine::Vec2 rest = frame ? frame->getPosition() : photo->getPosition();
    photo->runAction(engine::Spawn::create(engine::RotateBy::create(kPhotoSeconds, 360.0f),
                                           engine::MoveTo::create(kPhotoSeconds, rest)));
}

void GameOverScene::addLayerLabels()
{
    const float w = winSize.width;
    const float h = winSize.height;
    // Adds the label if there is one and hands it back either way, so the lines below can place
    // the next label from it or fall back to fixed fractions of the window.
    const auto place = [this](engine::Label* label, float x, float y, int z = 0)
    {
        if (label)
        {
            label->setPosition(x, y);
            addChild(label, z);
        }
        return label;
    };
    const auto rightOf = [](const engine::Label* label)
    { return label ? label->getPositionX() + label->getContentSize().width : 0.0f; };

    place(makeLabel("Game Over", 40.0f, false), 0.5f * w, 0.9f * h);
    place(makeLabel("Score", 30.0f, false), 0.2f * w, 0.75f * h);
    engine::Label* distanceCaption = place(makeLabel("Distance Covered: ", 20.0f, false), 0.3f * w, 0.7f * h);
    const float captionX = distanceCaption ? distanceCaption->getPositionX() : 0.3f * w;
    const float captionY = distanceCaption ? distanceCaption->getPositionY() : 0.7f * h;
    if (engine::Label* distance = place(makeLabel("0", 30.0f, false), rightOf(distanceCaption), captionY))
    {
        // A tenth of the points with the remainder dropped: 12345 shows as 1234m, the same figure
        // `payOut` compares with the best.
        distance->setString(std::to_string(distanceCovered / 10) + "m");
    }
    engine::Label* doublerCaption = place(makeLabel("Coin Doubler :", 30.0f, false), captionX, 0.65f * h);
    const float doublerX = doublerCaption ? doublerCaption->getPositionX() : captionX;
    if (engine::Label* multiplier = place(makeLabel("1", 30.0f, false), rightOf(doublerCaption), 0.65f * h))
    {
        multiplier->setString("x " + std::to_string(doubler));
    }
    if (engine::Label* survived = place(makeLabel("", 50.0f, false), doublerX, 0.55f * h))
    {
        survived->setString("I survived " + SavedKeys::get(SavedKeys::time) + " sec");
    }
    // Uses the layout's z-order instead of the 0 of its neighbours, because it belongs to the
    // counter row of the reveal.
    place(makeLabel("Total Coins :", 50.0f, true), kTotalCaption.x, kTotalCaption.y, kLayoutZOrder);
    engine::Label* earned = place(makeLabel("0", 30.0f, false), 0.6f * w, 0.4f * h);

    earnedCoins = coinsFor(distanceCovered, doubler);
    if (earned)
    {
        earned->setString(std::to_string(earnedCoins));
    }
}

// The coins and the best distance in one transaction: a kill between two writes would otherwise
// keep a ride's record without its coins, or its coins without its record.
bool GameOverScene::payOut()
{
    SavedKeys::Batch ride;
    ride.set(SavedKeys::coins, engine::saturatingAdd(SavedKeys::get(SavedKeys::coins), earnedCoins));
    const int shownDistance = distanceCovered / 10;
    // Strictly less, so equalling the best is no new one: with 1234 stored, a ride of 12349 points
    // also gives 1234 and changes nothing. The comparison has to come before the save, after which
    // the stored best would already be this ride's.
    const bool newBest = SavedKeys::get(SavedKeys::bestDistance) < shownDistance;
    if (newBest)
    {
        ride.set(SavedKeys::bestDistance, shownDistance);
    }
    if (!ride.save())
    {
        engine::log("GameOverScene: the ride's %d coins and its distance could not be saved", earnedCoins);
        // False even for a record ride: `addStanding` shows the stored best, and "NEW BEST" must
        // not stand beside the old figure.
        return false;
    }
    return newBest;
}

// What the player holds after the ride, read back from the store so the screen shows what was
// kept (after a failed save, the standing before the ride).
void GameOverScene::addStanding(bool newBest)
{
    // The same parent as the reveal, so these fixed positions are in the same coordinates as its
    // rows.
    engine::Node* parent = revealParent();
    const std::string best = std::to_string(SavedKeys::get(SavedKeys::bestDistance)) + " m";
    bestLabel = makeLabel((newBest ? "NEW BEST " : "BEST ") + best, kBestFontSize, false);
    if (bestLabel)
    {
        bestLabel->setTextColor(newBest ? kNewBestColour : kBestColour);
        bestLabel->setPosition(kBestPosition);
        parent->addChild(bestLabel, kStandingZOrder);
    }
    engine::Sprite* coin = Pictures::sprite("coins.png");
    coin->setPosition(kBalanceIcon);
    parent->addChild(coin, kStandingZOrder);
    balanceLabel = makeLabel(std::to_string(SavedKeys::get(SavedKeys::coins)), kBalanceFontSize, false);
    if (balanceLabel)
    {
        balanceLabel->setTextColor(kBalanceColour);
        // Anchored at its left edge, so a longer balance grows away from the coin icon and not
        // over it.
        balanceLabel->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        balanceLabel->setPosition(kBalanceLabel);
        parent->addChild(balanceLabel, kStandingZOrder);
    }
}

void GameOverScene::getScore(int value)
{
    distanceDigits.clear();
    while (value > 0)
    {
        distanceDigits.push_back(value % 10);
        value /= 10;
    }
    // 1234 gives 4, 3, 2, 1, 0, and a value of 0 skips the loop and gives a single 0. The list is
    // therefore never empty, and `revealDistance` always has a last digit to follow with the unit
    // label and the next step.
    distanceDigits.push_back(0);
}

void GameOverScene::getTotalScore(int value)
{
    coinDigits.clear();
    // Always five entries, one for each counter sprite: 246 gives 6, 4, 2, 0, 0. Above 99999 the
    // higher places are left out, so 123456 gives 6, 5, 4, 3, 2.
    for (int i = 0; i < kCounterDigits; ++i)
    {
        coinDigits.push_back(value % 10);
        value /= 10;
    }
}

// The digits fly in from beyond the right edge, the most significant first, each a little later
// than the one before; the unit label follows the last one and starts the multiplier step.
void GameOverScene::revealDistance()
{
    getScore(distanceCovered / 10);
    engine::Node* parent = revealParent();
    const int n = static_cast<int>(distanceDigits.size());
    for (int i = 0; i < n; ++i)
    {
        const float fi = static_cast<float>(i);
        // Reads the list from its end, so the extra 0 leads: 12345 points become 1234 and the row
        // reads 01234.
        const int digit = distanceDigits[static_cast<size_t>(n - 1 - i)];
        const engine::Vec2 start(kDigitStartX + kDigitStartStep * fi, kDistanceRowY);
        if (engine::Label* label = addRevealLabel(parent, std::to_string(digit), start, kRevealScale, i))
        {
            // Digit i travels for 0.2 * (i + 1) seconds; in a row of five the last one lands at x
            // 1120 after 1.0 second.
            label->runAction(engine::Sequence::create(
                engine::MoveTo::create(kDigitSecondsStep * (fi + 1.0f),
                                       engine::Vec2(kDigitEndX + kDigitEndStep * fi, kDistanceRowY)),
                engine::DelayTime::create(kDigitSecondsStep)));
            distanceDigitLabels.push_back(label);
        }
        // Only the pass for the last digit goes on to the unit label, so the next step is started
        // once.
        if (i != n - 1)
        {
            continue;
        }
        unitLabel =
            addRevealLabel(parent, "mt", engine::Vec2(kUnitStartX + kDigitStartStep * fi, kDistanceRowY), kRevealScale);
        // With no label there is no action to carry the callback. The next step starts at once, or
        // the chain would end here and the buttons would stay disabled.
        if (!unitLabel)
        {
            multiplierStep();
            continue;
        }
        // After five digits the label moves for 0.3 * 5 = 1.5 seconds to x 1000 + 30 * 5.5 = 1165,
        // so it arrives behind the last digit; 0.3 seconds later the multiplier follows.
        unitLabel->runAction(thenAfterPause(
            engine::MoveTo::create(kUnitSecondsStep * (fi + 1.0f),
                                   engine::Vec2(kDigitEndX + kDigitEndStep * (fi + 1.5f), kDistanceRowY)),
            kUnitSecondsStep, [this] { multiplierStep(); }));
    }
}

void GameOverScene::multiplierStep()
{
    engine::Node* parent = revealParent();
    if (engine::Label* caption = addRevealLabel(parent, "MULTIPLIER :", kMultiplierCaption, kSmallScale))
    {
        caption->runAction(engine::ScaleTo::create(kDistanceCaptionSeconds, kRevealScale));
    }
    engine::Label* value = addRevealLabel(parent, std::to_string(doubler) + "x",
                                          engine::Vec2(kMultiplierStartX, kMultiplierRowY), kRevealScale);
    // The caption can be missing without harm, but this label carries the callback, so its absence
    // has to start `dividerStep` directly.
    if (!value)
    {
        dividerStep();
        return;
    }
    // The unit label has finished its move by now, so this is its resting x: 1165 after five
    // digits, which puts the multiplier at 1135. Without a unit label the target is 970.
    const float unitX = unitLabel ? unitLabel->getPositionX() : kDigitEndX;
    value->runAction(thenAfterPause(
        engine::MoveTo::create(kMultiplierSeconds, engine::Vec2(unitX - kMultiplierGap, kMultiplierRowY)),
        kMultiplierSeconds, [this] { dividerStep(); }));
}

void GameOverScene::dividerStep()
{
    engine::Sprite* divider = Pictures::sprite(kDividerImage);
    // Anchored at its left end, so growing from scale 0.1 to 5 draws the line out to the right
    // from a fixed point.
    divider->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    divider->setPosition(kDividerPosition);
    divider->setScale(kSmallScale);
    revealParent()->addChild(divider);
    divider->runAction(thenAfterPause(engine::ScaleTo::create(kDividerSeconds, kDividerScale), kDividerSeconds,
                                      [this] { scoreSpin(); }));
}

// Every counter sprite rolls through the 19 drum pictures, over and over, until its stop.
void GameOverScene::scoreSpin()
{
    // `front()` below needs at least one sprite.
    if (coinDigitSprites.empty())
    {
        return;
    }
    // One size serves for all sprites, since they start from the same picture. It is taken before
    // the roll begins.
    const engine::Rect box = coinDigitSprites.front()->getBoundingBox();
    const engine::Rect cut(0.0f, 0.0f, box.size.width, box.size.height);
    for (engine::Sprite* sprite : coinDigitSprites)
    {
        std::vector<engine::SpriteFrame*> frames;
        for (int i = 0; i < kCounterFrames; ++i)
        {
            frames.push_back(engine::SpriteFrame::create(counterFrame(i), cut));
        }
        // One pass through the 19 pictures lasts 19 * 0.05 = 0.95 seconds. Each sprite gets its
        // own animation and action.
        engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameSeconds);
        sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }
    stopSpin();
}

void GameOverScene::stopSpin()
{
    // The range check also ends the chain: after the leftmost stop `stopIndex` is -1 and nothing
    // more is scheduled.
    if (stopIndex >= 0 && stopIndex < static_cast<int>(coinDigitSprites.size()))
    {
        // The timer runs on the sprite it will stop, beside that sprite's endless roll.
        coinDigitSprites[static_cast<size_t>(stopIndex)]->runAction(engine::Sequence::create(
            engine::DelayTime::create(kDigitStopSeconds), engine::CallFunc::create([this] { stopStep(); })));
    }
    if (stopIndex == 0)
    {
        // Reached with four digits standing and 0.25 seconds to go for the last, about 4 * 0.25 =
        // 1 second after the spin began.
        setButtonsEnabled(true);
    }
}

void GameOverScene::stopStep()
{
    // `stopSpin` checked this index before scheduling the call, and it does not change in between
    // because only one stop is pending at a time.
    engine::Sprite* sprite = coinDigitSprites[static_cast<size_t>(stopIndex)];
    const int digit = coinDigits.empty() ? 0 : coinDigits.front();
    // Digit d rests on picture 2 * d: 7 loads frames/14.png, and 9 loads frames/18.png, the last
    // of the 19.
    lastDigitTexture = engine::TextureCache::getInstance()->addImage(counterFrame(2 * digit));
    if (lastDigitTexture)
    {
        // The size is read before the texture changes, so the resting digit keeps the size of the
        // rolling pictures.
        const engine::Rect box = sprite->getBoundingBox();
        sprite->setTexture(lastDigitTexture);
        sprite->setTextureRect(engine::Rect(0.0f, 0.0f, box.size.width, box.size.height));
    }
    if (!coinDigits.empty())
    {
        // Brings the next higher place to the front: 6, 4, 2, 0, 0 becomes 4, 2, 0, 0, 6. After
        // five stops the list is back in its first order.
        std::rotate(coinDigits.begin(), coinDigits.begin() + 1, coinDigits.end());
    }
    // Ends the endless roll, which would otherwise lay its next frame over the final digit. The
    // timer that made this call is on the same sprite, but already at its last step.
    sprite->stopAllActions();
    // Lowered before `stopSpin`, which schedules whichever digit `stopIndex` names.
    --stopIndex;
    stopSpin();
}

void GameOverScene::setButtonsEnabled(bool enabled)
{
    for (engine::Button* button : {shareButton, replayButton, homeButton})
    {
        if (button)
        {
            button->setEnabled(enabled);
        }
    }
}

void GameOverScene::showInterstitial(float /*dt*/)
{
    NativeUtils::showInterstitialAD();
}

void GameOverScene::onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node)
    {
        return;
    }
    engine::AudioEngine::getInstance()->playEffect(kClick);
    // The buttons act on the press; the later events of the same touch end here, so one touch acts
    // once.
    if (type != engine::Widget::TouchEventType::Began)
    {
        return;
    }
    const int tag = node->getTag();
    // Sharing stays on this screen, so it does not ask the gate. `take()` stands last in the
    // condition and is reached only for the two buttons that leave.
    if ((tag == kReplayTag || tag == kHomeTag) && !m_exit.take())
    {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    switch (tag)
    {
    case kShareTag:
        NativeUtils::shareText();
        break;
    case kReplayTag:
        // The results stay whole under the store as it moves in (an emptied scene would show
        // black there); the transition discards them when it ends.
        director->replaceScene(engine::TransitionMoveIn::createFromTop(kTransitionSeconds, ExtraStuff::createScene()));
        break;
    case kHomeTag:
        director->replaceScene(MainMenu::scene());
        break;
    default:
        break;
    }
}

void GameOverScene::menuCloseCallback(engine::Ref* sender)
{
    engine::AudioEngine::getInstance()->playEffect(kClick);
    auto* item = dynamic_cast<engine::Node*>(sender);
    // Only the home item leaves. `take()` is tested last, so a press on the other item does not
    // reach the gate.
    if (!item || item->getTag() != kHomeItemTag || !m_exit.take())
    {
        return;
    }
    // As for the replay: the results stay whole under the incoming screen.
    engine::Director::getInstance()->replaceScene(
        engine::TransitionMoveIn::createFromRight(kTransitionSeconds, Chosebike::createScene()));
}

void GameOverScene::onKeyReleased(engine::KeyCode /*key*/, engine::Event* /*event*/)
{
    // The key is not looked at: any release that arrives here leads to the main menu. It does not
    // depend on the buttons being enabled, so it works during the reveal too.
    if (!m_exit.take())
    {
        return;
    }
    engine::Director::getInstance()->replaceScene(
        engine::TransitionMoveIn::createFromRight(kTransitionSeconds, MainMenu::scene()));
}

engine::Node* GameOverScene::revealParent()
{
    return layoutRoot ? layoutRoot : this;
}

engine::Node* GameOverScene::layoutChild(int tag, const char* what) const
{
    engine::Node* found = layoutRoot ? layoutRoot->getChildByTag(tag) : nullptr;
    if (!found)
    {
        // A missing node is logged and returned as null, which callers take as a part to leave
        // out; `what` serves only this message.
        engine::log("GameOverScene: %s has no %s with tag %d", kLayout, what, tag);
    }
    return found;
}
