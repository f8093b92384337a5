/*
 * Each update places the target along a path whose start shifts with outside movement;
 * startWithTarget has to record both positions before the first update.
 */
#include "engine/scene/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine
{

MoveBy* MoveBy::create(float durationSeconds, const Vec2& displacement)
{
    return makeAutoreleased<MoveBy>(durationSeconds, displacement);
}

bool MoveBy::init(float durationSeconds, const Vec2& displacement)
{
    m_displacement = displacement;
    return ActionInterval::init(durationSeconds);
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_previous = m_start;
}

void MoveBy::update(float t)
{
    if (!m_target)
    {
        return;
    }
    // Whatever moved the node since the last frame shifts this move's path by as much.
    m_start += m_target->getPosition() - m_previous;
    // From 10 with displacement 20, t = 0.5 gives 20. If something else then adds 3, the start
    // becomes 13 and t = 1 ends at 33.
    const Vec2 position = m_start + m_displacement * t;
    m_target->setPosition(position);
    m_previous = position;
}

MoveBy* MoveBy::clone() const
{
    return create(getDuration(), m_displacement);
}

} // namespace engine
