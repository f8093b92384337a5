/*
 * Turns a finger's horizontal place on a track into a number within a range, and shows that number
 * as a thumb position and a cropped progress picture. Touches, `setValue` and the range setters
 * meet in `changeValue`, which clamps, stores, redraws and then tells the listener. `updateLook`
 * derives the picture purely from the range, the value and the content size, so it must run after
 * a change to any of them.
 */
#include "engine/ui/Slider.h"

#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine
{

Slider* Slider::create(const std::string& trackImage, const std::string& progressImage, const std::string& thumbImage)
{
    return makeAutoreleased<Slider>(trackImage, progressImage, thumbImage);
}

bool Slider::init()
{
    return init("", "", "");
}

bool Slider::init(const std::string& trackImage, const std::string& progressImage, const std::string& thumbImage)
{
    if (!Widget::init())
    {
        return false;
    }
    m_track = trackImage.empty() ? nullptr : Sprite::create(trackImage);
    m_progress = progressImage.empty() ? nullptr : Sprite::create(progressImage);
    m_thumb = thumbImage.empty() ? nullptr : Sprite::create(thumbImage);
    const Size track = m_track ? m_track->getContentSize() : Size();
    const Size thumb = m_thumb ? m_thumb->getContentSize() : Size();
    // The thumb widens only the height here; its sideways overhang is left out of the content
    // size, so that x from 0 to the width maps straight to the value.
    setContentSize({track.width, std::max(track.height, thumb.height)});
    const float middle = getContentSize().height * 0.5f;
    if (m_track)
    {
        m_track->setPosition(track.width * 0.5f, middle);
        addChild(m_track, 0);
    }
    if (m_progress)
    {
        // Anchored at its left edge, the picture keeps its start in place while `updateLook` crops
        // it from the right.
        m_progress->setAnchorPoint({0.0f, 0.5f});
        m_progress->setPosition(0.0f, middle);
        addChild(m_progress, 1);
    }
    if (m_thumb)
    {
        addChild(m_thumb, 2);
    }
    setTouchEnabled(true);
    // The thumb has had no position until now, and the progress picture is still uncropped.
    updateLook();
    return true;
}

void Slider::setMinimumValue(float minimum)
{
    if (!std::isfinite(minimum))
    {
        return;
    }
    m_minimum = minimum;
    // Keeps minimum <= maximum, which `std::clamp` in `changeValue` requires.
    m_maximum = std::max(m_maximum, minimum);
    changeValue(m_value);
    // Needed even when the value stays put, because `changeValue` then returns early. With 0.5 in
    // the range 0 to 1, a new minimum of -1 keeps the value but moves the thumb from 0.5 to 0.75
    // of the track.
    updateLook();
}

void Slider::setMaximumValue(float maximum)
{
    if (!std::isfinite(maximum))
    {
        return;
    }
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    changeValue(m_value);
    updateLook();
}

float Slider::getMinimumValue() const
{
    return m_minimum;
}

float Slider::getMaximumValue() const
{
    return m_maximum;
}

void Slider::setValue(float value)
{
    if (std::isfinite(value))
    {
        changeValue(value);
    }
}

float Slider::getValue() const
{
    return m_value;
}

void Slider::addEventListener(EventCallback callback)
{
    m_eventCallback = std::move(callback);
}

bool Slider::hitTest(const Vec2& worldPoint) const
{
    if (Widget::hitTest(worldPoint))
    {
        return true;
    }
    // The thumb hangs half over each end of the track.
    const float overhang = m_thumb ? m_thumb->getContentSize().width * 0.5f : 0.0f;
    const Size& size = getContentSize();
    const Vec2 local = convertToNodeSpace(worldPoint);
    // A track 200 wide with a thumb 40 wide accepts x from -20 to 220.
    return size.width > 0.0f && Rect(-overhang, 0.0f, size.width + 2.0f * overhang, size.height).containsPoint(local);
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event))
    {
        return false;
    }
    // Comes after the base call, so a touch listener hears Began while the slider still has its
    // old value.
    setValueFromTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    // The thumb follows the finger along the track even when it strays above or below it.
    setValueFromTouch(touch);
}

// The finger's place along the track, clamped to its ends. The ends are computed so that they
// give the minimum and the maximum exactly, not a value a rounding step away from them.
void Slider::setValueFromTouch(Touch* touch)
{
    const float width = getContentSize().width;
    if (width <= 0.0f)
    {
        return;
    }
    // On a track 200 wide with the range 0 to 10, x = 50 gives 0.25 and so the value 2.5; x = -15,
    // on the overhanging thumb, gives 0.
    const float fraction = std::clamp(convertToNodeSpace(touch->getLocation()).x / width, 0.0f, 1.0f);
    float value = m_minimum + (m_maximum - m_minimum) * fraction;
    if (fraction <= 0.0f)
    {
        value = m_minimum;
    }
    else if (fraction >= 1.0f)
    {
        value = m_maximum;
    }
    changeValue(value);
}

void Slider::changeValue(float value)
{
    const float clamped = std::clamp(value, m_minimum, m_maximum);
    // An exact comparison is enough, since both sides have been clamped to the same range and any
    // real difference should be reported.
    if (clamped == m_value)
    {
        return;
    }
    m_value = clamped;
    updateLook();
    if (m_eventCallback)
    {
        // The handler may release the slider or install another listener. The reference keeps the
        // slider alive during the call, and the copy keeps the running function from being
        // destroyed under itself.
        RefPtr<Slider> self(this);
        auto callback = m_eventCallback;
        callback(this, EventType::ValueChanged);
    }
}

void Slider::updateLook()
{
    const float range = m_maximum - m_minimum;
    // Minimum and maximum may be equal; the thumb then rests at the left end instead of the code
    // dividing by zero.
    const float fraction = range > 0.0f ? (m_value - m_minimum) / range : 0.0f;
    const Size& size = getContentSize();
    if (m_thumb)
    {
        m_thumb->setPosition(size.width * fraction, size.height * 0.5f);
    }
    if (m_progress && m_progress->getTexture())
    {
        const Size picture = m_progress->getTexture()->getContentSize();
        // Crops instead of scaling, so the artwork is not squeezed: a picture 200 wide at 0.25
        // shows its first 50.
        m_progress->setTextureRect(Rect(0.0f, 0.0f, picture.width * fraction, picture.height));
    }
}

} // namespace engine
