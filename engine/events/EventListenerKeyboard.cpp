/*
 * Creates a keyboard listener with both callbacks empty; dispatch checks each before calling, so
 * either may stay unset.
 */
#include "engine/events/EventListenerKeyboard.h"

namespace engine
{

EventListenerKeyboard::EventListenerKeyboard() : EventListener(Type::Keyboard) {}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    return makeAutoreleased<EventListenerKeyboard>();
}

bool EventListenerKeyboard::init()
{
    return true;
}

} // namespace engine
