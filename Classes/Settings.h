#pragma once

#include "Classes/SceneExit.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Widget.h"

namespace engine
{
class Node;
class Ref;
class Sprite;
class Touch;
} // namespace engine

// The settings screen, reached from the main menu: a music volume slider, a sound-effect volume
// slider and a vibration switch, over the layout "NewFolder/Settings.csb". A volume applies to the
// audio engine and is stored the moment it changes; the switch is stored only (the Java host reads
// it). Everything is saved as it is made, so the screen can be left by any route; its back button
// replaces it with the main menu. The device's back key is not heard here.
//
// Volumes run from kMinimumVolume to 1: a slider at its left end stores 0.001, never 0, and a
// stored volume below that shows at the left end.
class Settings : public engine::Layer
{
public:
    static Settings* create();
    // A new scene holding a new settings screen.
    static engine::Scene* scene();

    bool init() override;

    // Slider callback (value changes only): stores the sender's volume and applies it.
    void valueChanged(engine::Ref* sender, engine::Slider::EventType event);
    // Back button: a click on every touch event; on the press, back to the main menu.
    void onButtonClick(engine::Ref* sender, engine::Widget::TouchEventType type);

    engine::Node* layoutRoot = nullptr;
    engine::Slider* musicSlider = nullptr;
    engine::Slider* soundSlider = nullptr;
    engine::Sprite* vibrateToggle = nullptr;
    bool vibrateOn = true;

    static constexpr int kBackTag = 86;
    static constexpr int kHiddenTagA = 87;
    static constexpr int kHiddenTagB = 89;
    static constexpr int kTogglePlaceTag = 91;
    static constexpr int kMusicSliderTag = 1;
    static constexpr int kSoundSliderTag = 2;

    static constexpr float kMinimumVolume = 0.001f;
    static constexpr float kMaximumVolume = 1.0f;
    static constexpr float kSliderX = 741.0f;
    static constexpr float kMusicSliderY = 447.0f;
    static constexpr float kSoundSliderY = 327.0f;

private:
    engine::Slider* addSlider(float y, float value, int tag);
    void addVibrationToggle();
    void addFallbackBackButton();
    // The toggle step: answers whether the touch is taken (only one inside the toggle's box).
    bool toggleVibration(engine::Touch* touch);

    SceneExit m_exit;
};
