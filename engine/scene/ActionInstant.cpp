/*
 * Finishes in a single step whatever the delta; starting again clears the done flag, so it can be
 * rerun.
 */
#include "engine/scene/ActionInstant.h"

namespace engine
{

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float)
{
    m_done = true;
    update(1.0f);
}

bool ActionInstant::isDone() const
{
    return m_done;
}

ActionInstant* ActionInstant::clone() const
{
    return nullptr;
}

} // namespace engine
