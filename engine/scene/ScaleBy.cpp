/*
 * Reuses the interpolation of its base class, replacing only the end scale with start times
 * factor.
 */
#include "engine/scene/ScaleBy.h"

#include "engine/scene/Node.h"

namespace engine
{

ScaleBy* ScaleBy::create(float durationSeconds, float factor)
{
    return makeAutoreleased<ScaleBy>(durationSeconds, factor, factor);
}

ScaleBy* ScaleBy::create(float durationSeconds, float factorX, float factorY)
{
    return makeAutoreleased<ScaleBy>(durationSeconds, factorX, factorY);
}

void ScaleBy::startWithTarget(Node* target)
{
    // Must run first: it reads the start scale and sets the end to the bare factor, which is then
    // overwritten.
    ScaleTo::startWithTarget(target);
    m_endX = m_startX * m_argumentX;
    m_endY = m_startY * m_argumentY;
}

ScaleBy* ScaleBy::clone() const
{
    return create(getDuration(), m_argumentX, m_argumentY);
}

} // namespace engine
