/*
 * Holds an event's kind and a stop flag that, once set, stays set.
 */
#include "engine/events/Event.h"

namespace engine
{

Event::Event(Type type) : m_type(type) {}

Event::Type Event::getType() const
{
    return m_type;
}

void Event::stopPropagation()
{
    m_stopped = true;
}

bool Event::isStopped() const
{
    return m_stopped;
}

} // namespace engine
