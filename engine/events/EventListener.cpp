/*
 * Stores a listener's type, enabled flag and registration, the last filled in by the
 * EventDispatcher as a friend.
 */
#include "engine/events/EventListener.h"

#include "engine/events/EventDispatcher.h"

namespace engine
{

EventListener::EventListener(Type type) : m_type(type) {}

EventListener::Type EventListener::getType() const
{
    return m_type;
}

void EventListener::setEnabled(bool enabled)
{
    // Setting the same value again leaves the kept orders alone, which saves a new ranking.
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    if (m_dispatcher)
    {
        m_dispatcher->markOrderDirty();
    }
}

bool EventListener::isEnabled() const
{
    return m_enabled;
}

bool EventListener::isRegistered() const
{
    return m_dispatcher != nullptr;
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
