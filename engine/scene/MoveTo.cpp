/*
 * Blends the target's position from the point recorded in startWithTarget to a fixed end.
 */
#include "engine/scene/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine
{

MoveTo* MoveTo::create(float durationSeconds, const Vec2& position)
{
    return makeAutoreleased<MoveTo>(durationSeconds, position);
}

bool MoveTo::init(float durationSeconds, const Vec2& position)
{
    m_end = position;
    return ActionInterval::init(durationSeconds);
}

void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float t)
{
    if (m_target)
    {
        // From t = 1 on the stored end is used directly, since start + (end - start) can miss it
        // by a rounding error.
        m_target->setPosition(t >= 1.0f ? m_end : m_start + (m_end - m_start) * t);
    }
}

MoveTo* MoveTo::clone() const
{
    return create(getDuration(), m_end);
}

} // namespace engine
