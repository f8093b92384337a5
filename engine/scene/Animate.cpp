/*
 * Maps the action's progress to a frame index and hands the sprite a new picture only when that
 * index changes. Starting resolves the target to a sprite and forgets the last index, so the first
 * update sets a frame.
 */
#include "engine/scene/Animate.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine
{

Animate* Animate::create(Animation* animation)
{
    return makeAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation)
{
    if (!animation)
    {
        return false;
    }
    m_animation = animation;
    // The duration is read once, here: frames added to the animation later change the index range
    // in update but not this action's length.
    return ActionInterval::init(animation->getDuration());
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<Sprite*>(target);
    m_currentFrame = -1;
    if (!m_sprite)
    {
        log("Animate: the target is not a sprite; the animation shows nothing");
    }
}

void Animate::update(float t)
{
    const auto& frames = m_animation->getFrames();
    if (!m_sprite || frames.empty())
    {
        return;
    }
    const auto count = static_cast<int>(frames.size());
    // With 4 frames, t = 0.6 gives floor(2.4) = 2, and t = 1 gives 4, which the clamp brings back
    // to 3.
    const int index = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(count))), 0, count - 1);
    if (index != m_currentFrame)
    {
        m_currentFrame = index;
        m_sprite->setSpriteFrame(frames[static_cast<size_t>(index)].get());
    }
}

void Animate::stop()
{
    m_sprite = nullptr;
    ActionInterval::stop();
}

Animate* Animate::clone() const
{
    return create(m_animation.get());
}

} // namespace engine
