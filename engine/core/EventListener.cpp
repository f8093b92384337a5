/*
 * Stores what the dispatcher consults about a listener. The type is fixed at construction and the
 * enabled flag is set here; registration, node and priority are only read.
 */
#include "engine/core/EventListener.h"

namespace engine
{

EventListener::EventListener(Type type) : m_type(type) {}

EventListener::Type EventListener::getType() const
{
    return m_type;
}

void EventListener::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

bool EventListener::isEnabled() const
{
    return m_enabled;
}

bool EventListener::isRegistered() const
{
    return m_registered;
}

Node* EventListener::getSceneGraphNode() const
{
    return m_node;
}

int EventListener::getFixedPriority() const
{
    return m_fixedPriority;
}

} // namespace engine
