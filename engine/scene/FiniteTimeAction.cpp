/*
 * Keeps the duration finite and non-negative, with 0 in place of anything else. The base clone
 * returns null, so copyable actions override it.
 */
#include "engine/scene/FiniteTimeAction.h"

#include <cmath>

namespace engine
{

float FiniteTimeAction::getDuration() const
{
    return m_durationSeconds;
}

void FiniteTimeAction::setDuration(float durationSeconds)
{
    m_durationSeconds = std::isfinite(durationSeconds) && durationSeconds > 0.0f ? durationSeconds : 0.0f;
}

FiniteTimeAction* FiniteTimeAction::clone() const
{
    return nullptr;
}

} // namespace engine
