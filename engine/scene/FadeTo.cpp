/*
 * Moves a node's opacity in a straight line from the value read when the action starts to a stored
 * end value. A clone copies only the end value and duration, and reads its own start.
 */
#include "engine/scene/FadeTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine
{

FadeTo* FadeTo::create(float durationSeconds, uint8_t opacity)
{
    return makeAutoreleased<FadeTo>(durationSeconds, opacity);
}

bool FadeTo::init(float durationSeconds, uint8_t opacity)
{
    m_endOpacity = opacity;
    return ActionInterval::init(durationSeconds);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startOpacity = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (!m_target)
    {
        return;
    }
    const float opacity = m_startOpacity + (static_cast<float>(m_endOpacity) - m_startOpacity) * t;
    // From 200 to 100, t = 0.25 gives 175. From t = 1 on, the end value is set as it is, free of
    // rounding.
    m_target->setOpacity(t >= 1.0f ? m_endOpacity : static_cast<uint8_t>(std::lround(opacity)));
}

FadeTo* FadeTo::clone() const
{
    return create(getDuration(), m_endOpacity);
}

} // namespace engine
