/*
 * Builds the settings screen from a layout, then adds the controls the layout does not supply.
 * init() loads the layout, hides its placeholder nodes, connects the back button and adds two
 * sliders and the vibration toggle. After that, input drives everything: a slider's tag tells
 * valueChanged() which volume to store and apply, and a touch on the toggle flips vibrateOn, its
 * picture and its stored value. SavedKeys holds the settings between visits, so there is no save
 * step on leaving. Layout lookups tolerate a null layoutRoot, so the controls are added even when
 * the layout fails to load.
 */
#include "Classes/Settings.h"

#include "Classes/MainMenu.h"
#include "Classes/Pictures.h"
#include "Classes/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Reachability.h"

namespace
{

const char* const kLayout = "NewFolder/Settings.csb";
const char* const kTrack = "NewFolder1/sickbar.png";
const char* const kFilled = "NewFolder1/sickbar_play.png";
const char* const kThumb = "NewFolder1/play_btn.png";
const char* const kOn = "on_btn.png";
const char* const kOff = "off_btn.png";
const char* const kClick = "click3.mp3";
const char* const kBackImage = "back.png";
const char* const kBackPressedImage = "back_touch.png";

// Where the toggle goes when the layout does not say, and the fallback back button.
const engine::Vec2 kDefaultTogglePlace(741.0f, 207.0f);
const engine::Vec2 kFallbackBackPlace(150.0f, 70.0f);

} // namespace

Settings* Settings::create()
{
    return engine::makeAutoreleased<Settings>();
}

engine::Scene* Settings::scene()
{
    engine::Scene* scene = engine::Scene::create();
    // If create() yields null, the scene is returned without a layer.
    if (Settings* layer = Settings::create())
    {
        scene->addChild(layer);
    }
    return scene;
}

bool Settings::init()
{
    if (!engine::Layer::init())
    {
        return false;
    }
    layoutRoot = engine::LayoutLoader::createNode(kLayout);
    if (layoutRoot)
    {
        addChild(layoutRoot);
    }
    else
    {
        engine::log("Settings: %s could not be loaded", kLayout);
    }

    const float music = SavedKeys::get(SavedKeys::MUSIC);
    const float sound = SavedKeys::get(SavedKeys::SOUND);

    // The toggle's place is hidden along with the other two, yet addVibrationToggle() still reads
    // its position later; the node serves only as a marker there.
    for (int tag : {kHiddenTagA, kHiddenTagB, kTogglePlaceTag})
    {
        if (engine::Node* node = layoutRoot ? layoutRoot->getChildByTag(tag) : nullptr)
        {
            node->setVisible(false);
        }
    }
    // The cast makes a node that has the back tag but is not a Widget count as missing, so it too
    // leads to the fallback button.
    auto* back = layoutRoot ? dynamic_cast<engine::Widget*>(layoutRoot->getChildByTag(kBackTag)) : nullptr;
    if (back)
    {
        back->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type)
                                    { onButtonClick(sender, type); });
        // A button found but out of reach is only logged. The fallback is made just for a layout
        // that yields no back widget.
        if (const std::string why = engine::Reachability::whyOutOfReach(back, layoutRoot); !why.empty())
        {
            engine::log("Settings: the back button (tag %d) of %s is out of reach (%s); the screen has no way out",
                        kBackTag, kLayout, why.c_str());
        }
    }
    else
    {
        addFallbackBackButton();
    }

    // The sliders and the toggle join this layer after the layout, so they are drawn over it.
    // Either slider pointer may be null afterwards, since init() succeeds regardless.
    musicSlider = addSlider(kMusicSliderY, music, kMusicSliderTag);
    soundSlider = addSlider(kSoundSliderY, sound, kSoundSliderTag);
    addVibrationToggle();
    return true;
}

// The listener is attached after the stored value is shown, so opening the screen stores
// nothing, not even a volume below the minimum that the slider shows at its left end.
engine::Slider* Settings::addSlider(float y, float value, int tag)
{
    engine::Slider* slider = engine::Slider::create(kTrack, kFilled, kThumb);
    if (!slider)
    {
        engine::log("Settings: the slider with tag %d could not be made", tag);
        return nullptr;
    }
    slider->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    slider->setPosition(kSliderX, y);
    // The range is set before the value, so the value is shown against 0.001 to 1 and not against
    // the slider's own default range.
    slider->setMinimumValue(kMinimumVolume);
    slider->setMaximumValue(kMaximumVolume);
    slider->setValue(value);
    slider->addEventListener([this](engine::Ref* sender, engine::Slider::EventType event)
                             { valueChanged(sender, event); });
    // The tag is what valueChanged() switches on; a slider added under another tag would move but
    // store nothing.
    addChild(slider, 0, tag);
    return slider;
}

void Settings::addVibrationToggle()
{
    vibrateOn = SavedKeys::get(SavedKeys::VIBRATE);
    vibrateToggle = Pictures::sprite(vibrateOn ? kOn : kOff);

    engine::Node* place = layoutRoot ? layoutRoot->getChildByTag(kTogglePlaceTag) : nullptr;
    if (place)
    {
        // The place may sit deeper in the layout while the toggle is a direct child of this layer.
        // Its position is therefore taken from its parent's space to world space, then into this
        // layer's.
        vibrateToggle->setPosition(convertToNodeSpace(place->getParent()->convertToWorldSpace(place->getPosition())));
    }
    else
    {
        engine::log("Settings: %s has no toggle place (tag %d)", kLayout, kTogglePlaceTag);
        // The default continues the sliders' column: x is 741 like kSliderX, and y 207 lies 120
        // below the sound slider at 327, which lies 120 below the music slider at 447.
        vibrateToggle->setPosition(kDefaultTogglePlace);
    }
    addChild(vibrateToggle);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A touch that toggleVibration() accepts goes no further; one it refuses passes on to the
    // other listeners.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return toggleVibration(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  vibrateToggle);
}

// Without its back button the screen would have no way out (the back key is not heard here), so
// a layout that lacks it gets one of the screen's own.
void Settings::addFallbackBackButton()
{
    engine::log("Settings: %s has no back button (tag %d); the screen makes its own", kLayout, kBackTag);
    engine::Button* back = engine::Button::create(kBackImage, kBackPressedImage);
    if (!back)
    {
        return;
    }
    back->setPosition(kFallbackBackPlace);
    back->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type)
                                { onButtonClick(sender, type); });
    // Carrying kBackTag lets onButtonClick() treat this button like the layout's own, and order 1
    // draws it above the sliders and toggle, which are at order 0.
    addChild(back, 1, kBackTag);
}

bool Settings::toggleVibration(engine::Touch* touch)
{
    // The bounding box is expressed in the parent's space, so the touch must be converted to that
    // space before the two are compared.
    const engine::Vec2 inParent = vibrateToggle->getParent()->convertToNodeSpace(touch->getLocation());
    if (!vibrateToggle->getBoundingBox().containsPoint(inParent))
    {
        return false;
    }
    vibrateOn = !vibrateOn;
    // Only the picture depends on the texture: the flag has already flipped and is stored below
    // either way.
    if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(vibrateOn ? kOn : kOff))
    {
        vibrateToggle->setTexture(texture);
    }
    SavedKeys::set(SavedKeys::VIBRATE, vibrateOn);
    return true;
}

void Settings::valueChanged(engine::Ref* sender, engine::Slider::EventType event)
{
    auto* slider = dynamic_cast<engine::Slider*>(sender);
    // Other slider events are dropped here, so only a real change of value reaches the store and
    // the audio engine.
    if (event != engine::Slider::EventType::ValueChanged || !slider)
    {
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    switch (slider->getTag())
    {
    case kMusicSliderTag:
        SavedKeys::set(SavedKeys::MUSIC, slider->getValue());
        // The volume is read back from the store, so the audio engine plays at what SavedKeys now
        // holds, not at the slider's raw value.
        audio->setBackgroundMusicVolume(SavedKeys::get(SavedKeys::MUSIC));
        break;
    case kSoundSliderTag:
        SavedKeys::set(SavedKeys::SOUND, slider->getValue());
        audio->setEffectsVolume(SavedKeys::get(SavedKeys::SOUND));
        break;
    default:
        break;
    }
}

void Settings::onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    engine::AudioEngine::getInstance()->playEffect(kClick);
    auto* node = dynamic_cast<engine::Node*>(sender);
    // take() stands last so that short-circuiting reaches it only for a press on the back button.
    // Moved forward, it would also be called for releases and other senders.
    if (type == engine::Widget::TouchEventType::Began && node && node->getTag() == kBackTag && m_exit.take())
    {
        engine::Director::getInstance()->replaceScene(MainMenu::scene());
    }
}
