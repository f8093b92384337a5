/*
 * A listener for accelerometer readings whose init moves the given callback into
 * onAccelerationEvent; dispatch checks that field, so it may be empty.
 */
#include "engine/events/EventListenerAcceleration.h"

namespace engine
{

EventListenerAcceleration::EventListenerAcceleration() : EventListener(Type::Acceleration) {}

EventListenerAcceleration* EventListenerAcceleration::create(Callback callback)
{
    return makeAutoreleased<EventListenerAcceleration>(std::move(callback));
}

bool EventListenerAcceleration::init(Callback callback)
{
    onAccelerationEvent = std::move(callback);
    return true;
}

} // namespace engine
