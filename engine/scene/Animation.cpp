/*
 * Holds a frame list and one delay shared by all frames; the duration is worked out from both on
 * each call, so adding a frame lengthens it.
 */
#include "engine/scene/Animation.h"

#include "engine/render/TextureCache.h"

#include <cmath>

namespace engine
{

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnitSeconds)
{
    return makeAutoreleased<Animation>(frames, delayPerUnitSeconds);
}

Animation* Animation::create()
{
    return makeAutoreleased<Animation>();
}

bool Animation::init()
{
    return true;
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnitSeconds)
{
    for (SpriteFrame* frame : frames)
    {
        addSpriteFrame(frame);
    }
    setDelayPerUnit(delayPerUnitSeconds);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    if (frame)
    {
        m_frames.emplace_back(frame);
    }
}

const std::vector<RefPtr<SpriteFrame>>& Animation::getFrames() const
{
    return m_frames;
}

void Animation::setDelayPerUnit(float delaySeconds)
{
    // The comparison already turns NaN away, but infinity would pass it, hence the isfinite test.
    m_delaySeconds = std::isfinite(delaySeconds) && delaySeconds > 0.0f ? delaySeconds : 0.0f;
}

float Animation::getDuration() const
{
    // 8 frames at 0.1 s give 0.8 s; an animation without frames lasts 0.
    return m_delaySeconds * static_cast<float>(m_frames.size());
}

} // namespace engine
