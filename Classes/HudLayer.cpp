#include "Classes/HudLayer.h"

#include "Classes/MainMenu.h"
#include "Classes/MainScene.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Rect.h"
#include "engine/base/Saturating.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/CallFunc.h"
#include "engine/scene/DelayTime.h"
#include "engine/scene/Label.h"
#include "engine/scene/MoveTo.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Reachability.h"

#include <string>
#include <utility>

namespace
{

const char* const kFont = "fonts/Roboto-Condensed.ttf";
constexpr float kFontSize = 30.0f;
const char* const kPauseLayout = "NewFolder/PauseScene.csb";
const char* const kEndSlowMotionKey = "setdefaultsacletime";

// The pressed slow-motion picture is drawn larger than the normal one.
constexpr float kSlowMotionPressedScale = 1.5f;
// A spent-out slow-motion button looks dimmed while it cannot be pressed.
constexpr engine::Color3B kDisabledTint{120, 120, 120};
constexpr uint8_t kDisabledOpacity = 160;

constexpr int kOverlayZ = 100;
constexpr int kTutorialZ = 1000;
constexpr int kMenuZ = 1;
constexpr int kDistanceLabelZ = 20;
constexpr int kCountLabelZ = 10;
constexpr int kSlowMotionLabelZ = 101;
// Under the count labels, so that nothing else is drawn between the HUD's labels (they share one
// glyph sheet and are drawn in one call); the ring overlaps none of them but the slow-motion count.
constexpr int kSlowMotionRingZ = 5;
// Tag of the delayed pause on the HUD, so the panel's buttons can call it off.
constexpr int kPauseActionTag = 4201;

// A picture that must keep an area even when its file cannot be loaded: the touch zones and the
// tutorial picture are touch targets of the ride, and an empty sprite of no size could never be
// touched (a missing tutorial picture would leave the first ride unable to start).
engine::Sprite* targetSprite(const std::string& file, const engine::Size& fallbackSize)
{
    engine::Sprite* sprite = Pictures::sprite(file);
    if (!sprite->getTexture())
    {
        sprite->setContentSize(fallbackSize);
    }
    return sprite;
}

bool touchInside(const engine::Node* node, const engine::Touch* touch)
{
    const engine::Vec2 local = node->convertToNodeSpace(touch->getLocation());
    return engine::Rect(engine::Vec2(), node->getContentSize()).containsPoint(local);
}

engine::Scheduler* scheduler()
{
    return engine::Director::getInstance()->getScheduler();
}

} // namespace

HudLayer* HudLayer::create()
{
    return engine::makeAutoreleased<HudLayer>();
}

bool HudLayer::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }

    winSize = engine::Director::getInstance()->getWinSize();
    helmetCount = SavedKeys::get(SavedKeys::avalhelemet);
    slowMotionCount = SavedKeys::get(SavedKeys::avalslowmotions);
    doublerCount = SavedKeys::get(SavedKeys::avaldoubler);

    buildElements();
    if (slowMotionCount < 1)
    {
        slowMotionButton->setEnabled(false);
    }
    pausescene();
    return true;
}

void HudLayer::cleanup()
{
    if (m_slowMotionActive)
    {
        m_slowMotionActive = false;
        scheduler()->setTimeScale(1.0f);
    }
    engine::Layer::cleanup();
}

void HudLayer::buildElements()
{
    const float w = winSize.width;
    const float h = winSize.height;
    const auto callback = [this](engine::Ref* sender) { menuCloseCallback(sender); };

    tutorialImage = targetSprite("tutorial.png", engine::Size(0.75f * w, 0.75f * h));
    tutorialImage->setPosition(w / 2, h / 2);
    addChild(tutorialImage, kTutorialZ);

    pauseButton = Pictures::menuItem("pause.png", "pause_touch.png", callback);
    pauseButton->setTag(kPauseTag);
    pauseButton->setPosition(w - pauseButton->getBoundingBox().size.width, h - 50);

    engine::Sprite* slowNormal = targetSprite("slomo_btn.png", engine::Size(96, 96));
    engine::Sprite* slowPressed = Pictures::sprite("slomo_btn_touch.png");
    engine::Sprite* slowDisabled = Pictures::sprite("slomo_btn.png");
    slowDisabled->setColor(kDisabledTint);
    slowDisabled->setOpacity(kDisabledOpacity);
    slowMotionButton = engine::MenuItemSprite::create(slowNormal, slowPressed, slowDisabled, callback);
    slowMotionButton->setTag(kSlowMotionTag);
    slowMotionButton->setPosition(0.06f * w, 0.1f * h);
    // The pressed picture is enlarged about the button's centre, not its corner.
    slowPressed->setScale(kSlowMotionPressedScale);
    const engine::Size pressedSize = slowPressed->getContentSize();
    slowPressed->setPosition(-(kSlowMotionPressedScale - 1) * pressedSize.width / 2,
                             -(kSlowMotionPressedScale - 1) * pressedSize.height / 2);

    engine::Menu* menu = engine::Menu::create(pauseButton, slowMotionButton);
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ);

    engine::Sprite* distanceIcon = Pictures::sprite("distance.png");
    const float distanceIconHeight = distanceIcon->getBoundingBox().size.height;
    distanceIcon->setPosition(0.7f * w, h - distanceIconHeight);
    addChild(distanceIcon);
    distanceLabel = addLabel(0, engine::Vec2(0.75f * w, h - distanceIconHeight), kDistanceLabelZ);

    leftTouchZone = targetSprite("touch.png", engine::Size(w / 2, h));
    leftTouchZone->setAnchorPoint(engine::Vec2(0, 0));
    leftTouchZone->setPosition(0, 0);
    addChild(leftTouchZone);
    rightTouchZone = targetSprite("touch.png", engine::Size(w / 2, h));
    rightTouchZone->setAnchorPoint(engine::Vec2(0, 0));
    rightTouchZone->setPosition(w / 2, 0);
    addChild(rightTouchZone);

    helmetIcon = Pictures::sprite("helmet.png");
    const float helmetIconHeight = helmetIcon->getBoundingBox().size.height;
    helmetIcon->setPosition(0.12f * w, h - helmetIconHeight);
    addChild(helmetIcon);
    helmetLabel = addLabel(helmetCount, engine::Vec2(0.15f * w, helmetIcon->getPositionY()), kCountLabelZ);

    doublerIcon = Pictures::sprite("x2.png");
    doublerIcon->setPosition(0.4f * w, h - helmetIconHeight);
    addChild(doublerIcon);
    doublerLabel = addLabel(doublerCount, engine::Vec2(0.45f * w, h - helmetIconHeight), kCountLabelZ);

    const float slowY = slowMotionButton->getPositionY();
    slowMotionLabel = addLabel(slowMotionCount, engine::Vec2(0.154f * w, slowY), kSlowMotionLabelZ);
    slowMotionRing = Pictures::sprite("circle.png");
    slowMotionRing->setPosition(0.15f * w, slowY);
    addChild(slowMotionRing, kSlowMotionRingZ);
}

// Labels are never left out: the ride writes the distance and helmet labels every frame, so a
// label that could not be made is logged and replaced by an empty one of the same style. The
// counts are drawn from the font's shared glyph sheet: a new distance every frame uploads nothing,
// and the four labels are one draw call.
engine::Label* HudLayer::addLabel(int value, const engine::Vec2& position, int localZ)
{
    engine::Label* label = engine::Label::createWithTTF(std::to_string(value), kFont, kFontSize);
    if (!label)
    {
        engine::log("HUD: cannot make a label in %s", kFont);
        label = engine::makeAutoreleased<engine::Label>();
    }
    label->setSharesGlyphSheet(true);
    label->setPosition(position);
    addChild(label, localZ);
    return label;
}

void HudLayer::menuCloseCallback(engine::Ref* sender)
{
    const auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item)
    {
        return;
    }
    switch (item->getTag())
    {
    case kPauseTag:
        pauseMethod(sender);
        break;
    case kSlowMotionTag:
        // The button is disabled while a slow motion runs; the guard keeps a second press that
        // arrives some other way from spending a second charge.
        if (slowMotionCount <= 0 || m_slowMotionActive)
        {
            return;
        }
        slowMotionButton->setEnabled(false);
        scheduler()->setTimeScale(kSlowMotionScale);
        m_slowMotionActive = true;
        --slowMotionCount;
        scheduleOnce([this](float dt) { setdefaultsacletime(dt); }, kSlowMotionSeconds, kEndSlowMotionKey);
        slowMotionLabel->setString(std::to_string(slowMotionCount));
        // The use and the charge it spent are saved together, so a kill between them neither
        // gives a charge back nor loses one unused.
        slowMotionUses = engine::saturatingAdd(SavedKeys::get(SavedKeys::useslowmo), 1);
        if (!SavedKeys::Batch()
                 .set(SavedKeys::useslowmo, slowMotionUses)
                 .set(SavedKeys::avalslowmotions, slowMotionCount)
                 .save())
        {
            engine::log("HudLayer: the slow motion runs, but neither its use nor the charge it spent was saved");
        }
        break;
    default:
        break;
    }
}

void HudLayer::setdefaultsacletime(float /*dt*/)
{
    slowMotionButton->setEnabled(true);
    m_slowMotionActive = false;
    scheduler()->setTimeScale(1.0f);
}

void HudLayer::pausescene()
{
    pauseOverlay = engine::LayoutLoader::createNode(kPauseLayout);
    pausePanel = pauseOverlay ? pauseOverlay->getChildByTag(kPanelTag) : nullptr;
    // Without the panel and its resume button a pause could never be left, so the ride goes on
    // without a pause button rather than risk a game that stays stopped.
    if (!pausePanel || !dynamic_cast<engine::Widget*>(pausePanel->getChildByTag(kResumeTag)))
    {
        engine::log("HUD: %s has no panel (tag %d) with a resume button (tag %d); the ride cannot be paused",
                    kPauseLayout, kPanelTag, kResumeTag);
        pauseOverlay = nullptr;
        pausePanel = nullptr;
        pauseButton->setEnabled(false);
        pauseButton->setVisible(false);
        return;
    }

    for (const auto& [tag, what] : {std::pair{kResumeTag, "resume"}, std::pair{kHomeTag, "home"}})
    {
        const std::string why =
            engine::Reachability::whyOutOfReach(pausePanel->getChildByTag(tag), pauseOverlay);
        if (!why.empty())
        {
            engine::log("HUD: the %s button (tag %d) of %s is out of reach (%s); a paused ride has one way out less",
                        what, tag, kPauseLayout, why.c_str());
        }
    }
    pauseOverlay->setVisible(false);
    pausePanel->setPosition(kPanelHidden);
    for (int tag : {kRestartTag, kResumeTag, kHomeTag})
    {
        attachOverlayButton(tag);
    }
    soundIcon = dynamic_cast<engine::Sprite*>(pausePanel->getChildByTag(kSoundTag));
    musicIcon = dynamic_cast<engine::Sprite*>(pausePanel->getChildByTag(kMusicTag));

    engine::TextureCache* textures = engine::TextureCache::getInstance();
    musicTexture = textures->addImage("music.png");
    musicOffTexture = textures->addImage("music_off.png");
    soundTexture = textures->addImage("sound.png");
    soundOffTexture = textures->addImage("sound_off.png");

    m_musicOn = SavedKeys::get(SavedKeys::MUSIC) > 0.0f;
    m_soundOn = SavedKeys::get(SavedKeys::SOUND) > 0.0f;
    attachToggle(soundIcon, false);
    attachToggle(musicIcon, true);

    // While the overlay is up, a touch that no part of the panel takes stops here instead of
    // reaching the ride's brake and accelerator zones under it: a paused game does not rev.
    auto* blocker = engine::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker,
                                                                                                  pauseOverlay);

    addChild(pauseOverlay, kOverlayZ);
}

void HudLayer::attachOverlayButton(int tag)
{
    auto* button = dynamic_cast<engine::Widget*>(pausePanel->getChildByTag(tag));
    if (!button)
    {
        engine::log("HUD: %s has no button with tag %d", kPauseLayout, tag);
        return;
    }
    button->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type)
                                  { onButtonClick(sender, type); });
}

void HudLayer::attachToggle(engine::Sprite* icon, bool isMusic)
{
    if (!icon)
    {
        engine::log("HUD: %s has no %s toggle (tag %d)", kPauseLayout, isMusic ? "music" : "sound",
                    isMusic ? kMusicTag : kSoundTag);
        return;
    }
    showToggle(icon, isMusic, isMusic ? m_musicOn : m_soundOn);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this, icon, isMusic](engine::Touch* touch, engine::Event*)
    { return touchInside(icon, touch) && toggle(icon, isMusic); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, icon);
}

// Flips one toggle: its picture, its saved volume (1.0 or 0.0, whatever value it had) and the
// volume now in force. Answers true: the touch is taken.
bool HudLayer::toggle(engine::Sprite* icon, bool isMusic)
{
    bool& on = isMusic ? m_musicOn : m_soundOn;
    on = !on;
    const float volume = on ? 1.0f : 0.0f;
    showToggle(icon, isMusic, on);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (isMusic)
    {
        SavedKeys::set(SavedKeys::MUSIC, volume);
        audio->setBackgroundMusicVolume(volume);
    }
    else
    {
        SavedKeys::set(SavedKeys::SOUND, volume);
        audio->setEffectsVolume(volume);
    }
    return true;
}

void HudLayer::showToggle(engine::Sprite* icon, bool isMusic, bool on)
{
    if (isMusic)
    {
        icon->setTexture(on ? musicTexture.get() : musicOffTexture.get());
    }
    else
    {
        icon->setTexture(on ? soundTexture.get() : soundOffTexture.get());
    }
}

void HudLayer::pauseMethod(engine::Ref* /*sender*/)
{
    if (!pauseOverlay)
    {
        return;
    }
    slowMotionLabel->setVisible(false);
    slowMotionButton->setVisible(false);
    pauseButton->setVisible(false);
    pauseOverlay->setVisible(true);
    if (tutorialImage->isVisible())
    {
        tutorialImage->setVisible(false);
        m_tutorialHiddenByPause = true;
    }

    pausePanel->stopAllActions();
    pausePanel->runAction(engine::MoveTo::create(kPanelSlideSeconds, kPanelShown));
    stopPendingPause();
    engine::Action* pause = runAction(engine::Sequence::create(
        engine::DelayTime::create(kPauseDelaySeconds), engine::CallFunc::create([this] { PauseWithAction(); })));
    pause->setTag(kPauseActionTag);
}

void HudLayer::PauseWithAction()
{
    engine::Director::getInstance()->pause();
}

void HudLayer::onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType eventType)
{
    const auto* button = dynamic_cast<engine::Node*>(sender);
    if (eventType != engine::Widget::TouchEventType::Began || !button)
    {
        return;
    }
    const int tag = button->getTag();
    if ((tag == kHomeTag || tag == kRestartTag) && !m_exit.take())
    {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();

    switch (tag)
    {
    case kResumeTag:
        stopPendingPause();
        director->resume();
        pauseButton->setVisible(true);
        slowMotionLabel->setVisible(true);
        slowMotionButton->setVisible(true);
        pauseOverlay->setVisible(false);
        if (m_tutorialHiddenByPause)
        {
            tutorialImage->setVisible(true);
            m_tutorialHiddenByPause = false;
        }
        slidePanelOut();
        break;
    case kHomeTag:
    {
        stopPendingPause();
        audio->stopAllEffects();
        audio->stopBackgroundMusic();
        director->resume();
        slidePanelOut();
        engine::Scene* menu = MainMenu::scene();
        if (!menu)
        {
            engine::log("HUD: the main menu could not be built; the ride goes on");
            break;
        }
        director->replaceScene(menu);
        break;
    }
    case kRestartTag:
    {
        stopPendingPause();
        audio->stopAllEffects();
        audio->stopBackgroundMusic();
        director->resume();
        slidePanelOut();
        if (engine::Scene* running = director->getRunningScene())
        {
            running->cleanup();
        }
        engine::Scene* ride = MainScene::createScene();
        if (!ride)
        {
            engine::log("HUD: a new ride could not be built; back to the main menu");
            ride = MainMenu::scene();
        }
        if (ride)
        {
            director->replaceScene(ride);
        }
        break;
    }
    default:
        break;
    }
}

void HudLayer::slidePanelOut()
{
    pausePanel->stopAllActions();
    pausePanel->runAction(engine::MoveTo::create(kPanelSlideSeconds, kPanelHidden));
}

// A button pressed while the panel is still sliding in (before the Director stops) must not be
// followed by the pause it overtook: the game would stop with no panel on screen, or stop the
// next scene.
void HudLayer::stopPendingPause()
{
    stopActionByTag(kPauseActionTag);
}
