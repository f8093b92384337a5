/*
 * Creates a touch listener with no callbacks and swallowing off. Dispatch reads the swallow flag
 * after onTouchBegan returns, so a change made inside it counts for that touch.
 */
#include "engine/events/EventListenerTouchOneByOne.h"

namespace engine
{

EventListenerTouchOneByOne::EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    return makeAutoreleased<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::init()
{
    return true;
}

void EventListenerTouchOneByOne::setSwallowTouches(bool swallow)
{
    m_swallow = swallow;
}

bool EventListenerTouchOneByOne::isSwallowTouches() const
{
    return m_swallow;
}

} // namespace engine
