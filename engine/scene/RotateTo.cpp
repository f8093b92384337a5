/*
 * Turns a node to a given angle by working out the shortest signed turn at start and interpolating
 * along it.
 */
#include "engine/scene/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine
{

RotateTo* RotateTo::create(float durationSeconds, float degrees)
{
    return makeAutoreleased<RotateTo>(durationSeconds, degrees);
}

bool RotateTo::init(float durationSeconds, float degrees)
{
    m_endDegrees = degrees;
    return ActionInterval::init(durationSeconds);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startDegrees = target->getRotation();
    // The difference brought into [-180, 180).
    float turn = std::fmod(m_endDegrees - m_startDegrees, 360.0f);
    // From 350 to 10 the remainder is -340, which becomes +20; exactly 180 becomes -180.
    if (turn >= 180.0f)
    {
        turn -= 360.0f;
    }
    else if (turn < -180.0f)
    {
        turn += 360.0f;
    }
    m_turnDegrees = turn;
}

void RotateTo::update(float t)
{
    if (m_target)
    {
        // Start plus turn can be a full circle off, 370 instead of 10, so the end sets the
        // requested angle itself.
        m_target->setRotation(t >= 1.0f ? m_endDegrees : m_startDegrees + m_turnDegrees * t);
    }
}

RotateTo* RotateTo::clone() const
{
    return create(getDuration(), m_endDegrees);
}

} // namespace engine
