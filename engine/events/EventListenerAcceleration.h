#pragma once

#include "engine/events/Acceleration.h"
#include "engine/events/EventListener.h"

#include <functional>

namespace engine
{

class Event;

// Hears the accelerometer readings the host forwards (once a frame on the desktop).
class EventListenerAcceleration : public EventListener
{
public:
    using Callback = std::function<void(const Acceleration&, Event*)>;

    static EventListenerAcceleration* create(Callback callback);
    bool init(Callback callback);

    Callback onAccelerationEvent;

    EventListenerAcceleration();
};

} // namespace engine
