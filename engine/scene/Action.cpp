/*
 * Holds the defaults for actions: the target is kept without being retained, and a null target is
 * what marks an action as not running.
 */
#include "engine/scene/Action.h"

namespace engine
{

void Action::startWithTarget(Node* target)
{
    m_target = target;
}

void Action::stop()
{
    m_target = nullptr;
}

bool Action::isDone() const
{
    return true;
}

void Action::update(float) {}

Action* Action::clone() const
{
    return nullptr;
}

Node* Action::getTarget() const
{
    return m_target;
}

void Action::setTag(int tag)
{
    m_tag = tag;
}

int Action::getTag() const
{
    return m_tag;
}

} // namespace engine
