/*
 * Builds a demonstration layer and echoes the input it receives. Creation lays out the pictures
 * and labels, then turns on touch, keyboard, tilt and per-frame updates. The input handlers mostly
 * just store state (finger positions, tilt, back count), and the frame update turns that state
 * into the bike's lean and the readout text. Two pictures load in the background as a chain of
 * callbacks tied to this layer, which leaving the scene cuts. Pictures and labels that cannot be
 * made are skipped, so later code checks for null before using them.
 */
#include "host/desktop/ShowcaseScene.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/MoveBy.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RepeatForever.h"
#include "engine/scene/RotateBy.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MessageBox.h"

namespace host
{

namespace
{

constexpr const char* kBoldFont = "fonts/RobotoCondensed-Bold.ttf";
constexpr const char* kRegularFont = "fonts/Roboto-Condensed.ttf";
constexpr const char* kClickSound = "click3.mp3";
constexpr const char* kMusic = "bgmusic.mp3";

std::string point(engine::Vec2 p)
{
    char text[48];
    std::snprintf(text, sizeof text, " (%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

std::string tilt(double g)
{
    char text[32];
    // Negative zero compares equal to 0.0 and is replaced by plain zero, so a level device reads
    // +0.00 and not -0.00.
    std::snprintf(text, sizeof text, "   tilt: %+.2f g", g == 0.0 ? 0.0 : g);
    return text;
}

} // namespace

// Returns nullptr only when the scene itself cannot be made; if the layer fails, the caller still
// gets a scene, without content.
engine::Scene* ShowcaseScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    if (scene != nullptr)
    {
        if (ShowcaseScene* layer = create())
        {
            scene->addChild(layer);
        }
    }
    return scene;
}

ShowcaseScene* ShowcaseScene::create()
{
    return engine::makeAutoreleased<ShowcaseScene>();
}

bool ShowcaseScene::init()
{
    if (!Layer::init())
    {
        return false;
    }
    addPictures();

    if (engine::Label* title = engine::Label::createWithTTF("Rovastel engine showcase", kBoldFont, 44.0f))
    {
        title->enableShadow({0, 0, 0, 160}, engine::Size(3.0f, -3.0f), 2);
        title->setPosition(640.0f, 668.0f);
        addChild(title, 10, kTagTitle);
    }
    if (engine::Label* help = engine::Label::createWithTTF(
            "mouse or touch: fingers    up/W: throttle    down/S: brake    left/right: tilt    P: pause    "
            "Esc: back",
            kRegularFont, 22.0f))
    {
        help->setPosition(640.0f, 130.0f);
        addChild(help, 10, kTagHelp);
    }
    // Starts empty and is filled by the refreshReadout call below, so the text is complete before
    // the first frame update. If the font cannot be loaded the pointer stays null and
    // refreshReadout does nothing.
    m_readout = engine::Label::createWithTTF("", kRegularFont, 28.0f);
    if (m_readout != nullptr)
    {
        m_readout->enableShadow();
        m_readout->setPosition(640.0f, 84.0f);
        addChild(m_readout, 10, kTagReadout);
    }
    refreshReadout();

    addTouchListener();
    setKeyboardEnabled(true);
    setAccelerometerEnabled(true);
    engine::AudioEngine::getInstance()->preloadEffect(kClickSound);
    scheduleUpdate();
    return true;
}

void ShowcaseScene::addPictures()
{
    // The background covers the whole design area whatever the picture's own size.
    if (engine::Sprite* background = engine::Sprite::create("bg.jpg"))
    {
        const engine::Size size = background->getContentSize();
        if (size.width > 0.0f && size.height > 0.0f)
        {
            // The larger of the two ratios fills both axes and lets the other one overflow. A 1024
            // × 768 picture gives 1.25 and 0.94, so it is scaled by 1.25 to 1280 × 960 and loses
            // 120 units at the top and at the bottom. The size check above keeps a zero side out
            // of the division.
            background->setScale(std::max(1280.0f / size.width, 720.0f / size.height));
        }
        background->setPosition(640.0f, 360.0f);
        addChild(background, -10, kTagBackground);
    }
    if (engine::Sprite* bike = engine::Sprite::create("bike_01.jpg"))
    {
        bike->setScale(0.55f);
        bike->setPosition(300.0f, 400.0f);
        addChild(bike, 0, kTagBike);
        // Kept so that update can lean the picture without a tag lookup each frame; it stays null
        // when the picture is missing.
        m_bike = bike;
    }
    if (engine::Sprite* star = engine::Sprite::create("star.png"))
    {
        star->setPosition(960.0f, 470.0f);
        star->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360.0f)));
        addChild(star, 0, kTagStar);
    }
    if (engine::Sprite* helmet = engine::Sprite::create("helmet.png"))
    {
        helmet->setPosition(860.0f, 300.0f);
        // The two moves cancel out, so the helmet glides from x 860 to 1060 and back every three
        // seconds without drifting.
        helmet->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(1.5f, engine::Vec2(200.0f, 0.0f)),
                                     engine::MoveBy::create(1.5f, engine::Vec2(-200.0f, 0.0f)))));
        addChild(helmet, 0, kTagHelmet);
    }
    loadCard(0);
    if (engine::ParticleSystem* dust = engine::ParticleSystem::create("bikedust.plist"))
    {
        // A showcase emitter never runs out.
        dust->setDuration(engine::ParticleSystem::kDurationInfinity);
        dust->setPosition(640.0f, 220.0f);
        addChild(dust, 5, kTagDust);
    }
}

// The other bikes' cards arrive from the loader thread one after another: each one's callback
// asks for the next. The cache calls back on the main thread, and never once the scene has gone.
void ShowcaseScene::loadCard(int index)
{
    static constexpr const char* kCards[] = {"bike_02.jpg", "bike_03.jpg"};
    // Ends the chain: after cards 0 and 1, the call with index 2 stops here.
    if (index >= static_cast<int>(std::size(kCards)))
    {
        return;
    }
    // The final argument ties the request to this layer; onExit passes the same pointer to
    // unbindImageAsync to drop what is still pending.
    engine::TextureCache::getInstance()->addImageAsync(
        kCards[index],
        [this, index](engine::Texture2D* texture)
        {
            if (engine::Sprite* card = engine::Sprite::createWithTexture(texture))
            {
                card->setScale(0.25f);
                // Card 0 sits at x 975 and card 1 at x 1175.
                card->setPosition(975.0f + 200.0f * static_cast<float>(index), 565.0f);
                addChild(card, 0, kTagLoadedCard + index);
            }
            // Outside the check above, so a card that yields no sprite does not hold back the next
            // one.
            loadCard(index + 1);
        },
        this);
}

void ShowcaseScene::addTouchListener()
{
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return touchBegan(touch); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { touchMoved(touch); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { touchEnded(touch); };
    // A cancelled touch is handled like a lifted one; otherwise its marker and its readout entry
    // would stay behind.
    listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) { touchEnded(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void ShowcaseScene::onEnter()
{
    Layer::onEnter();
    // Started here and not in init, to pair with the stop in onExit: the music plays only while
    // the scene is entered.
    engine::AudioEngine::getInstance()->playBackgroundMusic(kMusic, true);
}

void ShowcaseScene::onExit()
{
    // The callbacks capture this layer, so they are unbound before it leaves.
    engine::TextureCache::getInstance()->unbindImageAsync(this);
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    Layer::onExit();
}

// Every finger is claimed, none swallowed: the readout shows all of them at once.
bool ShowcaseScene::touchBegan(engine::Touch* touch)
{
    // The title opens the platform's message box, which takes every touch and key until it is closed.
    if (engine::Node* title = getChildByTag(kTagTitle);
        title != nullptr && title->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation())))
    {
        // There is no return here: a touch on the title is also recorded, marked and clicked like
        // any other.
        engine::MessageBox::show("Rovastel engine showcase", "Touches, keys and tilt reach the scene as on a phone.");
    }
    m_fingers[touch->getId()] = touch->getLocation();
    if (engine::Sprite* marker = engine::Sprite::create("circle.png"))
    {
        marker->setPosition(touch->getLocation());
        // The id in the tag is how touchMoved and touchEnded find this marker again: finger 2 gets
        // tag 102. The offset of 100 keeps markers clear of the fixed tags and the card tags.
        addChild(marker, 20, kTagFingerBase + touch->getId());
    }
    engine::AudioEngine::getInstance()->playEffect(kClickSound);
    return true;
}

void ShowcaseScene::touchMoved(engine::Touch* touch)
{
    // Recorded even when there is no marker to move, so the readout follows the finger without its
    // picture.
    m_fingers[touch->getId()] = touch->getLocation();
    if (engine::Node* marker = getChildByTag(kTagFingerBase + touch->getId()))
    {
        marker->setPosition(touch->getLocation());
    }
}

void ShowcaseScene::touchEnded(engine::Touch* touch)
{
    m_fingers.erase(touch->getId());
    removeChildByTag(kTagFingerBase + touch->getId());
}

void ShowcaseScene::onKeyReleased(engine::KeyCode key, engine::Event*)
{
    // Counted on release, so holding the key down still adds just one.
    if (key == engine::KeyCode::Back)
    {
        ++m_backPresses;
        engine::AudioEngine::getInstance()->playEffect(kClickSound);
    }
}

void ShowcaseScene::onAcceleration(const engine::Acceleration& acceleration, engine::Event*)
{
    // Only stored; update applies the latest value once per frame, however many readings arrive in
    // between.
    m_tiltX = acceleration.x;
}

void ShowcaseScene::update(float)
{
    if (m_bike != nullptr)
    {
        // At 0.5 g the bike leans 45 degrees; a negative tilt leans it the other way.
        m_bike->setRotation(static_cast<float>(m_tiltX) * kLeanDegreesPerG);
    }
    refreshReadout();
}

void ShowcaseScene::refreshReadout()
{
    if (m_readout == nullptr)
    {
        return;
    }
    std::string text = "fingers:";
    if (m_fingers.empty())
    {
        text += " none";
    }
    for (const auto& [id, location] : m_fingers)
    {
        // Appended piece by piece: GCC 12 at -O3 warns (falsely) about the string temporaries of
        // `" " + std::to_string(id)`.
        text += ' ';
        text += std::to_string(id);
        text += point(location);
    }
    text += tilt(m_tiltX);
    text += "   back: " + std::to_string(m_backPresses);
    m_readout->setString(text);
}

} // namespace host
