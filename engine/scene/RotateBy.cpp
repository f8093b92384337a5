/*
 * Turns a node by a fixed amount, computing each angle from the rotation captured at start, so
 * rounding does not build up over frames.
 */
#include "engine/scene/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine
{

RotateBy* RotateBy::create(float durationSeconds, float degrees)
{
    return makeAutoreleased<RotateBy>(durationSeconds, degrees);
}

bool RotateBy::init(float durationSeconds, float degrees)
{
    m_turnDegrees = degrees;
    return ActionInterval::init(durationSeconds);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startDegrees = target->getRotation();
}

void RotateBy::update(float t)
{
    if (m_target)
    {
        // From 30 with a turn of 90, t = 0.5 gives 75.
        m_target->setRotation(m_startDegrees + m_turnDegrees * t);
    }
}

RotateBy* RotateBy::clone() const
{
    return create(getDuration(), m_turnDegrees);
}

} // namespace engine
