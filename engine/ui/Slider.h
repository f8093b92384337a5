#pragma once

#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine
{

class Sprite;

// A horizontal slider: a track picture, the filled part of the track up to the value, and a
// thumb. Dragging the thumb, or touching the track anywhere, sets the value from the finger's
// place along the track; the left end is the minimum and the right end the maximum, exactly.
// The value is always inside [minimum, maximum]; the value-changed event fires whenever the
// value actually changes (by touch or by `setValue`), never for a touch that leaves it as it was.
//
// Its rectangle is the track's width and the taller of track and thumb; a touch also counts when
// it lands on the half of the thumb that overhangs either end. Anchor at the centre.
class Slider : public Widget
{
public:
    enum class EventType
    {
        ValueChanged,
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    // Asset names of the track, the filled part and the thumb. A missing track leaves a zero-size
    // slider that cannot be touched (logged by the texture cache).
    static Slider* create(const std::string& trackImage, const std::string& progressImage,
                          const std::string& thumbImage);
    bool init() override;
    bool init(const std::string& trackImage, const std::string& progressImage, const std::string& thumbImage);

    // Raising the minimum above the maximum raises the maximum with it (and the other way
    // round); the value is clamped again. Non-finite values are ignored.
    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);
    float getMinimumValue() const;
    float getMaximumValue() const;
    void setValue(float value);
    float getValue() const;

    // One callback; a new one replaces the old.
    void addEventListener(EventCallback callback);

    bool hitTest(const Vec2& worldPoint) const override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

private:
    void setValueFromTouch(Touch* touch);
    void changeValue(float value);
    void updateLook();

    Sprite* m_track = nullptr;
    Sprite* m_progress = nullptr;
    Sprite* m_thumb = nullptr;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    float m_value = 0.0f;
    EventCallback m_eventCallback;
};

} // namespace engine
