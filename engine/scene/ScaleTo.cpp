/*
 * Moves a node's scale in a straight line from its value at start to an end value, each axis on
 * its own.
 */
#include "engine/scene/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine
{

ScaleTo* ScaleTo::create(float durationSeconds, float scale)
{
    return makeAutoreleased<ScaleTo>(durationSeconds, scale, scale);
}

ScaleTo* ScaleTo::create(float durationSeconds, float scaleX, float scaleY)
{
    return makeAutoreleased<ScaleTo>(durationSeconds, scaleX, scaleY);
}

bool ScaleTo::init(float durationSeconds, float scaleX, float scaleY)
{
    m_argumentX = scaleX;
    m_argumentY = scaleY;
    return ActionInterval::init(durationSeconds);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    // The end is kept apart from the arguments so that a subclass can derive its own, while clone
    // still copies the original arguments.
    m_endX = m_argumentX;
    m_endY = m_argumentY;
}

void ScaleTo::update(float t)
{
    if (!m_target)
    {
        return;
    }
    if (t >= 1.0f)
    {
        // Sets the exact end, free of interpolation rounding.
        m_target->setScale(m_endX, m_endY);
        return;
    }
    // From 1 to 3, t = 0.25 gives 1.5.
    m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
}

ScaleTo* ScaleTo::clone() const
{
    return create(getDuration(), m_argumentX, m_argumentY);
}

} // namespace engine
