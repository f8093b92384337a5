#pragma once

#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"

#include <functional>

namespace engine
{

class Event;

// Hears key presses and releases (the device's back key above all). Every enabled listener of
// the running scene hears each key, topmost first, until one stops the event.
class EventListenerKeyboard : public EventListener
{
public:
    static EventListenerKeyboard* create();
    bool init();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard();
};

} // namespace engine
